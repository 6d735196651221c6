#include "framelesswindow.h"

#include "keyboard.h"
#include "look.h"
#include "program.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace tintwell {

FramelessWindow::FramelessWindow(const QString &objectName, Kind kind, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_role(kind == Kind::Dialog ? QAccessible::Dialog : QAccessible::Window)
{
    InstallAccessibleFactory();
    setObjectName(objectName);
    setWindowFlags((kind == Kind::Dialog ? Qt::Tool : Qt::Window) | Qt::FramelessWindowHint);
    PaintAtCreation(this, ColorProperty::BackColor, Role::ProgramBG);
}

void FramelessWindow::setKeyboardOrder(const QList<QWidget *> &order)
{
    m_keyboardOrder.clear();
    for (QWidget *control : order)
        m_keyboardOrder.append(control);
    // Qt's own chain in the same order, for what Qt itself moves the focus along.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // The first control has the keyboard when the window first takes it (Qt's chain cannot be
    // relied on for that: it leaves some controls where they were created).
    if (!order.isEmpty() && !focusWidget())
        order.first()->setFocus(Qt::OtherFocusReason);
}

void FramelessWindow::setKeyAnswers(LabelButton *enter, LabelButton *escape)
{
    m_enter = enter;
    m_escape = escape;
}

bool FramelessWindow::canTakeTab(const QWidget *control) const
{
    const QRect place(control->mapTo(this, QPoint(0, 0)), control->size());
    const bool takesTab = (control->focusPolicy() & Qt::TabFocus) ||
                          (qobject_cast<const QLabel *>(control) && IsKeyboardButton(control));
    return control->isVisibleTo(this) && control->isEnabled() && takesTab && rect().intersects(place);
}

bool FramelessWindow::focusNextPrevChild(bool next)
{
    const qsizetype count = m_keyboardOrder.size();
    const qsizetype at = m_keyboardOrder.indexOf(focusWidget());
    if (at < 0)
        return QWidget::focusNextPrevChild(next);
    for (qsizetype step = 1; step <= count; ++step) {
        QWidget *control = m_keyboardOrder[(at + (next ? step : count - step)) % count];
        if (control && canTakeTab(control)) {
            control->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}

void FramelessWindow::keyPressEvent(QKeyEvent *event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const int key = event->key();
    LabelButton *answer = nullptr;
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter))
        answer = m_enter;
    else if (plain && key == Qt::Key_Escape)
        answer = m_escape;
    if (!answer) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    answer->click();
}

void FramelessWindow::setVisible(bool visible)
{
    if (m_kind != Kind::Dialog || visible == isVisible()) {
        QWidget::setVisible(visible);
        return;
    }
    if (visible) {
        // Only a program that has the keyboard passes it on: a dialog never takes it from another program.
        QWidget *active = QApplication::activeWindow();
        if (active && active != this)
            m_handBack = active;
        QWidget::setVisible(true);
        if (active)
            activateWindow();
        return;
    }
    const bool hadKeyboard = isActiveWindow();
    QWidget::setVisible(false);
    if (hadKeyboard && m_handBack && m_handBack->isVisible())
        m_handBack->activateWindow();
}

bool FramelessWindow::event(QEvent *event)
{
    // An activation asked for at the show can arrive after a quick hide: a hidden dialog keeps no
    // keyboard.
    if (event->type() == QEvent::WindowActivate && m_kind == Kind::Dialog && !isVisible() && m_handBack &&
        m_handBack->isVisible())
        m_handBack->activateWindow();
    return QWidget::event(event);
}

void FramelessWindow::setTitleLabel(QLabel *title)
{
    if (m_title)
        m_title->removeEventFilter(this);
    m_title = title;
    if (m_title) {
        m_title->setMouseTracking(true);
        m_title->installEventFilter(this);
    }
}

bool FramelessWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_title || !m_title)
        return QWidget::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        Dragging = 1;
        GrabX = float(mouse->position().x());
        GrabY = float(mouse->position().y());
        // A Wayland client cannot place its own windows; the compositor moves it instead.
        if (QGuiApplication::platformName() == u"wayland"_s && windowHandle())
            windowHandle()->startSystemMove();
        return true;
    }
    case QEvent::MouseMove: {
        const QPointer<FramelessWindow> self(this);
        LetPendingEventsRun();
        if (!self || Dragging != 1 || QGuiApplication::platformName() == u"wayland"_s)
            return true;
        const QPoint cursor = QCursor::pos();
        move(x(), qRound(cursor.y() - GrabY));
        move(qRound(cursor.x() - GrabX), y());
        return true;
    }
    case QEvent::MouseButtonRelease:
        Dragging = 0;
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void MakeTopmost(QWidget *window)
{
    if (!window)
        return;
    window = window->window();
    if (!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        // Changing a flag re-creates the native window, which hides it and may forget its place.
        const bool wasVisible = window->isVisible();
        const QRect geometry = window->geometry();
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        // Only a changed place is put back: a window never placed keeps its first placement free.
        if (window->geometry() != geometry)
            window->setGeometry(geometry);
        if (wasVisible && !window->isVisible())
            window->show();
    }
    if (window->isVisible())
        window->raise();
}

void CentreOnScreen(QWidget *window, QSize size)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size.isValid() ? size : window->size());
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

} // namespace tintwell
