#pragma once

// Reading a run back from the clipboard into the main window, as plain values apart from the
// widgets: what the window's controls show, the controls a read sets, and the one read kept for
// its undo.

#include "contrast.h"
#include "fade.h"
#include "flatness.h"

#include <QString>

#include <array>
#include <optional>
#include <utility>

namespace tintwell {

// The main window's four style switches.
inline constexpr int SwitchCount = 4;

// What the title bar's notes say of the shown run: nothing when no run is shown.
struct ShownNotes
{
    ContrastReport contrast;
    Color background = MakeColor(255, 255, 255);
    std::optional<FlatStretch> flat;
};

// The options dialog's boxes as typed (the size box may hold what OK would keep as 4).
struct OptionsBoxes
{
    QString size;
    bool link = false;
    QString target;
};

// Everything a read from the clipboard changes in the window, and its undo puts back.
struct WindowControls
{
    QString input;
    std::array<std::pair<Color, bool>, SlotCount> colorSlots{}; // colour, chosen
    // In the window's order: wave, bold, underline, italic.
    std::array<bool, SwitchCount> switches{};
    LinkAndSize options;
    OptionsBoxes optionsBoxes;
    Mixing mixing = Mixing::Srgb;
    HuePath hue = HuePath::Shorter;
    // Each slot's position, in slot order as the colour slots (none: not placed).
    std::array<std::optional<double>, SlotCount> positions{};
    QString markup;
    // The run the markup box shows, for "复制为"; none before the first run and after a failed one.
    std::optional<FadeInputs> lastRun;
    ShownNotes notes;
};

// The controls that show the fade `found`, from what they held `before`: its text, its stops from
// slot 1 on (chosen, at their positions; the slots after them cleared to `emptySlot`, without one),
// its switches, options and mixing, and its hue path when the mixing has a hue (else the one before
// stays for the user's next mixing with a hue).
// The size is kept as the options dialog's OK keeps it, so a fade read without one is written with
// 4. The markup box, its run and the notes stay as they were, for the run that follows the read.
WindowControls ControlsAfterRead(const WindowControls &before, const FadeInputs &found, Color emptySlot);

// The one read that can be undone: what the controls held before it, until it is undone or a later
// read takes its place.
class ReadUndo
{
public:
    void keep(WindowControls before) { m_before = std::move(before); }
    bool canUndo() const { return m_before.has_value(); }
    // What the controls held before the read, once: nothing when there is no read to undo.
    std::optional<WindowControls> take() { return std::exchange(m_before, std::nullopt); }

private:
    std::optional<WindowControls> m_before;
};

} // namespace tintwell
