#pragma once

// Whether a run's colours stop fading: a long stretch of neighbouring characters in one colour
// while the stops differ, which the window's own sRGB ramps give a long text between near stops
// (every channel's step rounds to nothing, so the text takes the last stop at once) or a text a
// little longer than the stops' differences (the ramps reach the last stop early and hold it).

#include "colorcode.h"
#include "types.h"

#include <algorithm>
#include <optional>

namespace tintwell {

// The longest stretch of neighbouring characters that share one colour, in characters.
struct FlatStretch
{
    qsizetype first = 0;      // where it starts, from 0
    qsizetype length = 0;     // how many characters it holds
    qsizetype characters = 0; // how many characters the run has
    Color color = 0;          // the colour they share, as mixed (before any contrast lift)
};

// A stretch is long when it holds at least this many characters' colours (units of the layout's
// K characters) and at least this share of them: shorter ones are the steps of any fade that has
// more characters than colours to give them.
inline constexpr qsizetype FlatStretchFloor = 8;
inline constexpr qsizetype FlatStretchShare = 5; // one in five
// The fewest units a long stretch holds, for a text of `units`.
inline constexpr qsizetype LeastFlatStretch(qsizetype units)
{
    return std::max(FlatStretchFloor, (units + FlatStretchShare - 1) / FlatStretchShare);
}

// The stretch, when it is long enough for a reader to see the fade stop and linear mixing would
// take those characters through a difference a reader sees (OKLab mixing too, which lands on the
// same stops over the same spread); nothing for a run that fades well, for linear and OKLab
// mixing, for stops that are all one colour, and for a text the run refuses (empty, too short
// for the stops, too long, more than eleven stops).
//
// It looks at the colours mixed, before any contrast lift, with the characters taken the layout's
// K at a time; a length limit is not fitted here, so give a fitted run the K it chose
// (FadeEngine::PerColor). It costs about what the run's ramps cost, plus counting the characters
// of a text that is not one character a code unit.
std::optional<FlatStretch> FindFlatStretch(const FadeInputs &inputs);

} // namespace tintwell
