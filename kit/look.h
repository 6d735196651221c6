#pragma once

// How every control looks before the theme paints it: the captions' font and the default theme's
// colours at creation.

#include "colorcode.h"
#include "paintmap.h"
#include "theme.h"

#include <QFont>
#include <QPalette>

class QWidget;

namespace tintwell {

// "MS Sans Serif" first, then families with Chinese glyphs, so the captions render everywhere.
QFont LabelFont(qreal pointSize = 12, bool bold = false);

// The look every control has before the theme paints it: the default theme's colours, except the
// text boxes and colour boxes, which start in a light tone until ApplyTheme gives them theirs.
inline constexpr Color FreshBoxColor = 0x00D8E8F0;

// Controls the kit does not paint itself start in the default theme's colours too, so the windows
// look right even when the stored theme is never applied.
void PaintAtCreation(QWidget *widget, ColorProperty property, Role role);
// A text box's look until the theme paints it: the fresh-box tone behind TextBoxText's default.
void PaintAsFreshTextBox(QWidget *box);

// Keeps `control`'s disabled text halfway between its text colour and its `background` role, from
// now on, whatever paints either: a colour reaches a control in every state at once, so a disabled
// control would otherwise look exactly like an enabled one. Every other colour stays the theme's.
void ShowDisabledLook(QWidget *control, QPalette::ColorRole background);
// Halfway between `text` and `background`.
QColor DisabledTextColor(const QColor &text, const QColor &background);

} // namespace tintwell
