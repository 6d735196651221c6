#include "oklab.h"

#include "writing.h"

#include <algorithm>
#include <cmath>

namespace tintwell::oklab {

namespace {

double Decode(double encoded)
{
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

double Encode(double linear)
{
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

// The channel straight from its definition: one pow for every channel of every character.
int EncodedChannel(double linear)
{
    return int(std::clamp(std::nearbyint(Encode(linear) * 255), 0.0, 255.0));
}

// EncodedChannel without the pow. The channel only changes at 255 linear values; Edges[v] is the
// smallest linear value whose channel is v or more, found once with the definition itself, so the
// two always agree. Below the first edge the channel is 0, from the last one on it is 255.
// Buckets split 0..1 into parts narrower than the closest two edges (1 / (255 * 12.92) apart, at
// the bottom of the curve), so a value's bucket gives its channel or the one below it.
struct ChannelTable
{
    static constexpr int Buckets = 4096;
    // How close to an edge a value computed another way than the definition may not come.
    static constexpr double Doubt = 1e-9;
    static constexpr quint16 NearEdge = 0x100;

    std::array<double, 257> edges{}; // edges[1..255]; edges[0] below and edges[256] above every value
    // Per bucket: the channel at its bottom, plus NearEdge when an edge lies within Doubt outside
    // the bucket, so that only the edge that may lie inside it needs a look.
    std::array<quint16, Buckets> buckets{};

    ChannelTable()
    {
        for (int v = 1; v <= 255; ++v) {
            double x = Decode((v - 0.5) / 255);
            while (EncodedChannel(x) >= v)
                x = std::nextafter(x, -1.0);
            while (EncodedChannel(x) < v)
                x = std::nextafter(x, 2.0);
            edges[v] = x;
        }
        edges[0] = -HUGE_VAL;
        edges[256] = HUGE_VAL;
        int channel = 0;
        for (int bucket = 0; bucket < Buckets; ++bucket) {
            const double bottom = double(bucket) / Buckets;
            const double top = double(bucket + 1) / Buckets;
            while (channel < 255 && edges[channel + 1] <= bottom)
                ++channel;
            const double after = edges[std::min(channel + 2, 256)];
            Q_ASSERT(after >= top); // at most one edge inside a bucket
            const bool near = bottom - edges[channel] < Doubt || after - top < Doubt;
            buckets[bucket] = quint16(channel | (near ? NearEdge : 0));
        }
    }

    // Without branches: whether a value falls below zero, past one or over the edge in its bucket
    // follows the colours, not a pattern the processor could guess. The linear channels of a mix
    // of two sRGB colours stay within a few units of 0..1, so the bucket number fits an int.
    static int BucketOf(double linear)
    {
        return std::clamp(int(linear * Buckets), 0, Buckets - 1); // below 0: 0; 1 on: 255
    }
    int channel(double linear) const
    {
        const int low = buckets[unsigned(BucketOf(linear))] & 0xFF;
        return low + int(linear >= edges[unsigned(low + 1)]);
    }
};

inline std::array<double, 3> Linear(const Lab &color)
{
    const double l_ = color.L + 0.3963377774 * color.a + 0.2158037573 * color.b;
    const double m_ = color.L - 0.1055613458 * color.a - 0.0638541728 * color.b;
    const double s_ = color.L - 0.0894841775 * color.a - 1.2914855480 * color.b;
    const double l = l_ * l_ * l_;
    const double m = m_ * m_ * m_;
    const double s = s_ * s_ * s_;
    return {+4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
            -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
            -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

const ChannelTable &Channels()
{
    static const ChannelTable table;
    return table;
}

} // namespace

Lab FromSrgb(int red, int green, int blue)
{
    const double r = Decode(red / 255.0);
    const double g = Decode(green / 255.0);
    const double b = Decode(blue / 255.0);
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

std::array<double, 3> ToLinear(const Lab &color)
{
    return Linear(color);
}

int ChannelOfLinear(double linear)
{
    return Channels().channel(linear);
}

namespace {

// One character's colour as the definition reads: its place t, its segment k and its share u,
// the mix in OKLab, then back to sRGB.
void ExactColour(std::span<const Lab> stops, int length, int i, std::array<int, 3> &channels)
{
    const int segments = int(stops.size()) - 1;
    const double t = length > 1 ? double(i * segments) / double(length - 1) : 0.0;
    const int k = std::min(int(t), segments - 1); // t >= 0, so int() is its floor
    const double u = t - double(k);
    const Lab &from = stops[std::size_t(k)];
    const Lab &to = stops[std::size_t(k) + 1];
    const std::array<double, 3> linear =
        Linear({from.L + (to.L - from.L) * u, from.a + (to.a - from.a) * u, from.b + (to.b - from.b) * u});
    for (int c = 0; c < 3; ++c)
        channels[std::size_t(c)] = Channels().channel(linear[std::size_t(c)]);
}

// Along one segment each linear channel is a cubic in u: the mix is a straight line in OKLab,
// hence in the cube roots l', m', s' (a linear map of it), whose cubes mix linearly into the
// channels. Its coefficients, constant first.
using Cubic = std::array<double, 4>;
std::array<Cubic, 3> Cubics(const Lab &from, const Lab &to)
{
    const auto roots = [](const Lab &c) {
        return std::array<double, 3>{c.L + 0.3963377774 * c.a + 0.2158037573 * c.b,
                                     c.L - 0.1055613458 * c.a - 0.0638541728 * c.b,
                                     c.L - 0.0894841775 * c.a - 1.2914855480 * c.b};
    };
    static constexpr double toLinear[3][3] = {{+4.0767416621, -3.3077115913, +0.2309699292},
                                              {-1.2684380046, +2.6097574011, -0.3413193965},
                                              {-0.0041960863, -0.7034186147, +1.7076147010}};
    const std::array<double, 3> a = roots(from);
    const std::array<double, 3> end = roots(to);
    std::array<Cubic, 3> cubics{};
    for (std::size_t j = 0; j < 3; ++j) {
        const double b = end[j] - a[j]; // (a + b u)^3 = a^3 + 3a^2b u + 3ab^2 u^2 + b^3 u^3
        const Cubic cube{a[j] * a[j] * a[j], 3 * a[j] * a[j] * b, 3 * a[j] * b * b, b * b * b};
        for (std::size_t c = 0; c < 3; ++c)
            for (std::size_t p = 0; p < 4; ++p)
                cubics[c][p] += toLinear[c][j] * cube[p];
    }
    return cubics;
}

} // namespace

// The cubics give each channel in a fraction of the definition's arithmetic, a few times 1e-15
// from what the definition computes. Where that leaves an edge in doubt (closer than 1e-9), the
// character is worked out as the definition reads, so the colours are exactly the definition's.
void MixInto(std::span<const Lab> stops, int length, quint32 *red, quint32 *green, quint32 *blue)
{
    const ChannelTable &table = Channels();
    const int segments = int(stops.size()) - 1;
    const auto exact = [&](int i) {
        std::array<int, 3> channels;
        ExactColour(stops, length, i, channels);
        red[i] = HexPairWords[std::size_t(channels[0])];
        green[i] = HexPairWords[std::size_t(channels[1])];
        blue[i] = HexPairWords[std::size_t(channels[2])];
    };
    if (length == 1) {
        exact(0);
        return;
    }
    const double spread = double(segments) / double(length - 1);
    for (int k = 0; k < segments; ++k) {
        // The characters whose t lies in [k, k + 1), and the last character (t = n - 1) with the
        // last segment.
        const int first = int((qint64(k) * (length - 1) + segments - 1) / segments);
        const int last =
            k + 1 < segments ? int((qint64(k + 1) * (length - 1) + segments - 1) / segments) - 1 : length - 1;
        const std::array<Cubic, 3> cubics = Cubics(stops[std::size_t(k)], stops[std::size_t(k) + 1]);
        // First every character's three linear values, then their channels: apart, neither
        // waits on the other's table loads.
        std::array<std::array<double, RampCapacity>, 3> linear; // filled up to count
        const int count = last - first + 1;
        for (int j = 0; j < count; ++j) {
            const double u = double(first + j) * spread - double(k);
            for (std::size_t c = 0; c < 3; ++c) {
                const Cubic &p = cubics[c];
                linear[c][std::size_t(j)] = ((p[3] * u + p[2]) * u + p[1]) * u + p[0];
            }
        }
        // A channel, and whether the cubic left an edge in doubt.
        const quint16 *const buckets = table.buckets.data();
        const double *const edges = table.edges.data();
        const auto channel = [&](double x, bool &doubtful) {
            const int bucket = buckets[unsigned(ChannelTable::BucketOf(x))];
            const int low = bucket & 0xFF;
            const double inside = edges[unsigned(low + 1)];
            doubtful |= (bucket >= ChannelTable::NearEdge) | (std::abs(x - inside) < ChannelTable::Doubt);
            return low + int(x >= inside);
        };
        for (int j = 0; j < count; ++j) {
            const int i = first + j;
            bool doubtful = false;
            const int r = channel(linear[0][std::size_t(j)], doubtful);
            const int g = channel(linear[1][std::size_t(j)], doubtful);
            const int b = channel(linear[2][std::size_t(j)], doubtful);
            if (doubtful) {
                exact(i);
                continue;
            }
            red[i] = HexPairWords[unsigned(r)];
            green[i] = HexPairWords[unsigned(g)];
            blue[i] = HexPairWords[unsigned(b)];
        }
    }
}

} // namespace tintwell::oklab
