#pragma once

// The controls of the main window by the names the painting map and the tests find them by, and the
// colours the theme gives them. Each name is written here only.

#include "paintmap.h"
#include "panemodule.h"
#include "types.h"

#include <QString>
#include <QStringView>

#include <array>

namespace tintwell::MainWindowNames {

inline constexpr QStringView Window = u"Form1";
inline constexpr QStringView Title = u"tt";
inline constexpr QStringView TitleBar = u"Shape1";
inline constexpr QStringView MinimiseFace = u"min";
inline constexpr QStringView CloseFace = u"max";
inline constexpr QStringView OptionsFace = u"Shape4";
inline constexpr QStringView GenerateFace = u"Shape2";
inline constexpr QStringView CopyFace = u"Shape5";
inline constexpr QStringView MinimiseButton = u"Label2";
inline constexpr QStringView CloseButton = u"Label3";
inline constexpr QStringView OptionsButton = u"Label5";
inline constexpr QStringView GenerateButton = u"Label1";
inline constexpr QStringView CopyButton = u"Label6";
inline constexpr QStringView HomePicture = u"Image2";
inline constexpr QStringView InputLine = u"Text1";
inline constexpr QStringView WaveSwitch = u"Check1";
inline constexpr QStringView BoldSwitch = u"Check2";
inline constexpr QStringView UnderlineSwitch = u"Check3";
inline constexpr QStringView ItalicSwitch = u"Check4";
inline constexpr QStringView MarkupBox = u"Text2";
inline constexpr QStringView TitleTimer = u"Timer1";
inline constexpr QStringView PreviewPane = PreviewPaneName;
// The context menus: the slots', the markup box's, and its "复制为" submenu.
inline constexpr QStringView SlotMenu = u"slotMenu";
inline constexpr QStringView MarkupMenu = u"markupMenu";
inline constexpr QStringView CopyAsMenu = u"copyAsMenu";
// The markup box's menu item that opens the fitting window.
inline constexpr QStringView FitItem = u"fitItem";
// The markup box's menu item that switches live preview.
inline constexpr QStringView LivePreviewItem = u"livePreviewItem";
// The "复制为" menu's switch for html that screen readers read as words.
inline constexpr QStringView AccessibleHtmlItem = u"accessibleHtmlItem";
// The slots' menu items for the page colour and for lifting the contrast to it.
inline constexpr QStringView BackgroundItem = u"backgroundItem";
inline constexpr QStringView LiftContrastItem = u"liftContrastItem";
// The markup box's items that read coloured markup from the clipboard into the window, and undo it.
inline constexpr QStringView ReadClipboardItem = u"readClipboardItem";
inline constexpr QStringView UndoReadItem = u"undoReadItem";
// The slots' menu's mixings, and with a mixing that has a hue, its hue paths; each item named by
// the mixing's or the path's own name ("mixItem_oklch", "hueItem_longer").
inline constexpr QStringView MixingMenu = u"mixingMenu";
inline constexpr QStringView HuePathMenu = u"huePathMenu";
// The slots' menu's item that opens the stop-positions window.
inline constexpr QStringView StopPositionsItem = u"stopPositionsItem";
inline QString MixingItem(Mixing mixing)
{
    return QStringLiteral("mixItem_") + MixingName(mixing);
}
inline QString HuePathItem(HuePath path)
{
    return QStringLiteral("hueItem_") + HuePathName(path);
}
// The slots' menu's gradients, and its item that saves the chosen colours as one.
inline constexpr QStringView GradientMenu = u"gradientMenu";
inline constexpr QStringView SaveGradientItem = u"saveGradientItem";
// The title bar's notes and their menus: characters that do not stand out from the background
// (or the lift that raised them), with the lift and the page colour; a stretch of characters in
// one colour, with the two mixings that fade it.
inline constexpr QStringView ContrastNote = u"contrastNote";
inline constexpr QStringView ContrastNoteMenu = u"contrastNoteMenu";
inline constexpr QStringView ContrastNoteLift = u"contrastNoteLift";
inline constexpr QStringView ContrastNoteBackground = u"contrastNoteBackground";
inline constexpr QStringView FlatNote = u"flatNote";
inline constexpr QStringView FlatNoteMenu = u"flatNoteMenu";
inline constexpr QStringView FlatToLinear = u"flatToLinear";
inline constexpr QStringView FlatToOklab = u"flatToOklab";
// The eleven colour slots, 1 to 11.
inline constexpr std::array<QStringView, 11> Slots{
    u"Picture1(1)", u"Picture1(2)", u"Picture1(3)", u"Picture1(4)",  u"Picture1(5)", u"Picture1(6)",
    u"Picture1(7)", u"Picture1(8)", u"Picture1(9)", u"Picture1(10)", u"Picture1(11)"};
// Slot `n`, 1 to 11.
inline QString Slot(int n)
{
    return Slots.at(std::size_t(n - 1)).toString();
}

// What the theme paints, with the window itself first.
inline constexpr PaintRule PaintRows[] = {
    {Window, Window, ColorProperty::BackColor, Role::ProgramBG},
    {Window, WaveSwitch, ColorProperty::BackColor, Role::ProgramBG},
    {Window, WaveSwitch, ColorProperty::ForeColor, Role::ProgramText},
    {Window, BoldSwitch, ColorProperty::BackColor, Role::ProgramBG},
    {Window, BoldSwitch, ColorProperty::ForeColor, Role::ProgramText},
    {Window, UnderlineSwitch, ColorProperty::BackColor, Role::ProgramBG},
    {Window, UnderlineSwitch, ColorProperty::ForeColor, Role::ProgramText},
    {Window, ItalicSwitch, ColorProperty::BackColor, Role::ProgramBG},
    {Window, ItalicSwitch, ColorProperty::ForeColor, Role::ProgramText},
    {Window, InputLine, ColorProperty::BackColor, Role::TextBoxBG},
    {Window, InputLine, ColorProperty::ForeColor, Role::TextBoxText},
    {Window, MarkupBox, ColorProperty::BackColor, Role::TextBoxBG},
    {Window, MarkupBox, ColorProperty::ForeColor, Role::TextBoxText},
    {Window, GenerateButton, ColorProperty::ForeColor, Role::ProgramText},
    {Window, MinimiseButton, ColorProperty::ForeColor, Role::ProgramText},
    {Window, CloseButton, ColorProperty::ForeColor, Role::ProgramText},
    {Window, OptionsButton, ColorProperty::ForeColor, Role::ProgramText},
    {Window, CopyButton, ColorProperty::ForeColor, Role::ProgramText},
    {Window, ContrastNote, ColorProperty::ForeColor, Role::ProgramText},
    {Window, FlatNote, ColorProperty::ForeColor, Role::ProgramText},
    {Window, TitleBar, ColorProperty::FillColor, Role::ProgramBG},
    {Window, TitleBar, ColorProperty::BorderColor, Role::ButtonBorder},
    {Window, GenerateFace, ColorProperty::BackColor, Role::ProgramBG},
    {Window, GenerateFace, ColorProperty::BorderColor, Role::ButtonBorder},
    {Window, MinimiseFace, ColorProperty::BackColor, Role::ProgramBG},
    {Window, MinimiseFace, ColorProperty::BorderColor, Role::ButtonBorder},
    {Window, CloseFace, ColorProperty::BackColor, Role::ProgramBG},
    {Window, CloseFace, ColorProperty::BorderColor, Role::ButtonBorder},
    {Window, OptionsFace, ColorProperty::BackColor, Role::ProgramBG},
    {Window, OptionsFace, ColorProperty::BorderColor, Role::ButtonBorder},
    {Window, CopyFace, ColorProperty::BackColor, Role::ProgramBG},
    {Window, CopyFace, ColorProperty::BorderColor, Role::ButtonBorder},
    {Window, Slots[0], ColorProperty::BackColor, Role::ColorBoxBG},
    {Window, Slots[1], ColorProperty::BackColor, Role::ColorBoxBG},
    {Window, Slots[2], ColorProperty::BackColor, Role::ColorBoxBG},
    {Window, Slots[3], ColorProperty::BackColor, Role::ColorBoxBG},
    {Window, Slots[4], ColorProperty::BackColor, Role::ColorBoxBG},
    {Window, Slots[5], ColorProperty::BackColor, Role::ColorBoxBG},
    {Window, Slots[6], ColorProperty::BackColor, Role::ColorBoxBG},
    {Window, Slots[7], ColorProperty::BackColor, Role::ColorBoxBG},
    {Window, Slots[8], ColorProperty::BackColor, Role::ColorBoxBG},
    {Window, Slots[9], ColorProperty::BackColor, Role::ColorBoxBG},
    {Window, Slots[10], ColorProperty::BackColor, Role::ColorBoxBG},
};

} // namespace tintwell::MainWindowNames
