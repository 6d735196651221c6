/*
 * Paints widgets from a table of rows, each naming a window, a control, a property and a theme
 * role. ApplyTheme resolves the window, FindControl the widget on it, and ApplyColor sets the
 * colour through a declared property or else the palette. A name that resolves to nothing travels
 * on as a null pointer, and its row paints nothing.
 */
#include "paintmap.h"

#include <QAbstractButton>
#include <QHash>
#include <QWidget>

namespace tintwell {

namespace {

using enum ColorProperty;

const char *PropertyName(ColorProperty property)
{
    switch (property) {
    case BackColor:
        return "BackColor";
    case ForeColor:
        return "ForeColor";
    case FillColor:
        return "FillColor";
    case BorderColor:
        return "BorderColor";
    }
    return "";
}

} // namespace

QWidget *FindControl(QWidget *window, QStringView name)
{
    if (!window)
        return nullptr;
    if (window->objectName() == name)
        return window;
    const QList<QWidget *> found = window->findChildren<QWidget *>(name.toString());
    // findChildren searches all levels, including dialogs parented to this window, so comparing
    // window() passes over a control of the same name there.
    for (QWidget *widget : found) {
        if (widget->window() == window)
            return widget;
    }
    return nullptr;
}

void ApplyColor(QWidget *widget, ColorProperty property, const QColor &color)
{
    if (!widget)
        return;
    const char *name = PropertyName(property);
    // Checked first because setProperty with an undeclared name would only add a dynamic property
    // and leave the palette as it was.
    if (widget->metaObject()->indexOfProperty(name) >= 0) {
        widget->setProperty(name, color);
        return;
    }

    // A window's background is its Window role alone, so its children's scroll bars and the
    // like keep their own look. A check box keeps the colours of its tick box.
    const bool window = widget->isWindow();
    const bool button = qobject_cast<QAbstractButton *>(widget) != nullptr;
    QPalette palette = widget->palette();
    switch (property) {
    case BackColor:
        palette.setColor(QPalette::Window, color);
        if (!window)
            palette.setColor(QPalette::Button, color);
        if (!window && !button)
            palette.setColor(QPalette::Base, color);
        widget->setPalette(palette);
        // Without this a plain child widget does not fill its area with the Window role.
        widget->setAutoFillBackground(true);
        return;
    case ForeColor:
        palette.setColor(QPalette::WindowText, color);
        palette.setColor(QPalette::ButtonText, color);
        if (!button)
            palette.setColor(QPalette::Text, color);
        widget->setPalette(palette);
        return;
    case FillColor:
    case BorderColor:
        // Only a shape has a fill and an outline.
        return;
    }
}

void ApplyTheme(std::span<const PaintRule> map,
                const std::function<QWidget *(QStringView windowName)> &windowByName)
{
    // Remembers null results too, so windowByName is asked once per name: three rows for one
    // window make one call.
    QHash<QString, QWidget *> windows;
    for (const PaintRule &rule : map) {
        const QString windowName = rule.window.toString();
        auto it = windows.find(windowName);
        if (it == windows.end())
            it = windows.insert(windowName, windowByName ? windowByName(windowName) : nullptr);
        if (QWidget *window = *it)
            ApplyColor(FindControl(window, rule.control), rule.property, RoleQColor(rule.role));
    }
}

} // namespace tintwell
