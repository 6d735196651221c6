#pragma once

// A second generator, written as plainly as the rules read, with none of the engine's shortcuts:
// the tests and the fuzzer hold the engine to it byte for byte.

#include "types.h"

#include <QString>

#include <optional>

namespace tintwell::oracle {

struct Result
{
    std::optional<QString> output; // none: the run left the output as it was
    int failure = 0;               // 0 when the run completed or was refused
    bool tooFewColors = false;
    int perColor = 0; // the characters per colour a completed run used
};

Result Run(const QList<Color> &stops, const QString &text, const StyleSwitches &switches,
           const LinkAndSize &options, Mixing mixing = Mixing::Srgb, Dialect dialect = Dialect::Font,
           const RunLayout &layout = {}, const ContrastGoal &contrast = {}, HuePath hue = HuePath::Shorter,
           const StopPositions &positions = {});

// The engine's run over the same inputs, in the same terms; `previous` is what the output held.
Result EngineRun(const QList<Color> &stops, const QString &text, const StyleSwitches &switches,
                 const LinkAndSize &options, Mixing mixing, Dialect dialect, const RunLayout &layout = {},
                 const ContrastGoal &contrast = {}, const QString &previous = QStringLiteral("previous"),
                 HuePath hue = HuePath::Shorter, const StopPositions &positions = {});

// The colour a run writes for `colour` under `contrast`, as this generator lifts it.
Color Lifted(Color color, const ContrastGoal &contrast);

} // namespace tintwell::oracle
