/*
 * Runs a step inside one shared try/catch, turns whatever it throws into a Failure and hands that
 * to the reporter each public trap supplies, so the caller sees only true or false.
 */
#include "traps.h"

#include "errordialog.h"
#include "messagedialog.h"

#include <QCoreApplication>

#include <exception>
#include <new>

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

template <typename Report> bool Trap(const std::function<void()> &step, Report report)
{
    try {
        step();
        return true;
    } catch (...) {
        try {
            // Still inside the outer handler, so CurrentFailure can rethrow the step's exception;
            // the inner try also covers a throw while the Failure is built.
            report(CurrentFailure());
        } catch (...) {
            // Reporting itself failed (out of memory): nothing more can be done for this failure.
        }
    }
    return false;
}

} // namespace

Failure CurrentFailure()
{
    try {
        // With no exception in flight this calls std::terminate, which the handlers below cannot
        // catch.
        throw;
    } catch (const Failure &failure) {
        return failure;
    } catch (const std::bad_alloc &) {
        // Must stay ahead of its base class std::exception, or running out of memory would return
        // 51 instead of 7.
        return Failure{OutOfMemoryFailureNumber, QCoreApplication::translate("tintwell::Traps", "内存不足")};
    } catch (const std::exception &e) {
        return Failure{InternalFailureNumber,
                       QCoreApplication::translate("tintwell::Traps", "程序内部错误：") +
                           QString::fromLocal8Bit(e.what())};
    } catch (...) {
        return Failure{InternalFailureNumber, QCoreApplication::translate("tintwell::Traps", "程序内部错误")};
    }
}

bool TrapWithErrorBox(const std::function<void()> &step)
{
    return Trap(step, [](const Failure &failure) { ShowErrorBox(failure); });
}

bool TrapWithMessageBox(const std::function<void()> &step)
{
    return Trap(step, [](const Failure &failure) {
        // The failure's number is dropped here.
        ShowMessageBox(QCoreApplication::translate("tintwell::Traps", "错误发生"), failure.description);
    });
}

bool TrapAndSkip(const std::function<void()> &step)
{
    return Trap(step, [](const Failure &) {});
}

// Ending quietly and skipping differ only in what the caller does next.
bool TrapQuietly(const std::function<void()> &step)
{
    return TrapAndSkip(step);
}

} // namespace tintwell
