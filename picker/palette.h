#pragma once

// The picker's two fixed colour sources: the 48 preset swatches and the spectrum of the custom panel.

#include "colorcode.h"

#include <QImage>

#include <array>

namespace tintwell {

inline constexpr int SwatchColumns = 8;
inline constexpr int SwatchRows = 6;
inline constexpr int SwatchCount = SwatchColumns * SwatchRows;

// Swatch i = 8 * row + column. Column 0 runs from white down to black; columns 1 to 7 are the hue
// families red, orange, yellow, green, cyan, blue and magenta, palest in row 0, full in row 2 and
// darker below. Swatch 42 is a dull red (#804040), not a dark orange: that is how users know it.
inline constexpr std::array<Color, SwatchCount> PresetColors{
    0x00FFFFFF, 0x00C0C0FF, 0x00C0E0FF, 0x00C0FFFF, 0x00C0FFC0, 0x00FFFFC0, 0x00FFC0C0, 0x00FFC0FF, //
    0x00E0E0E0, 0x008080FF, 0x0080C0FF, 0x0080FFFF, 0x0080FF80, 0x00FFFF80, 0x00FF8080, 0x00FF80FF, //
    0x00C0C0C0, 0x000000FF, 0x000080FF, 0x0000FFFF, 0x0000FF00, 0x00FFFF00, 0x00FF0000, 0x00FF00FF, //
    0x00808080, 0x000000C0, 0x000040C0, 0x0000C0C0, 0x0000C000, 0x00C0C000, 0x00C00000, 0x00C000C0, //
    0x00404040, 0x00000080, 0x00004080, 0x00008080, 0x00008000, 0x00808000, 0x00800000, 0x00800080, //
    0x00000000, 0x00000040, 0x00404080, 0x00004040, 0x00004000, 0x00404000, 0x00400000, 0x00400040, //
};

inline constexpr int SpectrumWidth = 175;
inline constexpr int SpectrumHeight = 186;

// The spectrum, drawn once: at pixel (x, y) hue 360 * x / 175 degrees, saturation 1 - y / 185 and
// lightness one half. Each channel is stored on the levels 0, 15, 16, 31, 32, ..., 239, 240, 255
// with a fine checkerboard between neighbouring levels, so the top row holds the pure hues and the
// bottom rows a mid grey no lighter than 128. Format_RGB32.
const QImage &SpectrumImage();

// Where the spectrum shows the hue and saturation of `color` (its lightness aside), within the part
// of the image the picker shows (`shown`, from the top-left corner). A grey has no hue: it sits at
// the left of the greyest row shown.
QPoint SpectrumPlace(Color color, QSize shown);

// The colour of a pixel of a Format_RGB32 image, as the program keeps colours.
inline Color ColorOfPixel(QRgb pixel)
{
    return MakeColor(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

} // namespace tintwell
