#pragma once

// What the flat controls do for a keyboard user: which controls are keyboard buttons, and whether
// the user is working the windows by keyboard at all.

class QWidget;

namespace tintwell {

// A control made a keyboard button is reached with Tab in its window's keyboard order (never by a
// click, so a mouse user's focus stays where it was), is announced to screen readers as a button
// (named by its accessible name, else its caption), and a screen reader's "press" reaches it as the
// Space key would.
void MakeKeyboardButton(QWidget *control);
bool IsKeyboardButton(const QWidget *control);

// The keyboard is in use once a key other than typing into a text box was pressed, until the next
// mouse press.
bool KeyboardInUse();

} // namespace tintwell
