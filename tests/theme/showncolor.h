#pragma once

// The colour a painted property shows, read the way a user sees it: from the property a widget
// declares (shapes, colour boxes), otherwise from the palette role the widget paints with.

#include "paintmap.h"

#include <QColor>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

namespace tintwell::test {

inline QColor ShownColor(QWidget *widget, ColorProperty property)
{
    const char *names[] = {"BackColor", "ForeColor", "FillColor", "BorderColor"};
    const char *name = names[static_cast<int>(property)];
    if (widget->metaObject()->indexOfProperty(name) >= 0)
        return widget->property(name).value<QColor>();
    const bool textBox = qobject_cast<QLineEdit *>(widget) || qobject_cast<QPlainTextEdit *>(widget);
    if (property == ColorProperty::BackColor)
        return widget->palette().color(textBox ? QPalette::Base : QPalette::Window);
    return widget->palette().color(textBox ? QPalette::Text : QPalette::WindowText);
}

} // namespace tintwell::test
