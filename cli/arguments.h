#pragma once

// The command line's arguments read into what a run of tintwell-cli is asked to do, or the reason
// they are refused. Reading them prints nothing, ends nothing and opens no file: the one thing it
// reads from outside, the gradients the window saved, comes from the caller, and only when
// --gradient asks for them.

#include "fade.h"
#include "gradients.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace tintwell::cli {

// A reason for exit status 2, and whether the message points to --help after it (not for bytes
// that are not UTF-8, where the usage is not at fault).
struct UsageError
{
    QString reason;
    bool suggestHelp = true;
};

// What the arguments ask for. With help, version or listGradients set the rest is left as it
// starts; with decode, only the format and json count.
struct Request
{
    StyleSwitches switches;
    LinkAndSize options;
    std::optional<QString> text;
    std::vector<Color> stops;
    Dialect dialect = Dialect::Font;
    Mixing mixing = Mixing::Srgb;
    HuePath hue = HuePath::Shorter;
    StopPositions positions; // one for each stop when any colour was given with @P, else empty
    RunLayout layout;
    ContrastGoal contrast;
    bool contrastReport = false;
    bool verbose = false;
    bool lines = false;
    bool whole = false;
    QStringList inputs;
    bool help = false;
    bool version = false;
    bool listGradients = false;
    bool decode = false;
    bool json = false;
    bool formatGiven = false;
};

// The gradients the window saved, for --gradient NAME; asked for at most once, and only then.
using SavedGradientsReader = std::function<QList<NamedGradient>()>;

// Reads the arguments as the program was given them, its own name first, each as its bytes.
// Arguments and their values must be UTF-8: the first byte that is not is refused with its place.
std::variant<Request, UsageError> ParseArguments(const QList<QByteArray> &arguments,
                                                 const SavedGradientsReader &savedGradients);

// #RRGGBB, RRGGBB, #RGB, rgb(r, g, b) or a CSS colour name in any case (ReadColorText), as the
// colours and --background take them. A colour argument may end in @P or @P% (a position from 0 to
// 100), which this does not read.
std::optional<Color> ParseColor(const QString &text);

} // namespace tintwell::cli
