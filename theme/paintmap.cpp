#include "paintmap.h"

#include <QAbstractButton>
#include <QHash>
#include <QWidget>

namespace tintwell {

namespace {

using enum ColorProperty;
using enum Role;

// Every control the theme paints, window by window. The dialogs come in the order the program
// first touches them, so painting creates them in that order: the picker, the other options, the
// message box, the error box. The main window's title and the picker's swatches, spectrum and
// selection markers are not here: they keep colours of their own.
constexpr PaintRule Rules[] = {
    // The main window.
    {u"Form1", u"Form1", BackColor, ProgramBG},
    {u"Form1", u"Check1", BackColor, ProgramBG},
    {u"Form1", u"Check1", ForeColor, ProgramText},
    {u"Form1", u"Check2", BackColor, ProgramBG},
    {u"Form1", u"Check2", ForeColor, ProgramText},
    {u"Form1", u"Check3", BackColor, ProgramBG},
    {u"Form1", u"Check3", ForeColor, ProgramText},
    {u"Form1", u"Check4", BackColor, ProgramBG},
    {u"Form1", u"Check4", ForeColor, ProgramText},
    {u"Form1", u"Text1", BackColor, TextBoxBG},
    {u"Form1", u"Text1", ForeColor, TextBoxText},
    {u"Form1", u"Text2", BackColor, TextBoxBG},
    {u"Form1", u"Text2", ForeColor, TextBoxText},
    {u"Form1", u"Label1", ForeColor, ProgramText},
    {u"Form1", u"Label2", ForeColor, ProgramText},
    {u"Form1", u"Label3", ForeColor, ProgramText},
    {u"Form1", u"Label5", ForeColor, ProgramText},
    {u"Form1", u"Label6", ForeColor, ProgramText},
    {u"Form1", u"Shape1", FillColor, ProgramBG},
    {u"Form1", u"Shape1", BorderColor, ButtonBorder},
    {u"Form1", u"Shape2", BackColor, ProgramBG},
    {u"Form1", u"Shape2", BorderColor, ButtonBorder},
    {u"Form1", u"min", BackColor, ProgramBG},
    {u"Form1", u"min", BorderColor, ButtonBorder},
    {u"Form1", u"max", BackColor, ProgramBG},
    {u"Form1", u"max", BorderColor, ButtonBorder},
    {u"Form1", u"Shape4", BackColor, ProgramBG},
    {u"Form1", u"Shape4", BorderColor, ButtonBorder},
    {u"Form1", u"Shape5", BackColor, ProgramBG},
    {u"Form1", u"Shape5", BorderColor, ButtonBorder},
    {u"Form1", u"Picture1(1)", BackColor, ColorBoxBG},
    {u"Form1", u"Picture1(2)", BackColor, ColorBoxBG},
    {u"Form1", u"Picture1(3)", BackColor, ColorBoxBG},
    {u"Form1", u"Picture1(4)", BackColor, ColorBoxBG},
    {u"Form1", u"Picture1(5)", BackColor, ColorBoxBG},
    {u"Form1", u"Picture1(6)", BackColor, ColorBoxBG},
    {u"Form1", u"Picture1(7)", BackColor, ColorBoxBG},
    {u"Form1", u"Picture1(8)", BackColor, ColorBoxBG},
    {u"Form1", u"Picture1(9)", BackColor, ColorBoxBG},
    {u"Form1", u"Picture1(10)", BackColor, ColorBoxBG},
    {u"Form1", u"Picture1(11)", BackColor, ColorBoxBG},

    // The colour picker.
    {u"Form5", u"Form5", BackColor, ProgramBG},
    {u"Form5", u"Text1", BackColor, TextBoxBG},
    {u"Form5", u"Text1", ForeColor, TextBoxText},
    {u"Form5", u"Text2", BackColor, TextBoxBG},
    {u"Form5", u"Text2", ForeColor, TextBoxText},
    {u"Form5", u"Text3", BackColor, TextBoxBG},
    {u"Form5", u"Text3", ForeColor, TextBoxText},
    {u"Form5", u"Picture3", BackColor, ColorBoxBG},
    {u"Form5", u"tt", ForeColor, ProgramText},
    {u"Form5", u"Label1", ForeColor, ProgramText},
    {u"Form5", u"Label2", ForeColor, ProgramText},
    {u"Form5", u"Label3", ForeColor, ProgramText},
    {u"Form5", u"Label4", ForeColor, ProgramText},
    {u"Form5", u"Label5", ForeColor, ProgramText},
    {u"Form5", u"Label6", ForeColor, ProgramText},
    {u"Form5", u"Shape1", FillColor, ProgramBG},
    {u"Form5", u"Shape1", BorderColor, ButtonBorder},
    {u"Form5", u"Shape3", BackColor, ProgramBG},
    {u"Form5", u"Shape3", BorderColor, ButtonBorder},
    {u"Form5", u"Shape4", BackColor, ProgramBG},
    {u"Form5", u"Shape4", BorderColor, ButtonBorder},
    {u"Form5", u"Shape5", BackColor, ProgramBG},
    {u"Form5", u"Shape5", BorderColor, ButtonBorder},

    // The other options dialog.
    {u"Form2", u"Form2", BackColor, ProgramBG},
    {u"Form2", u"Check1", BackColor, ProgramBG},
    {u"Form2", u"Check1", ForeColor, ProgramText},
    {u"Form2", u"Text1", BackColor, TextBoxBG},
    {u"Form2", u"Text1", ForeColor, TextBoxText},
    {u"Form2", u"Text2", BackColor, TextBoxBG},
    {u"Form2", u"Text2", ForeColor, TextBoxText},
    {u"Form2", u"tt", ForeColor, ProgramText},
    {u"Form2", u"Label1", ForeColor, ProgramText},
    {u"Form2", u"Label2", ForeColor, ProgramText},
    {u"Form2", u"Label3", ForeColor, ProgramText},
    {u"Form2", u"Label4", ForeColor, ProgramText},
    {u"Form2", u"Shape1", FillColor, ProgramBG},
    {u"Form2", u"Shape1", BorderColor, ButtonBorder},
    {u"Form2", u"Shape2", FillColor, ProgramBG},
    {u"Form2", u"Shape2", BorderColor, ButtonBorder},
    {u"Form2", u"Shape3", BackColor, ProgramBG},
    {u"Form2", u"Shape3", BorderColor, ButtonBorder},
    {u"Form2", u"Shape4", BackColor, ProgramBG},
    {u"Form2", u"Shape4", BorderColor, ButtonBorder},

    // The message box.
    {u"Form3", u"Form3", BackColor, ProgramBG},
    {u"Form3", u"tt", ForeColor, ProgramText},
    {u"Form3", u"Label1", ForeColor, ProgramText},
    {u"Form3", u"Label4", ForeColor, ProgramText},
    {u"Form3", u"Shape1", FillColor, ProgramBG},
    {u"Form3", u"Shape1", BorderColor, ButtonBorder},
    {u"Form3", u"Shape2", FillColor, ProgramBG},
    {u"Form3", u"Shape2", BorderColor, ButtonBorder},
    {u"Form3", u"Shape3", BackColor, ProgramBG},
    {u"Form3", u"Shape3", BorderColor, ButtonBorder},

    // The error box.
    {u"Form4", u"Form4", BackColor, ProgramBG},
    {u"Form4", u"tt", ForeColor, ProgramText},
    {u"Form4", u"Label1", ForeColor, ProgramText},
    {u"Form4", u"Label2", ForeColor, ProgramText},
    {u"Form4", u"Label4", ForeColor, ProgramText},
    {u"Form4", u"Shape1", FillColor, ProgramBG},
    {u"Form4", u"Shape1", BorderColor, ButtonBorder},
    {u"Form4", u"Shape2", FillColor, ProgramBG},
    {u"Form4", u"Shape2", BorderColor, ButtonBorder},
    {u"Form4", u"Shape3", BackColor, ProgramBG},
    {u"Form4", u"Shape3", BorderColor, ButtonBorder},
    {u"Form4", u"Shape4", BackColor, ProgramBG},
    {u"Form4", u"Shape4", BorderColor, ButtonBorder},
};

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
    for (QWidget *widget : found) {
        if (widget->window() == window)
            return widget;
    }
    return nullptr;
}

std::span<const PaintRule> PaintMap()
{
    return Rules;
}

void ApplyColor(QWidget *widget, ColorProperty property, const QColor &color)
{
    if (!widget)
        return;
    const char *name = PropertyName(property);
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

void ApplyTheme(const std::function<QWidget *(QStringView windowName)> &windowByName)
{
    QHash<QString, QWidget *> windows;
    for (const PaintRule &rule : Rules) {
        const QString windowName = QString::fromUtf16(rule.window);
        auto it = windows.find(windowName);
        if (it == windows.end())
            it = windows.insert(windowName, windowByName ? windowByName(windowName) : nullptr);
        if (QWidget *window = *it)
            ApplyColor(FindControl(window, rule.control), rule.property, RoleQColor(rule.role));
    }
}

} // namespace tintwell
