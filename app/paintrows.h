#pragma once

// The painting map, put together from every window's rows.

#include "paintmap.h"

#include <span>

namespace tintwell {

// The painting map: every window's rows, the main window first and then the dialogs in the order
// the program first touches them (the picker, the options dialog, the message box, the error box),
// so painting creates them in that order. The main window's title and the picker's swatches,
// spectrum and selection markers are not here: they keep colours of their own.
std::span<const PaintRule> PaintMap();

} // namespace tintwell
