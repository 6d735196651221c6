#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace tintwell {

// A colour as the toolkit of the original program kept it: red + 256 * green + 65536 * blue,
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

// Two capital hex digits of a channel value 0..255 ("00", "0A", "FF").
QString HexPair(int value);

// The value 0..255 of a two-character pair, digits and a-f in either case.
// Throws Failure{13} (type mismatch) on any other character or a pair that is not two characters.
int HexPairValue(QStringView pair);

} // namespace tintwell
