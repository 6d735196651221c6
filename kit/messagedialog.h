#pragma once

// The program's own message box.

#include "framelesswindow.h"

namespace tintwell {

// The message box, 380 x 110, centred on the screen when created: title `tt` over `Shape1`, body
// panel `Shape2`, message `Label1` (wrapped, cut where it does not fit), OK `Label4` over `Shape3`.
// Enter and Esc are OK.
class MessageDialog final : public FramelessWindow
{
    Q_OBJECT
public:
    MessageDialog();
};

// Created hidden on first use, then only shown and hidden.
MessageDialog *MessageBoxWindow();

// Beep, show MessageDialog (no other window is disabled), set the title and message, topmost, return at once.
// The box takes the keyboard, on OK.
void ShowMessageBox(const QString &title, const QString &message);

} // namespace tintwell
