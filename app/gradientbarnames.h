#pragma once

// The controls of the stop-positions window (the gradient bar and its number box) by the names the
// painting map and the tests find them by, and the colours the theme gives them. Each name is
// written here only.

#include "paintmap.h"

#include <QStringView>

namespace tintwell::GradientBarNames {

inline constexpr QStringView Window = u"barWindow";
inline constexpr QStringView Title = u"barTitle";
inline constexpr QStringView TitleBar = u"barTitleBar";
inline constexpr QStringView Panel = u"barPanel";
inline constexpr QStringView Bar = u"gradientBar";
inline constexpr QStringView PlaceCaption = u"placeCaption";
inline constexpr QStringView PlaceBox = u"placeBox";
// Why a typed number was refused.
inline constexpr QStringView Note = u"barNote";
inline constexpr QStringView EvenButton = u"barEven";
inline constexpr QStringView EvenFace = u"barEvenFace";
inline constexpr QStringView CloseButton = u"barClose";
inline constexpr QStringView CloseFace = u"barCloseFace";

// What the theme paints, with the window itself first. The bar draws its outline and the marks'
// in its ForeColor.
inline constexpr PaintRule PaintRows[] = {
    {Window, Window, ColorProperty::BackColor, Role::ProgramBG},
    {Window, Title, ColorProperty::ForeColor, Role::ProgramText},
    {Window, TitleBar, ColorProperty::FillColor, Role::ProgramBG},
    {Window, TitleBar, ColorProperty::BorderColor, Role::ButtonBorder},
    {Window, Panel, ColorProperty::FillColor, Role::ProgramBG},
    {Window, Panel, ColorProperty::BorderColor, Role::ButtonBorder},
    {Window, Bar, ColorProperty::ForeColor, Role::ProgramText},
    {Window, PlaceCaption, ColorProperty::ForeColor, Role::ProgramText},
    {Window, PlaceBox, ColorProperty::BackColor, Role::TextBoxBG},
    {Window, PlaceBox, ColorProperty::ForeColor, Role::TextBoxText},
    {Window, Note, ColorProperty::ForeColor, Role::ProgramText},
    {Window, EvenButton, ColorProperty::ForeColor, Role::ProgramText},
    {Window, EvenFace, ColorProperty::BackColor, Role::ProgramBG},
    {Window, EvenFace, ColorProperty::BorderColor, Role::ButtonBorder},
    {Window, CloseButton, ColorProperty::ForeColor, Role::ProgramText},
    {Window, CloseFace, ColorProperty::BackColor, Role::ProgramBG},
    {Window, CloseFace, ColorProperty::BorderColor, Role::ButtonBorder},
};

} // namespace tintwell::GradientBarNames
