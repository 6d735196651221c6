#include "startup.h"

#include "notifier.h"
#include "program.h"
#include "traps.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>

#include <memory>

using namespace Qt::StringLiterals;

namespace tintwell {

// The object a later start calls; a child of the window it raises.
class InstanceWindow final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.example.tintwell.MainWindow")

public:
    explicit InstanceWindow(QWidget *window) : QObject(window), m_window(window) {}

public slots:
    Q_SCRIPTABLE void Raise()
    {
        if (m_window->isMinimized())
            m_window->showNormal();
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    }

private:
    QWidget *m_window;
};

bool OfferToLaterStarts(QDBusConnection bus, QWidget *window)
{
    if (!window || !bus.isConnected())
        return false;
    // The name only when nobody has it: a start that lost the race for the lock holds on to it.
    const auto reply = bus.interface()->registerService(InstanceService.toString(),
                                                        QDBusConnectionInterface::DontQueueService,
                                                        QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered)
        return false;
    auto *object = new InstanceWindow(window);
    if (!bus.registerObject(InstancePath.toString(), object, QDBusConnection::ExportScriptableSlots)) {
        delete object;
        bus.interface()->unregisterService(InstanceService.toString());
        return false;
    }
    return true;
}

bool AskRunningInstanceToRaise(QDBusConnection bus, int timeoutMs)
{
    if (!bus.isConnected())
        return false;
    const QDBusMessage call = QDBusMessage::createMethodCall(
        InstanceService.toString(), InstancePath.toString(), InstanceInterface.toString(), u"Raise"_s);
    // Blocks without letting this start's own events run: it is ending, and nothing of it may act
    // meanwhile.
    return bus.call(call, QDBus::Block, timeoutMs).type() == QDBusMessage::ReplyMessage;
}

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

void CheckInstanceAndNotify(const QString &productTag, QWidget *window)
{
    TrapQuietly([&] {
        if (!TakeInstanceLock()) {
            // Only a bus that answers at once is asked, and only briefly: a start never hangs on it.
            TrapQuietly([] {
                if (SessionBusAnswers(250))
                    AskRunningInstanceToRaise(QDBusConnection::sessionBus(), 1000);
            });
            EndProgram();
            return;
        }
        const QPointer<QWidget> offered(window);
        NotifyLaunch(productTag, [offered] {
            if (offered)
                OfferToLaterStarts(QDBusConnection::sessionBus(), offered);
        });
    });
}

} // namespace tintwell

#include "startup.moc"
