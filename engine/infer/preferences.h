#pragma once

// Which fade the inference gives when several give the colours: the stops a person recognises. For
// the inference's passes only.

#include "inferredfade.h"
#include "solvers.h"

#include <functional>

namespace tintwell::infer {

// The largest difference of a channel between two rows of colours of the same length.
int Deviation(const std::vector<Color> &a, const std::vector<Color> &b);

// Whether `stops` mixed with `mixing` give the colours of the text being read.
using GivesText = std::function<bool(const QList<Color> &stops, Mixing mixing)>;

// Of the exact fades with `fade`'s number of stops and characters per colour, the one whose stops a
// person would recognise: the most stops that are colours of the units or CSS names, then sRGB
// ramps, linear, OKLab. `units` and `channels` are the units' colours and channels for that K.
InferredFade PreferRecognised(InferredFade fade, const std::vector<Color> &units,
                              const std::array<Channel, 3> &channels, const GivesText &gives);

// Each stop a person would not recognise replaced, where `keeps` says the fade is as good with it, by
// the colour of a unit where the stop sits.
void PreferRecognisedStops(QList<Color> &stops, Mixing mixing, const std::vector<Color> &units,
                           const std::function<bool(const QList<Color> &)> &keeps);

} // namespace tintwell::infer
