#pragma once

// What the writers of the markup and of the other dialects share: writing fixed texts into a
// buffer sized in advance, the ramp entries of every channel value, and the run's failures.

#include "fade.h"
#include "pieces.h"

#include <array>
#include <cstring>

namespace tintwell {

// Appends a fixed piece of text; N counts the literal's terminating zero.
template <std::size_t N> inline char16_t *Put(char16_t *out, const char16_t (&literal)[N])
{
    std::memcpy(out, literal, (N - 1) * sizeof(char16_t));
    return out + (N - 1);
}

inline char16_t *Put(char16_t *out, QStringView text)
{
    if (!text.isEmpty()) // an empty text may have no data at all
        std::memcpy(out, text.utf16(), std::size_t(text.size()) * sizeof(char16_t));
    return out + text.size();
}

template <std::size_t N> constexpr qsizetype Len(const char16_t (&)[N])
{
    return qsizetype(N - 1);
}

// The ramp entry of every channel value: its two capital hex digits.
inline constexpr std::array<quint32, 256> HexPairWords = [] {
    constexpr char16_t digits[] = u"0123456789ABCDEF";
    std::array<quint32, 256> words{};
    for (int v = 0; v < 256; ++v)
        words[v] = PairWord(digits[v >> 4], digits[v & 0xF]);
    return words;
}();

// The failures of a run, with words that say which limit was hit.
Failure TooLong(qsizetype length);
Failure TooShort(qsizetype length, int stops);

// A completed ramp phase as the writers read it: the colour of position l is entry l of the three
// ramps, its character is unit l - 1 of the text, or units bounds[l - 1] up to bounds[l].
struct RunView
{
    const quint32 *red;
    const quint32 *green;
    const quint32 *blue;
    const char16_t *units;
    const qsizetype *bounds; // null when every unit is a character of its own
    qsizetype pieces;        // the characters that have a colour: at most 1000
    bool complete;           // every character has a colour, so the wrappers are written too

    const char16_t *character(qsizetype l) const { return bounds ? units + bounds[l - 1] : units + (l - 1); }
    qsizetype characterSize(qsizetype l) const { return bounds ? bounds[l] - bounds[l - 1] : 1; }
    qsizetype textUnits() const { return bounds ? bounds[pieces] : pieces; }
};

// Writes a dialect other than Font into `output` (emptied first): the pieces of positions
// 1..pieces, and the wrappers when the run is complete.
void WriteDialect(Dialect dialect, const RunView &run, const StyleSwitches &switches,
                  const OtherOptions &options, QString &output);

} // namespace tintwell
