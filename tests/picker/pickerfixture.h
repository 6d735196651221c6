#pragma once

// What the picker tests share: a theme made current in memory, the picker's rows of the painting map, and
// a way to drive the picker's nested wait the way a user does.

#include "dialogs.h"
#include "form5.h"
#include "paintmap.h"
#include "theme.h"
#include "themefixture.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>

namespace tintwell::test {

// ButtonBorder and ColorBoxBG differ from the defaults and from every preset, so a test can tell
// the empty look and the marker outline from anything else.
inline constexpr ThemeValues TestTheme{0x00C07800, 0x00FFFFFF, 0x00302010, 0x00FFFFFF,
                                       0x00000000, 0x00F0FFFF, 0x00101010, 0x00A0F0E0};

// Paints the picker's rows of the painting map onto `picker`, as start-up does. Returns the
// controls named by the map that the picker does not have.
inline QStringList PaintPicker(QWidget *picker)
{
    QStringList missing;
    for (const PaintRule &rule : PaintMap()) {
        if (QStringView(rule.window) != u"Form5")
            continue;
        const QString control = QString::fromUtf16(rule.control);
        QWidget *target = control == u"Form5" ? picker : picker->findChild<QWidget *>(control);
        if (!target) {
            missing << control;
            continue;
        }
        ApplyColor(target, rule.property, RoleQColor(rule.role));
    }
    return missing;
}

// Makes TestTheme current; `paint` runs as the theme's application.
inline void StoreTestTheme(const std::function<void()> &paint = {})
{
    MemoryStore store;
    StoreTheme(store, TestTheme, [&paint] {
        if (paint)
            paint();
    });
}

template <typename T = QWidget> T *Control(QWidget *window, const QString &name)
{
    auto *found = window->findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

inline void Click(QWidget *window, const QString &name, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(Control(window, name), button);
}

// Replaces the text of a box by typing, as a user who selects all and types does.
inline void TypeInto(QWidget *window, const QString &box, const QString &text)
{
    auto *edit = Control<QLineEdit>(window, box);
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

inline QString ErrorBoxTitle()
{
    return Control<QLabel>(ErrorBoxWindow(), QStringLiteral("tt"))->text();
}

} // namespace tintwell::test
