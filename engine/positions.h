#pragma once

// Where a run's stops sit along its text: the positions the user gave, fixed up as CSS fixes up a
// gradient's colour stops, as fractions of the text from 0 to 1.

#include "types.h"

#include <QtGlobal>

#include <array>
#include <span>

namespace tintwell {

// The fraction of the text at which each stop sits, for `count` stops (2 to SlotCount), from
// what the user gave:
// - a given percentage over 100; one below 0 or above 100 is held to 0 or 100, one that is not a
//   number counts as not given;
// - the first stop defaults to 0 and the last to 1;
// - a position smaller than one before it is raised to the largest before it;
// - each run of stops without a position is spread evenly between its neighbours.
// Positions beyond the count are not read; stops beyond the positions have none.
struct StopFractions
{
    int count = 0;
    std::array<double, SlotCount> at{};
    // Whether every stop sits where no positions would put it, k / (count - 1); then the run is
    // mixed as without positions, byte for byte. Decimal text cannot write a third: a position
    // within a millionth of a percent of its even place counts as that place.
    bool even = true;

    std::span<const double> places() const { return {at.data(), std::size_t(count)}; }
};
StopFractions FixStopPositions(const StopPositions &positions, int count);

// Where character i (from 0) of a run of `length` falls among the stops: at x = i / (length - 1)
// (0 for a run of one), in segment k, between stop k and k + 1, `share` of the way. Two stops at
// one place make a hard edge: at that place and after it the later one's colour. Before the first
// stop a character takes the first stop's colour, after the last the last one's.
struct PlacedCharacter
{
    int segment = 0;
    double share = 0;
};
PlacedCharacter PlaceAmongStops(qsizetype i, qsizetype length, std::span<const double> places);

// The positions of the same stops in the opposite order, so that the stops sit mirrored: each
// given p (first raised as the fix-up raises it) becomes 100 - p, in reversed order; a stop
// without a position keeps none, and empty stays empty.
StopPositions MirroredPositions(const StopPositions &positions);

} // namespace tintwell
