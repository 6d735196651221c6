#include "ramps.h"

#include "oklab.h"
#include "positions.h"
#include "runfailures.h"
#include "segment.h"
#include "words.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

namespace tintwell {

namespace {

// Half-to-even rounding of num / den for den > 0: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -127.5 -> -128.
qsizetype RoundedQuotient(qsizetype num, qsizetype den)
{
    const qsizetype magnitude = num < 0 ? -num : num;
    qsizetype quotient = magnitude / den;
    const qsizetype twiceRemainder = 2 * (magnitude % den);
    if (twiceRemainder > den || (twiceRemainder == den && quotient % 2 != 0))
        ++quotient;
    return num < 0 ? -quotient : quotient;
}

// The whole-number step of one channel over a segment: the difference of its ends (at most 255
// either way) over the segment's length, rounded half to even, as RoundedQuotient gives it. Past
// 510 characters that is at most a half, so 0; below, both fit 32 bits, whose division costs a
// fraction of the 64-bit one, and a run divides three times a segment.
int ChannelStep(int difference, qsizetype segmentLength)
{
    if (segmentLength > 2 * 255)
        return 0;
    const unsigned den = unsigned(segmentLength);
    const unsigned magnitude = unsigned(difference < 0 ? -difference : difference);
    unsigned quotient = magnitude / den;
    const unsigned twiceRemainder = 2 * (magnitude % den);
    if (twiceRemainder > den || (twiceRemainder == den && quotient % 2 != 0))
        ++quotient;
    return difference < 0 ? -int(quotient) : int(quotient);
}

// Sets entries first..last (inclusive) to one word, eight at a time where it can: the ramps are
// filled far more often than anything else of the run but the markup.
void FillEntries(Ramp &ramp, qsizetype first, qsizetype last, quint32 word)
{
    quint32 *entry = ramp.entries.data() + first;
    quint32 *const end = ramp.entries.data() + last + 1;
    for (; end - entry >= 8; entry += 8)
        for (int i = 0; i < 8; ++i)
            entry[i] = word;
    for (; entry < end; ++entry)
        *entry = word;
}

// Writes `count` entries for the values first, first + step, ... (all within 0..255).
void StepEntries(quint32 *entry, int count, int first, int step)
{
    int i = 0;
#if defined(__GNUC__)
    // Four at a time, the hex digits computed rather than looked up.
    using Lanes = qint32 __attribute__((vector_size(16)));
    const auto all = [](qint32 x) {
        return Lanes{x, x, x, x};
    };
    const Lanes nine = all(9), zero = all(u'0'), letterGap = all(u'A' - u'9' - 1), four = all(4),
                low4 = all(0xF);
    const auto digit = [&](Lanes x) {
        return x + zero + ((x > nine) & letterGap);
    };
    const Lanes advance = all(4 * step);
    Lanes v = {first, first + step, first + 2 * step, first + 3 * step};
    for (; i + 4 <= count; i += 4, v += advance) {
        const Lanes words = PackPair<16>(digit(v >> four), digit(v & low4));
        std::memcpy(entry + i, &words, sizeof words);
    }
#endif
    for (; i < count; ++i)
        entry[i] = HexPairWords[first + i * step];
}

// One channel of one segment of `segmentLength` characters, from the pair `from` to the pair `to`,
// counting on from `count`.
void FillSegment(Ramp &ramp, int &count, QStringView from, QStringView to, const RunTables &tables,
                 qsizetype length, qsizetype segmentLength)
{
    const int a = HexPairValue(from);
    const int b = HexPairValue(to);
    // Zero divided by zero (an empty text with equal values) fails as the division by zero it
    // also is.
    if (segmentLength == 0)
        throw TooShort(length, tables.StopCodes.count);
    const int step = ChannelStep(b - a, segmentLength);

    if (step == 0) {
        // A change of at most half a unit per character: the next stop's pair at once, as written
        // in its code.
        const quint32 pair = PairWord(to[0].unicode(), to[1].unicode());
        const qsizetype last = count + segmentLength;
        const qsizetype written = std::min<qsizetype>(last, RampCapacity);
        FillEntries(ramp, count + 1, written, pair);
        if (last > RampCapacity)
            throw TooLong(length);
        count = int(last);
        return;
    }

    // v runs from a towards b, both ends included, as long as it does not pass b.
    const int entries = int((b - a) / step) + 1;
    if (count + entries > RampCapacity) {
        for (int v = a; count < RampCapacity; v += step)
            ramp.entries[++count] = HexPairWords[v];
        throw TooLong(length);
    }
    StepEntries(ramp.entries.data() + count + 1, entries, a, step);
    count += entries;
}

} // namespace

qsizetype SrgbSegmentLength(qsizetype length, int stops)
{
    return RoundedQuotient(length, stops - 1);
}

namespace {

// A share of `length` characters, rounded half to even.
qsizetype ShareOf(qsizetype length, double fraction)
{
    return qsizetype(std::nearbyint(double(length) * fraction));
}

// The characters before the first stop, each segment's, and those after the last stop, for
// `places`.
qsizetype PlacedLead(qsizetype length, std::span<const double> places)
{
    return ShareOf(length, places.front());
}

qsizetype PlacedSegment(qsizetype length, std::span<const double> places, int k)
{
    return std::max<qsizetype>(0, ShareOf(length, places[std::size_t(k) + 1] - places[std::size_t(k)]));
}

qsizetype PlacedTrail(qsizetype length, std::span<const double> places)
{
    return ShareOf(length, 1 - places.back());
}

// Each ramp's next `count` entries take the channels of stop `stop` (1-based), as a segment
// whose step is 0 writes them; TooLong past the ramps' capacity, with them filled up to it.
void PadWithStop(RunTables &tables, int stop, qsizetype count, qsizetype length)
{
    const QStringView code(tables.StopCodes.codes[std::size_t(stop)].data(), 6);
    bool over = false;
    for (auto [ramp, at] :
         {std::pair{&tables.RedRamp, 4}, std::pair{&tables.GreenRamp, 2}, std::pair{&tables.BlueRamp, 0}}) {
        const qsizetype last = ramp->fill + count;
        FillEntries(*ramp, ramp->fill + 1, std::min<qsizetype>(last, RampCapacity),
                    PairWord(code[at].unicode(), code[at + 1].unicode()));
        over = over || last > RampCapacity;
        ramp->fill = int(std::min<qsizetype>(last, RampCapacity));
    }
    if (over)
        throw TooLong(length);
}

} // namespace

bool SrgbRampsTooShort(qsizetype length, int stops, std::span<const double> places)
{
    if (places.empty())
        return SrgbSegmentLength(length, stops) == 0;
    qsizetype total = PlacedLead(length, places) + PlacedTrail(length, places);
    for (int k = 0; k + 1 < stops; ++k)
        total += PlacedSegment(length, places, k);
    return total == 0;
}

void BuildSrgbRamps(RunTables &tables, qsizetype length, qsizetype fillTo, std::span<const double> places)
{
    const StopCodeTable &stops = tables.StopCodes;
    const int segments = stops.count - 1;
    const bool placed = !places.empty();
    tables.SegmentLength = placed ? 0 : SrgbSegmentLength(length, stops.count);
    if (placed) {
        if (SrgbRampsTooShort(length, stops.count, places))
            throw TooShort(length, stops.count);
        PadWithStop(tables, 1, PlacedLead(length, places), length);
    }

    for (int k = 1; k <= segments; ++k) {
        const qsizetype segmentLength = placed ? PlacedSegment(length, places, k - 1) : tables.SegmentLength;
        if (placed && segmentLength == 0)
            continue;
        const QStringView from(stops.codes[k].data(), 6);
        const QStringView to(stops.codes[k + 1].data(), 6);
        // Red is the last pair of a code, green the middle one, blue the first. Each channel keeps
        // its own count, and stores it only when its segment is complete.
        for (auto [ramp, at] : {std::pair{&tables.RedRamp, 4}, std::pair{&tables.GreenRamp, 2},
                                std::pair{&tables.BlueRamp, 0}}) {
            int count = ramp->fill;
            FillSegment(*ramp, count, from.sliced(at, 2), to.sliced(at, 2), tables, length, segmentLength);
            ramp->fill = count;
        }
    }
    if (placed)
        PadWithStop(tables, stops.count, PlacedTrail(length, places), length);

    for (Ramp *ramp : {&tables.RedRamp, &tables.GreenRamp, &tables.BlueRamp})
        FillEntries(*ramp, ramp->fill + 1, fillTo, ramp->entries[ramp->fill]);
}

// Each character's colour goes straight into the three ramps, which the writers read as after the
// sRGB ramps.
void BuildOklabRamps(RunTables &tables, qsizetype length, std::span<const double> places)
{
    const StopCodeTable &stops = tables.StopCodes;
    tables.SegmentLength = 0;
    if (length == 0)
        throw TooShort(length, stops.count);
    if (length > RampCapacity)
        throw TooLong(length);
    static_assert(RampCapacity <= oklab::MixCapacity, "a ramp longer than the OKLab mix can work");

    std::array<oklab::Lab, SlotCount> labs;
    for (int k = 0; k < stops.count; ++k) {
        const QStringView code(stops.codes[k + 1].data(), 6);
        labs[k] = oklab::FromSrgb(HexPairValue(code.sliced(4, 2)), HexPairValue(code.sliced(2, 2)),
                                  HexPairValue(code.sliced(0, 2)));
    }
    if (places.empty()) {
        oklab::MixInto(std::span(labs.data(), std::size_t(stops.count)), int(length),
                       tables.RedRamp.entries.data() + 1, tables.GreenRamp.entries.data() + 1,
                       tables.BlueRamp.entries.data() + 1);
    } else {
        for (qsizetype i = 0; i < length; ++i) {
            const PlacedCharacter p = PlaceAmongStops(i, length, places);
            const oklab::Lab &from = labs[std::size_t(p.segment)];
            const oklab::Lab &to = labs[std::size_t(p.segment) + 1];
            const double u = p.share;
            const std::array<int, 3> channels = oklab::ChannelsOfLinear(oklab::ToLinear(
                {from.L + (to.L - from.L) * u, from.a + (to.a - from.a) * u, from.b + (to.b - from.b) * u}));
            tables.RedRamp.entries[std::size_t(i) + 1] = HexPairWords[std::size_t(channels[0])];
            tables.GreenRamp.entries[std::size_t(i) + 1] = HexPairWords[std::size_t(channels[1])];
            tables.BlueRamp.entries[std::size_t(i) + 1] = HexPairWords[std::size_t(channels[2])];
        }
    }
    for (Ramp *ramp : {&tables.RedRamp, &tables.GreenRamp, &tables.BlueRamp})
        ramp->fill = int(length);
}

void BuildLinearRamps(RunTables &tables, qsizetype length, std::span<const double> places)
{
    const StopCodeTable &stops = tables.StopCodes;
    tables.SegmentLength = 0;
    if (length == 0)
        throw TooShort(length, stops.count);
    if (length > RampCapacity)
        throw TooLong(length);

    const int n = stops.count;
    std::array<std::array<int, 3>, SlotCount> channels;
    for (int k = 0; k < n; ++k) {
        const QStringView code(stops.codes[k + 1].data(), 6);
        channels[k] = {HexPairValue(code.sliced(4, 2)), HexPairValue(code.sliced(2, 2)),
                       HexPairValue(code.sliced(0, 2))};
    }
    if (!places.empty()) {
        const auto channel = [](int a, int b, double u) {
            return HexPairWords[std::size_t(std::clamp(int(std::floor(a + (b - a) * u + 0.5)), 0, 255))];
        };
        for (qsizetype i = 0; i < length; ++i) {
            const PlacedCharacter p = PlaceAmongStops(i, length, places);
            const auto &a = channels[std::size_t(p.segment)];
            const auto &b = channels[std::size_t(p.segment + 1)];
            tables.RedRamp.entries[i + 1] = channel(a[0], b[0], p.share);
            tables.GreenRamp.entries[i + 1] = channel(a[1], b[1], p.share);
            tables.BlueRamp.entries[i + 1] = channel(a[2], b[2], p.share);
        }
        for (Ramp *ramp : {&tables.RedRamp, &tables.GreenRamp, &tables.BlueRamp})
            ramp->fill = int(length);
        return;
    }
    for (qsizetype i = 0; i < length; ++i) {
        const SegmentPlace p = SegmentOf(i, length, n);
        const auto &a = channels[std::size_t(p.segment)];
        const auto &b = channels[std::size_t(p.segment + 1)];
        tables.RedRamp.entries[i + 1] = HexPairWords[std::size_t(LinearChannel(a[0], b[0], p.past, p.den))];
        tables.GreenRamp.entries[i + 1] = HexPairWords[std::size_t(LinearChannel(a[1], b[1], p.past, p.den))];
        tables.BlueRamp.entries[i + 1] = HexPairWords[std::size_t(LinearChannel(a[2], b[2], p.past, p.den))];
    }
    for (Ramp *ramp : {&tables.RedRamp, &tables.GreenRamp, &tables.BlueRamp})
        ramp->fill = int(length);
}

} // namespace tintwell
