#include "picker.h"

#include "dialogs.h"
#include "form5.h"
#include "kit.h"

#include <QCoreApplication>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace tintwell {
namespace {

PickerResultValue &ResultStore()
{
    static PickerResultValue value;
    return value;
}

bool ResultIs(QStringView text)
{
    const auto *held = std::get_if<QString>(&ResultStore());
    return held && *held == text;
}

} // namespace

const PickerResultValue &PickerResult()
{
    return ResultStore();
}

void SetPickerResult(PickerResultValue value)
{
    ResultStore() = std::move(value);
}

Form5 *PickerWindow()
{
    static Form5 *const window = new Form5;
    return window;
}

Color PickColor()
{
    Form5 *window = PickerWindow();
    SetPickerResult(u"no"_s);
    window->ShowCollapsed();

    // Blocks until the next event rather than spinning. OK and Cancel run inside this loop and set
    // the answer; a pick started from inside it (another slot clicked) waits inside this one and
    // sees the same answer first. The program's end returns every wait at once.
    while (ResultIs(u"no") && !ProgramEnding())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    if (const auto *confirmed = std::get_if<Color>(&ResultStore()))
        return *confirmed;
    return RoleColor(Role::ColorBoxBG);
}

void PickIntoSlot(ColorBox *slot)
{
    // The slot may go away while the picker waits (the program ending).
    const QPointer<ColorBox> guarded(slot);
    std::optional<Color> picked;
    TrapAndSkip([&picked] { picked = PickColor(); });
    if (!picked || !guarded || ProgramEnding())
        return;

    if (std::holds_alternative<Color>(PickerResult())) {
        TrapAndSkip([&] { guarded->setColor(*picked); });
        TrapAndSkip([&] { guarded->setTag(u"t"_s); });
    } else if (ResultIs(u"yes") && guarded->tag() == u"a") {
        // Cancelled on an empty slot: it takes the empty look again and is still skipped by the run.
        // A slot that already holds a colour keeps it, and its tag.
        TrapAndSkip([&] { guarded->setColor(*picked); });
    }
}

} // namespace tintwell
