#pragma once

// Reading the font size the options dialog and the command line take as typed text.

#include <QString>
#include <QStringView>

#include <optional>

namespace tintwell {

// Whether a typed text counts as a number: optional blanks around an optional sign, digits with
// an optional decimal part (".5", "5." and "5.25" all count), and an optional exponent ("1e3").
// Empty and blank-only texts do not count.
bool IsNumericText(QStringView text);

// What the options dialog stores as the font size: the typed text unchanged (blanks and all)
// when it is numeric, otherwise "4".
QString FontSizeField(const QString &typed);

// The size 1..7 a browser gives <font size=S> for the stored size text S, or none: leading blanks
// skipped, an optional sign makes it relative to 3, then digits up to the first non-digit ("4" is
// 4, "+2" is 5, "-0" is 3, "1e3" is 1, ".5" is none), held to 1..7.
std::optional<int> BrowserFontSize(QStringView sizeText);

} // namespace tintwell
