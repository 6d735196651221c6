#pragma once

// What screen readers hear of the kit's controls: a keyboard button as a button, a frameless window
// as a window, dialog or alert named by its title label.

namespace tintwell {

// Hands Qt the kit's screen-reader interfaces; once per program, later calls do nothing.
void InstallAccessibleFactory();

} // namespace tintwell
