#pragma once

#include <QString>

namespace tintwell {

// A failure that a handler traps: a number that tells its kind and words a user understands.
// The run, the store and the windows throw it; the window code shows it in the error or message box.
struct Failure
{
    int number = 0;
    QString description;
};

namespace FailureNumber {
inline constexpr int Overflow = 6;
inline constexpr int SubscriptOutOfRange = 9;
inline constexpr int DivisionByZero = 11;
inline constexpr int TypeMismatch = 13;
// Ours, for failures of the platform: files, the preview pane, the settings store.
inline constexpr int FileError = 75;
inline constexpr int PreviewError = 76;
// Ours, for a run that cannot fit the length limit it was given, even in one colour.
inline constexpr int DoesNotFit = 77;
// Ours, for a least contrast that no colour reaches against the background, not even black or white.
inline constexpr int ContrastUnreachable = 78;
// Ours, for markup read back in which no character carries a colour that can be read.
inline constexpr int NothingColoured = 79;
} // namespace FailureNumber

} // namespace tintwell
