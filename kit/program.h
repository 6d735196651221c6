#pragma once

// The program as a whole: letting its queued events run, its beep, and its end.

namespace tintwell {

// Lets every window event that is queued at this moment run, then returns.
void LetPendingEventsRun();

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
