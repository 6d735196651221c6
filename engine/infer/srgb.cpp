// The sRGB ramps solver: each channel on its own. A ramp is a row of segments, each either the next
// stop's value repeated (a step of 0) or a whole-number progression from the stop toward the next
// one, one step short of it; the channels keep their own counts. A search over (segment, units so
// far, value of the stop) walks the colours with lookups of how far a constant and an arithmetic
// run reach, so a stop the ramp never lands on is found from the steps around it.

#include "solvers.h"

#include "ramps.h"
#include "types.h"

#include <algorithm>

namespace tintwell::infer {

namespace {

// A segment longer than this steps by 0 whatever its difference: half of 255 rounds to even, 0.
constexpr qsizetype LongestStepping = 2 * 255;

// The step of one sRGB channel over a segment, as ramps.cpp rounds it: half to even.
int Step(int difference, qsizetype segmentLength)
{
    if (segmentLength > LongestStepping)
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

// A state of the search below packed in 32 bits: the stop j (at most eleven), the units p the ramp
// holds so far (0..RampCapacity, under 1024) and the stop's value a (0..255).
constexpr quint32 PlacesInState = 1024;
constexpr quint32 ValuesInState = 256;
static_assert(RampCapacity < PlacesInState);
quint32 StateOf(int j, qsizetype p, int a)
{
    return quint32((j * int(PlacesInState) + int(p)) * int(ValuesInState) + a);
}
int StopOf(quint32 state)
{
    return int(state / ValuesInState / PlacesInState);
}
qsizetype PlaceOf(quint32 state)
{
    return qsizetype(state / ValuesInState % PlacesInState);
}
int ValueOf(quint32 state)
{
    return int(state % ValuesInState);
}

// The states of the channel search and the state each was first reached from. A search adds a few
// hundred states, and a node for each cost more than the search itself.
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
        // Fibonacci hashing: 2^32 over the golden ratio spreads packed neighbours over the table.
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

// The most states a channel's search keeps. A channel a ramp gives is found in a few hundred; a
// channel none gives can reach many more, and past this many (a few megabytes of table) the search
// gives up on that stop count.
constexpr std::size_t MostStates = 200000;

// A value a person picks for a stop: a channel of a #RGB code, a multiple of 17 (0 and 255, so the
// pure colours, among them).
bool ShortCodeChannel(int value)
{
    return value % 17 == 0;
}

} // namespace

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

std::optional<std::vector<int>> SrgbChannel(const Channel &v, const Runs &runs, int stops)
{
    const qsizetype units = qsizetype(v.size());
    const qsizetype segment = SrgbSegmentLength(units, stops);
    if (segment == 0)
        return std::nullopt;
    const std::vector<int> &constant = runs.constant, &arithmetic = runs.arithmetic;
    StateTable parent; // state to the state it was reached from
    std::vector<quint32> work;
    // A first stop of v[0] can step from it; every other one can only be followed by v[0] repeated,
    // which the nearest other value allows whenever any does, so that one stands for them all. The
    // work is taken from the back: v[0], the colour the text shows, is tried first.
    for (int a : {v[0] > 0 ? v[0] - 1 : v[0] + 1, v[0]}) {
        parent.add(StateOf(0, 0, a), StateTable::None);
        work.push_back(StateOf(0, 0, a));
    }
    const auto finished = [&](qsizetype p) {
        // Past the last segment every place keeps the last entry written.
        return p >= units || (p >= 1 && constant[p - 1] >= units - p + 1);
    };
    std::optional<quint32> goal;
    while (!work.empty() && !goal && parent.size() < MostStates) {
        const quint32 state = work.back();
        work.pop_back();
        const int a = ValueOf(state);
        const qsizetype p = PlaceOf(state);
        const int j = StopOf(state);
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
                    const quint32 next = StateOf(k, p + (k - j) * segment, a);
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
        // A next stop a person would pick is tried before the others the same steps allow, as a
        // stop the text does not show is then likely to be the colour picked. The work is taken
        // from the back, so those go on last.
        for (int round = 0; round < 2; ++round)
            for (int b = lowest; b <= highest; ++b) {
                if (ShortCodeChannel(b) != (round == 1))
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
                const quint32 next = StateOf(j + 1, p + entries, b);
                if (parent.add(next, state))
                    work.push_back(next);
            }
    }
    if (!goal)
        return std::nullopt;
    std::vector<int> values(static_cast<std::size_t>(stops));
    for (quint32 at = *goal; at != StateTable::None; at = parent.parent(at))
        values[std::size_t(StopOf(at))] = ValueOf(at);
    return values;
}

} // namespace tintwell::infer
