// Saves a picture of an X window, for the end-to-end tests: `e2e_grab WINDOW-ID FILE.png`.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 3 || !QGuiApplication::primaryScreen())
        return 2;
    const QPixmap picture =
        QGuiApplication::primaryScreen()->grabWindow(WId(QString::fromLocal8Bit(argv[1]).toULongLong()));
    return !picture.isNull() && picture.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
