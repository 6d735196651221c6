#pragma once

// The run: from stops, a text, the switches and the options to the markup in a dialect.

#include "contrast.h"
#include "failure.h"
#include "positions.h"
#include "ramps.h"
#include "types.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <span>
#include <vector>

namespace tintwell {

// One run's text in a dialect, on a generator of its own. Throws Failure as the run does; fewer
// than two stops give an empty text. Its size() is its length in UTF-16 units, which is what the
// length limits of text fields count.
QString FadeText(const FadeInputs &inputs, Dialect dialect);

// The generator with its working tables. The tables live from one run to the next, as the main
// window keeps its generator; nothing outside the run reads them except tests.
//
// A character is what a reader sees as one character (an extended grapheme cluster): a Chinese
// character, a letter with its accents, an emoji with its modifiers. A surrogate pair is never
// split, so the markup never carries half a character.
//
// A run never gives the event loop a turn, so two runs, or a run and an edit of the input, can
// never interleave.
//
// A failure part-way leaves in the output exactly what was written: nothing when it comes before
// the first character (too few characters, ramps that need more than 1000 entries, any failure of
// OKLab mixing), and for a text over 1000 characters whose ramps fit, the pieces of characters 1
// to 1000 as the dialect writes them and nothing around them: no link, styles, size, brackets or
// closing reset.
class FadeEngine
{
public:
    // The stops in order. Fewer than two return TooFewColors without touching `output`; more than
    // eleven throw Failure 9 before `output` is touched. Otherwise empties `output`, builds the
    // ramps and writes the dialect into it. Throws Failure (9, 11) part-way: `output` then holds
    // exactly what was written.
    //
    // `layout` takes the characters K at a time, merges pieces, or fits the run to a length limit:
    // the smallest K from 1 up whose merged output fits is used (a K whose run fails is passed
    // over). When no K fits, it throws DoesNotFit with `output` empty; when every K fails (too
    // short a text) or the text is over 1000 characters, it fails as the run with K = 1 does.
    //
    // `contrast` lifts every unit's colour that falls below its minimum against its background to
    // the nearest that does not (LiftToContrast), before anything is merged, fitted or written: the
    // merging sees the lifted colours, and the fitting counts what is written. The gradient dialect
    // writes only the stops, so there the stops are lifted. A goal that no colour reaches (not
    // even black or white) throws ContrastUnreachable (78) with `output` empty, after the stops'
    // own refusals and before anything else. The goal is an argument of its own rather than part
    // of `layout`: it changes the colours, where the layout only changes how they are written.
    //
    // `hue` steers a polar mixing's hue (the others do not read it). `positions` place the stops
    // along the text (FixStopPositions; empty or evenly spaced: as without), in every mixing.
    // The gradient dialect's reader mixes the stops it is given in plain sRGB, evenly spread: for
    // a polar mixing or uneven positions it writes instead the fewest evenly spaced colours of the
    // fade (the colours of a run as long as they are many) that its reader mixes to within deltaEOK
    // 0.02 of every character's colour in the fade; the stops themselves when the text has fewer
    // characters than stops.
    RunOutcome Build(std::span<const Color> stops, QStringView text, const StyleSwitches &switches,
                     const LinkAndSize &options, QString &output, Mixing mixing = Mixing::Srgb,
                     Dialect dialect = Dialect::Font, const RunLayout &layout = {},
                     const ContrastGoal &contrast = {}, HuePath hue = HuePath::Shorter,
                     const StopPositions &positions = {});

    // The characters per colour the last run used: the layout's K, or the one the limit chose.
    int PerColor() const { return m_perColor; }

    // How the last run's characters stand against its goal's background (white unless the goal
    // named another), on the colours it wrote, after any lift; for the gradient dialect, on the
    // colours this program mixes between the stops it wrote, near what the reader shows. Only the
    // characters that put ink on the page count (PutsInk): blanks, joiners and the like are
    // coloured but never seen. Nothing measured (no characters) after a run that failed or was
    // refused, or whose text has no ink. Measured the first time it is asked for, so a run nobody
    // asks about costs only a copy of its text.
    const ContrastReport &Contrast() const;

    const StopCodeTable &StopCodes() const { return m_tables.StopCodes; }
    qsizetype SegmentLength() const { return m_tables.SegmentLength; }
    const Ramp &RedRamp() const { return m_tables.RedRamp; }
    const Ramp &GreenRamp() const { return m_tables.GreenRamp; }
    const Ramp &BlueRamp() const { return m_tables.BlueRamp; }

private:
    void resetTables();
    // The goal's lift over the ramps' entries 1..count, the units of a run.
    void liftUnits(qsizetype count);
    void run(QStringView text, const StyleSwitches &switches, const LinkAndSize &options, Mixing mixing,
             Dialect dialect, const RunLayout &layout, QString &output);
    // Where the characters begin, and how many there are.
    void split(QStringView text);
    // The ramps for a text of `units` characters, carried up to entry `fillTo`.
    void buildRamps(Mixing mixing, qsizetype units, qsizetype fillTo);
    // The ramps for the text's units of `perColor` characters, then spread to the characters.
    void buildUnitColors(Mixing mixing, int perColor);
    // The stops the gradient tag writes for a fade its reader cannot make itself (above).
    void sampleGradientStops(Mixing mixing);
    void write(QStringView text, const StyleSwitches &switches, const LinkAndSize &options, Dialect dialect,
               bool merge, const RunLayout &layout, QString &output);
    int fit(QStringView text, const StyleSwitches &switches, const LinkAndSize &options, Mixing mixing,
            Dialect dialect, const RunLayout &layout, QString &output);

    RunTables m_tables;

    // The characters of the run's text: their number, and unless every code unit is a character
    // of its own, where the first 1001 of them begin (plus where the last of those ends).
    qsizetype m_length = 0;
    bool m_unitPerCharacter = true;
    std::vector<qsizetype> m_bounds;
    // The run's text, kept for the contrast report, which asks of each character whether it puts
    // ink on the page; the caller's text may be gone (or be the output) by then.
    QString m_text;
    std::vector<Color> m_stops;
    int m_perColor = 1;

    HuePath m_hue = HuePath::Shorter;
    StopFractions m_places; // even: mixed as without positions

    ContrastGoal m_contrast;
    ContrastLifter m_lifter;
    bool m_liftUnits = false; // every dialect but the gradient lifts its units' colours
    bool m_completed = false; // the last run wrote the whole text
    mutable std::optional<ContrastReport> m_report;
};

} // namespace tintwell
