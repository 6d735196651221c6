#pragma once

// Finding the fade behind a row of character colours: the fewest stops, the mixing and the
// characters per colour that give them back, so that markup read back can be written again.

#include "decoder.h"
#include "types.h"

#include <span>
#include <vector>

namespace tintwell {

struct FadeFit
{
    QList<Color> stops; // two to eleven, in order
    Mixing mixing = Mixing::Linear;
    int perColour = 1;  // K
    bool exact = false; // the fade gives every character's colour exactly
    int deviation = 0;  // otherwise the largest difference of a channel from the colours given
};

// The colours of a fade of `units` units, as a run mixes them (FadeColours(stops, mixing, units)[u]
// is unit u's colour). Throws Failure as a run does for too short or too long a text.
std::vector<Color> FadeColours(std::span<const Color> stops, Mixing mixing, qsizetype units);

// The fade with the fewest stops (then sRGB ramps, linear, OKLab, and the most characters per
// colour) that gives exactly `colours`, one per character; when none does, the closest plain linear
// fade found, with its deviation. Throws Failure TooShort for no colours and TooLong past 1000.
FadeFit FitFade(std::span<const Color> colours);

// A run that writes the markup read back again: its inputs (the gradient's own stops; otherwise the
// fitted fade, the text, styles, size, link, characters per colour, merging and accessible form),
// the format, and how close the fit came.
struct FittedRun
{
    FadeInputs inputs;
    Dialect format = Dialect::Font;
    FadeFit fit;
};
FittedRun FitDecoded(const DecodedMarkup &decoded);

} // namespace tintwell
