#include "picker.h"

#include "kit.h"

namespace tintwell {
const PickerResultValue &PickerResult()
{
    static PickerResultValue value;
    return value;
}
Form5 *PickerWindow() { return nullptr; }
Color PickColor() { return RoleColor(Role::ColorBoxBG); }
void PickIntoSlot(ColorBox *) {}
} // namespace tintwell
