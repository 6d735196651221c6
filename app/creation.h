#pragma once

#include "paintmap.h"

namespace tintwell {

// Windows are built in the default theme's colours, so they look right even when the stored
// theme is never applied; text boxes and colour boxes start in a light tone of their own.
inline constexpr Color CreationBoxBackground = 0x00D8E8F0;

inline void PaintAtCreation(QWidget *widget, ColorProperty property, Color color)
{
    ApplyColor(widget, property, ToQColor(color));
}

inline void PaintAtCreation(QWidget *widget, ColorProperty property, Role role)
{
    PaintAtCreation(widget, property, DefaultTheme()[int(role)]);
}

} // namespace tintwell
