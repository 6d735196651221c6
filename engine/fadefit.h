#pragma once

// The fade inference's old names, kept until the window and the command line move to the new names
// in infer/infer.h.

#include "infer/infer.h"

namespace tintwell {

using FadeFit = InferredFade;

// The run read back, with the inferred fade under its old field name.
struct FittedRun
{
    FadeInputs inputs;
    Dialect format = Dialect::Font;
    InferredFade fit;
    QStringList unreadColours;
};

inline InferredFade FitFade(std::span<const Color> colours)
{
    return InferFade(colours);
}

inline FittedRun FitDecoded(const DecodedMarkup &decoded)
{
    InferredRun run = InferDecoded(decoded);
    return {std::move(run.inputs), run.format, std::move(run.fade), std::move(run.unreadColours)};
}

} // namespace tintwell
