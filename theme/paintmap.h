#pragma once

// How a colour reaches a control: the painting map's rows, ApplyColor and ApplyTheme.

#include "theme.h"

#include <QStringView>

#include <functional>
#include <span>

class QWidget;

namespace tintwell {

enum class ColorProperty { BackColor, ForeColor, FillColor, BorderColor };

// One row of the painting map: set `property` of control `control` (or the window itself when
// control equals window) of window `window` to the current colour of `role`.
struct PaintRule
{
    QStringView window;
    QStringView control;
    ColorProperty property;
    Role role;
};

// The control of that name on that window (the window itself for its own name), not on a window
// that happens to be its child; null when there is none.
QWidget *FindControl(QWidget *window, QStringView name);

// Sets one colour property on a widget: a widget that declares a Q_PROPERTY of that name
// (Shape, ColorBox) takes it there; any other widget takes it through its palette.
void ApplyColor(QWidget *widget, ColorProperty property, const QColor &color);

// Paints every row of `map` with the current theme, in order. `windowByName` returns the window of
// that object name, creating it hidden on first use, so the map's order is the order in which the
// windows are first touched.
void ApplyTheme(std::span<const PaintRule> map,
                const std::function<QWidget *(QStringView windowName)> &windowByName);

} // namespace tintwell
