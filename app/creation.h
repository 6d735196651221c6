#pragma once

#include "kit.h"
#include "paintmap.h"

namespace tintwell {

// Controls the kit does not build start in the default theme's colours too, so the windows look
// right even when the stored theme is never applied; text boxes start in the kit's fresh-box tone.
inline void PaintAtCreation(QWidget *widget, ColorProperty property, Color color)
{
    ApplyColor(widget, property, ToQColor(color));
}

inline void PaintAtCreation(QWidget *widget, ColorProperty property, Role role)
{
    PaintAtCreation(widget, property, DefaultTheme()[int(role)]);
}

} // namespace tintwell
