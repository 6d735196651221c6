#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>

namespace tintwell {

// The program's icon (window, taskbar, desktop entry), at every size the desktop asks for.
QIcon ProgramIcon();
// The home-page picture of the main window's title bar and the cursor shown over it.
QPixmap HomePicture();
QCursor HomeCursor();

} // namespace tintwell
