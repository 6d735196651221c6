// The linear solver: each channel on its own, stop by stop. For each value a stop can have, the
// values the next one can have form an interval (a unit's channel grows with the next stop), so the
// values that can still be reached are carried from stop to stop, with a tolerance for fades other
// tools made.

#include "solvers.h"

#include "segment.h"

#include <algorithm>
#include <bitset>

namespace tintwell::infer {

namespace {

qint64 FloorDiv(qint64 a, qint64 b) // b > 0
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

bool LinearCouldGive(const Channel &v, int stops)
{
    // Each unit is the rounding of a point on its segment's straight line, so a unit between two
    // others of its segment lies less than one from the line through them.
    const qsizetype units = qsizetype(v.size());
    for (qsizetype k = 0; k + 1 < stops; ++k) {
        const auto [first, last] = SegmentCharacters(k, units, stops);
        if (last - first < 2)
            continue;
        // How far along segment k the first and last unit are, out of den, and each one between.
        const qint64 from = SegmentOf(first, units, stops).past;
        const qint64 to = SegmentOf(last, units, stops).past;
        const qint64 span = to - from;
        const int low = v[std::size_t(first)], high = v[std::size_t(last)];
        qint64 r = from;
        for (qsizetype m = first + 1; m < last; ++m) {
            r += stops - 1;
            const qint64 line = (to - r) * low + (r - from) * high;
            if (std::abs(v[std::size_t(m)] * span - line) >= span)
                return false;
        }
    }
    return true;
}

std::optional<std::vector<int>> LinearChannel(const Channel &v, int stops, int tolerance)
{
    const qsizetype units = qsizetype(v.size());
    // The units inside each segment, and those that sit exactly on a stop.
    std::vector<std::vector<qsizetype>> inside(static_cast<std::size_t>(stops));
    std::vector<std::vector<qsizetype>> on(static_cast<std::size_t>(stops));
    for (qsizetype i = 0; i < units; ++i) {
        const SegmentPlace place = SegmentOf(i, units, stops);
        if (place.past == 0)
            on[std::size_t(place.segment)].push_back(i);
        else if (place.past == place.den)
            on[std::size_t(place.segment + 1)].push_back(i);
        else
            inside[std::size_t(place.segment)].push_back(i);
    }
    const qint64 den = SegmentOf(0, units, stops).den;
    const auto allowed = [&](int j, int value) {
        for (qsizetype i : on[std::size_t(j)])
            if (std::abs(value - v[i]) > tolerance)
                return false;
        return true;
    };
    std::vector<std::bitset<256>> reach(static_cast<std::size_t>(stops));
    std::vector<std::array<quint8, 256>> from(static_cast<std::size_t>(stops));
    for (int a = 0; a < 256; ++a)
        reach[0][a] = allowed(0, a);
    for (int j = 0; j + 1 < stops; ++j) {
        for (int a = 0; a < 256; ++a) {
            if (!reach[j][a])
                continue;
            qint64 low = 0, high = 255;
            for (qsizetype i : inside[std::size_t(j)]) {
                const qint64 r = i * (stops - 1) - j * den; // how far past stop j, out of den
                // floor((2 a den + 2 (b - a) r + den) / (2 den)) within v +- tolerance.
                const qint64 base = 2 * a * den + den;
                const qint64 least = 2 * den * (v[i] - tolerance) - base;      // 2 (b - a) r >= least
                const qint64 beyond = 2 * den * (v[i] + tolerance + 1) - base; // 2 (b - a) r < beyond
                low = std::max(low, a + FloorDiv(least + 2 * r - 1, 2 * r));
                high = std::min(high, a + FloorDiv(beyond - 1, 2 * r));
                if (low > high)
                    break;
            }
            for (qint64 b = low; b <= high; ++b) {
                if (!reach[j + 1][b] && allowed(j + 1, int(b))) {
                    reach[j + 1][b] = true;
                    from[j + 1][b] = quint8(a);
                }
            }
        }
        if (reach[j + 1].none())
            return std::nullopt;
    }
    // The last stop nearest the last unit, then back.
    int best = -1;
    for (int b = 0; b < 256; ++b)
        if (reach[stops - 1][b] && (best < 0 || std::abs(b - v.back()) < std::abs(best - v.back())))
            best = b;
    if (best < 0)
        return std::nullopt;
    std::vector<int> values(static_cast<std::size_t>(stops));
    values[std::size_t(stops - 1)] = best;
    for (int j = stops - 1; j > 0; --j)
        values[std::size_t(j - 1)] = from[std::size_t(j)][std::size_t(values[std::size_t(j)])];
    return values;
}

} // namespace tintwell::infer
