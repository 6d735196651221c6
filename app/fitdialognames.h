/*
 * Holds compile-time data and no code that runs: object names as UTF-16 views, and a table of
 * paint rules built from those same views. A rule ties a window name and a control name to one
 * colour property and one theme role, so a control with two themed colours takes two rows.
 * Changing a name's text here changes its rows with it, but a new control gets no colour from this
 * table until a row is added. Being inline constexpr, the data can be included from many source
 * files without duplicate definitions.
 */
#pragma once

// The controls of the fitting window by the names the painting map and the tests find them by, and
// the colours the theme gives them. Each name is written here only.

#include "paintmap.h"

#include <QString>
#include <QStringView>

namespace tintwell::FitDialogNames {

// Fills the first column of every row below, and is also the control in the first row, which
// paints the window's own background.
inline constexpr QStringView Window = u"fitWindow";
inline constexpr QStringView Title = u"fitTitle";
inline constexpr QStringView TitleBar = u"fitTitleBar";
inline constexpr QStringView Panel = u"fitPanel";
inline constexpr QStringView FormatCaption = u"formatCaption";
// Has the same pair of rows as the edit boxes, background and text, so it follows the text box
// roles and not the program ones.
inline constexpr QStringView FormatChoice = u"formatChoice";
inline constexpr QStringView LimitCaption = u"limitCaption";
inline constexpr QStringView LimitBox = u"limitBox";
inline constexpr QStringView CountChoice = u"countChoice";
inline constexpr QStringView TemplateCaption = u"templateCaption";
inline constexpr QStringView TemplateBox = u"templateBox";
inline constexpr QStringView AroundCaption = u"aroundCaption";
inline constexpr QStringView PrefixBox = u"prefixBox";
inline constexpr QStringView SuffixBox = u"suffixBox";
inline constexpr QStringView Result = u"fitResult";
inline constexpr QStringView CopyButton = u"fitCopy";
// Copy and close have two names apiece because their colours are split: the button takes the text
// colour, the face takes background and border.
inline constexpr QStringView CopyFace = u"fitCopyFace";
inline constexpr QStringView CloseButton = u"fitClose";
inline constexpr QStringView CloseFace = u"fitCloseFace";

// What the theme paints, with the window itself first.
inline constexpr PaintRule PaintRows[] = {
    {Window, Window, ColorProperty::BackColor, Role::ProgramBG},
    {Window, Title, ColorProperty::ForeColor, Role::ProgramText},
    {Window, TitleBar, ColorProperty::FillColor, Role::ProgramBG},
    {Window, TitleBar, ColorProperty::BorderColor, Role::ButtonBorder},
    {Window, Panel, ColorProperty::FillColor, Role::ProgramBG},
    {Window, Panel, ColorProperty::BorderColor, Role::ButtonBorder},
    {Window, FormatCaption, ColorProperty::ForeColor, Role::ProgramText},
    {Window, LimitCaption, ColorProperty::ForeColor, Role::ProgramText},
    {Window, TemplateCaption, ColorProperty::ForeColor, Role::ProgramText},
    {Window, AroundCaption, ColorProperty::ForeColor, Role::ProgramText},
    {Window, Result, ColorProperty::ForeColor, Role::ProgramText},
    {Window, FormatChoice, ColorProperty::BackColor, Role::TextBoxBG},
    {Window, FormatChoice, ColorProperty::ForeColor, Role::TextBoxText},
    {Window, LimitBox, ColorProperty::BackColor, Role::TextBoxBG},
    {Window, LimitBox, ColorProperty::ForeColor, Role::TextBoxText},
    {Window, CountChoice, ColorProperty::BackColor, Role::TextBoxBG},
    {Window, CountChoice, ColorProperty::ForeColor, Role::TextBoxText},
    {Window, TemplateBox, ColorProperty::BackColor, Role::TextBoxBG},
    {Window, TemplateBox, ColorProperty::ForeColor, Role::TextBoxText},
    {Window, PrefixBox, ColorProperty::BackColor, Role::TextBoxBG},
    {Window, PrefixBox, ColorProperty::ForeColor, Role::TextBoxText},
    {Window, SuffixBox, ColorProperty::BackColor, Role::TextBoxBG},
    {Window, SuffixBox, ColorProperty::ForeColor, Role::TextBoxText},
    {Window, CopyButton, ColorProperty::ForeColor, Role::ProgramText},
    {Window, CopyFace, ColorProperty::BackColor, Role::ProgramBG},
    {Window, CopyFace, ColorProperty::BorderColor, Role::ButtonBorder},
    {Window, CloseButton, ColorProperty::ForeColor, Role::ProgramText},
    {Window, CloseFace, ColorProperty::BackColor, Role::ProgramBG},
    {Window, CloseFace, ColorProperty::BorderColor, Role::ButtonBorder},
};

} // namespace tintwell::FitDialogNames
