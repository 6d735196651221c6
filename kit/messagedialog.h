#pragma once

// The program's own message box.

#include "framelesswindow.h"

namespace tintwell {

// The message box, 380 x 110, centred on the screen when created: title `tt` over `Shape1`, body
// panel `Shape2`, message `Label1` (wrapped), OK `Label4` over `Shape3`. A message that needs more
// lines than its place holds makes the box taller, and a word or title longer than a line makes it
// wider, as far as the screen allows; the next short message gives it back its drawn size.
// Enter and Esc are OK.
class MessageDialog final : public FramelessWindow
{
    Q_OBJECT
public:
    MessageDialog();

    // Sizes the box and places its controls for the title and message it holds.
    void fitTexts();
};

// Created hidden on first use, then only shown and hidden.
MessageDialog *MessageBoxWindow();

// Beep, show MessageDialog (no other window is disabled), set the title and message, topmost, return at once.
// The box takes the keyboard, on OK.
void ShowMessageBox(const QString &title, const QString &message);

} // namespace tintwell
