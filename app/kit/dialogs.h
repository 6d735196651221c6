#pragma once

// The program's own message box (Form3) and error box (Form4), the four ways a handler deals with
// a failure, and the end of the program.

#include "failure.h"
#include "kit.h"

#include <functional>

namespace tintwell {

class Form3 final : public FramelessWindow
{
    Q_OBJECT
public:
    Form3();
};

class Form4 final : public FramelessWindow
{
    Q_OBJECT
public:
    Form4();
};

// Created hidden on first use, then only shown and hidden.
Form3 *MessageBoxWindow();
Form4 *ErrorBoxWindow();

// Beep, show Form3 (no other window is disabled), set the title and message, topmost, return at once.
void ShowMessageBox(const QString &title, const QString &message);
// Beep, show Form4, height 107, topmost, title "错误：N 发生!", return at once.
void ShowErrorBox(const Failure &failure);

// The four trap styles. Each runs `step` and deals with a Failure (or any std::exception, taken
// as a failure of its own number) the way its name says; none lets it propagate.
void TrapWithErrorBox(const std::function<void()> &step);   // stop, error box with the number
void TrapWithMessageBox(const std::function<void()> &step); // stop, message box "错误发生" + description
void TrapAndSkip(const std::function<void()> &step);        // skip the failing step, go on
void TrapQuietly(const std::function<void()> &step);        // end quietly

// Ends the program at once: every window goes, every nested wait returns, nothing is saved.
// The main event loop then returns, so the application is torn down normally (the clipboard
// can still be handed to a clipboard manager).
void EndProgram();
bool ProgramEnding();
// Tests replace what EndProgram does (the default hides every window and leaves every event loop).
void SetEndProgramHandler(std::function<void()> handler);

} // namespace tintwell
