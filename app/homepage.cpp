#include "homepage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace tintwell {

QString AboutPagePath()
{
    const QString beside =
        QDir(QCoreApplication::applicationDirPath()).filePath(u"../share/tintwell/about.html"_s);
    if (QFileInfo(beside).isFile())
        return QDir::cleanPath(beside);
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, u"tintwell/about.html"_s);
}

QString HomePageAddress()
{
    const QString address = QStringLiteral(TINTWELL_HOME_PAGE);
    if (!address.isEmpty())
        return address;
    const QString about = AboutPagePath();
    return about.isEmpty() ? QString() : QUrl::fromLocalFile(about).toString();
}

} // namespace tintwell
