/*
 * Opens, searches and closes popup menus for the tests. Both openers first close and delete
 * leftover menus of the same name, since the later lookup by name could otherwise return a stale
 * one. The item and submenu lookups end the program when nothing matches, so their callers need no
 * null check.
 */
#include "menus.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

namespace tintwell::test {

QMenu *OpenContextMenu(QWidget *widget, QStringView menuName)
{
    const QList<QMenu *> open = widget->findChildren<QMenu *>(menuName.toString());
    for (QMenu *menu : open)
        menu->close(); // deletes itself
    // Deletes the closed menus now instead of on the next return to the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QWidget *target = widget;
    // A text box receives its context menu events on the viewport, yet the menu is looked up under
    // the box itself.
    if (auto *box = qobject_cast<QPlainTextEdit *>(widget))
        target = box->viewport();
    const QPoint at = target->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    // Looked up once, without waiting: null unless the menu was created while the event was
    // handled.
    return widget->findChild<QMenu *>(menuName.toString());
}

QMenu *ClickOpenMenu(QWidget *control, QStringView menuName)
{
    const QList<QMenu *> open = control->findChildren<QMenu *>(menuName.toString());
    for (QMenu *menu : open)
        menu->close(); // deletes itself
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::mouseClick(control, Qt::LeftButton);
    QMenu *menu = nullptr;
    const bool opened = QTest::qWaitFor([&] {
        menu = control->findChild<QMenu *>(menuName.toString());
        return menu && menu->isVisible();
    });
    // Null after a timeout, even if a menu exists but never became visible.
    return opened ? menu : nullptr;
}

QAction *MenuItem(QMenu *menu, QStringView startingWith)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->text().startsWith(startingWith))
            return action;
    }
    qFatal("no item %s", qPrintable(startingWith.toString()));
}

QMenu *Submenu(QMenu *menu, QStringView title)
{
    // Searches nested submenus too, and the title must match exactly.
    const QList<QMenu *> children = menu->findChildren<QMenu *>();
    for (QMenu *child : children) {
        if (child->title() == title)
            return child;
    }
    qFatal("no submenu %s", qPrintable(title.toString()));
}

void CloseMenu(QMenu *menu)
{
    // The caller's pointer is dangling once this returns.
    menu->close(); // deletes itself
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace tintwell::test
