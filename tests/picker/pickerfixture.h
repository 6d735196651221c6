#pragma once

// What the picker tests share: a theme made current in memory and the picker's rows of the painting map.

#include "colorpicker.h"
#include "colorpickernames.h"
#include "errordialog.h"
#include "errordialognames.h"
#include "paintmap.h"
#include "support.h"
#include "theme.h"

#include <QLabel>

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
    for (const PaintRule &rule : ColorPickerNames::PaintRows) {
        const QString control = rule.control.toString();
        QWidget *target =
            rule.control == ColorPickerNames::Window ? picker : picker->findChild<QWidget *>(control);
        if (!target) { // reported, not fatal: the test lists every control the map names in vain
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

inline QString ErrorBoxTitle()
{
    return Control<QLabel>(ErrorBoxWindow(), ErrorDialogNames::Title)->text();
}

} // namespace tintwell::test
