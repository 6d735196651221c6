#include "keyboard.h"

#include "state.h"

#include "accessibility.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace tintwell {

namespace {

// Keys that edit the text of a text box are typing, not working the windows by keyboard; the keys
// that leave or answer from a text box are.
bool TypingIntoTextBox(const QObject *control, const QKeyEvent *event)
{
    const bool textBox =
        qobject_cast<const QLineEdit *>(control) || qobject_cast<const QPlainTextEdit *>(control) ||
        qobject_cast<const QTextEdit *>(control) || qobject_cast<const QAbstractSpinBox *>(control);
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return false;
    default:
        return textBox;
    }
}

bool ModifierAlone(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

// Sees every key and mouse press of the program, for KeyboardInUse.
class KeyboardWatch final : public QObject
{
public:
    static KeyboardWatch *instance()
    {
        static QPointer<KeyboardWatch> watch;
        if (!watch && qApp) {
            watch = new KeyboardWatch(qApp);
            qApp->installEventFilter(watch);
        }
        return watch;
    }
    bool inUse() const { return State().session.keyboardInUse; }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            // Judged by the control that has the window's keyboard, wherever the key is seen: a
            // key a text box has no use for goes on to its window. The native window a key first
            // comes to only hands it on.
            if (!receiver->isWidgetType())
                break;
            const auto *key = static_cast<const QKeyEvent *>(event);
            const QWidget *target = static_cast<const QWidget *>(receiver)->window()->focusWidget();
            if (!ModifierAlone(key) && !TypingIntoTextBox(target ? target : receiver, key))
                setInUse(true);
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
            setInUse(false);
            break;
        default:
            break;
        }
        return false;
    }

private:
    using QObject::QObject;
    void setInUse(bool inUse)
    {
        bool &flag = State().session.keyboardInUse;
        if (flag == inUse)
            return;
        flag = inUse;
        if (QWidget *focus = QApplication::focusWidget())
            focus->update();
    }
};

} // namespace

void MakeKeyboardButton(QWidget *control)
{
    KeyboardWatch::instance();
    HearAsButton(control);
    // Qt lays out the text of a label that can take the focus as a text document, a few pixels
    // lower than a plain label's: a label keeps NoFocus (the look of every button at rest), and
    // its window's keyboard order reaches it all the same.
    if (!qobject_cast<QLabel *>(control))
        control->setFocusPolicy(Qt::TabFocus);
}

bool IsKeyboardButton(const QWidget *control)
{
    return HeardAsButton(control);
}

bool KeyboardInUse()
{
    const KeyboardWatch *watch = KeyboardWatch::instance();
    return watch && watch->inUse();
}

} // namespace tintwell
