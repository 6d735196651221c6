#pragma once

// Reading coloured markup back: the text, the colour of each of its characters, and how it was
// written, from this program's own formats exactly and from other tools' common forms as closely
// as they can be read.

#include "failure.h"
#include "types.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace tintwell {

struct DecodedMarkup
{
    QString text;        // the characters, every entity and escape undone
    QList<Color> colors; // one per character (grapheme cluster, as a run counts them)
    StyleSwitches switches;
    // The size as written (the <font> markup's exact text; html's keyword and bbcode's digit as
    // the size 1..7 that gives them; empty where none was written) and the link.
    LinkAndSize options;
    Dialect format = Dialect::Font; // the format recognised (never Template)
    // Written exactly as this program writes `format`: regenerating with the same colours gives
    // back the same bytes. False for another tool's form of it.
    bool ownForm = false;
    bool merged = false;     // a piece holds more than one character
    bool accessible = false; // html with the copy for screen readers
    QList<Color> stops;      // the gradient tag's stops, in order
    // Colour values given to characters that could not be read (a misspelt name, a style sheet's
    // `var(--x)`), each once, the first few: those characters take their neighbours' colours, so
    // the colours are not all known and a fit to them is never exact.
    QStringList unreadColors;
};

// Reads markup in the format detected, or in `forcedFormat` when given (Template is not read).
// Time and memory grow linearly with the markup. Throws Failure NothingColored when no coloured
// character is found, which includes markup that is not of the forced format.
DecodedMarkup DecodeMarkup(QStringView markup, std::optional<Dialect> forcedFormat = std::nullopt);

namespace detail {
// The tolerant reader of other tools' forms, which DecodeMarkup falls back on.
std::optional<DecodedMarkup> DecodeForeign(QStringView markup, std::optional<Dialect> forcedFormat);
// Minecraft's JSON text components, from a tool or from this program.
std::optional<DecodedMarkup> DecodeJsonComponents(QStringView markup);
// Splits `pieces` (where each coloured piece begins in `text`, with its colour; NoColor for text
// that has none) into the characters' colours. False when nothing is coloured. Characters before
// the first coloured piece take its colour, others without a colour the one before them.
inline constexpr Color NoColor = 0xFF000000u;
struct PieceStart
{
    qsizetype at;
    Color color;
};
bool ColorCharacters(DecodedMarkup &decoded, const std::vector<PieceStart> &pieces);
} // namespace detail

} // namespace tintwell
