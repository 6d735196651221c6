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

// The numbers a user sees in a failure's message; they never change.
namespace FailureNumber {
// A colour's channel outside 0 to 255.
inline constexpr int OutOfRange = 6;
// More than a run holds: too long a text, too many colours, too long a ramp.
inline constexpr int TooLong = 9;
// Too little for a run: no text, or too few characters for the colours.
inline constexpr int TooShort = 11;
// A colour code or value that is not a number.
inline constexpr int NotANumber = 13;
// Ours, for failures of the platform: files, the preview pane, the settings store.
inline constexpr int FileError = 75;
inline constexpr int PreviewError = 76;
// Ours, for a run that cannot fit the length limit it was given, even in one colour.
inline constexpr int DoesNotFit = 77;
// Ours, for a least contrast that no colour reaches against the background, not even black or white.
inline constexpr int ContrastUnreachable = 78;
// Ours, for markup read back in which no character carries a colour that can be read.
inline constexpr int NothingColored = 79;
} // namespace FailureNumber

} // namespace tintwell
