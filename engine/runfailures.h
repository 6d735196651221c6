#pragma once

// The failures of a run, with words that say which limit was hit.

#include "failure.h"
#include "types.h"

#include <QtGlobal>

namespace tintwell {

// More characters than the ramps hold, or ramps that need more entries than they have.
Failure TooLong(qsizetype length);
// No text, or too few characters for the number of stops.
Failure TooShort(qsizetype length, int stops);
// More stops than a run takes.
Failure TooManyColors();
// What a length is counted in, after its number: "个字符", "个 UTF-16 单元", "个字节".
QString LengthUnitWords(LengthCount count);
// No characters per colour make the output fit `limit`; `shortest` is the least any of them takes.
Failure DoesNotFit(qsizetype limit, qsizetype shortest, LengthCount count);
// No colour reaches `minimum` against `background`: `highest` is the most any colour reaches there
// (black's or white's).
Failure ContrastUnreachable(Color background, double minimum, double highest);
// Markup read back in which no character has a colour (or, with `format` named, none in that
// format).
Failure NothingColored(const QString &format = {});

} // namespace tintwell
