#pragma once

// The stop-positions window: the gradient bar, a number box for the selected mark and a button
// that spreads the stops evenly again.

#include "framelesswindow.h"
#include "types.h"

class QLabel;
class QLineEdit;

namespace tintwell {

class GradientBar;
class LabelButton;

// A small frameless window of its own: the main window has no room for the bar under the slots
// without moving them. The number box shows where the selected mark sits; a number typed into it
// (0 to 100, a tenth at most) moves the mark as typed, and an empty box leaves the mark to its
// neighbours. The box refuses anything else and says why under it; what it held stays. "均匀分布"
// clears every position. Esc closes the window.
class GradientBarWindow final : public FramelessWindow
{
    Q_OBJECT

public:
    GradientBarWindow();

    // Passed to the bar; the box follows it, unless the user is typing into it. Emits nothing.
    void setFade(const QList<Color> &stops, const StopPositions &positions, Mixing mixing, HuePath hue);
    // Shows the window over the others with the fade, the keyboard on the bar.
    void open(const QList<Color> &stops, const StopPositions &positions, Mixing mixing, HuePath hue);
    StopPositions positions() const;
    GradientBar *bar() const { return m_bar; }

    void SpreadEvenly();
    void Close();

signals:
    void positionsChanged(const StopPositions &positions);

private:
    // The box shows the selected mark's place, unless the user is typing into it.
    void showSelectedPlace();
    void typed(const QString &text);
    void showNote(const QString &note);

    GradientBar *m_bar = nullptr;
    QLabel *m_caption = nullptr;
    QLineEdit *m_place = nullptr;
    QLabel *m_note = nullptr;
    LabelButton *m_even = nullptr;
    bool m_typing = false;
};

// The stop-positions window, created hidden on first use.
GradientBarWindow *StopPositionsWindow();

} // namespace tintwell
