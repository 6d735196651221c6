#pragma once

// Mixing in a polar space, as CSS Color 4 interpolates `in oklch` and `in hsl`: the hue along a
// hue path, a grey stop's hue taken from its neighbour, and a mix outside sRGB mapped into it by
// lowering its chroma.

#include "ramps.h"
#include "types.h"

#include <QtGlobal>

#include <array>
#include <span>

namespace tintwell {

// A stop whose OKLCH chroma is below this is grey: its hue says nothing and it takes the other
// stop's. Every 8-bit grey comes out of the OKLab matrices with a chroma below 1e-7 (their
// rounding), the least coloured other 8-bit colour (#FEFFFF) at about 1e-3: a threshold anywhere
// between calls the same stops grey, and this one is far from both. In HSL a stop is grey when its
// saturation is 0, which for 8-bit channels is exactly when they are equal.
inline constexpr double GreyChroma = 1e-4;

// Two stops' hues (degrees, each in 0..360) made ready for a straight mix along `path`, as CSS
// Color 4's hue interpolation fixes them up: shorter adds 360 to the first when the second is more
// than half a turn above it (to the second when below), longer does the opposite below half a turn
// (a hue to itself turns a full circle), increasing and decreasing add 360 where the hue would go
// the other way.
void FixUpHues(double &first, double &second, HuePath path);

// The mixing's colour of every character of a run of `length` (1..RampCapacity), into the ramps'
// entries 1..length, for Mixing::Oklch or Mixing::Hsl. `places` are the stops' fractions
// (StopFractions); empty spreads the stops evenly as OKLab does. Throws TooShort for an empty text
// and TooLong past RampCapacity characters, before any ramp is touched.
void BuildPolarRamps(RunTables &tables, qsizetype length, Mixing mixing, HuePath path,
                     std::span<const double> places = {});

// An OKLCH colour (lightness, chroma, hue in degrees) in 8-bit sRGB channels (red, green, blue):
// CSS Color 4's gamut mapping (white from lightness 1 up, black from 0 down; otherwise a colour
// outside sRGB has its chroma lowered by halving until its clipped colour is within deltaEOK 0.02
// of it, and that clipped colour is taken), then each channel rounded half up.
std::array<int, 3> OklchToSrgb(double lightness, double chroma, double hue);

} // namespace tintwell
