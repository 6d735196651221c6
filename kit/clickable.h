#pragma once

// What makes a flat control clickable, by mouse and by key, in one place.

#include <QObject>
#include <QPoint>

class QWidget;

namespace tintwell {

// A click on a control: the left button pressed on it and released with the pointer still over it,
// or Space or Enter (no modifier but the keypad's) pressed and released while it has the focus. A
// key held down presses once; a release whose press went elsewhere is no click; the focus leaving
// between press and release takes the key's press away.
//
// Made as the control's child, it watches the control's events: it takes every mouse press, release
// and double-click and the press and release of a click key (other keys go on to the control and,
// ignored there, to its window), and it repaints the control when the focus comes or goes, for the
// focus mark. The control says what a click does through `clicked`, and how it looks pressed
// through `pressedLook`.
class Clickable final : public QObject
{
    Q_OBJECT
public:
    // What a left double-click is: a further press, as a plain widget takes it (so the release
    // after it clicks again), or the end of the press, so that no click follows it.
    enum class DoubleClick { Presses, EndsPress };
    explicit Clickable(QWidget *control, DoubleClick doubleClick = DoubleClick::Presses);

signals:
    // True at every press of a mouse button (a double-click taken as a press too) and of a click key;
    // false at every mouse release, at the key's release, and when the focus leaves while the key is
    // held. The colours are the current theme's at each, so every one is sent.
    void pressedLook(bool pressed);
    // Every press of a mouse button, a double-click too, at its position in the control.
    void mousePressed(QPoint position, Qt::MouseButton button);
    // A left double-click, when it ends the press.
    void doubleClicked();
    // After the release that makes the click, once the control shows itself at rest again.
    void clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_control;
    DoubleClick m_doubleClick;
    bool m_mousePressed = false;
    int m_key = 0;
};

} // namespace tintwell
