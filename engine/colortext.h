#pragma once

// Colour text as people write it: #RRGGBB, RRGGBB, #RGB, rgb(r, g, b) and CSS's named colours, and
// the hex the program writes. The one table of those names and the one reading of hex digits are
// here, for every part of the program that reads or writes colour text, so that a colour the command
// line takes is the same colour wherever markup, a gradient file or the settings carry it.

#include "colorcode.h"

#include <QStringView>

#include <optional>
#include <span>

namespace tintwell {

struct NamedColor
{
    const char16_t *name; // lower case
    Color color;
};

// CSS's 148 named colours (the SVG names, grey and gray alike, and rebeccapurple), in alphabetical
// order. "transparent" and "currentcolor" are not colours a character can be given, so not here.
std::span<const NamedColor> CssColorNames();

// The colour of a CSS name in any case, or none.
std::optional<Color> CssColorByName(QStringView name);

// #RRGGBB (red first, unlike a colour code), the same without '#', #RGB, rgb(r, g, b) with each
// channel 0..255 and blanks around the numbers, or a CSS name in any case; nothing around it.
std::optional<Color> ReadColorText(QStringView text);

// Exactly six hex digits of either case, red first (RRGGBB), or none. Inline: the decoder reads one
// for every piece of a run.
Q_ALWAYS_INLINE std::optional<Color> ReadHexColorDigits(QStringView digits)
{
    if (digits.size() != 6)
        return std::nullopt;
    int channels[3];
    for (int c = 0; c < 3; ++c) {
        const int high = detail::HexDigitValue(digits[2 * c]);
        const int low = detail::HexDigitValue(digits[2 * c + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        channels[c] = 16 * high + low;
    }
    return MakeColor(channels[0], channels[1], channels[2]);
}

// The same six digits each after `mark`, as chat colour codes write them ("§R§R§G§G§B§B"): exactly
// twelve characters, or none.
Q_ALWAYS_INLINE std::optional<Color> ReadMarkedHexColorDigits(QStringView text, char16_t mark)
{
    if (text.size() != 12)
        return std::nullopt;
    char16_t digits[6];
    for (int d = 0; d < 6; ++d) {
        if (text[2 * d] != mark)
            return std::nullopt;
        digits[d] = text[2 * d + 1].unicode();
    }
    return ReadHexColorDigits(QStringView(digits, 6));
}

// Exactly "#RRGGBB", digits of either case: the form the program itself stores colours in (the
// gradient files, the settings), read strictly so that a damaged value is noticed.
std::optional<Color> ReadHexColor(QStringView text);

// "#RRGGBB" in capitals, red first: how the program writes a colour for people and for its files.
QString HexColor(Color color);
// The same without '#' ("RRGGBB").
QString HexColorDigits(Color color);
// The six digits written to out[0..5], for writers that fill a buffer of their own.
void WriteHexColorDigits(Color color, char16_t *out);

} // namespace tintwell
