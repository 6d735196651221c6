#include "artwork.h"
#include "benchtrace.h"
#include "language.h"
#include "mainwindow.h"
#include "notifier.h"
#include "program.h"
#include "settings.h"
#include "startup.h"

#include <QApplication>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Marks the main window's first paint in the benchmark trace.
class FirstPaintTrace final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            tintwell::TraceEvent("window-painted");
            watched->removeEventFilter(this);
        }
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    tintwell::TraceEvent("main");
    // Asked now, answered (by a bus that works) long before the first window needs it.
    tintwell::SessionBusCheck bus;
    bus.start();
#ifdef Q_OS_UNIX
    // The web engine's sandbox cannot run for root and would end the program the moment the preview
    // pane starts; the pane shows only the user's own file.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
    tintwell::GraphicsSetup graphics(argc, argv);
    QApplication app(graphics.argumentCount, graphics.arguments.data());
    graphics.applicationBuilt();
    tintwell::TraceEvent("application");
    QCoreApplication::setOrganizationName(tintwell::OrganizationName.toString());
    QCoreApplication::setApplicationName(u"tintwell"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(TINTWELL_VERSION));
    QGuiApplication::setApplicationDisplayName(u"Tintwell"_s);
    QGuiApplication::setDesktopFileName(u"org.example.tintwell"_s);
    QGuiApplication::setWindowIcon(tintwell::ProgramIcon());
    tintwell::UseInterfaceLanguage(tintwell::DesktopInterfaceLanguage());

    // A bus that has not answered by now is taken to be silent, so that nothing waits for it.
    bus.settle(60);
    // The one Settings of the run, which the window and its menus share; it outlives the window.
    tintwell::QSettingsStore storeFile;
    tintwell::UnchangedWritesSkipped store(storeFile);
    tintwell::Settings settings(store);
    tintwell::MainWindow window;
    FirstPaintTrace paintTrace;
    window.installEventFilter(&paintTrace);
    window.Load(settings, [&window] { tintwell::CheckInstanceAndNotify(u"tintwell"_s, &window); });
    tintwell::TraceEvent("loaded");
    // A second instance ends during the load, before the event loop runs, once it has asked the
    // running one to come to the front.
    if (tintwell::ProgramEnding())
        return 0;
    return QApplication::exec();
}
