/*
 * Picks the folder for the preview file, turns markup text into bytes of the locale's character
 * set and saves them. A write runs in a fixed order: leftovers are removed, a save file is opened,
 * the text is encoded and written, then committed. A step that fails throws a Failure whose reason
 * comes from WriteFailureReason. PreviewCharsetName and EncodePreviewText have to agree on the
 * character set, so a change to one needs the other.
 */
#include "previewfile.h"

#include "failure.h"
#include "leftovers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringEncoder>

#include <cerrno>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace tintwell {

QString ProgramFolder()
{
    const QString override = qEnvironmentVariable("TINTWELL_PREVIEW_DIR");
    if (!override.isEmpty())
        return override;
    const QString executableFolder = QCoreApplication::applicationDirPath();
    if (!executableFolder.isEmpty() && QFileInfo(executableFolder).isWritable())
        return executableFolder;
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(dataFolder);
    return dataFolder;
}

QString PreviewFilePath()
{
    return ProgramFolder() + u"/review.htm"_s;
}

QByteArray PreviewCharsetName()
{
#ifdef Q_OS_WIN
    return "windows-" + QByteArray::number(uint(GetACP()));
#else
    // Qt takes the locale's character set on Unix to be UTF-8.
    return "UTF-8"_ba;
#endif
}

QByteArray EncodePreviewText(QStringView text)
{
    // Stateless makes an incomplete surrogate at the end count as an error instead of being held
    // back for a next call.
    QStringEncoder whole(QStringConverter::System, QStringConverter::Flag::Stateless);
    QByteArray encoded = whole(text);
    if (!whole.hasError())
        return encoded;

    // Something could not be held: go character by character and write those as references.
    encoded.clear();
    QStringEncoder single(QStringConverter::System, QStringConverter::Flag::Stateless);
    for (qsizetype i = 0; i < text.size();) {
        // A pair is taken as one character, so that U+1F600 becomes "&#128512;" where the set
        // lacks it, not two references to its halves.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const QStringView character = text.mid(i, pair ? 2 : 1);
        const bool lone = !pair && character[0].isSurrogate();
        // Clears the error of the character before, which would otherwise turn the following ones
        // into references too.
        single.resetState();
        const QByteArray bytes = single(character);
        if (lone || single.hasError()) {
            const char32_t codePoint =
                pair ? QChar::surrogateToUcs4(character[0], character[1]) : char32_t(character[0].unicode());
            encoded += "&#" + QByteArray::number(uint(codePoint)) + ';';
        } else {
            encoded += bytes;
        }
        i += character.size();
    }
    return encoded;
}

QString WriteFailureReason(int error, const QString &systemWords)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QCoreApplication::translate("tintwell::PreviewFile", "没有写入这个文件夹的权限");
    case ENOSPC:
#ifdef EDQUOT
    // A used-up quota is told as a full disk; not every platform defines this number.
    case EDQUOT:
#endif
        return QCoreApplication::translate("tintwell::PreviewFile", "磁盘已满");
    case EROFS:
        return QCoreApplication::translate("tintwell::PreviewFile", "文件系统是只读的");
    case ENOENT:
        return QCoreApplication::translate("tintwell::PreviewFile", "文件夹不存在");
    default:
        return systemWords;
    }
}

void WritePreviewFile(const QString &path, const QString &text)
{
    RemoveLeftOverCopies(path);
    QSaveFile file(path);
    // The error number is read right after the step that failed, before anything else can change it.
    const auto fail = [&path, &file](int error) {
        // Leaving by exception destroys the uncommitted QSaveFile, which discards its temporary
        // file and keeps the old preview.
        throw Failure{
            FailureNumber::FileError,
            QCoreApplication::translate("tintwell::PreviewFile", "无法写入预览文件 %1：%2")
                .arg(QDir::toNativeSeparators(path), WriteFailureReason(error, file.errorString()))};
    };
    // Successful calls need not clear errno, so a stale number could name the wrong reason; 0
    // falls through to Qt's own words.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        fail(errno);
    const QByteArray bytes = EncodePreviewText(text) + "\r\n";
    errno = 0;
    if (file.write(bytes) != bytes.size())
        fail(errno);
    errno = 0;
    // Buffered bytes may reach the disk only here, so a full disk can still show up at this step.
    if (!file.commit())
        fail(errno);
}

} // namespace tintwell
