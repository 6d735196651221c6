#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>

namespace tintwell {

// The pictures need a QGuiApplication (or QApplication) to exist before they are asked for.

// The program's icon (window, taskbar, desktop entry), at every size the desktop asks for.
QIcon ProgramIcon();
// The home-page picture of the main window's title bar and the cursor shown over it. The picture
// is 17 x 17 logical pixels, drawn sharp for the primary screen's pixel density; the cursor falls
// back to the system's pointing hand if its picture cannot be read.
QPixmap HomePicture();
QCursor HomeCursor();

// The same picture for a given pixel density: above 1 it is the double-density drawing.
QPixmap HomePicture(qreal devicePixelRatio);

} // namespace tintwell
