#pragma once

// The user's own piece: a text with placeholders that is written once for each coloured piece,
// between a prefix and a suffix written once around the whole.

#include <QList>
#include <QString>
#include <QStringView>

#include <variant>

namespace tintwell {

struct PieceTemplate
{
    // What a part of the piece stands for.
    enum class Kind {
        Literal,  // `literal` as it stands
        Text,     // {char}: the piece's character(s), unescaped
        Hex,      // {hex}: rrggbb in lower case
        HexUpper, // {HEX}: RRGGBB
        Red,      // {r}: 0..255 in decimal
        Green,    // {g}
        Blue,     // {b}
        Irc,      // {irc}: the nearest of IRC's sixteen colours, two digits "00".."15"
    };
    struct Part
    {
        Kind kind = Kind::Literal;
        QString literal;
        bool operator==(const Part &) const = default;
    };

    QList<Part> parts;
    QString prefix;
    QString suffix;

    bool isEmpty() const { return parts.isEmpty(); }
    bool operator==(const PieceTemplate &) const = default;
};

// Why a template was refused, in words for the command line and the window.
struct TemplateError
{
    QString reason;
};

// Reads a piece with its prefix and suffix. A placeholder is a name of letters in braces; a brace
// that does not open one ("{" before anything but letters and "}") is text. In all three texts a
// backslash starts an escape: \\ \{ \} \n \t \e (escape) and \xHH (a code from 00 to FF), so
// that a template typed into a box can hold IRC's control codes and "{char}" as text. An unknown placeholder
// or escape, or a piece without {char}, is refused with its reason.
std::variant<PieceTemplate, TemplateError> ParseTemplate(QStringView piece, QStringView prefix = {},
                                                         QStringView suffix = {});

// The IRC colour number ("00".."15") nearest to a colour, as {irc} writes it.
int NearestIrcColor(int red, int green, int blue);

} // namespace tintwell
