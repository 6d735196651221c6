#pragma once

// Fading a whole stream a line at a time, for static-site builds and terminals: every line its own
// run, in constant memory, written in large blocks.

#include "fade.h"
#include "flatness.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace tintwell::cli {

// What every line's run takes.
struct LineSettings
{
    std::vector<Color> stops;
    StyleSwitches switches;
    LinkAndSize options;
    Mixing mixing = Mixing::Srgb;
    Dialect dialect = Dialect::Font;
    RunLayout layout;
    ContrastGoal contrast;
    bool contrastReport = false; // a line on standard error for every line that is written
    HuePath hue = HuePath::Shorter;
    StopPositions positions;
};

// What --contrast-report says of a run: "contrast: lowest 1.87:1 against #FFFFFF, 12 of 20
// characters below 4.5:1, 7 below 3:1", counting only the characters that put ink on the page.
QString ContrastLine(const ContrastReport &report, Color background);

// What tintwell-cli says of a run whose sRGB ramps go flat (FindFlatStretch), with the colour the
// stretch was written in: "note: with srgb mixing, characters 256 to 400 of 400 are all #0000FF;
// --mix linear or --mix oklab fades them". Standard output and the exit status do not change.
QString FlatLine(const FlatStretch &stretch, Color written);
// The flat stretch of a completed run of `engine` on `text`, with the colour it was written in;
// nothing for a run that fades well, for a mixing other than sRGB ramps, and for the gradient
// format, whose reader mixes the colours itself.
std::optional<std::pair<FlatStretch, Color>> FlatStretchOf(const FadeEngine &engine, const FadeInputs &inputs,
                                                           Dialect dialect);

// Where lines come from: an open file descriptor and the name messages give it (empty for
// standard input).
struct LineSource
{
    int fd = 0;
    QString name;
};

// Fades each line of the sources, in order, to `outFd`. A line ends at LF; a CR just before it
// belongs to the break, and each output line ends as its input line did (LF, CR LF, or nothing for
// a last line without a break). A byte-order mark at the start of a source is not text. A line that
// fails (empty, over 1000 characters, not UTF-8) is reported on standard error as
// "tintwell-cli: line N: ..." (with the file's name before it when it comes from a file), its output
// line is left empty and every other line is still written. A contrast report comes the same way,
// "tintwell-cli: line N: contrast: ...", for every line written. The first line whose colours go
// flat is said once, "tintwell-cli: line N: note: ...": the remedy is the same for every line.
// Returns 0, or 1 when a line failed or a
// source could not be read. A closed output (`| head`) ends it quietly with 0.
int FadeLines(const LineSettings &settings, const std::vector<LineSource> &sources, int outFd);

} // namespace tintwell::cli
