#pragma once

// The four ways a handler deals with a failure.

#include "failure.h"

#include <functional>

namespace tintwell {

// Numbers of our own for failures that do not come as a Failure.
inline constexpr int OutOfMemoryFailureNumber = 7;
inline constexpr int InternalFailureNumber = 51;

// What the exception being handled means as a Failure: a Failure as it is, std::bad_alloc as
// failure 7 "内存不足", anything else as failure 51 with a description. Call only inside a catch.
Failure CurrentFailure();

// The four trap styles. Each runs `step` and deals with a Failure (or any other exception, taken
// as a failure of its own number) the way its name says; none lets anything propagate. Each
// returns true when `step` ran to its end.
bool TrapWithErrorBox(const std::function<void()> &step);   // stop, error box with the number
bool TrapWithMessageBox(const std::function<void()> &step); // stop, message box "错误发生" + description
bool TrapAndSkip(const std::function<void()> &step);        // skip the failing step, go on
bool TrapQuietly(const std::function<void()> &step);        // end quietly

} // namespace tintwell
