#pragma once

// The ramp phase: from a run's stops, the colour of every character as three channel ramps of
// two-digit hex entries, which the writers then read.

#include "types.h"

#include <span>

namespace tintwell {

// A run's working tables: the codes of its stops, the segment length the sRGB ramps were built
// with, and the three channel ramps. The engine keeps them from one run to the next.
struct RunTables
{
    StopCodeTable StopCodes;
    qsizetype SegmentLength = 0; // characters per segment; OKLab runs leave it 0
    Ramp RedRamp;
    Ramp GreenRamp;
    Ramp BlueRamp;
};

// The characters per segment of sRGB mixing over `length` characters: `length` over the segments,
// rounded half to even. None (0) is a text too short for the stops: BuildSrgbRamps then throws.
qsizetype SrgbSegmentLength(qsizetype length, int stops);
// Whether sRGB mixing over `length` characters fails for want of them: a segment of no characters
// without `places`, no characters at all with them.
bool SrgbRampsTooShort(qsizetype length, int stops, std::span<const double> places = {});

// sRGB mixing over `length` characters: each channel steps on its own whole-number step and keeps
// its own count, so the channels drift apart from each other and from the segment boundaries;
// positions past a ramp's last entry keep its last colour. Throws TooShort when a segment is
// empty and TooLong when a ramp needs more than 1000 entries, with the ramps as far as they got.
// The last entries are carried up to entry `fillTo` (the fitting search, which reads no further
// than `length`, stops there).
//
// With `places` (the stops' fractions, StopFractions), each segment has its own share of the
// characters, not an even one: segment k is `length` times (places[k + 1] - places[k]) rounded half
// to even. The characters before the first stop's place (`length` times places[0], rounded the
// same way) take the first stop's channels, and those after the last stop's (`length` times
// (1 - its place)) the last stop's, each as a segment with a step of 0 writes them. A segment of
// no characters writes nothing, so the next begins at once: a hard edge. The run then fails as too
// short only when all of these together have no character; SegmentLength is left 0.
void BuildSrgbRamps(RunTables &tables, qsizetype length, qsizetype fillTo = RampCapacity,
                    std::span<const double> places = {});

// OKLab mixing: character i of L (from 0) sits at t = i * (n - 1) / (L - 1) along the stops, and
// takes the straight mix of stops k = min(floor(t), n - 2) and k + 1 at t - k. Throws TooShort
// for an empty text and TooLong past 1000 characters, before any ramp is touched.
// With `places` (the stops' fractions), each character takes the mix of its segment and share as
// PlaceAmongStops gives them, the rest as without.
void BuildOklabRamps(RunTables &tables, qsizetype length, std::span<const double> places = {});

// Linear mixing: the same spread, each 8-bit channel a + (b - a) (t - k) between stops k and k + 1,
// rounded half up, worked out in whole numbers. Fails as BuildOklabRamps does. With `places`, the
// share comes from PlaceAmongStops, and the channel a + (b - a) share is rounded half up in
// floating point.
void BuildLinearRamps(RunTables &tables, qsizetype length, std::span<const double> places = {});

// Channel value of linear mixing from `a` to `b` at r / den of the way (0 <= r <= den, den > 0),
// rounded half up.
inline int LinearChannel(int a, int b, qsizetype r, qsizetype den)
{
    return int((2 * a * den + 2 * (b - a) * r + den) / (2 * den));
}

} // namespace tintwell
