#pragma once

// The plain records and choices a run is made of, shared by the engine, the window and the command
// line.

#include "colorcode.h"
#include "contrast.h"
#include "formats.h"
#include "piecetemplate.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace tintwell {

inline constexpr int SlotCount = 11;
inline constexpr int RampCapacity = 1000;

// The options that are not on the main window: the font size, and whether the whole text is a link
// and to where.
struct LinkAndSize
{
    QString fontSize = QStringLiteral("4"); // "4", or the numeric text exactly as typed
    bool link = false;
    QString target; // the link target, exactly as typed
};

// The four check boxes of the main window; ticked means true.
struct StyleSwitches
{
    bool wave = false;
    bool bold = false;
    bool underline = false;
    bool italic = false;
};

enum class RunOutcome {
    Completed,    // the output holds the markup
    TooFewColors, // fewer than two stops; the output was not touched
};

// How the colours between two stops are found.
enum class Mixing {
    // Each channel steps on its own in whole numbers (the ramps the program has always made).
    Srgb,
    // A straight line in Björn Ottosson's OKLab between neighbouring stops, spread evenly over the
    // characters; every stop lands on its character, nothing drifts and nothing fills the tail.
    // The failures are the same kinds: an empty text 11, more than 1000 characters 9, both before
    // anything is written. Short texts do not fail.
    Oklab,
    // The plain mixing most other tools use: the same even spread as OKLab, each sRGB channel a
    // straight line between neighbouring stops, a + (b - a) (t - k) rounded half up. Fails as
    // OKLab does; a single character takes the first stop.
    Linear,
    // OKLab in polar form (lightness, chroma, hue), as CSS interpolates `in oklch`: lightness and
    // chroma mix straight, the hue goes round the circle along the run's HuePath, and a mix outside
    // sRGB is brought in by lowering its chroma (CSS's gamut mapping). Spread and failures as OKLab.
    Oklch,
    // Hue, saturation and lightness of the sRGB channels, as CSS interpolates `in hsl`; always
    // inside sRGB. Spread and failures as OKLab.
    Hsl,
};
inline constexpr std::array<Mixing, 5> AllMixings = {Mixing::Srgb, Mixing::Oklab, Mixing::Linear,
                                                     Mixing::Oklch, Mixing::Hsl};
// The mixings with a hue, which a HuePath steers.
constexpr bool IsPolar(Mixing mixing)
{
    return mixing == Mixing::Oklch || mixing == Mixing::Hsl;
}

// Which way a polar mixing's hue goes round the circle between two stops, as CSS names them:
// the shorter or the longer arc, or always up or always down the degrees. Along the longer arc a
// colour to itself turns a full circle.
enum class HuePath { Shorter, Longer, Increasing, Decreasing };
inline constexpr std::array<HuePath, 4> AllHuePaths = {HuePath::Shorter, HuePath::Longer, HuePath::Increasing,
                                                       HuePath::Decreasing};

// Where each stop sits along the text, as the user gave it: a percentage from 0 to 100, or none
// for a stop left to its neighbours. Empty: no stop has one, the stops evenly spaced.
// FixStopPositions (positions.h) turns them into places.
using StopPositions = QList<std::optional<double>>;

// How a length limit counts: Unicode code points (what forum software and databases count), UTF-16
// units (what Java-based game servers count) or UTF-8 bytes (IRC and other line protocols).
enum class LengthCount { Chars, Utf16, Bytes };

// How the pieces are laid out to fit the field the markup goes into. The defaults give every
// dialect's plain output: one colour per character, one piece per character, no limit.
struct RunLayout
{
    // K: the characters are taken K at a time as units, and the units are faded as a text of that
    // many characters would be; every character of a unit carries its unit's colour.
    int perColor = 1;
    // Neighbouring characters of one colour share one piece (except where a dialect writes the
    // wave, which gives each character its own).
    bool merge = false;
    // With a limit, merging is on and the run takes the smallest K whose output is at most this
    // long, in `count`; 0 is no limit.
    qsizetype maxLength = 0;
    LengthCount count = LengthCount::Chars;
    PieceTemplate pieceTemplate; // Dialect::Template's piece
    // Dialect::Html only: the coloured pieces hidden from screen readers, and beside them the plain
    // text hidden from the eye, so that a screen reader reads words instead of a character at a
    // time. It looks exactly as without.
    bool accessible = false;
    bool operator==(const RunLayout &) const = default;
};

// "srgb", "oklab", "linear", "oklch", "hsl"; the reverse takes any case.
QString MixingName(Mixing mixing);
std::optional<Mixing> MixingFromName(QStringView name);
// "shorter", "longer", "increasing", "decreasing"; the reverse takes any case.
QString HuePathName(HuePath path);
std::optional<HuePath> HuePathFromName(QStringView name);
// "chars", "utf16", "bytes"; the reverse takes any case.
QString LengthCountName(LengthCount count);
std::optional<LengthCount> LengthCountFromName(QStringView name);
// A text's length as `count` counts it. A surrogate without its partner counts as one code point,
// and as one byte: the toolkit's UTF-8 writes it as '?'.
qsizetype CountLength(QStringView text, LengthCount count);

// Everything a run depends on. Keep one of these to write another dialect of the same run later.
struct FadeInputs
{
    QList<Color> stops; // in order, two to eleven
    QString text;
    StyleSwitches switches;
    LinkAndSize options;
    Mixing mixing = Mixing::Srgb;
    RunLayout layout = {};
    ContrastGoal contrast = {};
    HuePath hue = HuePath::Shorter; // only a polar mixing reads it
    StopPositions positions = {};   // one for each stop, or empty
};

// One ramp of two-character hex texts, entries 1..1000, with its own fill count. An entry holds
// its two UTF-16 units as they lie in memory, so an entry moves as one word.
struct Ramp
{
    int fill = 0;
    std::array<quint32, RampCapacity + 1> entries{}; // entry 0 unused
    QString entry(int position) const;
};

// The codes of a run's stops, entries 1..count in order (six capital hex digits, blue first).
struct StopCodeTable
{
    using Code = std::array<char16_t, 6>;
    int count = 0;
    std::array<Code, 56> codes{};  // entry 0 unused; room for 55 codes
    QString code(int index) const; // 1-based; empty outside the table
};

} // namespace tintwell
