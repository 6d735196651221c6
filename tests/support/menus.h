#pragma once

// The window's context menus as a user opens them, for the window tests.

#include <QStringView>

class QAction;
class QMenu;
class QWidget;

namespace tintwell::test {

// Right-clicks the middle of `widget` (for a text box, its viewport) and gives the menu named
// `menuName` that opened; any menu of that name still open from before is closed first. Null when
// none opened.
QMenu *OpenContextMenu(QWidget *widget, QStringView menuName);

// Left-clicks `control`, which opens its menu itself (a title-bar note), and gives the menu named
// `menuName` once it is open; any menu of that name still open from before is closed first. Null
// when none opened.
QMenu *ClickOpenMenu(QWidget *control, QStringView menuName);

// The first item of `menu` whose text starts with `startingWith`; the test program stops when
// there is none.
QAction *MenuItem(QMenu *menu, QStringView startingWith);

// The submenu of `menu` with the title `title`; the test program stops when there is none.
QMenu *Submenu(QMenu *menu, QStringView title);

// Closes `menu`, which deletes itself, and lets the deletion happen.
void CloseMenu(QMenu *menu);

} // namespace tintwell::test
