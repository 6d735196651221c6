#pragma once

// What a user reads in a window, for the language tests: texts still in Chinese, and texts that do
// not fit the fixed places the windows were drawn for.

#include <QStringList>
#include <QStringView>

class QMenu;
class QWidget;

namespace tintwell::test {

// True for Han characters and the full-width punctuation that goes with them.
bool HasChinese(QStringView text);

struct WindowTexts
{
    QStringList chinese; // "window/control: text" for every text with Chinese in it
    QStringList cut;     // "window/control: text (needs > has)" for every text that does not fit
    // "window/control: text | window/other: text" for every two shown labels whose texts (or
    // pictures) run into each other, such as a note laid over a title.
    QStringList overlapping;
};

// Every shown control's text (labels, buttons, check boxes, placeholders, every item of a choice
// box), and every control's accessible name, description and tool tip.
WindowTexts InspectWindowTexts(QWidget *window);

// Every item's text in `menu` and its submenus.
QStringList MenuItemTexts(QMenu *menu);

} // namespace tintwell::test
