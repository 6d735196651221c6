/*
 * Builds the message box and the error box, shows them without waiting for an answer, and turns
 * exceptions into a Failure that is reported in one of them or dropped. The trap functions share
 * one template, which runs the step and hands the result of CurrentFailure to a report callback.
 * Ending the program sets a flag in the shared state, runs the end handler or the default ending,
 * then wakes the event dispatcher so that nested waits can see the flag.
 */
#include "dialogs.h"

#include "state.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <exception>
#include <new>

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

// Centres within the available area, which leaves out taskbars and the like; without a primary
// screen the window stays where it is.
void CentreOnScreen(QWidget *window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->geometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

// Gives null when no direct child has both this name and this type. The callers use the result
// unchecked, so the names they pass must stay the same as those the constructors give.
template <typename T> T *Child(QWidget *window, const QString &name)
{
    return window->findChild<T *>(name, Qt::FindDirectChildrenOnly);
}

void Beep()
{
    if (const auto &beep = State().beepHandler)
        beep();
    else
        QApplication::beep();
}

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

template <typename Report> bool Trap(const std::function<void()> &step, Report report)
{
    try {
        step();
        return true;
    } catch (...) {
        try {
            // Must run inside the catch block, because CurrentFailure rethrows the exception being
            // handled. The result is false even when the report succeeds: it speaks of the step
            // alone.
            report(CurrentFailure());
        } catch (...) {
            // Reporting itself failed (out of memory): nothing more can be done for this failure.
        }
    }
    return false;
}

} // namespace

MessageDialog::MessageDialog() : FramelessWindow(u"Form3"_s, Kind::Dialog)
{
    resize(380, 110);
    new Shape(u"Shape1"_s, QRect(5, 5, 371, 21), this);
    new Shape(u"Shape2"_s, QRect(5, 25, 371, 81), this);
    auto *title = MakeLabel(u"tt"_s, QString(), QRect(5, 5, 371, 21), this);
    auto *message =
        MakeLabel(u"Label1"_s, QString(), QRect(10, 30, 361, 51), this, 12, Qt::AlignHCenter | Qt::AlignTop);
    message->setWordWrap(true);
    auto *ok = MakeButton(this, u"Label4"_s, u"确定"_s, QRect(135, 80, 101, 21), u"Shape3"_s,
                          QRect(135, 80, 101, 21));
    // Hiding is enough, since the same box is shown again for the next message.
    connect(ok, &LabelButton::clicked, this, &QWidget::hide);
    setTitleLabel(title);
    setKeyboardOrder({ok});
    setKeyAnswers(ok, ok);
    setAccessibleRole(QAccessible::AlertMessage);
    CentreOnScreen(this);
}

ErrorDialog::ErrorDialog() : FramelessWindow(u"Form4"_s, Kind::Dialog)
{
    resize(340, CreatedHeight);
    new Shape(u"Shape1"_s, QRect(5, 5, 331, 21), this);
    new Shape(u"Shape2"_s, QRect(5, 25, 331, 81), this);
    auto *title = MakeLabel(u"tt"_s, u"错误"_s, QRect(5, 5, 331, 21), this);
    // Drawn from the top of its box, as the message box draws its message.
    MakeLabel(u"Label1"_s, u"发生错误!"_s, QRect(5, 30, 331, 46), this, 12, Qt::AlignHCenter | Qt::AlignTop);
    auto *close =
        MakeButton(this, u"Label4"_s, u"关闭"_s, QRect(58, 80, 101, 21), u"Shape3"_s, QRect(56, 80, 101, 21));
    auto *ignore = MakeButton(this, u"Label2"_s, u"忽略"_s, QRect(168, 80, 101, 21), u"Shape4"_s,
                              QRect(166, 80, 101, 21));
    connect(close, &LabelButton::clicked, this, [] { EndProgram(); });
    connect(ignore, &LabelButton::clicked, this, &QWidget::hide);
    setTitleLabel(title);
    setKeyboardOrder({close, ignore});
    // A key pressed out of habit never ends the program and loses the user's work: Enter and Esc
    // ignore; closing takes Tab to "关闭" and a press of it.
    setKeyAnswers(ignore, ignore);
    setAccessibleRole(QAccessible::AlertMessage);
    CentreOnScreen(this);
}

// The first call creates a widget, so the QApplication must exist by then. If the constructor
// throws, the static stays unset and the next call tries again.
MessageDialog *MessageBoxWindow()
{
    static MessageDialog *window = new MessageDialog;
    return window;
}

ErrorDialog *ErrorBoxWindow()
{
    static ErrorDialog *window = new ErrorDialog;
    return window;
}

// A call while the box is still up replaces its title and message, so only the latest message can
// be read.
void ShowMessageBox(const QString &title, const QString &message)
{
    Beep();
    MessageDialog *box = MessageBoxWindow();
    box->show();
    Child<QLabel>(box, u"tt"_s)->setText(title);
    Child<QLabel>(box, u"Label1"_s)->setText(message);
    MakeTopmost(box);
    Child<LabelButton>(box, u"Label4"_s)->setFocus(Qt::OtherFocusReason);
}

void ShowErrorBox(const Failure &failure)
{
    Beep();
    ErrorDialog *box = ErrorBoxWindow();
    box->show();
    // The body panel covers rows 25 to 105 (25 + 81 = 106), so a height of 107 leaves one row
    // below it, where the created height of 120 leaves 14.
    box->resize(box->width(), ErrorDialog::ShownHeight);
    MakeTopmost(box);
    // Only the number is shown, so failure 7 reads "错误：7 发生!"; the description does not appear in
    // this box.
    Child<QLabel>(box, u"tt"_s)->setText(u"错误："_s + QString::number(failure.number) + u" 发生!"_s);
    Child<LabelButton>(box, u"Label2"_s)->setFocus(Qt::OtherFocusReason);
}

Failure CurrentFailure()
{
    try {
        // Throws the current exception again so that the handlers below can sort it by type.
        // std::bad_alloc has to come before std::exception, its base class, or it would be
        // reported as an internal failure. With no exception being handled, this line would end in
        // std::terminate.
        throw;
    } catch (const Failure &failure) {
        return failure;
    } catch (const std::bad_alloc &) {
        return Failure{OutOfMemoryFailureNumber, u"内存不足"_s};
    } catch (const std::exception &e) {
        return Failure{InternalFailureNumber, u"程序内部错误："_s + QString::fromLocal8Bit(e.what())};
    } catch (...) {
        return Failure{InternalFailureNumber, u"程序内部错误"_s};
    }
}

bool TrapWithErrorBox(const std::function<void()> &step)
{
    return Trap(step, [](const Failure &failure) { ShowErrorBox(failure); });
}

bool TrapWithMessageBox(const std::function<void()> &step)
{
    return Trap(step, [](const Failure &failure) { ShowMessageBox(u"错误发生"_s, failure.description); });
}

bool TrapAndSkip(const std::function<void()> &step)
{
    // The failure's number and text are dropped here; the false result is all the caller learns.
    return Trap(step, [](const Failure &) {});
}

// Ending quietly and skipping differ only in what the caller does next.
bool TrapQuietly(const std::function<void()> &step)
{
    return TrapAndSkip(step);
}

void EndProgram()
{
    // Set before the handler runs, so that a wait which wakes during the handler already finds the
    // program ending.
    State().ending = true;
    // A handler in the state replaces the default entirely: windows are then hidden and loops left
    // only if the handler does so.
    if (const auto &handler = State().endHandler)
        handler();
    else
        EndEverything();
    // A nested wait that blocks in the dispatcher wakes, sees the flag and returns.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

bool ProgramEnding()
{
    return State().ending;
}

} // namespace tintwell
