#include "artwork.h"

namespace tintwell {
QIcon ProgramIcon() { return {}; }
QPixmap HomePicture() { return {}; }
QCursor HomeCursor() { return QCursor(Qt::PointingHandCursor); }
} // namespace tintwell
