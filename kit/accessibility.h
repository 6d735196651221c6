#pragma once

// What screen readers hear of the kit's controls. The controls say what they are: a keyboard button
// asks to be heard as a button, a frameless window as a window, dialog or alert named by its title
// label. This file knows no control of the kit, so every control may use it.

#include <QAccessible>

class QLabel;
class QWidget;

namespace tintwell {

// A window that screen readers hear in its role, named by its title label while it has no accessible
// name of its own. The factory asks it each time, so a role or title set later is heard.
class HeardWindow
{
public:
    virtual ~HeardWindow() = default;
    virtual QAccessible::Role accessibleRole() const = 0;
    virtual QLabel *titleLabel() const = 0;
};

// Hands Qt the kit's screen-reader interfaces; once per program, later calls do nothing.
void InstallAccessibleFactory();

// Makes `control` heard as a button: named by its accessible name or caption, pressed by a screen
// reader as the Space key presses it. An interface Qt already made for it in another role is
// dropped, so the next question gets a button.
void HearAsButton(QWidget *control);
bool HeardAsButton(const QWidget *control);

} // namespace tintwell
