#pragma once

#include <QString>

namespace tintwell {

// Ends this start when another instance of the program runs; otherwise tells the launch notifier
// that the program started. Fails silently in every way.
void CheckInstanceAndNotify(const QString &productTag);

// Takes the instance lock "tintwell.lock" in the user's runtime folder for the rest of the run.
// False only when another running instance holds it; a lock left by a crashed instance is taken
// over, and a folder where no lock can be made counts as no other instance.
bool TakeInstanceLock();

// Opt-in timing for the benchmarks: when TINTWELL_BENCH_TRACE names a file, appends the line
// "<event> <monotonic nanoseconds>" (CLOCK_MONOTONIC on Linux) to it; otherwise does nothing.
void TraceEvent(const char *event);

} // namespace tintwell
