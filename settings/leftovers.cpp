#include "leftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

// QSaveFile's six letters and digits are drawn at random; a word a user might end a name with
// ("backup", "BACKUP", "Backup") is not taken for them. A digit, or capitals past the first
// letter beside small letters, show the draw.
bool DrawnName(QStringView six)
{
    static const QRegularExpression drawn(u"^[A-Za-z0-9]{6}$"_s);
    if (!drawn.match(six).hasMatch())
        return false;
    bool digit = false, small = false, laterCapital = false;
    for (qsizetype i = 0; i < six.size(); ++i) {
        digit |= six[i].isDigit();
        small |= six[i].isLower();
        laterCapital |= i > 0 && six[i].isUpper();
    }
    return digit || (small && laterCapital);
}

} // namespace

bool IsLeftOverCopyName(QStringView fileName, QStringView name)
{
    return name.size() == fileName.size() + 7 && name.startsWith(fileName) && name[fileName.size()] == u'.' &&
           DrawnName(name.sliced(fileName.size() + 1));
}

void RemoveLeftOverCopies(const QString &path)
{
    static QMutex mutex;
    static QSet<QString> cleaned;
    {
        const QMutexLocker locker(&mutex);
        if (cleaned.contains(path))
            return;
        cleaned.insert(path);
    }
    const QFileInfo file(path);
    const QDir folder = file.absoluteDir();
    const QStringList names = folder.entryList({file.fileName() + u".??????"_s}, QDir::Files | QDir::Hidden);
    for (const QString &name : names)
        if (IsLeftOverCopyName(file.fileName(), name))
            QFile::remove(folder.filePath(name));
}

} // namespace tintwell
