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

void FixUpHues(double &first, double &second, HuePath path)
{
    const double d = second - first;
    switch (path) {
    case HuePath::Shorter:
        if (d > 180)
            first += 360;
        else if (d < -180)
            second += 360;
        break;
    case HuePath::Longer:
        if (d > 0 && d < 180)
            first += 360;
        else if (d > -180 && d <= 0)
            second += 360;
        break;
    case HuePath::Increasing:
        if (second < first)
            second += 360;
        break;
    case HuePath::Decreasing:
        if (first < second)
            first += 360;
        break;
    }
}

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

// Half up to a channel, held to 0..255, from a value times 255.
int HalfUp(double scaled)
{
    return int(std::clamp(std::floor(scaled + 0.5), 0.0, 255.0));
}

// An encoded value (0..1) as a channel.
int Channel(double encoded)
{
    return HalfUp(encoded * 255);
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
    FixUpHues(from.hue, to.hue, path);
    return {from, to};
}

// OKLab at one lightness and hue, for any chroma: the search below tries a dozen chromas of one
// hue, and the cosine and sine are the same for each.
struct HueLine
{
    double lightness;
    double cosine;
    double sine;
    HueLine(double l, double hue) : lightness(l), cosine(std::cos(Radians(hue))), sine(std::sin(Radians(hue)))
    {}
    std::array<double, 3> at(double chroma) const { return {lightness, chroma * cosine, chroma * sine}; }
};

std::array<double, 3> LinearOfLab(const std::array<double, 3> &lab)
{
    return oklab::ToLinear({lab[0], lab[1], lab[2]});
}

bool InGamut(const std::array<double, 3> &linear)
{
    return std::all_of(linear.begin(), linear.end(), [](double c) { return c >= 0 && c <= 1; });
}

// A colour held to sRGB: its linear channels clipped to 0..1, and the OKLab of those.
struct Clipped
{
    std::array<double, 3> linear;
    std::array<double, 3> lab;
};

Clipped Clip(const std::array<double, 3> &linear)
{
    Clipped clipped;
    for (std::size_t c = 0; c < 3; ++c)
        clipped.linear[c] = std::clamp(linear[c], 0.0, 1.0);
    const std::array<double, 3> &held = clipped.linear;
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

// The channel of a linear value, encoded with the sRGB curve and rounded half up, without the curve's pow:
// the channel changes at 255 linear values, each found once with the definition itself, so the two agree.
int ChannelOfLinear(double linear)
{
    static const std::array<double, 255> edges = [] {
        std::array<double, 255> found{}; // found[v - 1]: the least value whose channel is v or more
        for (int v = 1; v <= 255; ++v) {
            const double guess = (v - 0.5) / 255;
            double x = guess <= 0.04045 ? guess / 12.92 : std::pow((guess + 0.055) / 1.055, 2.4);
            while (HalfUp(oklab::EncodedOf(x)) >= v)
                x = std::nextafter(x, -1.0);
            while (HalfUp(oklab::EncodedOf(x)) < v)
                x = std::nextafter(x, 2.0);
            found[std::size_t(v - 1)] = x;
        }
        return found;
    }();
    return int(std::upper_bound(edges.begin(), edges.end(), linear) - edges.begin());
}

// Linear channels, each encoded with the sRGB curve and rounded half up.
std::array<int, 3> Channels(const std::array<double, 3> &linear)
{
    return {ChannelOfLinear(linear[0]), ChannelOfLinear(linear[1]), ChannelOfLinear(linear[2])};
}

} // namespace

std::array<int, 3> OklchToSrgb(double lightness, double chroma, double hue)
{
    if (lightness >= 1)
        return {255, 255, 255};
    if (lightness <= 0)
        return {0, 0, 0};
    const HueLine line(lightness, hue);
    const std::array<double, 3> originLab = line.at(chroma);
    const std::array<double, 3> origin = LinearOfLab(originLab);
    if (InGamut(origin))
        return Channels(origin);

    constexpr double Jnd = 0.02;
    constexpr double Epsilon = 0.0001;
    Clipped clipped = Clip(origin);
    if (DeltaEok(clipped.lab, originLab) < Jnd)
        return Channels(clipped.linear);
    double low = 0;
    double high = chroma;
    bool lowInGamut = true;
    while (high - low > Epsilon) {
        const double middle = (low + high) / 2;
        const std::array<double, 3> current = line.at(middle);
        const std::array<double, 3> linear = LinearOfLab(current);
        if (lowInGamut && InGamut(linear)) {
            low = middle;
            continue;
        }
        clipped = Clip(linear);
        const double e = DeltaEok(clipped.lab, current);
        if (e < Jnd) {
            if (Jnd - e < Epsilon)
                return Channels(clipped.linear);
            lowInGamut = false;
            low = middle;
        } else {
            high = middle;
        }
    }
    return Channels(clipped.linear);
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
