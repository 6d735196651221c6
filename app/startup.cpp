#include "startup.h"

#include "dialogs.h"
#include "notifier.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include <chrono>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace tintwell {

bool TakeInstanceLock()
{
    static std::unique_ptr<QLockFile> held;
    if (held)
        return true;

    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    auto lock = std::make_unique<QLockFile>(folder + u"/tintwell.lock"_s);
    // Only a dead owner makes a lock stale: a long-running instance never loses its lock to age.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        held = std::move(lock);
        return true;
    }
    return lock->error() != QLockFile::LockFailedError;
}

void TraceEvent(const char *event)
{
    static const QByteArray file = qgetenv("TINTWELL_BENCH_TRACE");
    if (file.isEmpty())
        return;
    // steady_clock is CLOCK_MONOTONIC on Linux, the clock the benchmark's launcher reads.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    if (std::FILE *out = std::fopen(file.constData(), "a")) {
        std::fprintf(
            out, "%s %lld\n", event,
            static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fclose(out);
    }
}

void CheckInstanceAndNotify(const QString &productTag)
{
    TrapQuietly([&] {
        if (!TakeInstanceLock()) {
            EndProgram();
            return;
        }
        NotifyLaunch(productTag);
    });
}

} // namespace tintwell
