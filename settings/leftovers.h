#pragma once

// The copies a replacing write cut short leaves beside a file (the store, the preview file), and
// removing them.

#include <QString>

namespace tintwell {

// Files are replaced whole: QSaveFile writes beside the file, under its name, a dot and six letters
// or digits, and renames that over it. A process killed in between leaves that copy behind. The
// first call for a path in a process removes such copies, so they never pile up; only one window
// runs at a time, so a copy there before this process wrote is left over. A name that could be a
// user's own ("review.htm.backup") is left alone, and so is the odd copy whose drawn letters look
// like one.
void RemoveLeftOverCopies(const QString &path);

// Whether `name` is, by its name, such a copy of the file named `fileName`: what
// RemoveLeftOverCopies removes.
bool IsLeftOverCopyName(QStringView fileName, QStringView name);

} // namespace tintwell
