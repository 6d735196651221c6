/*
 * Chooses the address to open: the one set at build time unless it is empty, else a local about
 * page as a file URL. Both page names go through the same lookup, which tries the program's
 * surroundings before the system's data folders.
 */
#include "homepage.h"

#include "language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

QString FindPage(const QString &name)
{
    const QString beside =
        QDir(QCoreApplication::applicationDirPath()).filePath(u"../share/tintwell/"_s + name);
    // A folder of that name does not count. cleanPath() folds the "..", so bin/../share becomes
    // share.
    if (QFileInfo(beside).isFile())
        return QDir::cleanPath(beside);
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, u"tintwell/"_s + name);
}

} // namespace

QString AboutPagePath()
{
    if (InterfaceTranslated()) {
        if (const QString english = FindPage(u"about.en.html"_s); !english.isEmpty())
            return english;
    }
    return FindPage(u"about.html"_s);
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
