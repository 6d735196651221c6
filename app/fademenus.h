#pragma once

// The two menus of the main window: the colour slots' (clear one colour, reverse the order of the
// chosen colours, the mixing and its hue path) and the markup box's, which copies the last run in any of the
// output formats. Neither changes anything for a user who never opens them.

#include "fade.h"
#include "settings.h"

#include <functional>
#include <optional>
#include <span>

namespace tintwell {

class ColorBox;
class MultiLineTextBox;

// The mixing every run uses from now on, kept in `settings` (when there are any and the store can be
// written).
void SetMixing(Mixing mixing, Settings *settings);
// The hue path a mixing with a hue follows from now on, kept in `settings` when it differs from the
// current one.
void SetHuePath(HuePath path, Settings *settings);

// Where the chosen slots of `row` (the window's eleven, in order) place their stops: one entry for
// each chosen slot, in slot order, none where the slot has no position.
StopPositions ChosenPositions(std::span<ColorBox *const> row);
// The same as a run takes them: empty when no chosen slot has a position.
StopPositions RunPositions(std::span<ColorBox *const> row);
// Gives the chosen slots of `row` the positions `positions`, in order (a chosen slot past their end
// has none); a position is held to 0..100, one that is not a number counts as none. The slots not
// chosen keep theirs.
void SetChosenPositions(std::span<ColorBox *const> row, const StopPositions &positions);
// "背景颜色…": the picker; a confirmed colour becomes the page the runs are read on and is kept.
// False after a cancel.
bool PickBackground(Settings *settings);
// "提高对比度" on or off, kept in `settings`.
void SetLiftContrast(bool on, Settings *settings);

// The format's name in the "复制为" menu.
QString DialectTitle(Dialect dialect);
// The menu item: the title and the length of that format's text, for fields with a length limit.
QString CopyAsItemText(Dialect dialect, qsizetype length);
// The item while a limit is kept: the title, and the fitted text's length against the limit, counted
// as the limit counts.
QString CopyAsFittedItemText(Dialect dialect, qsizetype length, const FitChoice &limit);
// The item, disabled, of a format that cannot fit the kept limit: the title and why.
QString CopyAsRefusedItemText(Dialect dialect, const QString &reason);

// What the colour slots' menu asks its window.
struct SlotMenuHooks
{
    // Where the choices are kept; null (or no settings) keeps them for this session only.
    std::function<Settings *()> settings;
    // The mixing, its hue path, the lift, or the chosen colours' order or places changed: what a run
    // gives changed.
    std::function<void()> runChanged;
    // The background changed (State().preferences.background).
    std::function<void()> backgroundChanged;
    // "停靠点位置…": open the window where the chosen colours' places are set.
    std::function<void()> openStopPositions;
};

// A right click on any of the slots opens their menu; it never opens the picker from the click.
// "混色方式" chooses State().preferences.mixing among five (unticking one goes back to the window's
// own sRGB ramps), with a mixing that has a hue "色相路径" chooses State().preferences.hue, and
// "提高对比度" switches liftContrast, each written to the store and followed by `runChanged`;
// "停靠点位置…" calls `openStopPositions`; "背景颜色…"
// picks the page colour with the picker, writes it and calls `backgroundChanged`.
void InstallSlotMenu(std::span<ColorBox *const> row, SlotMenuHooks hooks);

// What the markup box's menu asks its window.
struct MarkupMenuHooks
{
    // The run the box shows, for "复制为" and the fitting window; none before the first run and
    // after a failed one.
    std::function<std::optional<FadeInputs>()> lastRun;
    // "按长度上限复制…" with that run.
    std::function<void(const FadeInputs &)> openFit;
    // "实时预览", checked while it is on.
    std::function<void(bool on)> setLivePreview;
    // Where "复制为"'s switch for html that screen readers read as words is kept.
    std::function<Settings *()> settings;
    // "从剪贴板读取": the clipboard's coloured markup into the window's controls.
    std::function<void()> readClipboard;
    // "撤销读取", enabled while `canUndoRead` says there is a read to undo.
    std::function<void()> undoRead;
    std::function<bool()> canUndoRead;
};

// The markup box's own context menu, plus "复制为" with one item per format, each copying that
// format of the shown run (disabled while there is none); while the fitting window keeps a limit
// (State().preferences.fit), each copies its format fitted to that limit as the fitting window
// would, the template too when one is kept, and a format that cannot fit says why and is disabled;
// "按长度上限复制…"; and the "实时预览" switch.
void InstallMarkupMenu(MultiLineTextBox *box, MarkupMenuHooks hooks);

} // namespace tintwell
