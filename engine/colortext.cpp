/*
 * Turns colour text into a Color and back, with red first in the text although Color keeps red in
 * its lowest byte. ReadColorText tries the accepted forms in a fixed order: hex digits, the
 * three-digit shorthand, rgb() with three channels, then a CSS name. A name is found by binary
 * search in a constant table, so the table's order and the comparison in CompareFolded have to
 * agree. Text that fits no form comes back as an empty optional, not as an exception raised here.
 * In the other direction, HexColorDigits and HexColor both build on WriteHexColorDigits, which
 * fills a buffer of the caller's. The only shared state is constant tables, and no call depends on
 * an earlier one.
 */
#include "colortext.h"

#include "words.h"

#include <algorithm>
#include <cstring>

namespace tintwell {

namespace {

// Takes a literal in the order CSS writes it, red in the high byte, and lets MakeColor place the
// channels. For darkorange, 0xFF8C00 splits into 255, 140 and 0 and is kept as 0x008CFF.
constexpr Color Rgb(quint32 rrggbb)
{
    return MakeColor(int(rrggbb >> 16), int((rrggbb >> 8) & 0xFF), int(rrggbb & 0xFF));
}

// The rows must stay in ascending code unit order and in lower case: CssColorByName searches by
// halves, and CompareFolded folds the word it is given but not the name. Some colours appear under
// two names, such as aqua and cyan or gray and grey, so a value does not lead back to a single
// name.
constexpr NamedColor CssNames[] = {{u"aliceblue", Rgb(0xF0F8FF)},
                                   {u"antiquewhite", Rgb(0xFAEBD7)},
                                   {u"aqua", Rgb(0x00FFFF)},
                                   {u"aquamarine", Rgb(0x7FFFD4)},
                                   {u"azure", Rgb(0xF0FFFF)},
                                   {u"beige", Rgb(0xF5F5DC)},
                                   {u"bisque", Rgb(0xFFE4C4)},
                                   {u"black", Rgb(0x000000)},
                                   {u"blanchedalmond", Rgb(0xFFEBCD)},
                                   {u"blue", Rgb(0x0000FF)},
                                   {u"blueviolet", Rgb(0x8A2BE2)},
                                   {u"brown", Rgb(0xA52A2A)},
                                   {u"burlywood", Rgb(0xDEB887)},
                                   {u"cadetblue", Rgb(0x5F9EA0)},
                                   {u"chartreuse", Rgb(0x7FFF00)},
                                   {u"chocolate", Rgb(0xD2691E)},
                                   {u"coral", Rgb(0xFF7F50)},
                                   {u"cornflowerblue", Rgb(0x6495ED)},
                                   {u"cornsilk", Rgb(0xFFF8DC)},
                                   {u"crimson", Rgb(0xDC143C)},
                                   {u"cyan", Rgb(0x00FFFF)},
                                   {u"darkblue", Rgb(0x00008B)},
                                   {u"darkcyan", Rgb(0x008B8B)},
                                   {u"darkgoldenrod", Rgb(0xB8860B)},
                                   {u"darkgray", Rgb(0xA9A9A9)},
                                   {u"darkgreen", Rgb(0x006400)},
                                   {u"darkgrey", Rgb(0xA9A9A9)},
                                   {u"darkkhaki", Rgb(0xBDB76B)},
                                   {u"darkmagenta", Rgb(0x8B008B)},
                                   {u"darkolivegreen", Rgb(0x556B2F)},
                                   {u"darkorange", Rgb(0xFF8C00)},
                                   {u"darkorchid", Rgb(0x9932CC)},
                                   {u"darkred", Rgb(0x8B0000)},
                                   {u"darksalmon", Rgb(0xE9967A)},
                                   {u"darkseagreen", Rgb(0x8FBC8F)},
                                   {u"darkslateblue", Rgb(0x483D8B)},
                                   {u"darkslategray", Rgb(0x2F4F4F)},
                                   {u"darkslategrey", Rgb(0x2F4F4F)},
                                   {u"darkturquoise", Rgb(0x00CED1)},
                                   {u"darkviolet", Rgb(0x9400D3)},
                                   {u"deeppink", Rgb(0xFF1493)},
                                   {u"deepskyblue", Rgb(0x00BFFF)},
                                   {u"dimgray", Rgb(0x696969)},
                                   {u"dimgrey", Rgb(0x696969)},
                                   {u"dodgerblue", Rgb(0x1E90FF)},
                                   {u"firebrick", Rgb(0xB22222)},
                                   {u"floralwhite", Rgb(0xFFFAF0)},
                                   {u"forestgreen", Rgb(0x228B22)},
                                   {u"fuchsia", Rgb(0xFF00FF)},
                                   {u"gainsboro", Rgb(0xDCDCDC)},
                                   {u"ghostwhite", Rgb(0xF8F8FF)},
                                   {u"gold", Rgb(0xFFD700)},
                                   {u"goldenrod", Rgb(0xDAA520)},
                                   {u"gray", Rgb(0x808080)},
                                   {u"green", Rgb(0x008000)},
                                   {u"greenyellow", Rgb(0xADFF2F)},
                                   {u"grey", Rgb(0x808080)},
                                   {u"honeydew", Rgb(0xF0FFF0)},
                                   {u"hotpink", Rgb(0xFF69B4)},
                                   {u"indianred", Rgb(0xCD5C5C)},
                                   {u"indigo", Rgb(0x4B0082)},
                                   {u"ivory", Rgb(0xFFFFF0)},
                                   {u"khaki", Rgb(0xF0E68C)},
                                   {u"lavender", Rgb(0xE6E6FA)},
                                   {u"lavenderblush", Rgb(0xFFF0F5)},
                                   {u"lawngreen", Rgb(0x7CFC00)},
                                   {u"lemonchiffon", Rgb(0xFFFACD)},
                                   {u"lightblue", Rgb(0xADD8E6)},
                                   {u"lightcoral", Rgb(0xF08080)},
                                   {u"lightcyan", Rgb(0xE0FFFF)},
                                   {u"lightgoldenrodyellow", Rgb(0xFAFAD2)},
                                   {u"lightgray", Rgb(0xD3D3D3)},
                                   {u"lightgreen", Rgb(0x90EE90)},
                                   {u"lightgrey", Rgb(0xD3D3D3)},
                                   {u"lightpink", Rgb(0xFFB6C1)},
                                   {u"lightsalmon", Rgb(0xFFA07A)},
                                   {u"lightseagreen", Rgb(0x20B2AA)},
                                   {u"lightskyblue", Rgb(0x87CEFA)},
                                   {u"lightslategray", Rgb(0x778899)},
                                   {u"lightslategrey", Rgb(0x778899)},
                                   {u"lightsteelblue", Rgb(0xB0C4DE)},
                                   {u"lightyellow", Rgb(0xFFFFE0)},
                                   {u"lime", Rgb(0x00FF00)},
                                   {u"limegreen", Rgb(0x32CD32)},
                                   {u"linen", Rgb(0xFAF0E6)},
                                   {u"magenta", Rgb(0xFF00FF)},
                                   {u"maroon", Rgb(0x800000)},
                                   {u"mediumaquamarine", Rgb(0x66CDAA)},
                                   {u"mediumblue", Rgb(0x0000CD)},
                                   {u"mediumorchid", Rgb(0xBA55D3)},
                                   {u"mediumpurple", Rgb(0x9370DB)},
                                   {u"mediumseagreen", Rgb(0x3CB371)},
                                   {u"mediumslateblue", Rgb(0x7B68EE)},
                                   {u"mediumspringgreen", Rgb(0x00FA9A)},
                                   {u"mediumturquoise", Rgb(0x48D1CC)},
                                   {u"mediumvioletred", Rgb(0xC71585)},
                                   {u"midnightblue", Rgb(0x191970)},
                                   {u"mintcream", Rgb(0xF5FFFA)},
                                   {u"mistyrose", Rgb(0xFFE4E1)},
                                   {u"moccasin", Rgb(0xFFE4B5)},
                                   {u"navajowhite", Rgb(0xFFDEAD)},
                                   {u"navy", Rgb(0x000080)},
                                   {u"oldlace", Rgb(0xFDF5E6)},
                                   {u"olive", Rgb(0x808000)},
                                   {u"olivedrab", Rgb(0x6B8E23)},
                                   {u"orange", Rgb(0xFFA500)},
                                   {u"orangered", Rgb(0xFF4500)},
                                   {u"orchid", Rgb(0xDA70D6)},
                                   {u"palegoldenrod", Rgb(0xEEE8AA)},
                                   {u"palegreen", Rgb(0x98FB98)},
                                   {u"paleturquoise", Rgb(0xAFEEEE)},
                                   {u"palevioletred", Rgb(0xDB7093)},
                                   {u"papayawhip", Rgb(0xFFEFD5)},
                                   {u"peachpuff", Rgb(0xFFDAB9)},
                                   {u"peru", Rgb(0xCD853F)},
                                   {u"pink", Rgb(0xFFC0CB)},
                                   {u"plum", Rgb(0xDDA0DD)},
                                   {u"powderblue", Rgb(0xB0E0E6)},
                                   {u"purple", Rgb(0x800080)},
                                   {u"rebeccapurple", Rgb(0x663399)},
                                   {u"red", Rgb(0xFF0000)},
                                   {u"rosybrown", Rgb(0xBC8F8F)},
                                   {u"royalblue", Rgb(0x4169E1)},
                                   {u"saddlebrown", Rgb(0x8B4513)},
                                   {u"salmon", Rgb(0xFA8072)},
                                   {u"sandybrown", Rgb(0xF4A460)},
                                   {u"seagreen", Rgb(0x2E8B57)},
                                   {u"seashell", Rgb(0xFFF5EE)},
                                   {u"sienna", Rgb(0xA0522D)},
                                   {u"silver", Rgb(0xC0C0C0)},
                                   {u"skyblue", Rgb(0x87CEEB)},
                                   {u"slateblue", Rgb(0x6A5ACD)},
                                   {u"slategray", Rgb(0x708090)},
                                   {u"slategrey", Rgb(0x708090)},
                                   {u"snow", Rgb(0xFFFAFA)},
                                   {u"springgreen", Rgb(0x00FF7F)},
                                   {u"steelblue", Rgb(0x4682B4)},
                                   {u"tan", Rgb(0xD2B48C)},
                                   {u"teal", Rgb(0x008080)},
                                   {u"thistle", Rgb(0xD8BFD8)},
                                   {u"tomato", Rgb(0xFF6347)},
                                   {u"turquoise", Rgb(0x40E0D0)},
                                   {u"violet", Rgb(0xEE82EE)},
                                   {u"wheat", Rgb(0xF5DEB3)},
                                   {u"white", Rgb(0xFFFFFF)},
                                   {u"whitesmoke", Rgb(0xF5F5F5)},
                                   {u"yellow", Rgb(0xFFFF00)},
                                   {u"yellowgreen", Rgb(0x9ACD32)}};
// Stops the build when a row is dropped or added; a row out of order or a wrong value passes
// unnoticed.
static_assert(std::size(CssNames) == 148);

// The longest name, "lightgoldenrodyellow": a longer word is no name, and is not compared.
constexpr qsizetype LongestName = 20;

// Compares a word with a lower-case name as if the word were lower case too.
int CompareFolded(QStringView word, const char16_t *name)
{
    // Declared outside the loop because the checks after it need to know where the shorter of the
    // two ended.
    qsizetype i = 0;
    for (; i < word.size() && name[i]; ++i) {
        char16_t u = word[i].unicode();
        // Folds ASCII letters alone, which is enough for these names; any other character stays as
        // it is and matches none of them.
        if (u >= u'A' && u <= u'Z')
            u = char16_t(u - u'A' + u'a');
        if (u != name[i])
            return u < name[i] ? -1 : 1;
    }
    // Everything so far was equal and the name has ended, so the longer word sorts after it:
    // "redd" against "red" gives 1.
    if (i < word.size())
        return 1;
    // The word has ended. If the name goes on, the word sorts before it, as "re" does before
    // "red"; otherwise the two are equal.
    return name[i] ? -1 : 0;
}

// Reads one channel of rgb(): one to three ASCII digits with a value up to 255, spaces around them
// allowed. "007" gives 7, while "256", "+5", "50%" and an empty field give nothing.
std::optional<int> Channel(QStringView number)
{
    // Trimmed before the length is checked, so that " 255 " is not refused for its spaces.
    number = number.trimmed();
    // Three digits at most keep the number at 999 or below, so toInt cannot overflow. The explicit
    // range also turns away signs and the digits of other scripts.
    if (number.isEmpty() || number.size() > 3 ||
        !std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const int value = number.toInt();
    if (value > 255)
        return std::nullopt;
    return value;
}

} // namespace

// A view of the table itself, which lives as long as the program, so the caller may keep the span.
std::span<const NamedColor> CssColorNames()
{
    return CssNames;
}

// Looks a name up without regard to ASCII case. Spaces are not trimmed, so " red" is no name.
std::optional<Color> CssColorByName(QStringView name)
{
    if (name.isEmpty() || name.size() > LongestName)
        return std::nullopt;
    // The search wants to know whether the table's name comes before the word, while CompareFolded
    // takes the word first; hence the test for a result above 0.
    const auto *found = std::lower_bound(
        std::begin(CssNames), std::end(CssNames), name,
        [](const NamedColor &named, QStringView word) { return CompareFolded(word, named.name) > 0; });
    // The search yields the first name that does not sort before the word, which need not be equal
    // to it: "pinkish" lands on "plum", and "zebra" runs past the end. The end has to be ruled out
    // before found is read.
    if (found == std::end(CssNames) || CompareFolded(name, found->name) != 0)
        return std::nullopt;
    return found->color;
}

// Reads any of the accepted notations, the hash being optional for the digits tried first and
// required for the three-digit shorthand. Returns nothing when no form fits, or when a channel of
// rgb() is bad.
std::optional<Color> ReadColorText(QStringView text)
{
    const bool hash = text.startsWith(u'#');
    const QStringView digits = text.sliced(hash ? 1 : 0);
    if (const std::optional<Color> six = ReadHexColorDigits(digits))
        return six;
    // The check for emptiness matters because all_of is true of an empty range, as after a lone
    // "#".
    const bool allHex = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return detail::HexDigitValue(c) >= 0;
    });
    // Each digit stands for itself doubled, and 16 * d + d is 17 * d: "#1af" gives 17, 170 and
    // 255. Without the hash, three such letters go on to be looked up as a name.
    if (allHex && hash && digits.size() == 3)
        return MakeColor(17 * detail::HexDigitValue(digits[0]), 17 * detail::HexDigitValue(digits[1]),
                         17 * detail::HexDigitValue(digits[2]));
    if (hash)
        return std::nullopt;
    // The length is tested first because first(4) needs at least four characters. The shortest
    // text to pass is "rgb()", whose inside is empty and fails on the comma count.
    if (text.size() > 4 && text.first(4).compare(u"rgb(", Qt::CaseInsensitive) == 0 && text.endsWith(u')')) {
        // Five characters go: the four of "rgb(" and the closing parenthesis. "rgb(1, 2, 3)" has
        // 12, which leaves the 7 of "1, 2, 3".
        const QStringView inside = text.sliced(4, text.size() - 5);
        // With exactly two commas both indexOf calls below must succeed, so the slices stay in
        // range; a fourth value is refused here.
        if (inside.count(u',') != 2)
            return std::nullopt;
        const qsizetype first = inside.indexOf(u','), second = inside.indexOf(u',', first + 1);
        const auto red = Channel(inside.first(first));
        // Leaves out both commas. In "1, 2, 3" they stand at 1 and 4, so this takes two characters
        // from position 2, " 2", and Channel trims the space.
        const auto green = Channel(inside.sliced(first + 1, second - first - 1));
        const auto blue = Channel(inside.sliced(second + 1));
        if (!red || !green || !blue)
            return std::nullopt;
        return MakeColor(*red, *green, *blue);
    }
    return CssColorByName(text);
}

// The narrower reader: the hash is required, and neither names, rgb() nor the shorthand branch of
// ReadColorText is tried.
std::optional<Color> ReadHexColor(QStringView text)
{
    if (!text.startsWith(u'#'))
        return std::nullopt;
    return ReadHexColorDigits(text.sliced(1));
}

// Fills out[0..5], red pair first, the reverse of ColorCode's blue-first order. The caller
// provides room for six units, and no terminator is written.
void WriteHexColorDigits(Color color, char16_t *out)
{
    // Each table entry supplies four bytes, the two UTF-16 units of a pair, and RedOf keeps the
    // index within 0..255. Copying bytes puts no alignment demand on out beyond that of char16_t,
    // which HexColor relies on when it passes text + 1.
    std::memcpy(out, &HexPairWords[std::size_t(RedOf(color))], 4);
    std::memcpy(out + 2, &HexPairWords[std::size_t(GreenOf(color))], 4);
    std::memcpy(out + 4, &HexPairWords[std::size_t(BlueOf(color))], 4);
}

QString HexColorDigits(Color color)
{
    char16_t digits[6];
    WriteHexColorDigits(color, digits);
    // The length is given because the buffer has no terminator; QString copies the units, so the
    // local array may go.
    return QString(reinterpret_cast<const QChar *>(digits), 6);
}

QString HexColor(Color color)
{
    // The hash takes the first place and the six digits overwrite the remaining zeros, so blue
    // comes out as "#0000FF".
    char16_t text[7] = {u'#'};
    WriteHexColorDigits(color, text + 1);
    return QString(reinterpret_cast<const QChar *>(text), 7);
}

} // namespace tintwell
