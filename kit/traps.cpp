#include "traps.h"

#include "errordialog.h"
#include "messagedialog.h"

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
    return Trap(step, [](const Failure &) {});
}

// Ending quietly and skipping differ only in what the caller does next.
bool TrapQuietly(const std::function<void()> &step)
{
    return TrapAndSkip(step);
}

} // namespace tintwell
