#include "artwork.h"
#include "dialogs.h"
#include "form1.h"
#include "startup.h"
#include "theme.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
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
