#pragma once

// Fading a whole stream a line at a time, for static-site builds and terminals: every line its own
// run, in constant memory, written in large blocks.

#include "fade.h"

#include <QString>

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
};

// What --contrast-report says of a run: "contrast: lowest 1.87:1 against #FFFFFF, 12 of 20
// characters below 4.5:1, 7 below 3:1".
QString ContrastLine(const ContrastReport &report, Color background);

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
// "tintwell-cli: line N: contrast: ...", for every line written. Returns 0, or 1 when a line failed or a
// source could not be read. A closed output (`| head`) ends it quietly with 0.
int FadeLines(const LineSettings &settings, const std::vector<LineSource> &sources, int outFd);

} // namespace tintwell::cli
