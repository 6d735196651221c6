#pragma once

// The preview file: the folder it lives in, its path, and writing the markup box's text into it.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace tintwell {

// The program's folder: the executable's folder when it can be written, otherwise the user's
// application data folder (created), so an installed copy works too. The environment variable
// TINTWELL_PREVIEW_DIR, when set and not empty, names the folder instead (tests, portable setups).
QString ProgramFolder();

// "<program folder>/review.htm": rewritten by every generate-and-preview, shown at the next start.
QString PreviewFilePath();

// The character set the preview file is written in (the locale's), by the name a browser knows.
QByteArray PreviewCharsetName();

// `text` in the locale's character set; a character the set cannot hold, and a lone surrogate,
// becomes an HTML numeric reference "&#NNNN;" so the preview still shows it.
QByteArray EncodePreviewText(QStringView text);

// Why a file could not be written, in words a user understands: Chinese for the common reasons (no
// permission, disk full, read-only file system, folder missing), otherwise the system's own words.
// `error` is the system's error number (errno) of the failed step, 0 when unknown.
QString WriteFailureReason(int error, const QString &systemWords);

// Writes `text` followed by CR LF to `path`, replacing the file as a whole (written beside it, then
// renamed over it) so that a crash never leaves half a file; the first write of a process removes
// the copies a write cut short left beside it (RemoveLeftOverCopies). Throws Failure with words a
// user understands when the file cannot be written.
void WritePreviewFile(const QString &path, const QString &text);

} // namespace tintwell
