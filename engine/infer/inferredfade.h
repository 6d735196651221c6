#pragma once

// The fade the inference gives: its stops, mixing, hue path, the stops' positions and characters per
// colour, and how close it comes.
// A value of its own, so the passes that choose among fades need not know the entry points.

#include "types.h"

#include <QList>

namespace tintwell {

struct InferredFade
{
    QList<Color> stops; // two to eleven, in order
    Mixing mixing = Mixing::Linear;
    int perColor = 1;               // K
    bool exact = false;             // the fade gives every character's colour exactly
    int deviation = 0;              // otherwise the largest difference of a channel from the colours given
    HuePath hue = HuePath::Shorter; // read by a polar mixing only
    StopPositions positions = {};   // one for each stop, or empty for evenly spaced stops
};

} // namespace tintwell
