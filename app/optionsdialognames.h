/*
 * Links the options dialog's controls to the theme. OptionsDialog gives these names to its
 * widgets, and PaintRows uses the same constants to say which colour property of which control
 * takes which theme role. PaintMap() then joins the rows to those of the other windows, so a
 * control whose name differs between dialog and rows would no longer match its colours.
 */
#pragma once

// The controls of the options dialog by the names the painting map and the tests find them by, and the
// colours the theme gives them. Each name is written here only.

#include "paintmap.h"

#include <QString>
#include <QStringView>

namespace tintwell::OptionsDialogNames {

// Stands first in each row below, as the window the control belongs to; the first row names it
// twice because it paints the window itself.
inline constexpr QStringView Window = u"Form2";
inline constexpr QStringView Title = u"tt";
inline constexpr QStringView TitleBar = u"Shape1";
inline constexpr QStringView Panel = u"Shape2";
inline constexpr QStringView SizeCaption = u"Label1";
inline constexpr QStringView SizeBox = u"Text1";
inline constexpr QStringView LinkSwitch = u"Check1";
inline constexpr QStringView TargetCaption = u"Label2";
inline constexpr QStringView TargetBox = u"Text2";
// The numbers in the strings do not pair up: OK is Label4 on Shape3, Cancel is Label3 on Shape4.
// Go by the constant.
inline constexpr QStringView OkButton = u"Label4";
// The face shares the button's rectangle but has its own rows: background and border go to the
// face, the text colour to the button.
inline constexpr QStringView OkFace = u"Shape3";
inline constexpr QStringView CancelButton = u"Label3";
inline constexpr QStringView CancelFace = u"Shape4";

// What the theme paints, with the window itself first.
inline constexpr PaintRule PaintRows[] = {
    {Window, Window, ColorProperty::BackColor, Role::ProgramBG},
    {Window, LinkSwitch, ColorProperty::BackColor, Role::ProgramBG},
    {Window, LinkSwitch, ColorProperty::ForeColor, Role::ProgramText},
    {Window, SizeBox, ColorProperty::BackColor, Role::TextBoxBG},
    {Window, SizeBox, ColorProperty::ForeColor, Role::TextBoxText},
    {Window, TargetBox, ColorProperty::BackColor, Role::TextBoxBG},
    {Window, TargetBox, ColorProperty::ForeColor, Role::TextBoxText},
    {Window, Title, ColorProperty::ForeColor, Role::ProgramText},
    {Window, SizeCaption, ColorProperty::ForeColor, Role::ProgramText},
    {Window, TargetCaption, ColorProperty::ForeColor, Role::ProgramText},
    {Window, CancelButton, ColorProperty::ForeColor, Role::ProgramText},
    {Window, OkButton, ColorProperty::ForeColor, Role::ProgramText},
    {Window, TitleBar, ColorProperty::FillColor, Role::ProgramBG},
    {Window, TitleBar, ColorProperty::BorderColor, Role::ButtonBorder},
    {Window, Panel, ColorProperty::FillColor, Role::ProgramBG},
    {Window, Panel, ColorProperty::BorderColor, Role::ButtonBorder},
    {Window, OkFace, ColorProperty::BackColor, Role::ProgramBG},
    {Window, OkFace, ColorProperty::BorderColor, Role::ButtonBorder},
    {Window, CancelFace, ColorProperty::BackColor, Role::ProgramBG},
    {Window, CancelFace, ColorProperty::BorderColor, Role::ButtonBorder},
};

} // namespace tintwell::OptionsDialogNames
