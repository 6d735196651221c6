#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>

namespace tintwell {

// The pictures need a QGuiApplication (or QApplication) to exist before they are asked for.

// The program's icon as its windows carry it, for the title bar, the taskbar and the window
// switcher: up to 256 px. (The desktop entry's icon is installed at every size up to 512 and as
// SVG.) Every picture is decoded and sent to the display server before the first window shows; a
// 512 px one is a megabyte, for a size no switcher draws a window's own icon at.
inline constexpr int WindowIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
QIcon ProgramIcon();
// The home-page picture of the main window's title bar and the cursor shown over it. The picture
// is 17 x 17 logical pixels, drawn sharp for the primary screen's pixel density; the cursor falls
// back to the system's pointing hand if its picture cannot be read.
QPixmap HomePicture();
QCursor HomeCursor();

// The same picture for a given pixel density: above 1 it is the double-density drawing.
QPixmap HomePicture(qreal devicePixelRatio);

} // namespace tintwell
