#pragma once

// The dotted mark around the control that has the keyboard.

class QColor;
class QPainter;
class QRect;
class QWidget;

namespace tintwell {

// The focus mark belongs to a user who works with keys: it shows on the focused control once a key
// other than typing into a text box was pressed, and goes at the next mouse press, so a user of the
// mouse sees the windows as they always were.
bool ShowsFocusMark(const QWidget *control);
// The dotted 1-pixel outline just inside `box`: ButtonBorder, or ProgramText where that stands out
// better from `face`, from the current theme.
void DrawFocusMark(QPainter &painter, const QRect &box, const QColor &face);

} // namespace tintwell
