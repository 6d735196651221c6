#pragma once

namespace tintwell {

// The toolkit's own words (a text box's context menu: 撤销, 复制, 全选 ...) in the interface's
// language, Simplified Chinese, where the system has Qt's translations (qt6-translations-l10n).
// False when it has none; the toolkit then speaks English, as before.
bool UseChineseToolkitWords();

} // namespace tintwell
