#include "startup.h"

#include "notifier.h"
#include "program.h"
#include "traps.h"

#include <QCoreApplication>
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

GraphicsSetup::GraphicsSetup(int argc, char **argv)
{
    // A pane of static text gains nothing from the graphics card, and OpenGL costs more than the
    // whole window: on X the driver (Mesa's llvmpipe on a headless server) is loaded and a context
    // made while the application object is built, before anything shows, and its libraries stay
    // resident. The pane module draws the pane in software (pane/webpane.cpp), so the window also
    // keeps its plain surface when the pane arrives and is never created twice. A user who sets
    // QT_XCB_GL_INTEGRATION keeps the choice.
    m_glChosen = !qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION");
    if (m_glChosen)
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    // Asked of the application object by the web engine when it is loaded after it; kept for a user
    // who brings OpenGL back: the pane then shares its context with the windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    // Flags for the web engine, passed as arguments so that no program started from here (the
    // user's browser) inherits them; QTWEBENGINE_CHROMIUM_FLAGS, when a user sets it, replaces
    // them. Chromium's compositor draws in software too, into the pane. Without the sandbox nothing
    // needs the zygote, the helper the first view otherwise waits for before it is built, and
    // that stays resident; the one renderer is then started directly.
    static char webEngineArgs[] = "--webEngineArgs";
    static char disableGpu[] = "--disable-gpu";
    static char noZygote[] = "--no-zygote";
    // The renderer's script heap also bounds its DOM heap, whose garbage (every preview is a new
    // page of a thousand elements) is otherwise collected late: a small limit keeps the pane at its
    // size after start-up, however many previews follow. No scripts run, and the largest preview
    // shows the same under a smaller limit still; bench/README.md has the figures.
    static char smallHeap[] = "--js-flags=--max-old-space-size=4";
    arguments.assign(argv, argv + argc);
    arguments.push_back(webEngineArgs);
    arguments.push_back(disableGpu);
    arguments.push_back(smallHeap);
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        arguments.push_back(noZygote);
    argumentCount = int(arguments.size());
    arguments.push_back(nullptr);
}

void GraphicsSetup::applicationBuilt()
{
    // Read while the application was built; not for programs started from here.
    if (m_glChosen)
        qunsetenv("QT_XCB_GL_INTEGRATION");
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
