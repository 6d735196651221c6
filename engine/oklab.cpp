#include "oklab.h"

#include "oklabmatrices.h"
#include "segment.h"
#include "words.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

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

// EncodedChannel without the pow. The channel only changes at 255 linear values; edges[v] is the
// smallest linear value whose channel is v or more, found once with the definition itself, so the
// two always agree. Below the first edge the channel is 0, from the last one on it is 255.
//
// A value's bucket gives its channel or the one below it: each bucket holds at most one edge. The
// buckets follow the value's exponent and its top seven mantissa bits, 128 to each power of two
// from 2^-13 (below the first edge) up to 1, so they are narrow where the edges are close (at the
// bottom of the curve, 1 / (255 * 12.92) apart) and wide where they are far apart, and a value's
// bucket is a shift of its bits. Values below 2^-13 count as the first bucket, values from 1 on as
// the last.
struct ChannelTable
{
    static constexpr int MantissaBits = 7;
    static constexpr int LowestExponent = -13;
    static constexpr int Buckets = -LowestExponent << MantissaBits;
    static constexpr double Lowest = 0x1p-13;
    static constexpr double BelowOne = 0x1.fffffffffffffp-1;
    static constexpr int BucketShift = 52 - MantissaBits;
    static constexpr quint64 FirstBucketBits = std::bit_cast<quint64>(Lowest) >> BucketShift;
    // How close to an edge a value computed another way than the definition may not come.
    static constexpr double Doubt = 1e-9;

    std::array<double, 257> edges{};    // edges[1..255]; edges[0] below and edges[256] above every value
    std::array<quint8, Buckets> lows{}; // per bucket the channel at its bottom
    // Per bucket the edge above its bottom's channel, the one that may lie inside it; not a number
    // when another edge lies within Doubt outside the bucket, so that every value in it is in doubt.
    std::array<double, Buckets> insides{};
    // Per bucket the ramp entries of both channels it may give: below its inside edge, and from it
    // on.
    std::array<std::array<quint32, 2>, Buckets> entries{};

    static double Bottom(int bucket)
    {
        return std::bit_cast<double>((FirstBucketBits + quint64(bucket)) << BucketShift);
    }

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
        // Nothing below 2^-13 reaches the first edge, and the last bucket ends at 1.
        Q_ASSERT(edges[1] >= Bottom(1) && Bottom(Buckets) == 1.0);
        int channel = 0;
        for (int bucket = 0; bucket < Buckets; ++bucket) {
            // The first bucket reaches down to every value below it, the last up to every value
            // above it.
            const double bottom = bucket == 0 ? -HUGE_VAL : Bottom(bucket);
            const double top = bucket + 1 == Buckets ? HUGE_VAL : Bottom(bucket + 1);
            while (channel < 255 && edges[channel + 1] <= bottom)
                ++channel;
            const double after = edges[std::min(channel + 2, 256)];
            Q_ASSERT(after >= top); // at most one edge inside a bucket
            const bool near = bottom - edges[channel] < Doubt || after - top < Doubt;
            lows[bucket] = quint8(channel);
            insides[bucket] = near ? std::numeric_limits<double>::quiet_NaN() : edges[channel + 1];
            entries[bucket] = {HexPairWords[std::size_t(channel)],
                               HexPairWords[std::size_t(std::min(channel + 1, 255))]};
        }
    }

    // Without branches: whether a value falls below zero, past one or over the edge in its bucket
    // follows the colours, not a pattern the processor could guess.
    static int BucketOf(double linear)
    {
        const double held = std::min(std::max(linear, Lowest), BelowOne);
        return int((std::bit_cast<quint64>(held) >> BucketShift) - FirstBucketBits);
    }
    int channel(double linear) const
    {
        const int low = lows[unsigned(BucketOf(linear))];
        return low + int(linear >= edges[unsigned(low + 1)]);
    }
};

const ChannelTable &Channels()
{
    static const ChannelTable table;
    return table;
}

// The linear value of every 8-bit channel, found once: a run needs 33 of them, each a pow.
const std::array<double, 256> &Decoded()
{
    static const std::array<double, 256> values = [] {
        std::array<double, 256> linear{};
        for (int v = 0; v < 256; ++v)
            linear[std::size_t(v)] = Decode(v / 255.0);
        return linear;
    }();
    return values;
}

} // namespace

Lab FromSrgb(int red, int green, int blue)
{
    const std::array<double, 256> &decoded = Decoded();
    const double r = decoded[std::size_t(red)];
    const double g = decoded[std::size_t(green)];
    const double b = decoded[std::size_t(blue)];
    const double l = std::cbrt(RowTimes(LinearToLms, 0, r, g, b));
    const double m = std::cbrt(RowTimes(LinearToLms, 1, r, g, b));
    const double s = std::cbrt(RowTimes(LinearToLms, 2, r, g, b));
    return {RowTimes(LmsRootsToLab, 0, l, m, s), RowTimes(LmsRootsToLab, 1, l, m, s),
            RowTimes(LmsRootsToLab, 2, l, m, s)};
}

int ChannelOfLinear(double linear)
{
    return Channels().channel(linear);
}

std::array<int, 3> ChannelsOfLinear(const std::array<double, 3> &linear)
{
    const ChannelTable &table = Channels();
    return {table.channel(linear[0]), table.channel(linear[1]), table.channel(linear[2])};
}

double EncodedOf(double linear)
{
    return Encode(linear) * 255;
}

std::pair<double, double> LinearRangeOf(int channel)
{
    const ChannelTable &table = Channels();
    return {table.edges[std::size_t(channel)], table.edges[std::size_t(channel) + 1]};
}

namespace {

// One character's colour as the definition reads: its place t, its segment k and its share u,
// the mix in OKLab, then back to sRGB.
void ExactColor(std::span<const Lab> stops, int length, int i, std::array<int, 3> &channels)
{
    const SegmentPlace p = SegmentOf(i, length, qsizetype(stops.size()));
    const double u = p.share();
    const Lab &from = stops[std::size_t(p.segment)];
    const Lab &to = stops[std::size_t(p.segment) + 1];
    const std::array<double, 3> linear =
        ToLinear({from.L + (to.L - from.L) * u, from.a + (to.a - from.a) * u, from.b + (to.b - from.b) * u});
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
        return std::array<double, 3>{RowTimes(LabToLmsRoots, 0, c.L, c.a, c.b),
                                     RowTimes(LabToLmsRoots, 1, c.L, c.a, c.b),
                                     RowTimes(LabToLmsRoots, 2, c.L, c.a, c.b)};
    };
    const std::array<double, 3> a = roots(from);
    const std::array<double, 3> end = roots(to);
    std::array<Cubic, 3> cubics{};
    for (std::size_t j = 0; j < 3; ++j) {
        const double b = end[j] - a[j]; // (a + b u)^3 = a^3 + 3a^2b u + 3ab^2 u^2 + b^3 u^3
        const Cubic cube{a[j] * a[j] * a[j], 3 * a[j] * a[j] * b, 3 * a[j] * b * b, b * b * b};
        for (std::size_t c = 0; c < 3; ++c)
            for (std::size_t p = 0; p < 4; ++p)
                cubics[c][p] += LmsToLinear[c][j] * cube[p];
    }
    return cubics;
}

// One segment's characters: those whose t lies in [k, k + 1) (and the last character, t = n - 1,
// with the last segment), from character `first` on, and the cubics of its channels.
struct Segment
{
    std::array<Cubic, 3> cubics;
    int first = 0;
    int count = 0;
    double spread = 0; // (n - 1) / (length - 1): how far t moves from one character to the next
    double k = 0;
};

// The characters whose channels a fast kernel could not vouch for.
struct Doubts
{
    std::array<int, MixCapacity> characters;
    int count = 0;
    void add(int character) { characters[std::size_t(count++)] = character; }
};

// A segment one character at a time, with no instruction beyond the processor's baseline.
void PlainSegment(const Segment &segment, const ChannelTable &table, quint32 *const out[3], Doubts &doubts)
{
    // First every character's three linear values, then their channels: apart, neither waits on
    // the other's table loads.
    std::array<std::array<double, MixCapacity>, 3> linear; // filled up to count
    for (int j = 0; j < segment.count; ++j) {
        const double u = double(segment.first + j) * segment.spread - segment.k;
        for (std::size_t c = 0; c < 3; ++c) {
            const Cubic &p = segment.cubics[c];
            linear[c][std::size_t(j)] = ((p[3] * u + p[2]) * u + p[1]) * u + p[0];
        }
    }
    // A channel's ramp entry, and whether the cubic left an edge in doubt.
    const double *const insides = table.insides.data();
    const auto entry = [&](double x, bool &doubtful) {
        const unsigned bucket = unsigned(ChannelTable::BucketOf(x));
        const double inside = insides[bucket];
        doubtful |= !(std::abs(x - inside) >= ChannelTable::Doubt); // not a number: in doubt
        return table.entries[bucket][unsigned(x >= inside)];
    };
    quint32 *const red = out[0];
    quint32 *const green = out[1];
    quint32 *const blue = out[2];
    for (int j = 0; j < segment.count; ++j) {
        const int i = segment.first + j;
        bool doubtful = false;
        const quint32 r = entry(linear[0][std::size_t(j)], doubtful);
        const quint32 g = entry(linear[1][std::size_t(j)], doubtful);
        const quint32 b = entry(linear[2][std::size_t(j)], doubtful);
        if (doubtful) {
            doubts.add(i);
            continue;
        }
        red[i] = r;
        green[i] = g;
        blue[i] = b;
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TINTWELL_OKLAB_VECTOR 1

// The vector kernel works a segment in chunks of this many characters (a multiple of four).
constexpr int Chunk = 64;

// The same as PlainSegment, four characters at a time with AVX2 and FMA. Per chunk, first every
// channel's linear value (the cubics with fused multiply-adds, as close to the definition as the
// plain ones) and its bucket, then the channels: the two table reads of each value with plain
// loads (loads that gather four lanes at once cost more than four plain ones on many
// processors), then four at a time the comparisons with the edges and the choice of entries.
// The last group of a segment may run past it: those lanes are worked out like the others (on the
// segment's cubic, the bucket held to the table) and neither stored nor doubted.
__attribute__((target("avx2,fma"))) void VectorSegment(const Segment &segment, const ChannelTable &table,
                                                       quint32 *const out[3], Doubts &doubts)
{
    const int groups = (segment.count + 3) / 4;
    const __m256d spread = _mm256_set1_pd(segment.spread);
    const __m256d k = _mm256_set1_pd(segment.k);
    const __m256d lowest = _mm256_set1_pd(ChannelTable::Lowest);
    const __m256d belowOne = _mm256_set1_pd(ChannelTable::BelowOne);
    const __m256i firstBucket = _mm256_set1_epi64x(qint64(ChannelTable::FirstBucketBits));
    const __m256d doubt = _mm256_set1_pd(ChannelTable::Doubt);
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    const __m256i thirtyTwo = _mm256_set1_epi64x(32);
    const __m128i fourSteps = _mm_setr_epi32(0, 1, 2, 3);
    const __m256i lowHalves = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    __m256d p[3][4];
    for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t power = 0; power < 4; ++power)
            p[c][power] = _mm256_set1_pd(segment.cubics[c][power]);
    const double *const insides = table.insides.data();
    // Each bucket's two entries as one 64-bit lane, the first in the low half (this processor
    // stores the low half first).
    const qint64 *const entries = reinterpret_cast<const qint64 *>(table.entries.data());
    static_assert(sizeof(table.entries[0]) == sizeof(qint64));

    alignas(32) double linear[3][Chunk];
    alignas(32) qint64 buckets[3][Chunk];
    for (int from = 0; from < groups * 4; from += Chunk) {
        const int size = std::min(Chunk, groups * 4 - from);
        for (int j = 0; j < size; j += 4) {
            const int i = segment.first + from + j;
            const __m256d place = _mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(i), fourSteps));
            const __m256d u = _mm256_sub_pd(_mm256_mul_pd(place, spread), k);
            for (std::size_t c = 0; c < 3; ++c) {
                __m256d x = _mm256_fmadd_pd(p[c][3], u, p[c][2]);
                x = _mm256_fmadd_pd(x, u, p[c][1]);
                x = _mm256_fmadd_pd(x, u, p[c][0]);
                _mm256_store_pd(&linear[c][j], x);
                const __m256d held = _mm256_min_pd(_mm256_max_pd(x, lowest), belowOne);
                const __m256i bits = _mm256_srli_epi64(_mm256_castpd_si256(held), ChannelTable::BucketShift);
                _mm256_store_si256(reinterpret_cast<__m256i *>(&buckets[c][j]),
                                   _mm256_sub_epi64(bits, firstBucket));
            }
        }
        for (int j = 0; j < size; j += 4) {
            const int i = segment.first + from + j;
            const int lanes = std::min(4, segment.count - (from + j));
            int doubtful = 0;
            for (std::size_t c = 0; c < 3; ++c) {
                const qint64 *const at = &buckets[c][j];
                const __m256d inside =
                    _mm256_setr_pd(insides[at[0]], insides[at[1]], insides[at[2]], insides[at[3]]);
                const __m256i pairs =
                    _mm256_setr_epi64x(entries[at[0]], entries[at[1]], entries[at[2]], entries[at[3]]);
                const __m256d x = _mm256_load_pd(&linear[c][j]);
                // Past the edge: all ones in the lane; near it, or no edge to go by: in doubt.
                const __m256d over = _mm256_cmp_pd(x, inside, _CMP_GE_OQ);
                const __m256d unsure =
                    _mm256_cmp_pd(_mm256_and_pd(_mm256_sub_pd(x, inside), magnitude), doubt, _CMP_NGE_UQ);
                doubtful |= _mm256_movemask_pd(unsure);
                // Each lane's entry: the high half of its pair past the edge, the low half before.
                const __m256i chosen =
                    _mm256_srlv_epi64(pairs, _mm256_and_si256(_mm256_castpd_si256(over), thirtyTwo));
                const __m128i words = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(chosen, lowHalves));
                if (lanes == 4)
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(out[c] + i), words);
                else
                    _mm_maskstore_epi32(reinterpret_cast<int *>(out[c] + i),
                                        _mm_cmpgt_epi32(_mm_set1_epi32(lanes), fourSteps), words);
            }
            for (doubtful &= (1 << lanes) - 1; doubtful; doubtful &= doubtful - 1)
                doubts.add(i + std::countr_zero(unsigned(doubtful)));
        }
    }
}
#endif

} // namespace

bool HasVectorKernel()
{
#ifdef TINTWELL_OKLAB_VECTOR
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return has;
#else
    return false;
#endif
}

// The cubics give each channel in a fraction of the definition's arithmetic, a few times 1e-15
// from what the definition computes. Where that leaves an edge in doubt (closer than 1e-9), the
// character is worked out as the definition reads, so the colours are exactly the definition's.
void MixInto(std::span<const Lab> stops, int length, quint32 *red, quint32 *green, quint32 *blue,
             Kernel kernel)
{
    const ChannelTable &table = Channels();
    const int segments = int(stops.size()) - 1;
    quint32 *const out[3] = {red, green, blue};
    const auto exact = [&](int i) {
        std::array<int, 3> channels;
        ExactColor(stops, length, i, channels);
        for (std::size_t c = 0; c < 3; ++c)
            out[c][i] = HexPairWords[std::size_t(channels[c])];
    };
    if (length == 1) {
        exact(0);
        return;
    }
    [[maybe_unused]] const bool vector = kernel == Kernel::Vector && HasVectorKernel();
    Doubts doubts;
    Segment segment;
    segment.spread = double(segments) / double(length - 1);
    for (int k = 0; k < segments; ++k) {
        const SegmentSpan span = SegmentCharacters(k, length, segments + 1);
        segment.first = int(span.first);
        segment.count = int(span.last - span.first + 1);
        segment.k = double(k);
        segment.cubics = Cubics(stops[std::size_t(k)], stops[std::size_t(k) + 1]);
#ifdef TINTWELL_OKLAB_VECTOR
        if (vector) {
            VectorSegment(segment, table, out, doubts);
            continue;
        }
#endif
        PlainSegment(segment, table, out, doubts);
    }
    for (int d = 0; d < doubts.count; ++d)
        exact(doubts.characters[std::size_t(d)]);
}

} // namespace tintwell::oklab
