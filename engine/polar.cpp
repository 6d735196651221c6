#include "polar.h"

#include "oklab.h"
#include "positions.h"
#include "runfailures.h"
#include "segment.h"
#include "words.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tintwell {

namespace {

// A stop in polar form: lightness, chroma (OKLCH) or saturation (HSL), and the hue in degrees,
// 0 <= hue < 360, or none for a grey stop.
struct PolarStop
{
    double lightness = 0;
    double chroma = 0;
    double hue = 0;
    bool grey = true;
};

double Encode(double linear)
{
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

// Round half up to a channel, held to 0..255.
int Channel(double encoded)
{
    return int(std::clamp(std::floor(encoded * 255 + 0.5), 0.0, 255.0));
}

double Degrees(double radians)
{
    const double degrees = radians * (180 / std::numbers::pi);
    return degrees < 0 ? degrees + 360 : degrees;
}

double Radians(double degrees)
{
    return degrees * (std::numbers::pi / 180);
}

double Wrapped(double degrees)
{
    const double wrapped = std::fmod(degrees, 360.0);
    return wrapped < 0 ? wrapped + 360 : wrapped;
}

PolarStop OklchOf(Color color)
{
    const oklab::Lab lab = oklab::FromSrgb(RedOf(color), GreenOf(color), BlueOf(color));
    PolarStop stop;
    stop.lightness = lab.L;
    stop.chroma = std::hypot(lab.a, lab.b);
    stop.grey = stop.chroma < GreyChroma;
    stop.hue = stop.grey ? 0 : Degrees(std::atan2(lab.b, lab.a));
    return stop;
}

PolarStop HslOf(Color color)
{
    const double r = RedOf(color) / 255.0;
    const double g = GreenOf(color) / 255.0;
    const double b = BlueOf(color) / 255.0;
    const double most = std::max({r, g, b});
    const double least = std::min({r, g, b});
    PolarStop stop;
    stop.lightness = (most + least) / 2;
    const double d = most - least;
    if (d == 0)
        return stop;
    stop.grey = false;
    stop.chroma = (most - stop.lightness) / std::min(stop.lightness, 1 - stop.lightness);
    double hue = 0;
    if (most == r)
        hue = (g - b) / d + (g < b ? 6 : 0);
    else if (most == g)
        hue = (b - r) / d + 2;
    else
        hue = (r - g) / d + 4;
    stop.hue = Wrapped(hue * 60);
    return stop;
}

std::array<int, 3> HslToSrgb(double hue, double saturation, double lightness)
{
    const double a = saturation * std::min(lightness, 1 - lightness);
    const auto f = [&](double n) {
        const double k = std::fmod(n + hue / 30, 12.0);
        return lightness - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    };
    return {Channel(f(0)), Channel(f(8)), Channel(f(4))};
}

// One segment's two ends with their hues made ready for a straight mix: a grey end takes the
// other's hue, then the hue path adds a turn to one of them.
struct PolarSegment
{
    PolarStop from;
    PolarStop to;
};

PolarSegment Segment(PolarStop from, PolarStop to, HuePath path)
{
    if (from.grey)
        from.hue = to.hue; // both grey: 0 for both, and their chroma is next to none
    else if (to.grey)
        to.hue = from.hue;
    double &h1 = from.hue;
    double &h2 = to.hue;
    const double d = h2 - h1;
    switch (path) {
    case HuePath::Shorter:
        if (d > 180)
            h1 += 360;
        else if (d < -180)
            h2 += 360;
        break;
    case HuePath::Longer:
        if (d > 0 && d < 180)
            h1 += 360;
        else if (d > -180 && d <= 0)
            h2 += 360;
        break;
    case HuePath::Increasing:
        if (h2 < h1)
            h2 += 360;
        break;
    case HuePath::Decreasing:
        if (h1 < h2)
            h1 += 360;
        break;
    }
    return {from, to};
}

std::array<double, 3> LabOfLch(double lightness, double chroma, double hue)
{
    const double h = Radians(hue);
    return {lightness, chroma * std::cos(h), chroma * std::sin(h)};
}

std::array<double, 3> LinearOfLab(const std::array<double, 3> &lab)
{
    return oklab::ToLinear({lab[0], lab[1], lab[2]});
}

bool InGamut(const std::array<double, 3> &linear)
{
    return std::all_of(linear.begin(), linear.end(), [](double c) { return c >= 0 && c <= 1; });
}

// The clipped colour's channels (encoded, 0..1), and its OKLab.
struct Clipped
{
    std::array<double, 3> encoded;
    std::array<double, 3> lab;
};

Clipped Clip(const std::array<double, 3> &linear)
{
    Clipped clipped;
    std::array<double, 3> held{};
    for (std::size_t c = 0; c < 3; ++c) {
        held[c] = std::clamp(linear[c], 0.0, 1.0);
        clipped.encoded[c] = Encode(held[c]);
    }
    // Back to OKLab from the clipped linear values, which are the clipped encoded ones decoded.
    const auto &m1 = oklab::LinearToLms;
    const auto &m2 = oklab::LmsRootsToLab;
    const double l = std::cbrt(oklab::RowTimes(m1, 0, held[0], held[1], held[2]));
    const double m = std::cbrt(oklab::RowTimes(m1, 1, held[0], held[1], held[2]));
    const double s = std::cbrt(oklab::RowTimes(m1, 2, held[0], held[1], held[2]));
    clipped.lab = {oklab::RowTimes(m2, 0, l, m, s), oklab::RowTimes(m2, 1, l, m, s),
                   oklab::RowTimes(m2, 2, l, m, s)};
    return clipped;
}

double DeltaEok(const std::array<double, 3> &x, const std::array<double, 3> &y)
{
    return std::sqrt((x[0] - y[0]) * (x[0] - y[0]) + (x[1] - y[1]) * (x[1] - y[1]) +
                     (x[2] - y[2]) * (x[2] - y[2]));
}

std::array<int, 3> Channels(const std::array<double, 3> &encoded)
{
    return {Channel(encoded[0]), Channel(encoded[1]), Channel(encoded[2])};
}

} // namespace

std::array<int, 3> OklchToSrgb(double lightness, double chroma, double hue)
{
    if (lightness >= 1)
        return {255, 255, 255};
    if (lightness <= 0)
        return {0, 0, 0};
    const std::array<double, 3> origin = LinearOfLab(LabOfLch(lightness, chroma, hue));
    if (InGamut(origin))
        return Channels({Encode(origin[0]), Encode(origin[1]), Encode(origin[2])});

    constexpr double Jnd = 0.02;
    constexpr double Epsilon = 0.0001;
    Clipped clipped = Clip(origin);
    if (DeltaEok(clipped.lab, LabOfLch(lightness, chroma, hue)) < Jnd)
        return Channels(clipped.encoded);
    double low = 0;
    double high = chroma;
    bool lowInGamut = true;
    while (high - low > Epsilon) {
        const double middle = (low + high) / 2;
        const std::array<double, 3> current = LabOfLch(lightness, middle, hue);
        const std::array<double, 3> linear = LinearOfLab(current);
        if (lowInGamut && InGamut(linear)) {
            low = middle;
            continue;
        }
        clipped = Clip(linear);
        const double e = DeltaEok(clipped.lab, current);
        if (e < Jnd) {
            if (Jnd - e < Epsilon)
                return Channels(clipped.encoded);
            lowInGamut = false;
            low = middle;
        } else {
            high = middle;
        }
    }
    return Channels(clipped.encoded);
}

void BuildPolarRamps(RunTables &tables, qsizetype length, Mixing mixing, HuePath path,
                     std::span<const double> places)
{
    const StopCodeTable &codes = tables.StopCodes;
    tables.SegmentLength = 0;
    if (length == 0)
        throw TooShort(length, codes.count);
    if (length > RampCapacity)
        throw TooLong(length);

    const int n = codes.count;
    const bool oklch = mixing == Mixing::Oklch;
    std::array<PolarStop, SlotCount> stops;
    for (int k = 0; k < n; ++k) {
        const QStringView code(codes.codes[std::size_t(k) + 1].data(), 6);
        const Color color = MakeColor(HexPairValue(code.sliced(4, 2)), HexPairValue(code.sliced(2, 2)),
                                      HexPairValue(code.sliced(0, 2)));
        stops[std::size_t(k)] = oklch ? OklchOf(color) : HslOf(color);
    }
    std::array<PolarSegment, SlotCount - 1> segments;
    for (int k = 0; k + 1 < n; ++k)
        segments[std::size_t(k)] = Segment(stops[std::size_t(k)], stops[std::size_t(k) + 1], path);

    quint32 *const red = tables.RedRamp.entries.data();
    quint32 *const green = tables.GreenRamp.entries.data();
    quint32 *const blue = tables.BlueRamp.entries.data();
    for (qsizetype i = 0; i < length; ++i) {
        int k = 0;
        double u = 0;
        if (places.empty()) {
            const SegmentPlace p = SegmentOf(i, length, n);
            k = int(p.segment);
            u = p.share();
        } else {
            const PlacedCharacter placed = PlaceAmongStops(i, length, places);
            k = placed.segment;
            u = placed.share;
        }
        const PolarSegment &s = segments[std::size_t(k)];
        const double lightness = s.from.lightness + (s.to.lightness - s.from.lightness) * u;
        const double chroma = s.from.chroma + (s.to.chroma - s.from.chroma) * u;
        const double hue = Wrapped(s.from.hue + (s.to.hue - s.from.hue) * u);
        const std::array<int, 3> rgb =
            oklch ? OklchToSrgb(lightness, chroma, hue) : HslToSrgb(hue, chroma, lightness);
        red[i + 1] = HexPairWords[std::size_t(rgb[0])];
        green[i + 1] = HexPairWords[std::size_t(rgb[1])];
        blue[i + 1] = HexPairWords[std::size_t(rgb[2])];
    }
    for (Ramp *ramp : {&tables.RedRamp, &tables.GreenRamp, &tables.BlueRamp})
        ramp->fill = int(length);
}

} // namespace tintwell
