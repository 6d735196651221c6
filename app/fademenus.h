#pragma once

// The two menus of the main window: the colour slots' (clear one colour, reverse the order of the
// chosen colours, smooth mixing) and the markup box's, which copies the last run in any of the
// output formats. Neither changes anything for a user who never opens them.

#include "fade.h"

#include <functional>
#include <optional>
#include <span>

namespace tintwell {

class ColorBox;
class MultiLineTextBox;
class SettingsStore;

// The format's name in the "复制为" menu.
QString DialectTitle(Dialect dialect);
// The menu item: the title and the length of that format's text, for fields with a length limit.
QString CopyAsItemText(Dialect dialect, qsizetype length);

// A right click on any of the slots opens their menu; it never opens the picker. "平滑混色 (OKLab)"
// switches State().preferences.mixing and writes the choice to the store `store()` gives (none: not kept).
void InstallSlotMenu(std::span<ColorBox *const> row, std::function<SettingsStore *()> store);

// The markup box's own context menu, plus "复制为" with one item per format, each copying that
// format of the run `lastRun()` gives (disabled while it gives none) and marked when it is longer
// than the limit the fitting window keeps; then "按长度上限复制…", which calls `openFit` with the run.
void InstallCopyAsMenu(MultiLineTextBox *box, std::function<std::optional<FadeInputs>()> lastRun,
                       std::function<void(const FadeInputs &)> openFit = {});

} // namespace tintwell
