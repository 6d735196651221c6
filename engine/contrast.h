#pragma once

// Contrast between the colours of a run and the background it is read on, as WCAG 2.x measures
// it, and lifting a colour that falls short to the nearest one of its hue that does not.

#include "colorcode.h"

#include <QString>
#include <QStringView>

#include <unordered_map>

namespace tintwell {

// What the run's colours are read against, and the least contrast every character must keep.
struct ContrastGoal
{
    Color background = MakeColor(255, 255, 255);
    // The least contrast ratio, such as 4.5 or 7. Zero (or anything not above zero) lifts nothing;
    // every colour reaches a ratio of 1 or less already.
    double minimum = 0;
    bool operator==(const ContrastGoal &) const = default;
};

// The ratios WCAG asks of body text and of large text.
inline constexpr double BodyTextContrast = 4.5;
inline constexpr double LargeTextContrast = 3.0;

// How a run's characters stand against the background, counted character by character (a unit of
// K characters counts K times). Only characters that put ink on the page are measured (PutsInk):
// a blank's colour is never seen, so "a b  c" is three characters, not six.
struct ContrastReport
{
    double lowest = 0;  // the lowest ratio of any character measured; 0 when none was
    int belowBody = 0;  // characters below 4.5:1
    int belowLarge = 0; // characters below 3:1
    int characters = 0; // characters measured
};

// Whether a character (one grapheme cluster) puts ink on the page: whether it holds anything but
// blanks (spaces of every width, the no-break spaces, tabs and line breaks), control and format
// characters (zero-width spaces and joiners, direction marks, the soft hyphen, tags) and the
// characters drawn as nothing (variation selectors, the combining grapheme joiner, the Hangul
// fillers, the blank Braille pattern).
bool PutsInk(QStringView character);

// The relative luminance of an 8-bit sRGB colour, 0 (black) to 1 (white): each channel over 255,
// decoded with the sRGB curve as WCAG 2.x writes it (c / 12.92 up to 0.04045, else
// ((c + 0.055) / 1.055)^2.4), then 0.2126 R + 0.7152 G + 0.0722 B.
double RelativeLuminance(Color color);
// (L1 + 0.05) / (L2 + 0.05), the lighter colour's luminance over the darker's: 1 to 21.
double ContrastRatio(Color a, Color b);

// The highest ratio any colour reaches against `background`: black's or white's.
double HighestContrast(Color background);
// A ratio with two decimals, cut rather than rounded, so that 4.499 reads 4.49 and never as a 4.5
// it does not reach: "4.49".
QString RatioText(double ratio);

// Whether black or white reaches the goal's minimum against its background: if neither does, no
// colour does. A goal that asks for nothing is always reachable.
bool ContrastReachable(const ContrastGoal &goal);

// The colour nearest `colour` that reaches the goal's minimum against its background; `colour`
// itself when it reaches it already. The goal must be reachable.
//
// The lifted colour keeps the colour's OKLab hue and moves only its lightness, as little as it
// must, toward white or toward black: for each way in which white (or black) reaches the minimum,
// 30 halvings of the lightness between the colour's own and 1 (or 0) find where its luminance
// reaches the target on that side of the background, and the way with the smaller move is taken
// (down when the moves are equal). At every lightness the chroma is cut back only as far as sRGB
// needs there (by 20 halvings of the factor on it, between none and all). The colour is then
// rounded to 8 bits; while that leaves it short of the minimum, the lightness moves on by steps of
// 1/1024, to white or black at the end.
Color LiftToContrast(Color color, const ContrastGoal &goal);

// LiftToContrast for one goal at a time, remembering the colours it lifted: a run lifts every
// unit's colour, the fitting search those of every K, and an engine kept for run after run with
// one goal mostly the same ones again.
class ContrastLifter
{
public:
    // Forgets what it remembered when the goal changes.
    void setGoal(const ContrastGoal &goal);
    Color lift(Color color);

private:
    ContrastGoal m_goal;
    double m_background = 1; // the background's luminance
    std::unordered_map<Color, Color> m_lifted;
};

// Adds up a ContrastReport, colour by colour.
class ContrastTally
{
public:
    explicit ContrastTally(Color background);
    void add(Color color, int characters);
    const ContrastReport &report() const { return m_report; }

private:
    double m_background; // the background's luminance
    ContrastReport m_report;
};

} // namespace tintwell
