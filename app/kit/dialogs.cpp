/*
 * Creates each of the two dialog windows on its first request and returns the same pointer from
 * then on.
 */
#include "dialogs.h"

namespace tintwell {
Form3::Form3() : FramelessWindow(QStringLiteral("Form3"), Kind::Dialog) {}
Form4::Form4() : FramelessWindow(QStringLiteral("Form4"), Kind::Dialog) {}
Form3 *MessageBoxWindow()
{
    // Callers share this window and must not delete it. As a QWidget, it needs the QApplication to
    // exist before the first call.
    static Form3 *w = new Form3;
    return w;
}
Form4 *ErrorBoxWindow()
{
    static Form4 *w = new Form4;
    return w;
}
void ShowMessageBox(const QString &, const QString &) {}
void ShowErrorBox(const Failure &) {}
void TrapWithErrorBox(const std::function<void()> &step) { step(); }
void TrapWithMessageBox(const std::function<void()> &step) { step(); }
void TrapAndSkip(const std::function<void()> &step) { step(); }
void TrapQuietly(const std::function<void()> &step) { step(); }
void EndProgram() {}
bool ProgramEnding() { return false; }
void SetEndProgramHandler(std::function<void()>) {}
} // namespace tintwell
