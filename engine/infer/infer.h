#pragma once

// Inferring the fade behind a row of character colours: the fewest stops, the mixing and the
// characters per colour that give them back, so that markup read back can be written again.

#include "decoder.h"
#include "inferredfade.h"
#include "types.h"

#include <span>
#include <vector>

namespace tintwell {

// The colours of a fade of `units` units, as a run mixes them (FadeColors(stops, mixing, units)[u]
// is unit u's colour), a polar mixing along `hue`, the stops at `positions` (none: evenly spaced).
// Throws Failure as a run does for too short or too long a text.
std::vector<Color> FadeColors(std::span<const Color> stops, Mixing mixing, qsizetype units,
                              HuePath hue = HuePath::Shorter, const StopPositions &positions = {});

// A short fade written by hand, its colours a few units off a fade of a few stops, is read as that
// fade rather than as the stop a character that gives it exactly. At most 21 characters: eleven
// stops, the most a fade has, are a stop every two characters there. Each channel at most 4 off: a
// hand's change of two either way, the rounding of the line the person had in mind, and one to
// spare.
inline constexpr qsizetype HandMadeLongest = 21;
inline constexpr int HandMadeDeviation = 4;

// The fade with the fewest stops that gives exactly `colours`, one per character, with the most
// characters per colour that those stops allow; of those, the one with the most stops that are
// colours of the characters, then sRGB ramps, linear, OKLab, OKLCH, HSL (a polar mixing along the
// shorter hue path first, then increasing, decreasing and longer); when none does, the closest plain
// linear fade found, with its deviation. A short text that a fade of at most half the stops, and at
// most five, comes within HandMadeDeviation of is that fade, not exact, where the exact one would
// need at least twice as many and a stop every two characters. Throws Failure TooShort for no
// colours and TooLong past 1000.
InferredFade InferFade(std::span<const Color> colors);

// A run that writes the markup read back again: its inputs (the gradient's own stops; otherwise the
// inferred fade, the text, styles, size, link, characters per colour, merging and accessible form),
// the format, and how close the inference came. A size that is missing or not a number is "4", as a
// run's starts.
struct InferredRun
{
    FadeInputs inputs;
    Dialect format = Dialect::Font;
    InferredFade fade;
    // The decoded markup's colour values that could not be read: with any, the fade is not exact and
    // its deviation is UnknownColorDeviation, as those characters' colours are not known.
    QStringList unreadColors;
};
inline constexpr int UnknownColorDeviation = 255;
InferredRun InferDecoded(const DecodedMarkup &decoded);

} // namespace tintwell
