#include "artwork.h"
#include "dialogs.h"
#include "form1.h"
#include "startup.h"
#include "theme.h"

#include <QApplication>
#include <QQuickWindow>

#include <vector>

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
#ifdef Q_OS_UNIX
    // The web engine's sandbox cannot run for root and would end the program the moment the preview
    // pane starts; the pane shows only the user's own file.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
    // The preview pane is drawn in software. A pane of static text gains nothing from the graphics
    // card, and OpenGL costs more than the whole window: on X the driver (Mesa's llvmpipe on a
    // headless server) is loaded and a context made while the application object is built, before
    // anything shows, and its libraries stay resident. Without OpenGL the window also keeps its
    // plain surface when the pane arrives, so it is never created twice. A user who sets
    // QT_XCB_GL_INTEGRATION keeps the choice.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    const bool chooseGl = !qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION");
    if (chooseGl)
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    // Kept for a user who brings OpenGL back: the pane then shares its context with the windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    // Flags for the web engine, passed as arguments so that no program started from here (the
    // user's browser) inherits them. Chromium's compositor draws in software too, into the pane.
    // Without the sandbox nothing needs the zygote, the helper that the first view otherwise waits
    // for (about 200 ms) before it is built; renderers are then started directly.
    // QTWEBENGINE_CHROMIUM_FLAGS, when a user sets it, replaces these.
    static char webEngineArgs[] = "--webEngineArgs";
    static char disableGpu[] = "--disable-gpu";
    static char noZygote[] = "--no-zygote";
    std::vector<char *> arguments(argv, argv + argc);
    arguments.push_back(webEngineArgs);
    arguments.push_back(disableGpu);
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        arguments.push_back(noZygote);
    arguments.push_back(nullptr);
    int argumentCount = int(arguments.size()) - 1;

    QApplication app(argumentCount, arguments.data());
    if (chooseGl)
        qunsetenv("QT_XCB_GL_INTEGRATION"); // read once, above; not for programs started from here
    tintwell::TraceEvent("application");
    QCoreApplication::setOrganizationName(u"quenwick"_s);
    QCoreApplication::setApplicationName(u"tintwell"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(TINTWELL_VERSION));
    QGuiApplication::setApplicationDisplayName(u"Tintwell"_s);
    QGuiApplication::setDesktopFileName(u"tintwell"_s);
    QGuiApplication::setWindowIcon(tintwell::ProgramIcon());

    tintwell::Form1 window;
    FirstPaintTrace paintTrace;
    window.installEventFilter(&paintTrace);
    tintwell::QSettingsStore store;
    window.Load(store, [] { tintwell::CheckInstanceAndNotify(u"tintwell"_s); });
    tintwell::TraceEvent("loaded");
    // A second instance ends during the load, before the event loop runs.
    if (tintwell::ProgramEnding())
        return 0;
    return QApplication::exec();
}
