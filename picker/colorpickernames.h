#pragma once

// The controls of the colour picker by the names the painting map and the tests find them by, and the
// colours the theme gives them. Each name is written here only.

#include "paintmap.h"

#include <QString>
#include <QStringView>

#include <array>

namespace tintwell::ColorPickerNames {

inline constexpr QStringView Window = u"Form5";
inline constexpr QStringView Title = u"tt";
inline constexpr QStringView TitleBar = u"Shape1";
inline constexpr QStringView OkButton = u"Label4";
inline constexpr QStringView OkFace = u"Shape3";
inline constexpr QStringView CancelButton = u"Label3";
inline constexpr QStringView CancelFace = u"Shape4";
inline constexpr QStringView PanelButton = u"Label1";
inline constexpr QStringView PanelFace = u"Shape5";
inline constexpr QStringView Spectrum = u"Picture2";
inline constexpr QStringView Preview = u"Picture3";
inline constexpr QStringView RedCaption = u"Label2";
inline constexpr QStringView GreenCaption = u"Label5";
inline constexpr QStringView BlueCaption = u"Label6";
inline constexpr QStringView RedBox = u"Text1";
inline constexpr QStringView GreenBox = u"Text2";
inline constexpr QStringView BlueBox = u"Text3";
// The "#RRGGBB" field over the foot of the preview, beside the blue box.
inline constexpr QStringView CodeBox = u"codeBox";
// Preset swatch `index` (from 0) and the marker that outlines it when it is selected.
inline QString Swatch(int index)
{
    return QStringLiteral("Picture1(%1)").arg(index);
}
inline QString SwatchMarker(int index)
{
    return QStringLiteral("Shape2(%1)").arg(index);
}
// The red, green and blue boxes and their captions, in that order.
inline constexpr std::array<QStringView, 3> ChannelBoxes{RedBox, GreenBox, BlueBox};
inline constexpr std::array<QStringView, 3> ChannelCaptions{RedCaption, GreenCaption, BlueCaption};

// What the theme paints, with the window itself first.
inline constexpr PaintRule PaintRows[] = {
    {Window, Window, ColorProperty::BackColor, Role::ProgramBG},
    {Window, RedBox, ColorProperty::BackColor, Role::TextBoxBG},
    {Window, RedBox, ColorProperty::ForeColor, Role::TextBoxText},
    {Window, GreenBox, ColorProperty::BackColor, Role::TextBoxBG},
    {Window, GreenBox, ColorProperty::ForeColor, Role::TextBoxText},
    {Window, BlueBox, ColorProperty::BackColor, Role::TextBoxBG},
    {Window, BlueBox, ColorProperty::ForeColor, Role::TextBoxText},
    {Window, CodeBox, ColorProperty::BackColor, Role::TextBoxBG},
    {Window, CodeBox, ColorProperty::ForeColor, Role::TextBoxText},
    {Window, Preview, ColorProperty::BackColor, Role::ColorBoxBG},
    {Window, Title, ColorProperty::ForeColor, Role::ProgramText},
    {Window, PanelButton, ColorProperty::ForeColor, Role::ProgramText},
    {Window, RedCaption, ColorProperty::ForeColor, Role::ProgramText},
    {Window, CancelButton, ColorProperty::ForeColor, Role::ProgramText},
    {Window, OkButton, ColorProperty::ForeColor, Role::ProgramText},
    {Window, GreenCaption, ColorProperty::ForeColor, Role::ProgramText},
    {Window, BlueCaption, ColorProperty::ForeColor, Role::ProgramText},
    {Window, TitleBar, ColorProperty::FillColor, Role::ProgramBG},
    {Window, TitleBar, ColorProperty::BorderColor, Role::ButtonBorder},
    {Window, OkFace, ColorProperty::BackColor, Role::ProgramBG},
    {Window, OkFace, ColorProperty::BorderColor, Role::ButtonBorder},
    {Window, CancelFace, ColorProperty::BackColor, Role::ProgramBG},
    {Window, CancelFace, ColorProperty::BorderColor, Role::ButtonBorder},
    {Window, PanelFace, ColorProperty::BackColor, Role::ProgramBG},
    {Window, PanelFace, ColorProperty::BorderColor, Role::ButtonBorder},
};

} // namespace tintwell::ColorPickerNames
