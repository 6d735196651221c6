#pragma once

// Writing the markup's pieces, "<font color=RRGGBB>" + wave tag + character, for the common case
// of a text whose every code unit is a character of its own. The markup is written far more often
// than anything else the program does, so these are written as whole words, not unit by unit.

#include "words.h"

#include <QtGlobal>

namespace tintwell {

struct PieceSource
{
    const quint32 *red; // entries of the three ramps, indexed by position
    const quint32 *green;
    const quint32 *blue;
    const char16_t *units; // the text: position l is units[l - 1]
};

// How far past the end of the last piece the writer may store (a wave piece's last word); the
// buffer must have that room, and what is written after the pieces overwrites it.
inline constexpr qsizetype PieceOverrun = 3;

// Writes the pieces of positions from..to (1-based) at `out` and returns the end of the last one.
// None of them carries the size, which only the first piece has.
char16_t *WriteQuickPieces(char16_t *out, const PieceSource &source, qsizetype from, qsizetype to, bool wave);

} // namespace tintwell
