#pragma once

// UTF-16 units packed into words in memory order, so that a word stored to a buffer of units
// writes them in their order on any processor. The ramps hold a channel's two hex digits as one
// such word, and the writers store fixed texts several units at a time.

#include <QString>
#include <QtGlobal>

#include <array>
#include <bit>
#include <cstring>

namespace tintwell {

// Two units (or two 32-bit words) as one word of twice their width, the first where memory has
// it first. `Word` is the wide word: a plain unsigned integer, or one of the compiler's vectors
// of them, packed lane by lane. `Width` is the width of each half in bits.
template <int Width, class Word> constexpr Word PackPair(Word first, Word second)
{
    if constexpr (std::endian::native == std::endian::little)
        return first | (second << Width);
    else
        return (first << Width) | second;
}

constexpr quint32 PairWord(char16_t first, char16_t second)
{
    return PackPair<16>(quint32(first), quint32(second));
}

constexpr quint64 PairOfWords(quint32 first, quint32 second)
{
    return PackPair<32>(quint64(first), quint64(second));
}

// Four units as one 64-bit word.
constexpr quint64 FourUnits(char16_t a, char16_t b, char16_t c, char16_t d)
{
    return PairOfWords(PairWord(a, b), PairWord(c, d));
}

// The two units of a word, as text.
inline QString WordText(quint32 word)
{
    char16_t units[2];
    std::memcpy(units, &word, sizeof units);
    return QString(reinterpret_cast<const QChar *>(units), 2);
}

// The channel value 0..255 of a ramp entry: its two capital hex digits read back.
inline int HexPairWordValue(quint32 word)
{
    char16_t units[2];
    std::memcpy(units, &word, sizeof units);
    const auto digit = [](char16_t u) {
        return u <= u'9' ? u - u'0' : u - u'A' + 10;
    };
    return 16 * digit(units[0]) + digit(units[1]);
}

// The ramp entry of every channel value: its two capital hex digits.
inline constexpr std::array<quint32, 256> HexPairWords = [] {
    constexpr char16_t digits[] = u"0123456789ABCDEF";
    std::array<quint32, 256> words{};
    for (int v = 0; v < 256; ++v)
        words[v] = PairWord(digits[v >> 4], digits[v & 0xF]);
    return words;
}();

} // namespace tintwell
