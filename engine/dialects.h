#pragma once

// The writers of every dialect, <font> among them: each writes the pieces of a run whose ramps are
// built, and the wrappers around them.

#include "types.h"

#include <span>

namespace tintwell {

// A completed ramp phase as the writers read it: the colour of position l is entry l of the three
// ramps, its character is unit l - 1 of the text, or units bounds[l - 1] up to bounds[l].
struct RunView
{
    const quint32 *red;
    const quint32 *green;
    const quint32 *blue;
    const char16_t *units;
    const qsizetype *bounds;           // null when every unit is a character of its own
    qsizetype pieces;                  // the characters that have a colour: at most 1000
    bool complete;                     // every character has a colour, so the wrappers are written too
    bool merge = false;                // neighbouring characters of one colour share a piece
    std::span<const Color> stops = {}; // the run's stops, which the gradient tag writes itself

    const char16_t *character(qsizetype l) const { return bounds ? units + bounds[l - 1] : units + (l - 1); }
    qsizetype characterSize(qsizetype l) const { return bounds ? bounds[l] - bounds[l - 1] : 1; }
    qsizetype textUnits() const { return bounds ? bounds[pieces] : pieces; }
    // The units of characters first..last together.
    qsizetype unitsBetween(qsizetype first, qsizetype last) const
    {
        return bounds ? bounds[last] - bounds[first - 1] : last - first + 1;
    }
    bool sameColor(qsizetype a, qsizetype b) const
    {
        return red[a] == red[b] && green[a] == green[b] && blue[a] == blue[b];
    }
};

// Whether a dialect writes the wave: there every character keeps a piece of its own.
bool WritesWave(Dialect dialect);

// Writes a dialect into `output` (emptied first): the pieces of positions 1..pieces, and the
// wrappers when the run is complete. An incomplete run's output is exactly its pieces.
void WriteDialect(Dialect dialect, const RunView &run, const StyleSwitches &switches,
                  const LinkAndSize &options, const RunLayout &layout, QString &output);

// What one more piece adds to a dialect's output, counted as `count`, besides its text: `fixed`,
// and the decimal digits of its red, green and blue channels taken that many times each.
struct PieceCost
{
    qsizetype fixed = 0;
    int redTimes = 0;
    int greenTimes = 0;
    int blueTimes = 0;
};
PieceCost MeasurePieceCost(Dialect dialect, const StyleSwitches &switches, const LinkAndSize &options,
                           const RunLayout &layout, LengthCount count);

} // namespace tintwell
