#pragma once

// The controls of the message box by the names the painting map and the tests find them by, and the
// colours the theme gives them. Each name is written here only.

#include "paintmap.h"

#include <QString>
#include <QStringView>

namespace tintwell::MessageDialogNames {

inline constexpr QStringView Window = u"Form3";
inline constexpr QStringView Title = u"tt";
inline constexpr QStringView TitleBar = u"Shape1";
inline constexpr QStringView Panel = u"Shape2";
inline constexpr QStringView Message = u"Label1";
inline constexpr QStringView OkButton = u"Label4";
inline constexpr QStringView OkFace = u"Shape3";

// What the theme paints, with the window itself first.
inline constexpr PaintRule PaintRows[] = {
    {Window, Window, ColorProperty::BackColor, Role::ProgramBG},
    {Window, Title, ColorProperty::ForeColor, Role::ProgramText},
    {Window, Message, ColorProperty::ForeColor, Role::ProgramText},
    {Window, OkButton, ColorProperty::ForeColor, Role::ProgramText},
    {Window, TitleBar, ColorProperty::FillColor, Role::ProgramBG},
    {Window, TitleBar, ColorProperty::BorderColor, Role::ButtonBorder},
    {Window, Panel, ColorProperty::FillColor, Role::ProgramBG},
    {Window, Panel, ColorProperty::BorderColor, Role::ButtonBorder},
    {Window, OkFace, ColorProperty::BackColor, Role::ProgramBG},
    {Window, OkFace, ColorProperty::BorderColor, Role::ButtonBorder},
};

} // namespace tintwell::MessageDialogNames
