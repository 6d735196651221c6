#include "artwork.h"

#include "handhotspot.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

// One of our own PNG pictures. Read as PNG, and only as PNG: a reader left to detect the format
// first asks every image plugin whether it reads PNG, and loads each to ask (GIF, ICO, JPEG and
// their libraries) before the program's first window shows.
QImage ReadPicture(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QPixmap ReadPixmap(const QString &path)
{
    return QPixmap::fromImage(ReadPicture(path));
}

qreal primaryScreenRatio()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

// A picture drawn at 1x and at 2x: the 2x drawing serves every density above 1, since shrinking
// it to, say, 1.25x looks better than blowing up the 1x one.
QPixmap densityPixmap(const QString &name, qreal devicePixelRatio)
{
    if (devicePixelRatio > 1.0) {
        QPixmap sharp = ReadPixmap(u":/tintwell/images/%1@2x.png"_s.arg(name));
        if (!sharp.isNull()) {
            sharp.setDevicePixelRatio(2.0);
            return sharp;
        }
    }
    return ReadPixmap(u":/tintwell/images/%1.png"_s.arg(name));
}

} // namespace

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : WindowIconSizes)
        icon.addPixmap(ReadPixmap(u":/tintwell/icons/tintwell-%1.png"_s.arg(size)));
    return icon;
}

QPixmap HomePicture()
{
    return HomePicture(primaryScreenRatio());
}

QPixmap HomePicture(qreal devicePixelRatio)
{
    return densityPixmap(u"home"_s, devicePixelRatio);
}

QCursor HomeCursor()
{
    const QPixmap hand = densityPixmap(u"hand"_s, primaryScreenRatio());
    if (hand.isNull())
        return QCursor(Qt::PointingHandCursor);
    // The hot spot is in logical pixels, whatever the picture's density.
    return QCursor(hand, HandHotX, HandHotY);
}

} // namespace tintwell
