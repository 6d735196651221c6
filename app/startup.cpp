#include "startup.h"

#include "dialogs.h"
#include "notifier.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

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
