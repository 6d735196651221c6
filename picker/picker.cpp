#include "picker.h"

#include "colorbox.h"
#include "program.h"
#include "state.h"
#include "traps.h"

#include <QCoreApplication>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace tintwell {

ColorPicker *PickerWindow()
{
    static ColorPicker *const window = new ColorPicker;
    return window;
}

namespace {

// The wait of every pick, once the window shows. Blocks until the next event rather than spinning.
// OK and Cancel run inside this loop and set the answer; a pick started from inside it (another
// slot clicked) waits inside this one and sees the same answer first. The program's end returns
// every wait at once.
Color AwaitAnswer()
{
    PickerAnswer &answer = State().session.picker;
    while (answer.pickUnderWay() && !ProgramEnding())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return answer.confirmed().value_or(RoleColor(Role::ColorBoxBG));
}

} // namespace

Color PickColor()
{
    ColorPicker *window = PickerWindow();
    State().session.picker.startPick();
    window->ShowCollapsed();
    return AwaitAnswer();
}

Color PickColor(const PickStart &start)
{
    ColorPicker *window = PickerWindow();
    const ColorPicker::Left slotsLeft = window->left();
    State().session.picker.startPick();
    window->ShowCollapsed(start.color, start.title);
    const Color answer = AwaitAnswer();
    if (!ProgramEnding())
        window->restore(slotsLeft);
    return answer;
}

void PickIntoSlot(ColorBox *slot)
{
    // The slot may go away while the picker waits (the program ending).
    const QPointer<ColorBox> guarded(slot);
    std::optional<Color> picked;
    TrapAndSkip([&picked] { picked = PickColor(); });
    if (!picked || !guarded || ProgramEnding())
        return;

    const PickerAnswer &answer = State().session.picker;
    if (answer.confirmed()) {
        TrapAndSkip([&] { guarded->setColor(*picked); });
        TrapAndSkip([&] { MarkSlotChosen(guarded, true); });
    } else if (answer.cancelled() && !SlotChosen(guarded)) {
        // Cancelled on an empty slot: it takes the empty look again and is still skipped by the run.
        // A slot that already holds a colour keeps it, and its tag.
        TrapAndSkip([&] { guarded->setColor(*picked); });
    }
}

bool SlotChosen(const ColorBox *slot)
{
    return slot->tag() != EmptySlotTag;
}

void MarkSlotChosen(ColorBox *slot, bool chosen)
{
    slot->setTag((chosen ? ChosenSlotTag : EmptySlotTag).toString());
}

} // namespace tintwell
