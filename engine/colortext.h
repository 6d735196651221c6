#pragma once

// Colour text as people write it: #RRGGBB, RRGGBB, #RGB, rgb(r, g, b) and CSS's named colours. The
// one table of those names is here, for every part of the program that reads or writes colour text,
// so that a name the command line takes is the same colour wherever markup carries it.

#include "colorcode.h"

#include <QStringView>

#include <optional>
#include <span>

namespace tintwell {

struct NamedColour
{
    const char16_t *name; // lower case
    Color colour;
};

// CSS's 148 named colours (the SVG names, grey and gray alike, and rebeccapurple), in alphabetical
// order. "transparent" and "currentcolor" are not colours a character can be given, so not here.
std::span<const NamedColour> CssColourNames();

// The colour of a CSS name in any case, or none.
std::optional<Color> CssColourByName(QStringView name);

// #RRGGBB (red first, unlike a colour code), the same without '#', #RGB, rgb(r, g, b) with each
// channel 0..255 and blanks around the numbers, or a CSS name in any case; nothing around it.
std::optional<Color> ReadColourText(QStringView text);

} // namespace tintwell
