#pragma once

// The controls of the naming window (a saved gradient's name) by the names the painting map and
// the tests find them by, and the colours the theme gives them. Each name is written here only.

#include "paintmap.h"

#include <QStringView>

namespace tintwell::NameDialogNames {

inline constexpr QStringView Window = u"nameWindow";
inline constexpr QStringView Title = u"nameTitle";
inline constexpr QStringView TitleBar = u"nameTitleBar";
inline constexpr QStringView Panel = u"namePanel";
inline constexpr QStringView NameBox = u"nameBox";
// Why a name was refused, or the question asked before a name replaces a saved gradient's.
inline constexpr QStringView Note = u"nameNote";
inline constexpr QStringView OkButton = u"nameOk";
inline constexpr QStringView OkFace = u"nameOkFace";
inline constexpr QStringView CancelButton = u"nameCancel";
inline constexpr QStringView CancelFace = u"nameCancelFace";

// What the theme paints, with the window itself first.
inline constexpr PaintRule PaintRows[] = {
    {Window, Window, ColorProperty::BackColor, Role::ProgramBG},
    {Window, Title, ColorProperty::ForeColor, Role::ProgramText},
    {Window, TitleBar, ColorProperty::FillColor, Role::ProgramBG},
    {Window, TitleBar, ColorProperty::BorderColor, Role::ButtonBorder},
    {Window, Panel, ColorProperty::FillColor, Role::ProgramBG},
    {Window, Panel, ColorProperty::BorderColor, Role::ButtonBorder},
    {Window, NameBox, ColorProperty::BackColor, Role::TextBoxBG},
    {Window, NameBox, ColorProperty::ForeColor, Role::TextBoxText},
    {Window, Note, ColorProperty::ForeColor, Role::ProgramText},
    {Window, OkButton, ColorProperty::ForeColor, Role::ProgramText},
    {Window, OkFace, ColorProperty::BackColor, Role::ProgramBG},
    {Window, OkFace, ColorProperty::BorderColor, Role::ButtonBorder},
    {Window, CancelButton, ColorProperty::ForeColor, Role::ProgramText},
    {Window, CancelFace, ColorProperty::BackColor, Role::ProgramBG},
    {Window, CancelFace, ColorProperty::BorderColor, Role::ButtonBorder},
};

} // namespace tintwell::NameDialogNames
