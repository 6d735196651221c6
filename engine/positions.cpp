/*
 * Settles where each stop sits along the text and finds the two stops a character falls between.
 * FixStopPositions turns percentages, some of them missing, into ascending fractions;
 * PlaceAmongStops relies on that order for its search and its division. MirroredPositions takes
 * and returns percentages, so its result can go through FixStopPositions like any other.
 */
#include "positions.h"

#include <algorithm>
#include <cmath>

namespace tintwell {

namespace {

// A millionth of a percent, as a fraction.
constexpr double EvenTolerance = 1e-8;

} // namespace

StopFractions FixStopPositions(const StopPositions &positions, int count)
{
    StopFractions fixed;
    fixed.count = std::clamp(count, 0, SlotCount);
    if (fixed.count < 2) {
        fixed.at[0] = 0;
        return fixed;
    }
    const int last = fixed.count - 1;
    std::array<bool, SlotCount> given{};
    for (int k = 0; k < fixed.count && k < positions.size(); ++k) {
        const std::optional<double> &p = positions[k];
        // NaN counts as missing: it would pass through clamp and upset the comparisons below.
        if (p && !std::isnan(*p)) {
            given[std::size_t(k)] = true;
            fixed.at[std::size_t(k)] = std::clamp(*p, 0.0, 100.0) / 100;
        }
    }
    if (!given[0]) {
        given[0] = true;
        fixed.at[0] = 0;
    }
    // With the last stop settled, the search for the next given stop further down is sure to end.
    if (!given[std::size_t(last)]) {
        given[std::size_t(last)] = true;
        fixed.at[std::size_t(last)] = 1;
    }
    double largest = fixed.at[0];
    for (int k = 1; k <= last; ++k) {
        if (!given[std::size_t(k)])
            continue;
        double &place = fixed.at[std::size_t(k)];
        place = std::max(place, largest);
        largest = place;
    }
    // Spreads each run of missing stops evenly between its given neighbours: 20, none, none, 80
    // becomes 0.2, 0.4, 0.6, 0.8.
    for (int k = 1; k < last;) {
        if (given[std::size_t(k)]) {
            ++k;
            continue;
        }
        int next = k;
        while (!given[std::size_t(next)])
            ++next;
        const double from = fixed.at[std::size_t(k - 1)];
        const double to = fixed.at[std::size_t(next)];
        const int steps = next - k + 1;
        for (int j = k; j < next; ++j)
            fixed.at[std::size_t(j)] = from + (to - from) * double(j - k + 1) / double(steps);
        k = next;
    }
    for (int k = 0; k <= last; ++k)
        fixed.even =
            fixed.even && std::abs(fixed.at[std::size_t(k)] - double(k) / double(last)) <= EvenTolerance;
    return fixed;
}

PlacedCharacter PlaceAmongStops(qsizetype i, qsizetype length, std::span<const double> places)
{
    const int last = int(places.size()) - 1;
    const double x = length > 1 ? double(i) / double(length - 1) : 0.0;
    // The last stop at or before x: among stops at one place, the latest.
    const auto after = std::upper_bound(places.begin(), places.end(), x);
    if (after == places.begin())
        return {0, 0.0};
    const int j = int(after - places.begin()) - 1;
    if (j >= last)
        return {last - 1, 1.0};
    const double from = places[std::size_t(j)];
    const double to = places[std::size_t(j) + 1];
    // Here from <= x < to, so the divisor is above 0 even where stops share a place: with 0, 0.5,
    // 0.5, 1 and x = 0.5, j is 2 and the share 0.
    return {j, (x - from) / (to - from)};
}

// For 50, 20 the result is 50, 50. Without the raise it would be 80, 50, which FixStopPositions
// makes 0.8, 0.8.
StopPositions MirroredPositions(const StopPositions &positions)
{
    // A position raised to one before it is raised first: mirrored, it would be the one lowered.
    // A stop without a position keeps none: it sits between its neighbours either way.
    StopPositions raised = positions;
    std::optional<double> largest;
    for (std::optional<double> &p : raised) {
        if (!p || std::isnan(*p))
            continue;
        p = std::clamp(*p, 0.0, 100.0);
        if (largest)
            p = std::max(*p, *largest);
        largest = p;
    }
    StopPositions mirrored;
    mirrored.reserve(raised.size());
    for (auto p = raised.crbegin(); p != raised.crend(); ++p)
        mirrored.append(*p ? std::optional<double>(100 - **p) : std::nullopt);
    return mirrored;
}

} // namespace tintwell
