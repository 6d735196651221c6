#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace tintwell {

// A colour as the program keeps it: red + 256 * green + 65536 * blue,
// bits 24-31 zero. Every colour box, swatch and theme role holds one of these.
using Color = quint32;

inline constexpr Color MakeColor(int red, int green, int blue)
{
    return Color(red & 0xFF) | (Color(green & 0xFF) << 8) | (Color(blue & 0xFF) << 16);
}
inline constexpr int RedOf(Color c)
{
    return int(c & 0xFF);
}
inline constexpr int GreenOf(Color c)
{
    return int((c >> 8) & 0xFF);
}
inline constexpr int BlueOf(Color c)
{
    return int((c >> 16) & 0xFF);
}

// Six capital hex digits, blue pair first ("D8E8F0" for 14215408).
QString ColorCode(Color color);
// The same six digits written to code[0..5], for callers that keep codes without allocating.
void WriteColorCode(Color color, char16_t *code);

// Two capital hex digits of a channel value 0..255 ("00", "0A", "FF"); Failure{6} (overflow)
// outside that range.
QString HexPair(int value);

namespace detail {
// -1 for anything that is not a hexadecimal digit.
constexpr int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}
[[noreturn]] void ThrowNotAHexPair(QStringView pair);
} // namespace detail

// The value 0..255 of a two-character pair, digits and a-f in either case.
// Throws Failure{13} (type mismatch) on any other character or a pair that is not two characters.
inline int HexPairValue(QStringView pair)
{
    const int first = pair.size() == 2 ? detail::HexDigitValue(pair.front()) : -1;
    const int last = pair.size() == 2 ? detail::HexDigitValue(pair.back()) : -1;
    if (first < 0 || last < 0)
        detail::ThrowNotAHexPair(pair);
    return 16 * first + last;
}

} // namespace tintwell
