/*
 * Turns the mouse, key and focus events of one control into press looks, mouse reports and clicks.
 * The event filter sees each event before the control does: returning true keeps it from the
 * control, returning false lets it through. Two members join a press to its release: a flag for
 * the left button, and the code of the click key that is down, 0 for none.
 */
#include "clickable.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace tintwell {

namespace {

bool IsClickKey(const QKeyEvent *event)
{
    const int key = event->key();
    // The keypad's Enter carries KeypadModifier, so that bit is masked out; Ctrl+Space keeps
    // another bit and is no click key.
    return (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
           (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

Clickable::Clickable(QWidget *control, DoubleClick doubleClick)
    : QObject(control), m_control(control), m_doubleClick(doubleClick)
{
    control->installEventFilter(this);
}

bool Clickable::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_control)
        return QObject::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        if (m_doubleClick == DoubleClick::EndsPress) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            event->accept();
            emit mousePressed(mouse->position().toPoint(), mouse->button());
            if (mouse->button() == Qt::LeftButton) {
                // With the flag cleared, the release after the double-click finds no press: press,
                // release, double-click, release gives one `clicked` and one `doubleClicked`.
                m_mousePressed = false;
                emit doubleClicked();
            }
            return true;
        }
        [[fallthrough]];
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            m_mousePressed = true;
        emit pressedLook(true);
        event->accept();
        emit mousePressed(mouse->position().toPoint(), mouse->button());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        emit pressedLook(false);
        event->accept();
        if (mouse->button() != Qt::LeftButton)
            return true;
        // On a control 100 pixels wide, a release at x = 100 is already outside, as its columns
        // run from 0 to 99.
        const bool click = m_mousePressed && m_control->rect().contains(mouse->position().toPoint());
        m_mousePressed = false;
        if (click)
            emit clicked();
        return true;
    }
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!IsClickKey(key))
            return false;
        // A key held down repeats its press: it keeps the control pressed, and presses it once.
        if (key->isAutoRepeat() && m_key != key->key())
            return false;
        m_key = key->key();
        event->accept();
        emit pressedLook(true);
        return true;
    }
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->isAutoRepeat() || m_key == 0 || key->key() != m_key)
            return false;
        // Cleared before the signals go out: if a `clicked` handler moves the focus away, FocusOut
        // finds no key held.
        m_key = 0;
        event->accept();
        emit pressedLook(false);
        emit clicked();
        return true;
    }
    case QEvent::FocusOut:
        if (m_key != 0) {
            m_key = 0;
            emit pressedLook(false);
        }
        m_control->update();
        return false;
    case QEvent::FocusIn:
        m_control->update();
        return false;
    default:
        return false;
    }
}

} // namespace tintwell
