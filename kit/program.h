#pragma once

// The program as a whole: letting its queued events run, its beep, and its end.

#include <functional>

class QObject;

namespace tintwell {

// Lets every window event that is queued at this moment run, then returns.
void LetPendingEventsRun();

// Runs `work` once the event being handled is done with: for a menu item that opens a window with
// an event loop of its own (the picker, a file dialog). The menu closes as its item is chosen and is
// deleted from that loop; run from inside the item's handler, the loop would delete the menu while
// the menu is still delivering the click. Nothing runs when `context` is gone by then.
void AfterThisEvent(QObject *context, std::function<void()> work);

// The message and error boxes' beep: the program state's beep handler, else the system's.
void Beep();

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
