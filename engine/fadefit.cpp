// Fitting a fade to character colours. The characters per colour K can only divide every place
// where the colour changes; for each K and number of stops, each mixing is tried:
//
// - sRGB ramps: each channel on its own. A ramp is a row of segments, each either the next stop's
//   value repeated (a step of 0) or a whole-number progression from the stop toward the next one,
//   one step short of it; the channels keep their own counts. A search over (segment, count so
//   far, value of the stop) walks the colours with lookups of how far a constant and an arithmetic
//   run reach, so a stop the ramp never lands on is found from the steps around it.
// - linear: each channel on its own, stop by stop: for each value the stop can have, the values
//   the next can have form an interval (a channel grows with the next stop), so the feasible values
//   are carried from stop to stop, with a tolerance for fades other tools made.
// - OKLab: the stops where characters land on them; each other one from the stop before it, near
//   where the units beside it point (the nearest unit, the nearest one not clipped to sRGB, the
//   next stop's units when a unit lands on it) and near a least-squares estimate over all the
//   units, then wider; a stop from which nothing later was found is not followed again, and when
//   walking from the first stop finds nothing, the walk goes from the last stop back. A short
//   text is first walked from both ends, every colour each stop can take (OklabFromBothEnds).
//
// Of the exact fades with the fewest stops, the one whose stops are most often colours of the
// characters is taken (stops a person recognises): a stop no character has is swapped for the colour
// of a unit where it sits, and sRGB ramps' answer for linear's or OKLab's with every stop on a unit.
// A short text close to a fade of a few stops (HandMadeFade) is first fitted with those, and only
// exact fades of fewer stops than it would take are searched for.
//
// Every candidate is checked by mixing it as a run does.

#include "fadefit.h"

#include "colortext.h"
#include "oklab.h"
#include "options.h"
#include "ramps.h"
#include "runfailures.h"
#include "words.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace tintwell {

namespace {

using Channel = std::vector<int>; // one channel of the units' colours

int ChannelOf(Color colour, int c)
{
    return c == 0 ? RedOf(colour) : c == 1 ? GreenOf(colour) : BlueOf(colour);
}

qint64 FloorDiv(qint64 a, qint64 b) // b > 0
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The step of one sRGB channel over a segment, as ramps.cpp rounds it: half to even.
int Step(int difference, qsizetype segmentLength)
{
    if (segmentLength > 2 * 255)
        return 0;
    const qint64 magnitude = difference < 0 ? -difference : difference;
    qint64 quotient = magnitude / segmentLength;
    const qint64 twiceRemainder = 2 * (magnitude % segmentLength);
    if (twiceRemainder > segmentLength || (twiceRemainder == segmentLength && quotient % 2 != 0))
        ++quotient;
    return int(difference < 0 ? -quotient : quotient);
}

// The differences whose step over a segment is `step`: a range, as the step grows with the
// difference; empty (least > most) when no difference of at most 255 either way steps by it.
std::pair<int, int> DifferencesStepping(int step, qsizetype segmentLength)
{
    // The first difference whose step is at least `target`.
    const auto firstReaching = [&](int target) {
        int low = -255, high = 256;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (Step(middle, segmentLength) >= target)
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    };
    return {firstReaching(step), firstReaching(step + 1) - 1};
}

// The states of the channel search below and the state each was first reached from. A search adds
// a few hundred states, and a node for each cost more than the search itself.
class StateTable
{
public:
    static constexpr quint32 None = ~0u; // no state: the key of an empty slot, the parent of a seed

    StateTable() : m_slots(256, {None, None}) {}
    std::size_t size() const { return m_count; }
    // Adds `state`, reached from `from`, unless it is there already.
    bool add(quint32 state, quint32 from)
    {
        if (2 * (m_count + 1) > m_slots.size())
            grow();
        std::pair<quint32, quint32> &slot = slotOf(state);
        if (slot.first != None)
            return false;
        slot = {state, from};
        ++m_count;
        return true;
    }
    quint32 parent(quint32 state) { return slotOf(state).second; }

private:
    std::pair<quint32, quint32> &slotOf(quint32 state)
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t at = (state * 0x9E3779B1u) & mask;
        while (m_slots[at].first != None && m_slots[at].first != state)
            at = (at + 1) & mask;
        return m_slots[at];
    }
    void grow()
    {
        std::vector<std::pair<quint32, quint32>> old(m_slots.size() * 2, {None, None});
        old.swap(m_slots);
        for (const auto &slot : old)
            if (slot.first != None)
                slotOf(slot.first) = slot;
    }
    std::vector<std::pair<quint32, quint32>> m_slots; // a power of two, at most half full
    std::size_t m_count = 0;
};

// How far a constant run and an arithmetic run of one channel reach from each place: the same for
// every number of stops.
struct Runs
{
    std::vector<int> constant, arithmetic;
};
Runs RunsOf(const Channel &v)
{
    const qsizetype units = qsizetype(v.size());
    Runs runs{std::vector<int>(v.size() + 1, 0), std::vector<int>(v.size() + 1, 0)};
    for (qsizetype i = units - 1; i >= 0; --i) {
        runs.constant[i] = i + 1 < units && v[i + 1] == v[i] ? runs.constant[i + 1] + 1 : 1;
        if (i + 1 >= units)
            runs.arithmetic[i] = 1;
        else if (i + 2 < units && v[i + 2] - v[i + 1] == v[i + 1] - v[i])
            runs.arithmetic[i] = runs.arithmetic[i + 1] + 1;
        else
            runs.arithmetic[i] = 2;
    }
    return runs;
}

// The stops of one channel of sRGB ramps with `stops` stops that give `v`, or none.
std::optional<std::vector<int>> SrgbChannel(const Channel &v, const Runs &runs, int stops)
{
    const qsizetype units = qsizetype(v.size());
    const qsizetype segment = SrgbSegmentLength(units, stops);
    if (segment == 0)
        return std::nullopt;
    const std::vector<int> &constant = runs.constant, &arithmetic = runs.arithmetic;
    const auto key = [](int j, qsizetype p, int a) {
        return quint32((j * 1024 + int(p)) * 256 + a);
    };
    StateTable parent; // state to the state it was reached from
    std::vector<quint32> work;
    // A first stop of v[0] can step from it; every other one can only be followed by v[0] repeated,
    // which the nearest other value allows whenever any does, so that one stands for them all. The
    // work is taken from the back: v[0], the colour the text shows, is tried first.
    for (int a : {v[0] > 0 ? v[0] - 1 : v[0] + 1, v[0]}) {
        parent.add(key(0, 0, a), StateTable::None);
        work.push_back(key(0, 0, a));
    }
    const auto finished = [&](qsizetype p) {
        // Past the last segment every place keeps the last entry written.
        return p >= units || (p >= 1 && constant[p - 1] >= units - p + 1);
    };
    std::optional<quint32> goal;
    constexpr std::size_t MostStates = 200000;
    while (!work.empty() && !goal && parent.size() < MostStates) {
        const quint32 state = work.back();
        work.pop_back();
        const int a = int(state % 256);
        const qsizetype p = qsizetype(state / 256 % 1024);
        const int j = int(state / 256 / 1024);
        if (j == stops - 1) {
            if (finished(p))
                goal = state;
            continue;
        }
        if (p >= units) {
            // Nothing left to match: the remaining stops repeat this one, if the ramp has room.
            if (p + (stops - 1 - j) * segment <= RampCapacity) {
                quint32 at = state;
                for (int k = j + 1; k < stops; ++k) {
                    const quint32 next = key(k, p + (k - j) * segment, a);
                    parent.add(next, at);
                    at = next;
                }
                goal = at;
            }
            continue;
        }
        // Only the next stop as the next unit (a step of 0), or from this stop when the next unit
        // is this stop's value, can match. Stepping from this stop, the next unit's step picks out
        // the range of next stops that step by it (none but this stop's value for a step of 0);
        // past the last unit, any next stop matches.
        const bool stepping = v[p] == a;
        int lowest = v[p], highest = v[p];
        if (stepping && p + 1 < units && v[p + 1] != v[p]) {
            const auto [least, most] = DifferencesStepping(v[p + 1] - v[p], segment);
            lowest = std::max(a + least, 0);
            highest = std::min(a + most, 255);
        } else if (stepping && p + 1 >= units) {
            lowest = 0;
            highest = 255;
        }
        // A next stop a person would pick (a channel of a #RGB code, a multiple of 17: 0 and 255,
        // so the pure colours, among them) is tried before the others the same steps allow, as a
        // stop the text does not show is then likely to be the colour picked. The work is taken
        // from the back, so those go on last.
        const auto shortCode = [](int b) {
            return b % 17 == 0;
        };
        for (int round = 0; round < 2; ++round)
            for (int b = lowest; b <= highest; ++b) {
                if (shortCode(b) != (round == 1))
                    continue;
                const int step = Step(b - a, segment);
                qsizetype entries;
                if (step == 0) {
                    entries = segment;
                    if (v[p] != b || constant[p] < std::min<qsizetype>(segment, units - p))
                        continue;
                } else {
                    entries = (b - a) / step + 1;
                    if (v[p] != a)
                        continue;
                    if (p + 1 < units &&
                        (v[p + 1] - v[p] != step || arithmetic[p] < std::min(entries, units - p)))
                        continue;
                }
                if (p + entries > RampCapacity)
                    continue;
                const quint32 next = key(j + 1, p + entries, b);
                if (parent.add(next, state))
                    work.push_back(next);
            }
    }
    if (!goal)
        return std::nullopt;
    std::vector<int> values(static_cast<std::size_t>(stops));
    for (quint32 at = *goal; at != StateTable::None; at = parent.parent(at))
        values[at / 256 / 1024] = int(at % 256);
    return values;
}

// Whether linear mixing with `stops` stops could give `v` exactly: each unit is the rounding of a
// point on its segment's straight line, so a unit between two others of its segment lies less than
// one from the line through them. One pass, run before the search; it never rules out a fade that
// fits.
bool LinearCouldGive(const Channel &v, int stops)
{
    const qint64 units = qint64(v.size());
    const qint64 den = std::max<qint64>(units - 1, 1);
    for (qint64 k = 0; k + 1 < stops; ++k) {
        // Segment k's units: from the first whose place i (n - 1) reaches k den to the last before
        // the next stop (the last unit, on the last stop, with the last segment); r is how far
        // along it each is, out of den.
        const qint64 first = (k * den + stops - 2) / (stops - 1);
        const qint64 last = k + 2 < stops ? ((k + 1) * den + stops - 2) / (stops - 1) - 1 : units - 1;
        if (last - first < 2)
            continue;
        const qint64 from = first * (stops - 1) - k * den;
        const qint64 to = last * (stops - 1) - k * den;
        const qint64 span = to - from;
        const int low = v[std::size_t(first)], high = v[std::size_t(last)];
        qint64 r = from;
        for (qint64 m = first + 1; m < last; ++m) {
            r += stops - 1;
            const qint64 line = (to - r) * low + (r - from) * high;
            if (std::abs(v[std::size_t(m)] * span - line) >= span)
                return false;
        }
    }
    return true;
}

// The stops of one channel of linear mixing with `stops` stops within `tolerance` of `v`.
std::optional<std::vector<int>> LinearChannelFit(const Channel &v, int stops, int tolerance)
{
    const qsizetype units = qsizetype(v.size());
    const qint64 n = stops;
    const qint64 den = std::max<qsizetype>(units - 1, 1);
    // The characters of each segment, and those that sit exactly on a stop.
    std::vector<std::vector<qsizetype>> inside(static_cast<std::size_t>(stops));
    std::vector<std::vector<qsizetype>> on(static_cast<std::size_t>(stops));
    for (qsizetype i = 0; i < units; ++i) {
        const qint64 k = std::min<qint64>(i * (n - 1) / den, n - 2);
        const qint64 r = i * (n - 1) - k * den;
        if (r == 0)
            on[std::size_t(k)].push_back(i);
        else if (r == den)
            on[std::size_t(k + 1)].push_back(i);
        else
            inside[std::size_t(k)].push_back(i);
    }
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
                const qint64 r = i * (n - 1) - j * den;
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
    // The last stop nearest the last character, then back.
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

QList<Color> Combine(const std::array<std::vector<int>, 3> &channels)
{
    QList<Color> stops;
    for (std::size_t j = 0; j < channels[0].size(); ++j)
        stops.push_back(MakeColor(channels[0][j], channels[1][j], channels[2][j]));
    return stops;
}

// The stops found channel by channel: `fit(c)` gives channel c's (0 red, 1 green, 2 blue).
template <class Fit> std::optional<QList<Color>> PerChannel(Fit fit)
{
    std::array<std::vector<int>, 3> channels;
    for (int c = 0; c < 3; ++c) {
        std::optional<std::vector<int>> found = fit(std::size_t(c));
        if (!found)
            return std::nullopt;
        channels[std::size_t(c)] = std::move(*found);
    }
    return Combine(channels);
}

oklab::Lab LabOf(Color c)
{
    return oklab::FromSrgb(RedOf(c), GreenOf(c), BlueOf(c));
}

Color SrgbOfLab(const oklab::Lab &lab)
{
    const std::array<int, 3> channels = oklab::ChannelsOfLinear(oklab::ToLinear(lab));
    return MakeColor(channels[0], channels[1], channels[2]);
}

// Where a stop's colour must be for one unit beside it: the unit in OKLab is `share` times the stop
// plus (1 - share) times the other stop, so with the other known, the stop follows; the larger the
// share (the nearer the unit), the closer.
Color Inverse(const oklab::Lab &seen, const oklab::Lab &other, double share)
{
    const double rest = 1 - share;
    return SrgbOfLab({(seen.L - rest * other.L) / share, (seen.a - rest * other.a) / share,
                      (seen.b - rest * other.b) / share});
}

// Texts of so few units that their stops are pinned only loosely: the OKLab search goes wider, from
// both ends, with a larger budget. Longer texts pin every stop closely.
bool Short(std::size_t units)
{
    return units <= 40;
}

// The units' OKLab colours, each worked out the first time the search asks for it: the estimate of
// a long text reads only some of them, and the search a few more.
class UnitLabs
{
public:
    // The units stay where they are: a vector moved keeps its elements in place.
    explicit UnitLabs(const std::vector<Color> &units)
        : m_units(units.data()), m_labs(units.size()), m_known(units.size())
    {}
    const oklab::Lab &operator[](std::size_t i)
    {
        if (!m_known[i]) {
            m_labs[i] = LabOf(m_units[i]);
            m_known[i] = true;
        }
        return m_labs[i];
    }

private:
    const Color *m_units;
    std::vector<oklab::Lab> m_labs;
    std::vector<bool> m_known;
};

// OKLab stops: the first and last on the first and last unit, each other one on the unit that lands
// on it, or near its least-squares estimate (nearest first, backing up when a later segment cannot
// be matched), within a budget.
class OklabSearch
{
public:
    OklabSearch(const std::vector<Color> &units, UnitLabs &labs, int stops, qint64 &left)
        : m_units(units), m_labs(labs), m_stops(stops),
          m_den(std::max<qsizetype>(qsizetype(units.size()) - 1, 1)), m_found(stops),
          m_foundLabs(std::size_t(stops), {detail::NoColour, oklab::Lab{}}),
          m_segments(static_cast<std::size_t>(stops - 1)), m_left(left)
    {}

    std::optional<QList<Color>> find()
    {
        estimate();
        // Too few stops for these colours leave the estimate far off on average; the search would
        // only spend its budget. Measured on the units the estimate was made from, added up only
        // until it is over.
        const qsizetype stride = sampleStride();
        const qint64 most = 48 * ((qsizetype(m_units.size()) + stride - 1) / stride);
        qint64 off = 0;
        std::vector<oklab::Lab> estimates(m_estimates.size());
        std::transform(m_estimates.begin(), m_estimates.end(), estimates.begin(), LabOf);
        forEachSampled([&](qsizetype i, int k, double u) {
            const oklab::Lab &a = estimates[std::size_t(k)], &b = estimates[std::size_t(k) + 1];
            const Color mixed =
                SrgbOfLab({a.L + (b.L - a.L) * u, a.a + (b.a - a.a) * u, a.b + (b.b - a.b) * u});
            for (int c = 0; c < 3; ++c)
                off += std::abs(ChannelOf(mixed, c) - ChannelOf(m_units[std::size_t(i)], c));
            return off <= most;
        });
        if (off > most)
            return std::nullopt;
        // Every unit of each segment, for the search.
        for (auto &segment : m_segments)
            segment.reserve(m_units.size() / std::size_t(m_stops - 1) + 1);
        for (qsizetype i = 0; i < qsizetype(m_units.size()); ++i) {
            const qint64 along = i * (m_stops - 1);
            const qint64 k = std::min<qint64>(along / m_den, m_stops - 2);
            const double u = double(along) / double(m_den) - double(k);
            if (u > 0)
                m_segments[std::size_t(k)].push_back({i, u});
        }
        m_spent = 0;
        m_found[0] = m_units.front();
        if (place(1))
            return m_found;
        // Units clipped to sRGB, or far from the stop they point to, can point a few steps off:
        // wider around where the unit before each stop points.
        if (!Short(m_units.size()))
            return refine();
        m_spent = 0;
        m_wide = true;
        m_deadEnds.clear();
        if (place(1))
            return m_found;
        return refine();
    }

private:
    // Stop j's colour in OKLab, worked out once for each colour the stop takes.
    const oklab::Lab &foundLab(int j)
    {
        auto &[colour, lab] = m_foundLabs[std::size_t(j)];
        if (colour != m_found[j]) {
            colour = m_found[j];
            lab = LabOf(colour);
        }
        return lab;
    }

    // Whether segment j (stops j and j + 1) gives its units.
    bool gives(int j, Color to)
    {
        const oklab::Lab a = foundLab(j);
        const oklab::Lab b = LabOf(to);
        for (const auto &[i, u] : m_segments[std::size_t(j)]) {
            ++m_spent;
            --m_left;
            const Color mixed =
                SrgbOfLab({a.L + (b.L - a.L) * u, a.a + (b.a - a.a) * u, a.b + (b.b - a.b) * u});
            if (mixed != m_units[std::size_t(i)])
                return false;
        }
        return true;
    }

    bool place(int j)
    {
        if (spent())
            return false;
        const qint64 along = qint64(j) * m_den;
        if (j == m_stops - 1 || along % (m_stops - 1) == 0) {
            const Color on = j == m_stops - 1 ? m_units.back() : m_units[std::size_t(along / (m_stops - 1))];
            if (!gives(j - 1, on))
                return false;
            m_found[j] = on;
            return j == m_stops - 1 || place(j + 1);
        }
        // Each colour that gives segment j - 1 is followed once, however many centres reach it.
        std::vector<Color> followed;
        const std::vector<Color> centres = centresFor(j);
        const auto sweep = m_sweep; // the calls below set it for later stops
        const std::size_t left = std::size_t(m_leftCentres);
        for (std::size_t c = 0; c < (m_wide ? left : centres.size()); ++c) {
            const Color centre = centres[c];
            for (const auto &[dr, dg, db] : Offsets(m_wide ? WideRadius : NarrowRadius)) {
                if (spent())
                    return false;
                const int r = RedOf(centre) + dr, g = GreenOf(centre) + dg, b = BlueOf(centre) + db;
                if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
                    continue;
                const Color candidate = MakeColor(r, g, b);
                if (!gives(j - 1, candidate) ||
                    std::find(followed.begin(), followed.end(), candidate) != followed.end())
                    continue;
                followed.push_back(candidate);
                m_found[j] = candidate;
                // What follows depends only on this stop: a stop that led nowhere once is not
                // followed again.
                const quint64 key = quint64(j) << 32 | candidate;
                if (m_deadEnds.contains(key))
                    continue;
                if (place(j + 1))
                    return true;
                m_deadEnds.insert(key);
            }
        }
        if (m_wide && sweep) {
            const auto ranges = *sweep;
            for (int r = ranges[0].first; r <= ranges[0].second; ++r)
                for (int g = ranges[1].first; g <= ranges[1].second; ++g)
                    for (int b = ranges[2].first; b <= ranges[2].second; ++b) {
                        if (spent())
                            return false;
                        const Color candidate = MakeColor(r, g, b);
                        if (!gives(j - 1, candidate) ||
                            std::find(followed.begin(), followed.end(), candidate) != followed.end())
                            continue;
                        followed.push_back(candidate);
                        m_found[j] = candidate;
                        const quint64 key = quint64(j) << 32 | candidate;
                        if (m_deadEnds.contains(key))
                            continue;
                        if (place(j + 1))
                            return true;
                        m_deadEnds.insert(key);
                    }
        }
        return false;
    }

    // The centres stop j (no unit lands on it) is tried around: where the unit before it points
    // from the stop found before it, where the unit after it points from the next stop when a unit
    // lands on that, and the least-squares estimate.
    std::vector<Color> centresFor(int j) const
    {
        std::vector<Color> centres;
        // From the unit nearest the stop, and from the nearest one not clipped to sRGB (a channel at
        // 0 or 255 says only which side of the edge the mix fell).
        std::vector<std::pair<qsizetype, double>> before = m_segments[std::size_t(j - 1)];
        std::stable_sort(before.begin(), before.end(),
                         [](const auto &x, const auto &y) { return x.second > y.second; });
        const auto clipped = [&](qsizetype i) {
            const Color c = m_units[std::size_t(i)];
            for (int channel = 0; channel < 3; ++channel)
                if (ChannelOf(c, channel) == 0 || ChannelOf(c, channel) == 255)
                    return true;
            return false;
        };
        const oklab::Lab previous = LabOf(m_found[j - 1]);
        m_sweep.reset();
        if (!before.empty()) {
            // A channel the nearest unit has clipped can put the stop anywhere beyond the point up to
            // the edge.
            const Color centre =
                Inverse(m_labs[std::size_t(before.front().first)], previous, before.front().second);
            const Color nearest = m_units[std::size_t(before.front().first)];
            std::array<std::pair<int, int>, 3> ranges;
            bool any = false;
            for (int channel = 0; channel < 3; ++channel) {
                const int at = ChannelOf(centre, channel), seen = ChannelOf(nearest, channel);
                ranges[std::size_t(channel)] = {std::max(at - NarrowRadius, 0),
                                                std::min(at + NarrowRadius, 255)};
                if (seen == 0 || seen == 255) {
                    any = true;
                    (seen == 0 ? ranges[std::size_t(channel)].first : ranges[std::size_t(channel)].second) =
                        seen;
                }
            }
            if (any)
                m_sweep = ranges;
        }
        if (!before.empty())
            centres.push_back(
                Inverse(m_labs[std::size_t(before.front().first)], previous, before.front().second));
        for (const auto &[i, u] : before) {
            if (!clipped(i)) {
                if (i != before.front().first)
                    centres.push_back(Inverse(m_labs[std::size_t(i)], previous, u));
                break;
            }
        }
        m_leftCentres = int(centres.size());
        const qint64 next = qint64(j + 1) * m_den;
        const auto &after = m_segments[std::size_t(j)];
        if (!after.empty() && (j + 1 == m_stops - 1 || next % (m_stops - 1) == 0)) {
            const Color on =
                j + 1 == m_stops - 1 ? m_units.back() : m_units[std::size_t(next / (m_stops - 1))];
            const auto &[i, u] = after.front();
            centres.push_back(Inverse(m_labs[std::size_t(i)], LabOf(on), 1 - u));
        }
        centres.push_back(m_estimates[std::size_t(j)]);
        return centres;
    }

    // The moves from a centre, nearest first, out to `radius` in every channel.
    static const std::vector<std::array<int, 3>> &Offsets(int radius)
    {
        static const auto build = [](int r) {
            std::vector<std::array<int, 3>> offsets;
            for (int dr = -r; dr <= r; ++dr)
                for (int dg = -r; dg <= r; ++dg)
                    for (int db = -r; db <= r; ++db)
                        offsets.push_back({dr, dg, db});
            std::stable_sort(offsets.begin(), offsets.end(), [](const auto &x, const auto &y) {
                return x[0] * x[0] + x[1] * x[1] + x[2] * x[2] < y[0] * y[0] + y[1] * y[1] + y[2] * y[2];
            });
            return offsets;
        };
        static const std::vector<std::array<int, 3>> narrow = build(NarrowRadius);
        static const std::vector<std::array<int, 3>> wide = build(WideRadius);
        return radius == NarrowRadius ? narrow : wide;
    }

    // Every stop no unit lands on, by least squares in OKLab over all the units: each unit is
    // (1 - u) times the stop before it plus u times the stop after it.
    void estimate()
    {
        m_estimates.assign(std::size_t(m_stops), 0);
        std::vector<int> unknown(std::size_t(m_stops), -1); // stop to its unknown's index
        std::vector<oklab::Lab> known(static_cast<std::size_t>(m_stops));
        int count = 0;
        for (int j = 0; j < m_stops; ++j) {
            const qint64 along = qint64(j) * m_den;
            if (j == 0 || j == m_stops - 1 || along % (m_stops - 1) == 0) {
                const Color on = j == 0             ? m_units.front()
                                 : j == m_stops - 1 ? m_units.back()
                                                    : m_units[std::size_t(along / (m_stops - 1))];
                known[std::size_t(j)] = LabOf(on);
                m_estimates[std::size_t(j)] = on;
            } else {
                unknown[std::size_t(j)] = count++;
            }
        }
        if (count == 0)
            return;
        // The normal equations, one system per coordinate.
        std::vector<double> matrix(std::size_t(count * count), 0.0);
        std::vector<std::array<double, 3>> right(std::size_t(count), {0, 0, 0});
        // A segment's units add to them through the sums of their weights' products and of their
        // colours times each weight, added up first. A long text's stops are pinned closely by the
        // sample of its units (sampleStride), the same ones for every number of stops.
        std::vector<std::array<double, 4>> products(std::size_t(m_stops - 1), {0, 0, 0, 0});
        std::vector<std::array<double, 6>> weighted(std::size_t(m_stops - 1), {0, 0, 0, 0, 0, 0});
        forEachSampled([&](qsizetype i, int k, double u) {
            if (u <= 0)
                return true;
            const oklab::Lab &seen = m_labs[std::size_t(i)];
            const double w[2] = {1 - u, u};
            auto &p = products[std::size_t(k)];
            auto &c = weighted[std::size_t(k)];
            for (int e = 0; e < 2; ++e) {
                p[std::size_t(2 * e)] += w[e] * w[0];
                p[std::size_t(2 * e + 1)] += w[e] * w[1];
                c[std::size_t(3 * e)] += w[e] * seen.L;
                c[std::size_t(3 * e + 1)] += w[e] * seen.a;
                c[std::size_t(3 * e + 2)] += w[e] * seen.b;
            }
            return true;
        });
        for (int k = 0; k + 1 < m_stops; ++k) {
            const auto &p = products[std::size_t(k)];
            const auto &c = weighted[std::size_t(k)];
            const int ends[2] = {k, k + 1};
            for (int e = 0; e < 2; ++e) {
                const int row = unknown[std::size_t(ends[e])];
                if (row < 0)
                    continue;
                std::array<double, 3> rest{c[std::size_t(3 * e)], c[std::size_t(3 * e + 1)],
                                           c[std::size_t(3 * e + 2)]};
                for (int f = 0; f < 2; ++f) {
                    const double product = p[std::size_t(2 * e + f)];
                    const int column = unknown[std::size_t(ends[f])];
                    if (column >= 0) {
                        matrix[std::size_t(row * count + column)] += product;
                    } else {
                        const oklab::Lab &lab = known[std::size_t(ends[f])];
                        rest[0] -= product * lab.L;
                        rest[1] -= product * lab.a;
                        rest[2] -= product * lab.b;
                    }
                }
                for (int c = 0; c < 3; ++c)
                    right[std::size_t(row)][std::size_t(c)] += rest[std::size_t(c)];
            }
        }
        // Gaussian elimination with partial pivoting; a stop nothing says anything about stays
        // between its neighbours.
        for (int col = 0; col < count; ++col) {
            int pivot = col;
            for (int r = col + 1; r < count; ++r)
                if (std::abs(matrix[std::size_t(r * count + col)]) >
                    std::abs(matrix[std::size_t(pivot * count + col)]))
                    pivot = r;
            if (std::abs(matrix[std::size_t(pivot * count + col)]) < 1e-12)
                continue;
            for (int c = 0; c < count; ++c)
                std::swap(matrix[std::size_t(col * count + c)], matrix[std::size_t(pivot * count + c)]);
            std::swap(right[std::size_t(col)], right[std::size_t(pivot)]);
            for (int r = 0; r < count; ++r) {
                if (r == col)
                    continue;
                const double factor =
                    matrix[std::size_t(r * count + col)] / matrix[std::size_t(col * count + col)];
                if (factor == 0)
                    continue;
                for (int c = col; c < count; ++c)
                    matrix[std::size_t(r * count + c)] -= factor * matrix[std::size_t(col * count + c)];
                for (int c = 0; c < 3; ++c)
                    right[std::size_t(r)][std::size_t(c)] -= factor * right[std::size_t(col)][std::size_t(c)];
            }
        }
        for (int j = 0; j < m_stops; ++j) {
            const int row = unknown[std::size_t(j)];
            if (row < 0)
                continue;
            const double diagonal = matrix[std::size_t(row * count + row)];
            if (std::abs(diagonal) < 1e-12) {
                m_estimates[std::size_t(j)] = m_units[std::size_t(qint64(j) * m_den / (m_stops - 1))];
                continue;
            }
            const auto &r = right[std::size_t(row)];
            m_estimates[std::size_t(j)] = SrgbOfLab({r[0] / diagonal, r[1] / diagonal, r[2] / diagonal});
        }
    }

    // How far segment k's mix of `from` and `to` is from its units: the channels' differences added.
    qint64 cost(int k, Color from, Color to)
    {
        const oklab::Lab a = LabOf(from);
        const oklab::Lab b = LabOf(to);
        qint64 total = 0;
        for (const auto &[i, u] : m_segments[std::size_t(k)]) {
            ++m_spent;
            --m_left;
            const Color mixed =
                SrgbOfLab({a.L + (b.L - a.L) * u, a.a + (b.a - a.a) * u, a.b + (b.b - a.b) * u});
            const Color seen = m_units[std::size_t(i)];
            total += std::abs(RedOf(mixed) - RedOf(seen)) + std::abs(GreenOf(mixed) - GreenOf(seen)) +
                     std::abs(BlueOf(mixed) - BlueOf(seen));
        }
        return total;
    }

    // Where the units are clipped to sRGB the least-squares estimate is pulled off: from it, each
    // stop no unit lands on moves a channel by 16, 8, 4, 2, then 1 as long as that brings its two
    // segments closer to their units.
    std::optional<QList<Color>> refine()
    {
        m_spent = 0;
        QList<Color> found(m_estimates.begin(), m_estimates.end());
        std::vector<int> hidden;
        for (int j = 1; j + 1 < m_stops; ++j)
            if ((qint64(j) * m_den) % (m_stops - 1) != 0)
                hidden.push_back(j);
        const auto around = [&](int j, Color stop) -> qint64 {
            return cost(j - 1, found[j - 1], stop) + cost(j, stop, found[j + 1]);
        };
        for (int step : {16, 8, 4, 2, 1}) {
            for (bool moved = true; moved && m_spent < RefineBudget && m_left > 0;) {
                moved = false;
                for (int j : hidden) {
                    qint64 now = around(j, found[j]);
                    for (int channel = 0; channel < 3 && now > 0; ++channel) {
                        for (int sign : {-1, 1}) {
                            int values[3] = {RedOf(found[j]), GreenOf(found[j]), BlueOf(found[j])};
                            values[channel] = std::clamp(values[channel] + sign * step, 0, 255);
                            const Color moved_to = MakeColor(values[0], values[1], values[2]);
                            const qint64 then = moved_to == found[j] ? now : around(j, moved_to);
                            if (then < now) {
                                found[j] = moved_to;
                                now = then;
                                moved = true;
                            }
                        }
                    }
                }
            }
        }
        for (int k = 0; k + 1 < m_stops; ++k)
            if (cost(k, found[k], found[k + 1]) != 0)
                return std::nullopt;
        return found;
    }

    // Every how many units the estimate is made from and measured on: every unit of a short text,
    // about 64 spread along a long one.
    qsizetype sampleStride() const { return std::max<qsizetype>(qsizetype(m_units.size()) / 64, 1); }

    // Calls visit(i, k, u) for every sampled unit i, its segment k and its share u of the way to
    // stop k + 1 (0 on stop k), stepping along rather than dividing for each.
    template <class Visit> void forEachSampled(Visit visit) const
    {
        const qsizetype stride = sampleStride();
        const qint64 step = stride * qint64(m_stops - 1);
        const double toShare = 1.0 / double(m_den);
        qint64 k = 0, r = 0; // unit i sits r / den past stop k
        for (qsizetype i = 0; i < qsizetype(m_units.size()); i += stride, r += step) {
            while (r >= m_den && k < m_stops - 2) {
                r -= m_den;
                ++k;
            }
            if (!visit(i, int(k), double(r) * toShare))
                return;
        }
    }

    // Short texts pin their stops least and cost least to mix: they get a larger budget, as long as
    // the whole fit has work left.
    bool spent() const { return m_spent > (Short(m_units.size()) ? 10 * Budget : Budget) || m_left <= 0; }
    static constexpr int NarrowRadius = 3;
    static constexpr int WideRadius = 7;
    bool m_wide = false;
    mutable std::optional<std::array<std::pair<int, int>, 3>> m_sweep; // each channel's low and high
    mutable int m_leftCentres = 0;          // how many of the centres come from the unit before the stop
    std::unordered_set<quint64> m_deadEnds; // stop and colour from which no later stops were found
    static constexpr qint64 RefineBudget = 3000000;
    static constexpr qint64 Budget = 400000; // colours mixed, at most
    std::vector<Color> m_estimates;
    const std::vector<Color> &m_units;
    UnitLabs &m_labs; // the units in OKLab
    const int m_stops;
    const qint64 m_den;
    QList<Color> m_found;
    std::vector<std::pair<Color, oklab::Lab>> m_foundLabs;             // per stop, the last colour worked out
    std::vector<std::vector<std::pair<qsizetype, double>>> m_segments; // per segment: unit, share u > 0
    qint64 m_spent = 0;
    qint64 &m_left; // colours the whole fit may still mix
};

// About a tenth of a second of mixing.
constexpr qint64 OklabWork = 1000000;

// A box of sRGB colours: per channel the least and the most value; empty when a least is over its
// most.
struct ColourBox
{
    std::array<int, 3> least{0, 0, 0};
    std::array<int, 3> most{255, 255, 255};

    bool empty() const { return least[0] > most[0] || least[1] > most[1] || least[2] > most[2]; }
    qint64 volume() const
    {
        qint64 v = 1;
        for (std::size_t c = 0; c < 3; ++c)
            v *= std::max(most[c] - least[c] + 1, 0);
        return v;
    }
    bool contains(int r, int g, int b) const
    {
        return r >= least[0] && r <= most[0] && g >= least[1] && g <= most[1] && b >= least[2] &&
               b <= most[2];
    }
    ColourBox intersected(const ColourBox &other) const
    {
        ColourBox both;
        for (std::size_t c = 0; c < 3; ++c) {
            both.least[c] = std::max(least[c], other.least[c]);
            both.most[c] = std::min(most[c], other.most[c]);
        }
        return both;
    }
};

// The most boxes StopColours holds for a stop.
constexpr std::size_t MostBoxes = 8;

// The colours a stop can have: a few boxes, which may overlap.
struct StopColours
{
    std::vector<ColourBox> boxes;

    qint64 volume() const
    {
        qint64 v = 0;
        for (const ColourBox &box : boxes)
            v += box.volume();
        return v;
    }
    bool contains(Color colour) const
    {
        return std::any_of(boxes.begin(), boxes.end(), [&](const ColourBox &box) {
            return box.contains(RedOf(colour), GreenOf(colour), BlueOf(colour));
        });
    }
    void intersect(const StopColours &other)
    {
        std::vector<ColourBox> both;
        for (const ColourBox &a : boxes)
            for (const ColourBox &b : other.boxes)
                if (const ColourBox c = a.intersected(b); !c.empty())
                    both.push_back(c);
        // Rarely two clipped units: the last two boxes made one until few are left.
        while (both.size() > MostBoxes) {
            ColourBox &last = both[both.size() - 2];
            const ColourBox &after = both.back();
            for (std::size_t c = 0; c < 3; ++c) {
                last.least[c] = std::min(last.least[c], after.least[c]);
                last.most[c] = std::max(last.most[c], after.most[c]);
            }
            both.pop_back();
        }
        boxes = std::move(both);
    }
    // Calls `visit` with each colour once, while it returns true; false when it stopped.
    template <class Visit> bool forEach(Visit visit) const
    {
        for (std::size_t j = 0; j < boxes.size(); ++j) {
            const ColourBox &box = boxes[j];
            const auto earlier = [&](int r, int g, int b) {
                for (std::size_t i = 0; i < j; ++i)
                    if (boxes[i].contains(r, g, b))
                        return true;
                return false;
            };
            for (int r = box.least[0]; r <= box.most[0]; ++r)
                for (int g = box.least[1]; g <= box.most[1]; ++g)
                    for (int b = box.least[2]; b <= box.most[2]; ++b)
                        if (!earlier(r, g, b) && !visit(MakeColor(r, g, b)))
                            return false;
        }
        return true;
    }
};

// The cone-response roots of a colour: OKLab is a linear map of them, so a mix in OKLab is the
// same mix of these.
std::array<double, 3> RootsOf(Color c)
{
    const oklab::Lab lab = LabOf(c);
    return {oklab::RowTimes(oklab::LabToLmsRoots, 0, lab.L, lab.a, lab.b),
            oklab::RowTimes(oklab::LabToLmsRoots, 1, lab.L, lab.a, lab.b),
            oklab::RowTimes(oklab::LabToLmsRoots, 2, lab.L, lab.a, lab.b)};
}

// How far outside 0..1 a linear channel of a mix of two sRGB colours can reach (the mixes of the
// sRGB cube's corners reach about -0.083 and 1.11), with room to spare: a unit clipped to 0 or 255
// had a linear value between these and the clip's edge.
constexpr double LeastMixed = -0.125;
constexpr double MostMixed = 1.25;

// Per channel the linear values a unit's colour came from, least and most.
using LinearBox = std::array<std::pair<double, double>, 3>;
// The cone-response roots of a linear box's eight corners: corner c takes each channel's most
// where bit 0 (red), 1 (green) or 2 (blue) of c is set, else its least.
using CornerRoots = std::array<std::array<double, 3>, 8>;

CornerRoots RootsOfCorners(const LinearBox &box)
{
    CornerRoots roots;
    for (int corner = 0; corner < 8; ++corner) {
        const double r = corner & 1 ? box[0].second : box[0].first;
        const double g = corner & 2 ? box[1].second : box[1].first;
        const double b = corner & 4 ? box[2].second : box[2].first;
        for (int j = 0; j < 3; ++j)
            roots[std::size_t(corner)][std::size_t(j)] =
                std::cbrt(oklab::RowTimes(oklab::LinearToLms, j, r, g, b));
    }
    return roots;
}

// A unit's colour as the walks below use it: the linear box it came from, the roots of its corners
// and which channels it has clipped to 0 or 255.
struct UnitBox
{
    LinearBox box;
    CornerRoots roots;
    std::array<bool, 3> clipped{};

    explicit UnitBox(Color seen)
    {
        for (int c = 0; c < 3; ++c) {
            const int channel = ChannelOf(seen, c);
            const auto [least, beyond] = oklab::LinearRangeOf(channel);
            box[std::size_t(c)] = {std::max(least, LeastMixed), std::min(beyond, MostMixed)};
            clipped[std::size_t(c)] = channel == 0 || channel == 255;
        }
        roots = RootsOfCorners(box);
    }
};

// The box of stops to which the corners of a piece of a unit's linear box (their roots `corners`)
// point, beside the segment's other stop (its roots `other`) with the unit `share` of the way from
// it toward the stop. Between the corners the stop's channels change smoothly, about as along a
// straight line, so a margin covers how far they bend. Empty when every corner points outside sRGB
// the same way in one channel.
ColourBox CornerBox(const std::array<double, 3> &other, const CornerRoots &corners, double share)
{
    std::array<double, 3> least{HUGE_VAL, HUGE_VAL, HUGE_VAL}, most{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    const double rest = 1 - share;
    for (const std::array<double, 3> &corner : corners) {
        std::array<double, 3> cones;
        for (std::size_t j = 0; j < 3; ++j) {
            const double root = (corner[j] - rest * other[j]) / share;
            cones[j] = root * root * root;
        }
        for (int c = 0; c < 3; ++c) {
            const double linear = oklab::RowTimes(oklab::LmsToLinear, c, cones[0], cones[1], cones[2]);
            // Inside sRGB the channel's table is quicker than the curve, and rounds by at most a half.
            const double encoded = linear >= 0 && linear <= 1 ? double(oklab::ChannelOfLinear(linear))
                                                              : oklab::EncodedOf(linear);
            least[std::size_t(c)] = std::min(least[std::size_t(c)], encoded);
            most[std::size_t(c)] = std::max(most[std::size_t(c)], encoded);
        }
    }
    ColourBox box;
    for (std::size_t c = 0; c < 3; ++c) {
        const double margin = 1.5 + (most[c] - least[c]) / 16;
        // Held to 0..256 first: a corner far outside sRGB, or not a number, is no channel.
        box.least[c] = std::max(int(std::floor(std::clamp(least[c] - margin, 0.0, 256.0))), 0);
        box.most[c] = std::min(int(std::ceil(std::clamp(most[c] + margin, -1.0, 255.0))), 255);
        if (!(least[c] - margin <= 255 && most[c] + margin >= 0))
            box.least[c] = 256;
    }
    return box;
}

// Every colour a stop can have for one unit of a segment to give its colour, beside the other stop
// as for CornerBox. A channel the unit has clipped to 0 or 255 spans a long way, and the stops it
// leaves form a thin bent tube that one box would hold loosely: the largest box is cut in two,
// halving such a channel, up to eight boxes. `boxesMade` counts the boxes worked out.
StopColours StopBoxes(const std::array<double, 3> &other, const UnitBox &unit, double share,
                      qint64 &boxesMade)
{
    struct Piece
    {
        LinearBox linear;
        ColourBox box;
    };
    std::vector<Piece> pieces;
    ++boxesMade;
    if (const ColourBox box = CornerBox(other, unit.roots, share); !box.empty())
        pieces.push_back({unit.box, box});
    const bool anyClipped = unit.clipped[0] || unit.clipped[1] || unit.clipped[2];
    // Cutting can leave one half empty, so the pieces need not grow: a few cuts a box at most.
    for (int cuts = 0;
         anyClipped && !pieces.empty() && pieces.size() < MostBoxes && cuts < 4 * int(MostBoxes); ++cuts) {
        const auto largest =
            std::max_element(pieces.begin(), pieces.end(),
                             [](const Piece &a, const Piece &b) { return a.box.volume() < b.box.volume(); });
        if (largest->box.volume() <= 64)
            break;
        const LinearBox cut = largest->linear;
        int widest = -1;
        for (int c = 0; c < 3; ++c)
            if (unit.clipped[std::size_t(c)] &&
                (widest < 0 || cut[std::size_t(c)].second - cut[std::size_t(c)].first >
                                   cut[std::size_t(widest)].second - cut[std::size_t(widest)].first))
                widest = c;
        pieces.erase(largest);
        LinearBox lower = cut, upper = cut;
        const double middle = (cut[std::size_t(widest)].first + cut[std::size_t(widest)].second) / 2;
        lower[std::size_t(widest)].second = middle;
        upper[std::size_t(widest)].first = middle;
        for (const LinearBox &half : {lower, upper}) {
            boxesMade += 4; // with the corners' roots
            if (const ColourBox box = CornerBox(other, RootsOfCorners(half), share); !box.empty())
                pieces.push_back({half, box});
        }
    }
    StopColours colours;
    for (const Piece &piece : pieces)
        colours.boxes.push_back(piece.box);
    return colours;
}

// A short text with a unit in every segment, whose stops lie between its units, pins each stop only
// through the units beside it, and most closely from the side its nearest unit is on: walking from
// one end, the stops far from it are pinned loosely and the search can lose itself there. Here every
// colour each stop can take is worked out stop by stop from both ends until the two walks reach the
// two stops of one segment, and a pair of their colours that gives that segment's units joins them.
// Each step tries the colours in the boxes the segment's units leave the next stop (StopBoxes).
// Within the budget and at most 100,000 colours a stop, or only the first `keep` of them; none
// where a segment has no unit.
struct Walked
{
    std::optional<QList<Color>> stops;
    // None found within the budget or the colours kept, rather than none at all.
    bool gaveUp = false;
};
Walked OklabFromBothEnds(const std::vector<Color> &units, int stops, qint64 &left, std::size_t keep)
{
    const qsizetype count = qsizetype(units.size());
    const qint64 den = std::max<qsizetype>(count - 1, 1);
    // Per segment its units and their shares u of the way (0 < u <= 1), and the unit on each stop.
    std::vector<std::vector<std::pair<qsizetype, double>>> segments(static_cast<std::size_t>(stops - 1));
    std::vector<qsizetype> on(static_cast<std::size_t>(stops), -1);
    for (qsizetype i = 0; i < count; ++i) {
        const qint64 along = i * (stops - 1);
        const qint64 k = std::min<qint64>(along / den, stops - 2);
        const qint64 r = along - k * den;
        if (r == 0)
            on[std::size_t(k)] = i;
        else
            segments[std::size_t(k)].push_back({i, double(r) / double(den)});
    }
    on[std::size_t(stops - 1)] = count - 1;
    if (std::any_of(segments.begin(), segments.end(), [](const auto &s) { return s.empty(); }))
        return {};

    const auto gives = [&](int k, const oklab::Lab &a, const oklab::Lab &b) {
        for (const auto &[i, u] : segments[std::size_t(k)]) {
            --left;
            if (SrgbOfLab({a.L + (b.L - a.L) * u, a.a + (b.a - a.a) * u, a.b + (b.b - a.b) * u}) !=
                units[std::size_t(i)])
                return false;
        }
        return true;
    };
    std::vector<std::optional<UnitBox>> unitBoxes(units.size()); // each worked out when first asked for
    // The colours segment k's units leave its stop k + 1 (walking forward) or k (walking back)
    // beside the colour `known` of its other stop; the unit's own where a unit lands on the stop.
    const auto coloursOf = [&](int k, Color known, bool walkingForward) {
        const qsizetype there = on[std::size_t(walkingForward ? k + 1 : k)];
        if (there >= 0) {
            const Color c = units[std::size_t(there)];
            return StopColours{
                {ColourBox{{RedOf(c), GreenOf(c), BlueOf(c)}, {RedOf(c), GreenOf(c), BlueOf(c)}}}};
        }
        const std::array<double, 3> other = RootsOf(known);
        qint64 boxesMade = 0;
        StopColours colours{{ColourBox{}}};
        // The units nearest the stop pin it most closely; a few of them are enough.
        const auto &segment = segments[std::size_t(k)];
        const std::size_t nearest = std::min<std::size_t>(segment.size(), 3);
        for (std::size_t n = 0; n < nearest; ++n) {
            const auto &[i, u] = walkingForward ? segment[segment.size() - 1 - n] : segment[n];
            const double share = walkingForward ? u : 1 - u;
            if (share <= 0) // the last unit, on the last stop, says nothing of the stop before
                continue;
            auto &unit = unitBoxes[std::size_t(i)];
            if (!unit)
                unit.emplace(units[std::size_t(i)]);
            colours.intersect(StopBoxes(other, *unit, share, boxesMade));
            if (colours.boxes.empty())
                break;
        }
        left -= 2 * boxesMade; // a box costs about what mixing twice does
        return colours;
    };
    // Each stop's colours found from one end, each with the colour of the stop before it (walking
    // forward) or after it (walking back) that it was found from.
    using Reached = std::unordered_map<Color, Color>;
    std::vector<Reached> forward(static_cast<std::size_t>(stops)), backward(static_cast<std::size_t>(stops));
    forward[0].emplace(units.front(), units.front());
    backward[std::size_t(stops - 1)].emplace(units.back(), units.back());
    // At most this many colours a stop: past them the walk gives up, or with `keep` below them it
    // keeps the first `keep` it finds and goes on.
    constexpr std::size_t MostColours = 100000;
    const std::size_t most = std::min(keep, MostColours);
    qint64 looked = 0; // colours looked at without mixing them
    // Counts a colour looked at as a sixteenth of one mixed, about what looking costs beside mixing;
    // false once the budget is spent.
    const auto look = [&] {
        return ++looked % 16 != 0 || --left > 0;
    };
    // Every colour of the next stop with which segment k gives its units beside a colour the walk
    // has for the stop before.
    const auto step = [&](const Reached &known, Reached &next, int k, bool walkingForward) {
        for (const auto &reached : known) {
            if (left <= 0)
                return;
            const Color colour = reached.first; // named: a lambda below captures it
            const oklab::Lab knownLab = LabOf(colour);
            const bool goOn = coloursOf(k, colour, walkingForward).forEach([&](Color candidate) {
                if (!look() || left <= 0 || next.size() >= most)
                    return false;
                if (next.contains(candidate))
                    return true;
                const oklab::Lab lab = LabOf(candidate);
                if (walkingForward ? gives(k, knownLab, lab) : gives(k, lab, knownLab))
                    next.emplace(candidate, colour);
                return true;
            });
            if (!goOn)
                return;
        }
    };
    // What a step costs: the colours known times what working out the boxes beside one costs and
    // the colours in them, on average over every colour known, or over 64 spread among them. A few
    // colours can leave far more than the rest.
    const auto cost = [&](const Reached &known, int k, bool walkingForward) {
        const std::size_t every = std::max<std::size_t>(known.size() / 64, 1);
        double sampled = 0;
        std::size_t samples = 0, at = 0;
        for (const auto &reached : known) {
            if (at++ % every != 0)
                continue;
            const qint64 before = left;
            const StopColours colours = coloursOf(k, reached.first, walkingForward);
            sampled += double(before - left) + double(colours.volume());
            ++samples;
        }
        return double(known.size()) * (sampled / double(samples) + 2);
    };
    // The stops from the forward walk's colour `from` at stop `at` back to the first, and from the
    // backward walk's colour `to` at stop at + 1 on to the last.
    const auto joined = [&](int at, Color from, Color to) {
        QList<Color> found(stops);
        found[at] = from;
        for (int j = at; j > 0; --j)
            found[j - 1] = forward[std::size_t(j)].at(found[j]);
        found[at + 1] = to;
        for (int j = at + 1; j + 1 < stops; ++j)
            found[j + 1] = backward[std::size_t(j)].at(found[j]);
        return found;
    };
    // Each walk steps on, the one whose step costs less first, until one segment is left between
    // them.
    bool gaveUp = false;
    int low = 0, high = stops - 1; // the stops each walk has reached
    double forwardCost = cost(forward[0], 0, true),
           backwardCost = cost(backward[std::size_t(high)], high - 1, false);
    while (high - low > 1) {
        if (forwardCost <= backwardCost) {
            step(forward[std::size_t(low)], forward[std::size_t(low) + 1], low, true);
            ++low;
            if (high - low > 1 && !forward[std::size_t(low)].empty())
                forwardCost = cost(forward[std::size_t(low)], low, true);
        } else {
            step(backward[std::size_t(high)], backward[std::size_t(high) - 1], high - 1, false);
            --high;
            if (high - low > 1 && !backward[std::size_t(high)].empty())
                backwardCost = cost(backward[std::size_t(high)], high - 1, false);
        }
        const std::size_t reached[2] = {forward[std::size_t(low)].size(), backward[std::size_t(high)].size()};
        if (left <= 0 || std::max(reached[0], reached[1]) >= MostColours)
            return {std::nullopt, true};
        if (std::max(reached[0], reached[1]) >= most)
            gaveUp = true; // kept only some
        if (std::min(reached[0], reached[1]) == 0)
            return {std::nullopt, gaveUp};
    }
    // The last segment: for each colour of the smaller walk, the other walk's colours among those it
    // leaves the other stop, looked up one by one when those are fewer, else picked out.
    const Reached &from = forward[std::size_t(low)], &to = backward[std::size_t(high)];
    const bool fromForward = from.size() <= to.size();
    const Reached &fewer = fromForward ? from : to, &more = fromForward ? to : from;
    std::optional<QList<Color>> found;
    for (const auto &reached : fewer) {
        const Color colour = reached.first; // named: a lambda below captures it
        const StopColours colours = coloursOf(low, colour, fromForward);
        const oklab::Lab lab = LabOf(colour);
        const auto tryPair = [&](Color other) {
            if (!look() || left <= 0)
                return false;
            if (!more.contains(other))
                return true;
            const oklab::Lab otherLab = LabOf(other);
            if (!(fromForward ? gives(low, lab, otherLab) : gives(low, otherLab, lab)))
                return true;
            found = fromForward ? joined(low, colour, other) : joined(low, other, colour);
            return false;
        };
        if (colours.volume() < qint64(more.size())) {
            colours.forEach(tryPair);
        } else {
            for (const auto &[other, beyond] : more) {
                if (colours.contains(other) ? !tryPair(other) : !look() || left <= 0)
                    break;
            }
        }
        if (found || left <= 0)
            return {found, !found};
    }
    return {std::nullopt, gaveUp};
}

// The OKLab search from the first stop, and for a short text then from the last stop.
std::optional<QList<Color>> SearchOklabStops(const std::vector<Color> &units, UnitLabs &labs, int stops,
                                             qint64 &left)
{
    if (auto found = OklabSearch(units, labs, stops, left).find())
        return found;
    if (!Short(units.size()))
        return std::nullopt;
    // The search walks from the first stop, each stop from the one before; from the last stop
    // back, the units point to each stop from the other side.
    std::vector<Color> backward(units.rbegin(), units.rend());
    UnitLabs backwardLabs(backward);
    std::optional<QList<Color>> found = OklabSearch(backward, backwardLabs, stops, left).find();
    if (found)
        std::reverse(found->begin(), found->end());
    return found;
}

int Deviation(const std::vector<Color> &a, const std::vector<Color> &b)
{
    int most = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int c = 0; c < 3; ++c)
            most = std::max(most, std::abs(ChannelOf(a[i], c) - ChannelOf(b[i], c)));
    return most;
}

// Each character's colour from its unit's.
std::vector<Color> Spread(const std::vector<Color> &units, int perColour, qsizetype length)
{
    std::vector<Color> colours(static_cast<std::size_t>(length));
    for (qsizetype i = 0; i < length; ++i)
        colours[std::size_t(i)] = units[std::size_t(i / perColour)];
    return colours;
}

bool Seen(Color colour, const std::vector<Color> &units)
{
    return std::find(units.begin(), units.end(), colour) != units.end();
}

// A stop a person would recognise as one they picked: a colour the text shows, or a colour with a
// CSS name (the pure colours among them). The window's own ramps seldom reach their last stop, so a
// run made from red to blue shows no blue; counting only colours the text shows would read it back
// as a linear fade to the purple its last character has.
bool Recognised(Color colour, const std::vector<Color> &units)
{
    if (Seen(colour, units))
        return true;
    const auto names = CssColourNames();
    return std::any_of(names.begin(), names.end(),
                       [colour](const NamedColour &named) { return named.colour == colour; });
}

int RecognisedStops(const QList<Color> &stops, const std::vector<Color> &units)
{
    return int(
        std::count_if(stops.begin(), stops.end(), [&](Color stop) { return Recognised(stop, units); }));
}

// Each stop a person would not recognise replaced, where `keeps` says the fade is as good with it, by the
// colour of a unit where the stop sits: a person recognises a stop by a colour the text shows. A stop
// sits at j (units - 1) / (stops - 1) in an even spread; sRGB ramps start its segment at j times their
// segment length, the unit before it the end of the segment before.
template <class Keeps>
void PreferRecognisedStops(QList<Color> &stops, Mixing mixing, const std::vector<Color> &units, Keeps keeps)
{
    const qsizetype count = qsizetype(units.size());
    const qsizetype n = stops.size();
    const qsizetype segment = mixing == Mixing::Srgb ? SrgbSegmentLength(count, int(n)) : 0;
    for (qsizetype j = 0; j < n; ++j) {
        if (Recognised(stops[j], units))
            continue;
        std::array<qsizetype, 4> places{j * (count - 1) / (n - 1), (j * (count - 1) + n - 2) / (n - 1), -1,
                                        -1};
        if (segment > 0)
            places[2] = std::min(j * segment, count - 1), places[3] = std::min(j * segment, count) - 1;
        const Color was = stops[j];
        for (std::size_t p = 0; p < places.size(); ++p) {
            const qsizetype at = places[p];
            if (at < 0 || std::find(places.begin(), places.begin() + p, at) != places.begin() + p)
                continue;
            stops[j] = units[std::size_t(at)];
            if (stops[j] != was && keeps(stops))
                break;
            stops[j] = was;
        }
    }
}

// A short fade written by hand, its colours a few units off a straight line each, needs about a
// stop a character to be given exactly: the fade of the fewest stops, at most five (half the most a
// text can need), whose plain linear mix comes within HandMadeDeviation of every character, with
// the least deviation for that many stops. None for a text longer than HandMadeLongest.
std::optional<FadeFit> HandMadeFade(const std::vector<Color> &colours, const std::array<Channel, 3> &channels)
{
    // Fewer than four characters are given exactly by fewer than twice two stops.
    const qsizetype length = qsizetype(colours.size());
    if (length > HandMadeLongest || length < 4)
        return std::nullopt;
    for (int stops = 2; 2 * stops <= SlotCount; ++stops) {
        const auto within = [&](int tolerance) {
            return PerChannel([&](std::size_t c) { return LinearChannelFit(channels[c], stops, tolerance); });
        };
        // The widest tolerance first: most stop counts fail it at once, on the first channel.
        if (!within(HandMadeDeviation))
            continue;
        for (int tolerance = 1; tolerance <= HandMadeDeviation; ++tolerance) {
            if (std::optional<QList<Color>> found = within(tolerance)) {
                const int deviation = Deviation(FadeColours(*found, Mixing::Linear, length), colours);
                return FadeFit{*found, Mixing::Linear, 1, false, deviation};
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::vector<Color> FadeColours(std::span<const Color> stops, Mixing mixing, qsizetype units)
{
    static thread_local RunTables tables;
    tables.StopCodes.count = 0;
    tables.RedRamp.fill = tables.GreenRamp.fill = tables.BlueRamp.fill = 0;
    for (Color stop : stops)
        WriteColorCode(stop, tables.StopCodes.codes[std::size_t(++tables.StopCodes.count)].data());
    if (mixing == Mixing::Oklab)
        BuildOklabRamps(tables, units);
    else if (mixing == Mixing::Linear)
        BuildLinearRamps(tables, units);
    else
        BuildSrgbRamps(tables, units, std::min<qsizetype>(units, RampCapacity));
    std::vector<Color> colours(static_cast<std::size_t>(units));
    for (qsizetype u = 0; u < units; ++u)
        colours[std::size_t(u)] = MakeColor(HexPairWordValue(tables.RedRamp.entries[std::size_t(u + 1)]),
                                            HexPairWordValue(tables.GreenRamp.entries[std::size_t(u + 1)]),
                                            HexPairWordValue(tables.BlueRamp.entries[std::size_t(u + 1)]));
    return colours;
}

FadeFit FitFade(std::span<const Color> colours)
{
    const qsizetype length = qsizetype(colours.size());
    if (length == 0)
        throw TooShort(0, 2);
    if (length > RampCapacity)
        throw TooLong(length);
    const std::vector<Color> wanted(colours.begin(), colours.end());

    // K divides every place the colour changes at.
    qsizetype common = 0;
    for (qsizetype i = 1; i < length && common != 1; ++i)
        if (colours[std::size_t(i)] != colours[std::size_t(i - 1)])
            common = std::gcd(common, i);
    if (common == 0) // one colour: two equal stops say it most plainly
        return {{colours[0], colours[0]}, Mixing::Linear, 1, true, 0};
    std::vector<int> perColours;
    for (qsizetype k = common; k >= 1; --k)
        if (common % k == 0)
            perColours.push_back(int(k));

    const auto unitsOf = [&](int perColour) {
        std::vector<Color> units;
        units.reserve(std::size_t((length + perColour - 1) / perColour));
        for (qsizetype i = 0; i < length; i += perColour)
            units.push_back(colours[std::size_t(i)]);
        return units;
    };
    const auto channelsOf = [](const std::vector<Color> &units) {
        std::array<Channel, 3> channels;
        for (int c = 0; c < 3; ++c) {
            channels[std::size_t(c)].resize(units.size());
            for (std::size_t i = 0; i < units.size(); ++i)
                channels[std::size_t(c)][i] = ChannelOf(units[i], c);
        }
        return channels;
    };
    const auto gives = [&](const QList<Color> &stops, Mixing mixing, int perColour, qsizetype units) {
        try {
            return Spread(FadeColours(stops, mixing, units), perColour, length) == wanted;
        } catch (const Failure &) {
            return false;
        }
    };

    // Among exact fades of one stop count and K, the one whose stops a person would recognise: the
    // most stops that are colours the text shows or colours with a CSS name (sRGB ramps often end on
    // a stop no character has, one step past the last), then sRGB ramps, linear, OKLab as before. Every fade
    // tried is checked.
    const auto recognisable = [&](FadeFit fit, const std::vector<Color> &units,
                                  const std::array<Channel, 3> &channels) {
        const qsizetype count = qsizetype(units.size());
        const int n = int(fit.stops.size());
        // A longer text pins every stop to within a unit by the characters around it, so a swap
        // would hardly ever keep its colours, and each try mixes the whole text.
        const auto recognisedAsWell = [&](QList<Color> &stops, Mixing mixing) {
            int seen = RecognisedStops(stops, units);
            if (seen < n && Short(units.size())) {
                PreferRecognisedStops(stops, mixing, units, [&](const QList<Color> &s) {
                    return gives(s, mixing, fit.perColour, count);
                });
                seen = RecognisedStops(stops, units);
            }
            return seen;
        };
        int best = recognisedAsWell(fit.stops, fit.mixing);
        if (best == n || fit.mixing == Mixing::Oklab)
            return fit;
        if (fit.mixing == Mixing::Srgb &&
            std::all_of(channels.begin(), channels.end(),
                        [&](const Channel &v) { return LinearCouldGive(v, n); }))
            if (auto found = PerChannel([&](std::size_t c) { return LinearChannelFit(channels[c], n, 0); });
                found && gives(*found, Mixing::Linear, fit.perColour, count))
                if (const int seen = recognisedAsWell(*found, Mixing::Linear); seen > best) {
                    best = seen;
                    fit.stops = *found;
                    fit.mixing = Mixing::Linear;
                }
        // OKLab with every stop on a unit, the stops those units' colours.
        if (best < n && (count - 1) % (n - 1) == 0) {
            QList<Color> landing;
            for (int j = 0; j < n; ++j)
                landing.push_back(units[std::size_t(j * (count - 1) / (n - 1))]);
            if (gives(landing, Mixing::Oklab, fit.perColour, count)) {
                fit.stops = landing;
                fit.mixing = Mixing::Oklab;
            }
        }
        return fit;
    };

    // A short text within a hand's wobble of a fade of a few stops is taken as that fade where giving
    // it exactly takes a stop every two characters or more and at least twice the few stops, so only
    // exact fades of fewer stops are searched for. Fewer than that is a fade a person would have
    // picked, and keeps every longer text's reading as it was (an OKLab curve can lie within a few
    // units of a straight line for hundreds of characters). A run of this program's with that many
    // stops whose colours all lie so close to a fade of half as many is read as that fade; its markup
    // cannot be told from a hand-made one, and stops chosen at random are tens of units from any.
    std::optional<FadeFit> handMade =
        length <= HandMadeLongest ? HandMadeFade(wanted, channelsOf(wanted)) : std::nullopt;
    int mostStops = SlotCount;
    if (handMade)
        mostStops = std::max(2 * int(handMade->stops.size()), int(length / 2) + 1) - 1;

    // The OKLab searches' and first walks' work over the whole fit, in colours mixed (the second
    // walks below have three times as much of their own): a fade that would take more than that to
    // find comes back as the closest linear fade, marked inexact, rather than holding the caller for
    // seconds.
    qint64 oklabWork = OklabWork;

    // Each K's units, their channels and their OKLab colours, worked out once for every number of
    // stops.
    struct Units
    {
        int perColour;
        std::vector<Color> colours;
        std::array<Channel, 3> channels;
        std::array<std::optional<Runs>, 3> runs; // each channel's, once its search is first reached
        UnitLabs labs;
    };
    std::vector<Units> eachK;
    for (int perColour : perColours) {
        std::vector<Color> colours = unitsOf(perColour);
        std::array<Channel, 3> channels = channelsOf(colours);
        std::array<std::optional<Runs>, 3> runs;
        UnitLabs labs(colours);
        eachK.push_back(
            {perColour, std::move(colours), std::move(channels), std::move(runs), std::move(labs)});
    }

    // First every stop count with the searches that end soon: sRGB ramps and linear mixing channel
    // by channel, and OKLab by walking from both ends (short texts) or by the search (longer ones).
    // A short text's OKLab search can spend the whole budget on a stop count that has no answer, so
    // it comes last, for the stop counts below the first answer, whichever mixing that is.
    std::optional<FadeFit> first;
    const Units *firstK = nullptr;
    int firstStops = SlotCount + 1;
    std::vector<std::pair<int, Units *>> walkAgain; // the stop counts and Ks to walk again, below
    for (int stops = 2; stops <= mostStops && !first; ++stops) {
        // The same share of the work for each stop count, and half of it for the last one, so that
        // the search keeps some; split evenly among the short texts' Ks.
        qint64 walkShare = oklabWork / (SlotCount + 2 - stops);
        int walksLeft = int(std::count_if(eachK.begin(), eachK.end(), [&](const Units &k) {
            return Short(k.colours.size()) && 2 * qsizetype(k.colours.size()) + 1 >= stops;
        }));
        for (Units &k : eachK) {
            // Named, not bound: the lambdas below capture them.
            const int perColour = k.perColour;
            const std::vector<Color> &units = k.colours;
            const std::array<Channel, 3> &channels = k.channels;
            std::array<std::optional<Runs>, 3> &runs = k.runs;
            UnitLabs &labs = k.labs;
            const qsizetype count = qsizetype(units.size());
            if (2 * count + 1 < stops)
                continue;
            if (auto found = PerChannel([&](std::size_t c) {
                    if (!runs[c])
                        runs[c] = RunsOf(channels[c]);
                    return SrgbChannel(channels[c], *runs[c], stops);
                });
                found && gives(*found, Mixing::Srgb, perColour, count)) {
                first = FadeFit{*found, Mixing::Srgb, perColour, true, 0};
                firstK = &k;
                firstStops = stops;
                break;
            }
            const bool linear = std::all_of(channels.begin(), channels.end(),
                                            [&](const Channel &v) { return LinearCouldGive(v, stops); });
            if (auto found = linear ? PerChannel([&](std::size_t c) {
                    return LinearChannelFit(channels[c], stops, 0);
                })
                                    : std::nullopt;
                found && gives(*found, Mixing::Linear, perColour, count)) {
                first = FadeFit{*found, Mixing::Linear, perColour, true, 0};
                firstK = &k;
                firstStops = stops;
                break;
            }
            std::optional<QList<Color>> found;
            if (Short(units.size())) {
                qint64 share = walkShare / walksLeft--;
                const qint64 given = share;
                Walked walked = OklabFromBothEnds(units, stops, share, SIZE_MAX);
                oklabWork -= given - share;
                walkShare -= given - share;
                found = std::move(walked.stops);
                if (walked.gaveUp)
                    walkAgain.push_back({stops, &k});
            } else {
                found = SearchOklabStops(units, labs, stops, oklabWork);
            }
            if (found && gives(*found, Mixing::Oklab, perColour, count)) {
                first = FadeFit{*found, Mixing::Oklab, perColour, true, 0};
                firstK = &k;
                firstStops = stops;
                break;
            }
        }
    }
    for (int stops = 2; stops < firstStops && stops <= mostStops; ++stops) {
        for (Units &k : eachK) {
            const qsizetype count = qsizetype(k.colours.size());
            if (2 * count + 1 < stops || !Short(k.colours.size()))
                continue;
            if (auto found = SearchOklabStops(k.colours, k.labs, stops, oklabWork);
                found && gives(*found, Mixing::Oklab, k.perColour, count))
                return recognisable({*found, Mixing::Oklab, k.perColour, true, 0}, k.colours, k.channels);
        }
    }
    if (first)
        return recognisable(*first, firstK->colours, firstK->channels);
    // The search can miss stops that characters clipped to sRGB point to only roughly, and a short
    // text's walks above had a share of the budget only: a longer text walked from both ends, and a
    // short one's walks that ran out walked again, fewest stops first, with a budget of their own
    // (three times the searches', about three tenths of a second) shared evenly.
    for (int stops = 2; stops <= mostStops; ++stops)
        for (Units &k : eachK)
            if (!Short(k.colours.size()) && 2 * qsizetype(k.colours.size()) + 1 >= stops)
                walkAgain.push_back({stops, &k});
    std::stable_sort(walkAgain.begin(), walkAgain.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    qint64 walkWork = 3 * OklabWork;
    for (std::size_t i = 0; i < walkAgain.size(); ++i) {
        const auto [stops, k] = walkAgain[i];
        const qint64 given = walkWork / qint64(walkAgain.size() - i);
        qint64 share = given;
        // Every colour each stop can take, with half the share; if that runs out, a colour can
        // leave so many for the next stop that any few of them go on (dark units clipped to
        // black leave every dark stop): the first few hundred of each stop kept, with the rest.
        qint64 half = share / 2;
        Walked walked = OklabFromBothEnds(k->colours, stops, half, SIZE_MAX);
        share -= share / 2 - half;
        if (!walked.stops && walked.gaveUp)
            walked = OklabFromBothEnds(k->colours, stops, share, 512);
        walkWork -= given - share;
        if (walked.stops && gives(*walked.stops, Mixing::Oklab, k->perColour, qsizetype(k->colours.size())))
            return recognisable({*walked.stops, Mixing::Oklab, k->perColour, true, 0}, k->colours,
                                k->channels);
    }
    if (handMade) {
        PreferRecognisedStops(handMade->stops, Mixing::Linear, wanted, [&](const QList<Color> &stops) {
            return Deviation(FadeColours(stops, Mixing::Linear, length), wanted) <= handMade->deviation;
        });
        return *handMade;
    }

    // Not a fade this program makes: the closest plain linear fade, fewest stops first.
    const std::array<Channel, 3> channels = channelsOf(wanted);
    for (int tolerance = 1; tolerance <= 255; tolerance = tolerance < 4 ? tolerance + 1 : tolerance * 2) {
        for (int stops = 2; stops <= SlotCount; ++stops) {
            if (auto found = PerChannel([&](std::size_t c) {
                    return LinearChannelFit(channels[c], stops, std::min(tolerance, 255));
                })) {
                const std::vector<Color> mixed = FadeColours(*found, Mixing::Linear, length);
                return {*found, Mixing::Linear, 1, false, Deviation(mixed, wanted)};
            }
        }
    }
    const QList<Color> ends{wanted.front(), wanted.back()};
    return {ends, Mixing::Linear, 1, false, Deviation(FadeColours(ends, Mixing::Linear, length), wanted)};
}

FittedRun FitDecoded(const DecodedMarkup &decoded)
{
    FittedRun run;
    run.format = decoded.format;
    FadeInputs &inputs = run.inputs;
    inputs.text = decoded.text;
    inputs.switches = decoded.switches;
    inputs.options = decoded.options;
    // Markup with no size (or one no size box takes) is written at the size a run starts with, as
    // the command line writes it, never with an empty size.
    inputs.options.fontSize = FontSizeField(decoded.options.fontSize);
    inputs.layout.merge = decoded.merged;
    inputs.layout.accessible = decoded.accessible;
    if (decoded.format == Dialect::Gradient && decoded.stops.size() >= 2) {
        // The tag holds the stops; linear mixing fails on no text the others do not.
        if (decoded.colours.size() > RampCapacity)
            throw TooLong(decoded.colours.size());
        run.fit = {decoded.stops, Mixing::Linear, 1, true, 0};
    } else {
        run.fit = FitFade(decoded.colours);
    }
    // A character whose colour could not be read may have had any colour.
    run.unreadColours = decoded.unreadColours;
    if (!run.unreadColours.isEmpty()) {
        run.fit.exact = false;
        run.fit.deviation = UnknownColourDeviation;
    }
    inputs.stops = run.fit.stops;
    inputs.mixing = run.fit.mixing;
    inputs.layout.perColour = run.fit.perColour;
    return run;
}

} // namespace tintwell
