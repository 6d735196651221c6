#include "program.h"

#include "state.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace tintwell {

namespace {

void EndEverything()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        window->hide();
    QCoreApplication::exit(0);
    // exit() leaves only the loops running now; a main loop that starts later gets this one.
    if (QCoreApplication *app = QCoreApplication::instance())
        QTimer::singleShot(0, app, [] { QCoreApplication::exit(0); });
}

} // namespace

void AfterThisEvent(QObject *context, std::function<void()> work)
{
    QTimer::singleShot(0, context, std::move(work));
}

void LetPendingEventsRun()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Beep()
{
    if (const auto &beep = State().hooks.beepHandler)
        beep();
    else
        QApplication::beep();
}

void EndProgram()
{
    State().session.ending = true;
    if (const auto &handler = State().hooks.endHandler)
        handler();
    else
        EndEverything();
    // A nested wait that blocks in the dispatcher wakes, sees the flag and returns.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

bool ProgramEnding()
{
    return State().session.ending;
}

} // namespace tintwell
