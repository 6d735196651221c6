#pragma once

// The window every window of the program is: no system frame, its own title bar to drag, its own
// keyboard order, and where it goes on the screen.

#include "accessibility.h"
#include "labelbutton.h"

#include <QAccessible>
#include <QLabel>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <optional>

namespace tintwell {

// A window without a system frame. Dialogs have no taskbar button. The title label `tt` drags the
// window: press with any button, move, release. The press position is taken inside the label, so
// the first move shifts the window by the label's 5-pixel offset; nothing keeps it on the screen.
// Every mouse move over the title label, pressed or not, first lets pending events run.
// The window starts with the default theme's background.
// For the keyboard: Tab and Shift+Tab walk the window's keyboard order; a dialog takes the keyboard
// when it shows and hands it back to the window it took it from when it hides. Screen readers hear
// the window named by its title label.
class FramelessWindow : public QWidget, public HeardWindow
{
    Q_OBJECT
public:
    enum class Kind { Main, Dialog };
    FramelessWindow(const QString &objectName, Kind kind, QWidget *parent = nullptr);

    // Makes `title` the drag handle; call once the title label exists.
    void setTitleLabel(QLabel *title);
    QLabel *titleLabel() const override { return m_title; }
    Kind kind() const { return m_kind; }

    // The controls in the order Tab reaches them (Shift+Tab goes back, both wrap around). A control
    // that cannot take the focus now (hidden, disabled, refusing Tab, or cut off by the window's
    // edge) is passed over; a control not in the list hands Tab to Qt's own order.
    void setKeyboardOrder(const QList<QWidget *> &order);
    // Enter and Esc anywhere in the window run these buttons' commands, unless the focused control
    // takes the key itself (a focused button presses itself).
    void setKeyAnswers(LabelButton *enter, LabelButton *escape);
    // What a screen reader calls the window: a window, a dialog or an alert.
    QAccessible::Role accessibleRole() const override { return m_role; }
    void setAccessibleRole(QAccessible::Role role) { m_role = role; }

    void setVisible(bool visible) override;

    // The drag state: Dragging has no value before the first press.
    std::optional<int> Dragging;
    float GrabX = 0;
    float GrabY = 0;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool canTakeTab(const QWidget *control) const;

    Kind m_kind;
    QLabel *m_title = nullptr;
    QList<QPointer<QWidget>> m_keyboardOrder;
    QPointer<LabelButton> m_enter;
    QPointer<LabelButton> m_escape;
    QAccessible::Role m_role;
    // The window that had the keyboard when this dialog took it.
    QPointer<QWidget> m_handBack;
};

// Puts a window into the always-on-top band, keeping its place and size.
void MakeTopmost(QWidget *window);

// Moves `window` so that a box of `size` at its top-left corner (by default the window's own size)
// has its centre on the centre of the primary screen's free area; an odd pixel left over goes to the
// right and the bottom.
void CentreOnScreen(QWidget *window, QSize size = {});

} // namespace tintwell
