#pragma once

#include "colorcode.h"

#include <QString>

#include <variant>

namespace tintwell {

class ColorBox;
class Form5;

// The picker's answer: empty before the first pick, "no" while a pick is under way, "yes" after a
// cancel, otherwise the confirmed colour. A Color never equals "yes" or "no".
using PickerResultValue = std::variant<std::monostate, QString, Color>;
const PickerResultValue &PickerResult();

// The picker window, created hidden (and its load step run) on first use.
Form5 *PickerWindow();

// Shows the picker and waits, in a nested event loop that blocks on the next event, until OK or
// Cancel. Returns the confirmed colour, or ColorBoxBG after a cancel (PickerResult then "yes").
// A pick started during another waits inside it; one answer ends both, the inner first. When the
// program ends (ProgramEnding()) every wait returns at once with ColorBoxBG and PickerResult "no".
Color PickColor();

// The click on a colour slot of the main window: pick, and on a confirmed pick give the slot the
// colour and the tag "t". A cancel gives an empty slot (tag "a") the colour ColorBoxBG and leaves a
// chosen slot its colour and tag. When the program ends during the pick the slot is left alone.
void PickIntoSlot(ColorBox *slot);

} // namespace tintwell
