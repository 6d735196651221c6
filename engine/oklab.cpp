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
    std::array<double, 257> edges{};             // edges[1..255]; edges[256] above every value
    std::array<quint8, Buckets + 1> bucketLow{}; // the channel at the bottom of each bucket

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
        edges[256] = HUGE_VAL;
        // Values from 1 on are held just below 1, so the last edge must lie below that.
        Q_ASSERT(edges[255] < 1);
        int channel = 0;
        for (int bucket = 0; bucket < Buckets; ++bucket) {
            const double bottom = double(bucket) / Buckets;
            while (channel < 255 && edges[channel + 1] <= bottom)
                ++channel;
            bucketLow[bucket] = quint8(channel);
            Q_ASSERT(edges[channel + 2] >= double(bucket + 1) / Buckets || channel >= 254);
        }
    }

    // Without branches: whether a value falls below zero, past one or over the edge in its bucket
    // follows the colours, not a pattern the processor could guess. The linear channels of a mix
    // of two sRGB colours stay within a few units of 0..1, so the bucket number fits an int.
    int channel(double linear) const
    {
        const int bucket = std::clamp(int(linear * Buckets), 0, Buckets - 1); // below 0: 0; 1 on: 255
        const int low = bucketLow[unsigned(bucket)];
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

void MixInto(std::span<const Lab> stops, int length, quint32 *red, quint32 *green, quint32 *blue)
{
    const ChannelTable &channels = Channels();
    const int segments = int(stops.size()) - 1;
    for (int i = 0; i < length; ++i) {
        const double t = length > 1 ? double(i * segments) / double(length - 1) : 0.0;
        const int k = std::min(int(t), segments - 1); // t >= 0, so int() is its floor
        const double u = t - double(k);
        const Lab &from = stops[std::size_t(k)];
        const Lab &to = stops[std::size_t(k) + 1];
        const std::array<double, 3> linear = Linear(
            {from.L + (to.L - from.L) * u, from.a + (to.a - from.a) * u, from.b + (to.b - from.b) * u});
        red[i] = HexPairWords[channels.channel(linear[0])];
        green[i] = HexPairWords[channels.channel(linear[1])];
        blue[i] = HexPairWords[channels.channel(linear[2])];
    }
}

} // namespace tintwell::oklab
