#pragma once

// The program's own message box (MessageDialog) and error box (ErrorDialog), the four ways a handler deals
// with a failure, and the end of the program.

#include "failure.h"
#include "kit.h"

#include <functional>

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

// The error box, 340 wide, centred on the screen when created: title `tt` ("错误" until the first
// failure) over `Shape1`, body panel `Shape2`, text `Label1` "发生错误!", Close `Label4` over
// `Shape3` and Ignore `Label2` over `Shape4`. Enter and Esc are Ignore.
class ErrorDialog final : public FramelessWindow
{
    Q_OBJECT
public:
    ErrorDialog();
    static constexpr int CreatedHeight = 120;
    static constexpr int ShownHeight = 107;
};

// Created hidden on first use, then only shown and hidden.
MessageDialog *MessageBoxWindow();
ErrorDialog *ErrorBoxWindow();

// Beep, show MessageDialog (no other window is disabled), set the title and message, topmost, return at once.
// The box takes the keyboard, on OK.
void ShowMessageBox(const QString &title, const QString &message);
// Beep, show ErrorDialog, height 107, topmost, title "错误：N 发生!", return at once. The box takes the
// keyboard, on Ignore.
void ShowErrorBox(const Failure &failure);

// Numbers of our own for failures that do not come as a Failure.
inline constexpr int OutOfMemoryFailureNumber = 7;
inline constexpr int InternalFailureNumber = 51;

// What the exception being handled means as a Failure: a Failure as it is, std::bad_alloc as
// failure 7 "内存不足", anything else as failure 51 with a description. Call only inside a catch.
Failure CurrentFailure();

// The four trap styles. Each runs `step` and deals with a Failure (or any other exception, taken
// as a failure of its own number) the way its name says; none lets anything propagate. Each
// returns true when `step` ran to its end.
bool TrapWithErrorBox(const std::function<void()> &step);   // stop, error box with the number
bool TrapWithMessageBox(const std::function<void()> &step); // stop, message box "错误发生" + description
bool TrapAndSkip(const std::function<void()> &step);        // skip the failing step, go on
bool TrapQuietly(const std::function<void()> &step);        // end quietly

// Ends the program at once: every window goes, every nested wait returns, nothing is saved.
// The main event loop then returns, so the application is torn down normally (the clipboard
// can still be handed to a clipboard manager).
// A nested wait ends as soon as ProgramEnding() is true, for instance:
//     while (!done && !ProgramEnding()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
// EndProgram always sets that flag and wakes the event loop; what else it does is the end handler's
// in the program's state: by default it hides every top-level window and makes every running event
// loop return (also a main loop that starts only afterwards, so an end during start-up is not lost).
void EndProgram();
bool ProgramEnding();

} // namespace tintwell
