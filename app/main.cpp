#include "artwork.h"
#include "dialogs.h"
#include "form1.h"
#include "startup.h"
#include "theme.h"

#include <QApplication>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
#ifdef Q_OS_UNIX
    // The web engine's sandbox cannot run for root and would end the program the moment the preview
    // pane starts; the pane shows only the user's own file.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
    // The preview pane shares its graphics context with the windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(u"quenwick"_s);
    QCoreApplication::setApplicationName(u"tintwell"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(TINTWELL_VERSION));
    QGuiApplication::setApplicationDisplayName(u"Tintwell"_s);
    QGuiApplication::setDesktopFileName(u"tintwell"_s);
    QGuiApplication::setWindowIcon(tintwell::ProgramIcon());

    tintwell::Form1 window;
    tintwell::QSettingsStore store;
    window.Load(store, [] { tintwell::CheckInstanceAndNotify(u"tintwell"_s); });
    // A second instance ends during the load, before the event loop runs.
    if (tintwell::ProgramEnding())
        return 0;
    return QApplication::exec();
}
