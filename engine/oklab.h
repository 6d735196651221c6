#pragma once

// Mixing in Björn Ottosson's OKLab (2020), with the constants of his reference code and the
// standard sRGB transfer curve both ways.

#include "oklabmatrices.h"

#include <QtGlobal>

#include <array>
#include <span>
#include <utility>

namespace tintwell::oklab {

struct Lab
{
    double L = 0;
    double a = 0;
    double b = 0;
};

// An 8-bit sRGB colour in OKLab.
Lab FromSrgb(int red, int green, int blue);

// The linear sRGB channels (red, green, blue) of an OKLab colour; outside 0..1 when the colour is
// outside sRGB. Inline: a contrast lift calls it a few hundred times a colour.
inline std::array<double, 3> ToLinear(const Lab &color)
{
    const double l_ = RowTimes(LabToLmsRoots, 0, color.L, color.a, color.b);
    const double m_ = RowTimes(LabToLmsRoots, 1, color.L, color.a, color.b);
    const double s_ = RowTimes(LabToLmsRoots, 2, color.L, color.a, color.b);
    const double l = l_ * l_ * l_;
    const double m = m_ * m_ * m_;
    const double s = s_ * s_ * s_;
    return {RowTimes(LmsToLinear, 0, l, m, s), RowTimes(LmsToLinear, 1, l, m, s),
            RowTimes(LmsToLinear, 2, l, m, s)};
}

// The 8-bit channel of a linear value: encoded with the sRGB curve, times 255, rounded half to even
// and held to 0..255.
int ChannelOfLinear(double linear);
// The three channels of linear (red, green, blue) values at once, as ChannelOfLinear gives each.
std::array<int, 3> ChannelsOfLinear(const std::array<double, 3> &linear);
// A linear value encoded with the sRGB curve and times 255, neither rounded nor held to 0..255: the
// curve's straight foot goes on below 0, its power on above 1.
double EncodedOf(double linear);
// The linear values ChannelOfLinear turns into `channel` (0..255): from the first, up to but not
// including the second; minus infinity first for 0, infinity second for 255.
std::pair<double, double> LinearRangeOf(int channel);

// How MixInto works the characters out. Both give exactly the same colours.
enum class Kernel {
    Plain,  // one character at a time, with the processor's baseline instructions only
    Vector, // four at a time with AVX2 and FMA where the processor has them, otherwise Plain
};

// Whether this build and this processor run the vector kernel.
bool HasVectorKernel();

// The most characters MixInto mixes at once: its working space is sized for them.
inline constexpr int MixCapacity = 1000;

// The colours of `length` characters (1..MixCapacity) spread over the stops: character i (from 0) sits at
// t = i * (n - 1) / (length - 1), and takes the straight mix of stops k = min(floor(t), n - 2) and
// k + 1 at t - k. Writes each character's channels as ramp entries (two hex digits) from red[0],
// green[0] and blue[0] on.
void MixInto(std::span<const Lab> stops, int length, quint32 *red, quint32 *green, quint32 *blue,
             Kernel kernel = Kernel::Vector);

} // namespace tintwell::oklab
