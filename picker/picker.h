#pragma once

// What the main window uses of the picker: its window and the pick into a colour slot. The answer
// of a pick is kept with the program's state (State().session.picker).

#include "colorcode.h"
#include "colorpicker.h"

#include <QString>
#include <QStringView>

namespace tintwell {

class ColorBox;

// A colour slot's tag says whether the run uses it: "t" chosen, "a" empty (its colour is then the
// empty look, ColorBoxBG).
inline constexpr QStringView ChosenSlotTag = u"t";
inline constexpr QStringView EmptySlotTag = u"a";
bool SlotChosen(const ColorBox *slot);
void MarkSlotChosen(ColorBox *slot, bool chosen);

// The picker window, created hidden (and its load step run) on first use.
ColorPicker *PickerWindow();

// Shows the picker and waits, in a nested event loop that blocks on the next event, until OK or
// Cancel. Returns the confirmed colour, or ColorBoxBG after a cancel (the answer then "cancelled").
// A pick started during another waits inside it; one answer ends both, the inner first. When the
// program ends (ProgramEnding()) every wait returns at once with ColorBoxBG and the pick still
// under way.
Color PickColor();
// What a pick starts from when it is not for a slot: the colour the picker opens on and the title
// that says what is being chosen.
struct PickStart
{
    Color color = 0;
    QString title;
};
// The same wait, on the picker opened at `start`; afterwards the picker holds again what the last
// slot's pick left, so the next slot's pick starts there.
Color PickColor(const PickStart &start);

// The click on a colour slot of the main window: pick, and on a confirmed pick give the slot the
// colour and marks it chosen. A cancel gives an empty slot the colour ColorBoxBG and leaves a
// chosen slot its colour and tag. When the program ends during the pick the slot is left alone.
void PickIntoSlot(ColorBox *slot);

} // namespace tintwell
