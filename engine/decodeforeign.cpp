// Reading other tools' coloured markup: html font and span tags, BBCode, MiniMessage tags,
// Minecraft's colour codes, ANSI colours and Minecraft's JSON text components. One pass over the
// markup with a stack of open colours; where a tag ends is looked up, never searched for again, so
// the time stays linear however the tags nest or are left open.

#include "decoder.h"

#include "colortext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <vector>

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

using detail::NoColor;
using detail::PieceStart;

struct Named
{
    const char16_t *name;
    Color color;
};

// Turns the usual red-first notation into the program's order, where red is the lowest byte:
// Rgb(0xFFAA00) is 0x00AAFF.
constexpr Color Rgb(quint32 rrggbb)
{
    return MakeColor(int(rrggbb >> 16), int((rrggbb >> 8) & 0xFF), int(rrggbb & 0xFF));
}

// Minecraft's sixteen colours, by code 0..f.
constexpr std::array<Color, 16> ClassicColors = {Rgb(0x000000), Rgb(0x0000AA), Rgb(0x00AA00), Rgb(0x00AAAA),
                                                 Rgb(0xAA0000), Rgb(0xAA00AA), Rgb(0xFFAA00), Rgb(0xAAAAAA),
                                                 Rgb(0x555555), Rgb(0x5555FF), Rgb(0x55FF55), Rgb(0x55FFFF),
                                                 Rgb(0xFF5555), Rgb(0xFF55FF), Rgb(0xFFFF55), Rgb(0xFFFFFF)};

// Minecraft's names of those colours, which MiniMessage and JSON components mean by these words
// rather than CSS's colours of the same names.
constexpr Named MinecraftNames[] = {
    {u"black", Rgb(0x000000)},     {u"dark_blue", Rgb(0x0000AA)},    {u"dark_green", Rgb(0x00AA00)},
    {u"dark_aqua", Rgb(0x00AAAA)}, {u"dark_red", Rgb(0xAA0000)},     {u"dark_purple", Rgb(0xAA00AA)},
    {u"gold", Rgb(0xFFAA00)},      {u"gray", Rgb(0xAAAAAA)},         {u"dark_gray", Rgb(0x555555)},
    {u"blue", Rgb(0x5555FF)},      {u"green", Rgb(0x55FF55)},        {u"aqua", Rgb(0x55FFFF)},
    {u"red", Rgb(0xFF5555)},       {u"light_purple", Rgb(0xFF55FF)}, {u"yellow", Rgb(0xFFFF55)},
    {u"white", Rgb(0xFFFFFF)},
};

// With `minecraft` the game's table is asked first, so "green" is 55FF55 and not CSS's 008000; a
// word missing there, such as "orange", still gets its CSS colour.
std::optional<Color> ByName(QStringView word, bool minecraft)
{
    if (minecraft)
        for (const Named &named : MinecraftNames)
            if (word.compare(QStringView(named.name), Qt::CaseInsensitive) == 0)
                return named.color;
    return CssColorByName(word);
}

// A colour value that could not be read (a misspelt name, a style sheet's `var(--x)`) stands for
// its characters' colour as this mark with the place of the value in the reader's list of them: the
// characters are read as uncoloured, taking their neighbours' colours, and the value is noted as one
// that lost them their own.
constexpr Color UnreadMark = 0xFE000000u;
// As many places as the mark's low 16 bits can number, so a place never reaches the top byte that
// IsUnread tests.
constexpr quint32 UnreadPlaces = 0x10000u;

// Looks at the top byte alone, whatever place the lower bits hold. MakeColor leaves that byte
// zero, so a real colour is not taken for a mark.
bool IsUnread(Color color)
{
    return (color & 0xFF000000u) == UnreadMark;
}

// CSS's words for no colour of an element's own (and JSON components' "reset"): its characters take
// the colour around them, as text outside any colour does.
bool SaysNoColor(QStringView word)
{
    word = word.trimmed();
    for (QStringView keyword : {u"inherit", u"currentcolor", u"unset", u"initial", u"revert", u"reset"})
        if (word.compare(keyword, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Notes a value that could not be read around characters: each once, the first few, each cut short
// where it is long.
void NoteUnread(QStringList &unread, QStringView word)
{
    constexpr qsizetype MostNoted = 8, LongestNoted = 40;
    // The limit is tested before the string is built, so markup full of unreadable values costs no
    // further allocations here.
    if (unread.size() >= MostNoted)
        return;
    QString noted =
        word.size() > LongestNoted ? word.first(LongestNoted).toString() + QChar(0x2026) : word.toString();
    // Compared after the cut: two long values that share their first 40 units are noted as one.
    if (!unread.contains(noted))
        unread.append(std::move(noted));
}

// xterm's 256 colours.
Color AnsiColor(int n)
{
    // `n` must be 0..255, since it is used as an index unchecked; the callers pass 0..15 or test
    // the range first.
    static constexpr std::array<Color, 16> basic = {
        Rgb(0x000000), Rgb(0x800000), Rgb(0x008000), Rgb(0x808000), Rgb(0x000080), Rgb(0x800080),
        Rgb(0x008080), Rgb(0xC0C0C0), Rgb(0x808080), Rgb(0xFF0000), Rgb(0x00FF00), Rgb(0xFFFF00),
        Rgb(0x0000FF), Rgb(0xFF00FF), Rgb(0x00FFFF), Rgb(0xFFFFFF)};
    if (n < 16)
        return basic[std::size_t(n)];
    // 16..231 is a 6 by 6 by 6 cube with red changing slowest. For 208, n becomes 192: 192 / 36 =
    // 5, 192 / 6 % 6 = 2 and 192 % 6 = 0, which gives (255, 135, 0).
    if (n < 232) {
        const int levels[6] = {0, 95, 135, 175, 215, 255};
        n -= 16;
        return MakeColor(levels[n / 36], levels[n / 6 % 6], levels[n % 6]);
    }
    // The last 24 are a grey ramp in steps of ten, from 8 at 232 to 238 at 255.
    const int grey = 8 + 10 * (n - 232);
    return MakeColor(grey, grey, grey);
}

// Names of the game come before the general reading, which knows CSS's names too and would
// otherwise answer for "red" or "gold" with CSS's colour.
std::optional<Color> ColorWord(QStringView word, bool minecraft)
{
    word = word.trimmed();
    if (minecraft)
        if (const std::optional<Color> named = ByName(word, true))
            return named;
    return ReadColorText(word);
}

// The value of a named attribute or style property inside a tag's text: `name` followed by
// `separator`, then a value quoted or ending at a blank, ';' or the end.
std::optional<QStringView> Attribute(QStringView tag, QStringView name, char16_t separator)
{
    // A place where the name is found but does not stand as a name of its own is skipped and the
    // search goes on, so a later match in the same tag still counts.
    for (qsizetype at = tag.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
         at = tag.indexOf(name, at + 1, Qt::CaseInsensitive)) {
        const QChar before = at > 0 ? tag[at - 1] : QChar(u' ');
        if (before.isLetterOrNumber() || before == u'-')
            continue; // background-color, data-color
        qsizetype i = at + name.size();
        while (i < tag.size() && tag[i] == u' ')
            ++i;
        // This also turns away longer names: in "colors=1" the unit after "color" is an 's', not
        // the separator.
        if (i >= tag.size() || tag[i] != separator)
            continue;
        ++i;
        while (i < tag.size() && tag[i] == u' ')
            ++i;
        if (i < tag.size() && (tag[i] == u'"' || tag[i] == u'\'')) {
            const QChar quote = tag[i];
            const qsizetype end = tag.indexOf(quote, i + 1);
            // Without a closing quote the value is the rest of the tag.
            return tag.sliced(i + 1, (end < 0 ? tag.size() : end) - i - 1);
        }
        // The difference matters for a value like rgb(1, 2, 3): in a style its blanks belong to
        // it, while in an unquoted attribute the first blank ends it, so that the next attribute
        // is not swallowed.
        qsizetype end = i;
        // A style property runs to its ';', an attribute to a blank.
        while (end < tag.size() && (separator == u':' || tag[end] != u' ') && tag[end] != u';' &&
               tag[end] != u'"' && tag[end] != u'\'')
            ++end;
        // May be an empty view, when nothing follows the separator; that is a value, unlike the
        // none returned when the name is not there.
        return tag.sliced(i, end - i);
    }
    return std::nullopt;
}

// Reads the markup once, handing each unit that may start a tag or a code to its handler. A
// handler returns the place after what it read, or -1 to leave the unit as text. Tags keep their
// colours on a stack and codes keep theirs in m_code; put() asks current() which one applies and
// adds to text, pieces and switches. The reader holds views into the markup, which must outlive
// it.
class ForeignReader
{
public:
    explicit ForeignReader(QStringView m) : m_m(m)
    {
        // Where the next '>' and ']' are, from each place: looked up, not searched for.
        m_nextAngle.resize(std::size_t(m.size() + 1));
        m_nextSquare.resize(std::size_t(m.size() + 1));
        qsizetype angle = -1, square = -1;
        // Filled from the back, so an entry holds the nearest bracket at or after its place, or -1
        // where none follows: for "<b>x" the '>' entries are 2, 2, 2, -1.
        for (qsizetype i = m.size(); i-- > 0;) {
            if (m[i] == u'>')
                angle = i;
            if (m[i] == u']')
                square = i;
            m_nextAngle[std::size_t(i)] = angle;
            m_nextSquare[std::size_t(i)] = square;
        }
    }

    void read()
    {
        const qsizetype size = m_m.size();
        for (qsizetype i = 0; i < size;) {
            const char16_t u = m_m[i].unicode();
            qsizetype next = -1;
            if (u == u'<')
                next = angleTag(i);
            else if (u == u'[')
                next = squareTag(i);
            else if (u == u'&')
                next = ampersand(i);
            else if (u == u'\u00A7')
                next = code(i, u'\u00A7', Dialect::Section);
            else if (u == u'\x1b')
                next = escape(i);
            // A unit no handler took is text. Going on by one unit, not past the whole would-be
            // tag, lets a tag that starts inside it still be found.
            if (next < 0) {
                put(m_m.sliced(i, 1));
                ++i;
            } else {
                i = next;
            }
        }
    }

    QString text;
    std::vector<PieceStart> pieces;
    StyleSwitches switches;
    LinkAndSize options{QString(), false, QString()};
    std::optional<Dialect> format;
    QStringList unread; // DecodedMarkup::unreadColors

private:
    // An open tag's colour wins over the one a code set. That is why code() empties the stack when
    // it sets a colour.
    Color current() const { return m_stack.empty() ? m_code : m_stack.back(); }
    // Appends text in the current colour. All text that reaches the result comes through here,
    // decoded entities included, so pieces and switches stay in step with it.
    void put(QStringView units)
    {
        Color color = current();
        if (IsUnread(color)) {
            const quint32 place = color & (UnreadPlaces - 1);
            // Text arrives mostly one unit at a time; remembering the last place noted avoids
            // building and comparing the same string again for each unit under one value.
            if (place != m_lastNoted) {
                NoteUnread(unread, m_unreadWords[place]);
                m_lastNoted = place;
            }
        }
        // Taken before the mark is replaced by NoColor, so characters whose colour value could not
        // be read still count for the style switches.
        const bool colored = color != NoColor;
        if (IsUnread(color))
            color = NoColor;
        // A piece holds its start and colour and runs to the start of the next, so one is added
        // only when the colour changes. It must be added before the text, while text.size() is
        // still the start.
        if (pieces.empty() || pieces.back().color != color)
            pieces.push_back({text.size(), color});
        text += units;
        // The switches are for the whole text and only ever turn on: one coloured bold character
        // is enough, and bold around uncoloured text sets nothing.
        if (colored) {
            switches.bold |= m_bold > 0;
            switches.italic |= m_italic > 0;
            switches.underline |= m_underline > 0;
        }
    }
    // The first dialect to give a colour names the format; later ones in mixed markup do not
    // change it.
    void seen(Dialect dialect)
    {
        if (!format)
            format = dialect;
    }
    void push(std::optional<Color> color, Dialect dialect)
    {
        if (color)
            seen(dialect);
        // A tag without a colour repeats the current one, so that its closing tag has an entry of
        // its own to remove and the colour around it survives. It does not settle the format,
        // since seen() is called only for a colour.
        m_stack.push_back(color.value_or(current()));
    }
    // A tag that gives `word` as its colour: the colour, or the mark of a value not read.
    void pushWord(QStringView word, bool minecraft, Dialect dialect)
    {
        if (const std::optional<Color> color = ColorWord(word, minecraft)) {
            push(color, dialect);
            return;
        }
        // Tested before the value is given up as unreadable, so "inherit" repeats the surrounding
        // colour and is not reported.
        if (SaysNoColor(word)) {
            push(std::nullopt, dialect);
            return;
        }
        seen(dialect);
        // Past the list's room the last place stands for every later value.
        if (m_unreadWords.size() < UnreadPlaces)
            m_unreadWords.push_back(word.trimmed());
        // The list holds at least one word by now, so the place is 0..0xFFFF: the first unread
        // value is 0xFE000000, the second 0xFE000001. It is noted for the user only if put() meets
        // characters under it.
        m_stack.push_back(UnreadMark | quint32(m_unreadWords.size() - 1));
    }
    void pop()
    {
        // A closing tag with nothing open is ignored.
        if (!m_stack.empty())
            m_stack.pop_back();
    }
    // A style's count: opened or closed.
    static void style(int &count, bool closing) { count = closing ? std::max(0, count - 1) : count + 1; }
    // Tells whether the name was a style's. Bold, italic and underline are counted, so after two
    // opening b tags and one closing one the text is still bold; sup and sub just turn the wave on
    // for the whole text.
    bool styleTag(QStringView name, bool closing)
    {
        const auto is = [&](std::initializer_list<QStringView> names) {
            for (QStringView n : names)
                if (name.compare(n, Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        };
        if (is({u"b", u"strong", u"bold"}))
            style(m_bold, closing);
        else if (is({u"i", u"em", u"italic"}))
            style(m_italic, closing);
        else if (is({u"u", u"underline", u"underlined", u"ins"}))
            style(m_underline, closing);
        else if (is({u"sup", u"sub"}))
            switches.wave = true;
        else
            return false;
        return true;
    }

    // Returns the place after the '>', or -1 when the '<' is text. The order of the tests matters:
    // the last one drops any tag with a word for a name, so each known tag has to be recognised
    // before it.
    qsizetype angleTag(qsizetype i)
    {
        const qsizetype end = m_nextAngle[std::size_t(i)];
        if (end < 0 || end == i + 1)
            return -1;
        const QStringView tag = m_m.sliced(i + 1, end - i - 1);
        const bool closing = tag.startsWith(u'/');
        const QStringView body = closing ? tag.sliced(1) : tag;
        // A name is short: a longer run of anything is text, read past one unit at a time, so a
        // '<' is never followed far (thousands of '<' before one '>' stay linear).
        constexpr qsizetype LongestName = 32;
        qsizetype nameEnd = 0;
        while (nameEnd < body.size() && nameEnd <= LongestName && body[nameEnd] != u' ' &&
               body[nameEnd] != u':' && body[nameEnd] != u'>')
            ++nameEnd;
        if (nameEnd > LongestName)
            return -1;
        const QStringView name = body.first(nameEnd);
        // A blank right after '<', as in "a < b > c", gives an empty name and stays text; the
        // empty closing tag goes on and closes the innermost colour.
        if (name.isEmpty() && !closing)
            return -1;
        if (closing) {
            // Styles are counted apart from the colour stack, so closing one must return before
            // the pop below.
            if (styleTag(name, true))
                return end + 1;
            // The opening link tags put nothing on the stack; a pop here would take away the
            // colour around the link.
            if (name.compare(u"a", Qt::CaseInsensitive) == 0 ||
                name.startsWith(u"click", Qt::CaseInsensitive))
                return end + 1;
            // </font>, </span>, </color>, </#RRGGBB>, </red>, </>
            pop();
            return end + 1;
        }
        if (name.compare(u"font", Qt::CaseInsensitive) == 0) {
            // A colour entry is pushed whether or not the tag names a colour, because its closing
            // tag pops one either way.
            const auto color = Attribute(body, u"color", u'=');
            if (color)
                pushWord(*color, false, Dialect::Font);
            else
                push(std::nullopt, Dialect::Font);
            // Kept as the text it was written as. It applies to the whole result, so the last size
            // read stands.
            if (const auto size = Attribute(body, u"size", u'='))
                options.fontSize = size->toString();
            return end + 1;
        }
        if (name.compare(u"span", Qt::CaseInsensitive) == 0) {
            // Two lookups, first the style attribute and then the colour property within its
            // value. For style="background-color:#000; color: rgb(1, 2, 3)" the first "color" is
            // refused for the '-' before it, and the second gives "rgb(1, 2, 3)".
            const auto style = Attribute(body, u"style", u'=');
            const auto color = style ? Attribute(*style, u"color", u':') : std::nullopt;
            if (color)
                pushWord(*color, false, Dialect::Html);
            else
                push(std::nullopt, Dialect::Html);
            return end + 1;
        }
        if (name.compare(u"a", Qt::CaseInsensitive) == 0) {
            if (const auto target = Attribute(body, u"href", u'=')) {
                options.link = true;
                options.target = target->toString();
            }
            return end + 1;
        }
        if (name.compare(u"click", Qt::CaseInsensitive) == 0 &&
            body.sliced(nameEnd).startsWith(u":open_url:")) {
            // Ten is the length of ":open_url:". The target is the rest of the tag, colons
            // included, since the name ended at the first colon. Click tags with another action
            // fall through and are dropped as unknown tags.
            QStringView target = body.sliced(nameEnd + 10);
            if (target.size() >= 2 && (target.front() == u'\'' || target.front() == u'"'))
                target = target.sliced(1, target.size() - 2);
            options.link = true;
            options.target = target.toString();
            return end + 1;
        }
        if (name.startsWith(u'#')) {
            const auto color = ColorWord(name, true);
            // An unreadable value after '#' leaves the tag in the text, unlike the named colour
            // tags, where it is noted as unread.
            if (!color)
                return -1;
            push(color, Dialect::MiniMessage);
            return end + 1;
        }
        if (name.compare(u"color", Qt::CaseInsensitive) == 0 ||
            name.compare(u"colour", Qt::CaseInsensitive) == 0 ||
            name.compare(u"c", Qt::CaseInsensitive) == 0) {
            // These names give a colour only as name, colon, value; without the colon the '<' is
            // text.
            if (nameEnd >= body.size() || body[nameEnd] != u':')
                return -1;
            pushWord(body.sliced(nameEnd + 1), true, Dialect::MiniMessage);
            return end + 1;
        }
        if (styleTag(name, false))
            return end + 1;
        // A colour name must be the whole tag. With anything after the name, it is passed over
        // below as an unknown tag and pushes nothing.
        if (const auto color = ByName(name, true); color && nameEnd == body.size()) {
            push(color, Dialect::MiniMessage);
            return end + 1;
        }
        // Any other tag is passed over; a '<' that starts no tag is text.
        return name.front().isLetter() || name.front() == u'!' ? end + 1 : -1;
    }

    qsizetype squareTag(qsizetype i)
    {
        const qsizetype end = m_nextSquare[std::size_t(i)];
        // At most 63 units may stand between the brackets, and an empty pair is text. Square
        // brackets are common in ordinary writing, so here an unknown tag such as "[1]" is kept,
        // where an unknown angle tag is dropped.
        if (end < 0 || end == i + 1 || end - i > 64)
            return -1;
        const QStringView tag = m_m.sliced(i + 1, end - i - 1);
        const bool closing = tag.startsWith(u'/');
        const QStringView body = closing ? tag.sliced(1) : tag;
        const qsizetype equals = body.indexOf(u'=');
        const QStringView name = equals < 0 ? body : body.first(equals);
        const bool colorTag = name.compare(u"color", Qt::CaseInsensitive) == 0 ||
                              name.compare(u"colour", Qt::CaseInsensitive) == 0;
        if (closing) {
            if (colorTag) {
                pop();
                return end + 1;
            }
            // Their opening tags set an option and push no colour, so there is nothing to pop.
            if (name.compare(u"url", Qt::CaseInsensitive) == 0 ||
                name.compare(u"size", Qt::CaseInsensitive) == 0)
                return end + 1;
            return styleTag(name, true) ? end + 1 : -1;
        }
        if (colorTag && equals >= 0) {
            QStringView value = body.sliced(equals + 1);
            // The first and last units go together, so "#FF0000" in quotes is read like the bare
            // value.
            if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\''))
                value = value.sliced(1, value.size() - 2);
            pushWord(value, false, Dialect::BbCode);
            return end + 1;
        }
        if (name.compare(u"url", Qt::CaseInsensitive) == 0 && equals >= 0) {
            options.link = true;
            options.target = body.sliced(equals + 1).toString();
            return end + 1;
        }
        if (name.compare(u"size", Qt::CaseInsensitive) == 0 && equals >= 0) {
            options.fontSize = body.sliced(equals + 1).toString();
            return end + 1;
        }
        // A style tag takes no value: with an '=' in it the bracket is text.
        return equals < 0 && styleTag(name, false) ? end + 1 : -1;
    }

    // Entities, then '&' codes.
    qsizetype ampersand(qsizetype i)
    {
        // Twelve units bound the search for the ';', so a text of many ampersands is still read in
        // linear time.
        const QStringView rest = m_m.sliced(i, std::min<qsizetype>(12, m_m.size() - i));
        const qsizetype semicolon = rest.indexOf(u';');
        if (semicolon > 1) {
            const QStringView name = rest.sliced(1, semicolon - 1);
            static constexpr std::pair<const char16_t *, char16_t> entities[] = {
                {u"amp", u'&'},  {u"lt", u'<'},    {u"gt", u'>'},
                {u"quot", u'"'}, {u"apos", u'\''}, {u"nbsp", u'\u00A0'}};
            for (auto [entity, unit] : entities) {
                // Entity names are matched in their exact case. The unit goes straight to put()
                // and is not read again, so an escaped '<' becomes a character of the text and
                // cannot open a tag.
                if (name == QStringView(entity)) {
                    const QChar c(unit);
                    put(QStringView(&c, 1));
                    return i + semicolon + 1;
                }
            }
            if (name.startsWith(u'#')) {
                bool ok = false;
                const uint value = name.startsWith(u"#x", Qt::CaseInsensitive)
                                       ? name.sliced(2).toUInt(&ok, 16)
                                       : name.sliced(1).toUInt(&ok, 10);
                // Zero, surrogates and values past the last code point are no characters; such a
                // reference is tried as a colour code next and may end up as text.
                if (ok && value > 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF)) {
                    const char32_t code = value;
                    put(QString::fromUcs4(&code, 1));
                    return i + semicolon + 1;
                }
            }
        }
        // Comes after the entities, since both start alike: "&#123456;" is the character with that
        // number, while "&#123456" without the semicolon is the colour 123456, red first.
        if (rest.size() >= 8 && rest[1] == u'#') {
            if (const std::optional<Color> color = ReadHexColorDigits(rest.sliced(2, 6))) {
                seen(Dialect::Legacy);
                m_code = *color;
                return i + 8;
            }
        }
        return code(i, u'&', Dialect::Ampersand);
    }

    // §x§R§R§G§G§B§B, the sixteen colours, the styles and the reset, with `mark`.
    qsizetype code(qsizetype i, char16_t mark, Dialect dialect)
    {
        if (i + 1 >= m_m.size())
            return -1;
        // Codes count in either case. A mark before any other letter is text, so "AT&T" comes
        // through whole.
        const char16_t letter = m_m[i + 1].toLower().unicode();
        // Fourteen units in all: the mark, the x, and six digits each with a mark of its own. If
        // they do not fit the pattern, x is neither a digit nor a style below and the mark stays
        // text.
        if (letter == u'x' && i + 14 <= m_m.size()) {
            if (const std::optional<Color> color = ReadMarkedHexColorDigits(m_m.sliced(i + 2, 12), mark)) {
                seen(dialect);
                m_code = *color;
                // Lets the code show even inside an open tag. The closing tags that follow find
                // the stack empty, and pop() ignores them.
                m_stack.clear();
                return i + 14;
            }
        }
        // Digits go first and take a to f as colours 10 to 15; the letters of the styles all lie
        // outside that range.
        const int digit = detail::HexDigitValue(QChar(letter));
        if (digit >= 0) {
            seen(dialect);
            m_code = ClassicColors[std::size_t(digit)];
            m_stack.clear();
            return i + 2;
        }
        switch (letter) {
        case u'l':
            // Set, not counted: repeating the code changes nothing, and one reset ends it.
            m_bold = 1;
            return i + 2;
        case u'o':
            m_italic = 1;
            return i + 2;
        case u'n':
            m_underline = 1;
            return i + 2;
        // Read past without effect, so the code does not appear in the text.
        case u'k':
        case u'm':
            return i + 2;
        case u'r':
            m_code = NoColor;
            m_bold = m_italic = m_underline = 0;
            return i + 2;
        default:
            return -1;
        }
    }

    // ESC [ ... m (colours and styles), ESC ] 8 ;; target ST (a link); other sequences dropped.
    qsizetype escape(qsizetype i)
    {
        const qsizetype size = m_m.size();
        // An ESC is dropped in every case, here a last one alone. This handler never returns -1,
        // so no escape character gets into the text through it.
        if (i + 1 >= size)
            return i + 1;
        if (m_m[i + 1] == u']') {
            qsizetype j = i + 2;
            while (j < size && m_m[j] != u'\x07' && m_m[j] != u'\x1b')
                ++j;
            const QStringView body = m_m.sliced(i + 2, j - i - 2);
            if (body.startsWith(u"8;") && body.size() > 2) {
                // Searched from 2, past the "8;", for the semicolon that ends the parameters: in
                // "8;id=1;target" it is at 6, in "8;;target" at 2.
                const qsizetype semicolon = body.indexOf(u';', 2);
                const QStringView target = semicolon < 0 ? QStringView() : body.sliced(semicolon + 1);
                // The form with an empty target closes a link; the target already found is kept.
                if (!target.isEmpty()) {
                    options.link = true;
                    options.target = target.toString();
                }
            }
            if (j < size && m_m[j] == u'\x1b')
                ++j; // the ESC of ESC '\'
            // Steps over the BEL, or over the '\' after the ESC. An unfinished sequence ends with
            // j at the size, and the minimum keeps the result inside the markup.
            return std::min(j + 1, size);
        }
        if (m_m[i + 1] != u'[')
            return i + 2;
        qsizetype j = i + 2;
        while (j < size && ((m_m[j] >= u'0' && m_m[j] <= u'9') || m_m[j] == u';'))
            ++j;
        // The sequence was cut off before its final letter; what is left is only its parameters,
        // so none of it is text.
        if (j >= size)
            return size;
        if (m_m[j] == u'm')
            graphics(m_m.sliced(i + 2, j - i - 2));
        // Whichever unit ended the parameters goes with the sequence, so ESC [ 2 K vanishes
        // without a trace.
        return j + 1;
    }
    void graphics(QStringView parameters)
    {
        std::vector<int> values;
        for (QStringView part : parameters.split(u';')) {
            bool ok = false;
            // An empty parameter is 0, so ESC [ m resets just as ESC [ 0 m does. Four digits at
            // most are converted, which keeps a long run of digits from overflowing.
            const int value = part.isEmpty() ? 0 : part.left(4).toInt(&ok);
            values.push_back(part.isEmpty() || ok ? value : -1);
        }
        for (std::size_t k = 0; k < values.size(); ++k) {
            const int v = values[k];
            if (v == 0) {
                m_code = NoColor;
                m_bold = m_italic = m_underline = 0;
            } else if (v == 1) {
                m_bold = 1;
            } else if (v == 3) {
                m_italic = 1;
            } else if (v == 4) {
                m_underline = 1;
            } else if (v == 39) {
                m_code = NoColor;
            } else if (v >= 30 && v <= 37) {
                seen(Dialect::Ansi);
                m_code = AnsiColor(v - 30);
            } else if (v >= 90 && v <= 97) {
                seen(Dialect::Ansi);
                // The bright colours are entries 8 to 15 of the same table: 91 gives 9, FF0000.
                m_code = AnsiColor(v - 90 + 8);
            } else if (v == 38 && k + 2 < values.size() && values[k + 1] == 5) {
                // AnsiColor relies on this range check.
                if (values[k + 2] >= 0 && values[k + 2] <= 255) {
                    seen(Dialect::Ansi);
                    m_code = AnsiColor(values[k + 2]);
                }
                // Skipped even when the number was out of range, so that the colour's own
                // parameters are not taken for codes: in 38;5;1 the 1 is a colour, not bold. The
                // loop's own step passes the 38.
                k += 2;
            } else if (v == 38 && k + 4 < values.size() && values[k + 1] == 2) {
                const int r = values[k + 2], g = values[k + 3], b = values[k + 4];
                if (r >= 0 && r <= 255 && g >= 0 && g <= 255 && b >= 0 && b <= 255) {
                    seen(Dialect::Ansi);
                    m_code = MakeColor(r, g, b);
                }
                k += 4;
            }
        }
    }

    QStringView m_m;
    std::vector<qsizetype> m_nextAngle, m_nextSquare;
    std::vector<Color> m_stack;
    // Values not read, in the order they were pushed; a mark's low 16 bits are an index into this
    // list. Entries are not removed when their tag closes, so the indexes stay valid.
    std::vector<QStringView> m_unreadWords;
    // Starts at a number no place can have, so the first unread value is noted.
    quint32 m_lastNoted = UnreadPlaces;
    // The colour set by codes and escapes, in force while no tag's colour is open.
    Color m_code = NoColor;
    int m_bold = 0, m_italic = 0, m_underline = 0;
};

// One component and its children, which inherit its colour and styles.
struct JsonStyle
{
    Color color = NoColor;
    QString unread; // the colour value not read, where `colour` is UnreadMark
    bool bold = false, italic = false, underlined = false;
};

// Goes through the tree depth first, adding each text in reading order. The style comes by value:
// what a component changes reaches its own children and neither its siblings nor its parent.
void WalkComponent(const QJsonValue &value, JsonStyle style, DecodedMarkup &d,
                   std::vector<PieceStart> &pieces, bool &anyStyle)
{
    const auto addText = [&](const QString &text) {
        if (IsUnread(style.color))
            NoteUnread(d.unreadColors, style.unread);
        // Every text starts a piece, even in the colour of the one before. The start is the length
        // of the text so far, so it is recorded before appending.
        pieces.push_back({d.text.size(), IsUnread(style.color) ? NoColor : style.color});
        d.text += text;
    };
    if (value.isString()) {
        addText(value.toString());
        return;
    }
    if (value.isArray()) {
        for (const QJsonValue &child : value.toArray())
            WalkComponent(child, style, d, pieces, anyStyle);
        return;
    }
    // Numbers, booleans and null add nothing.
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    // A colour that is absent or not a string leaves the inherited one, with its unread word if it
    // has one.
    if (const QJsonValue color = object.value(u"color"_s); color.isString()) {
        if (const auto parsed = ColorWord(color.toString(), true)) {
            style.color = *parsed;
        } else if (SaysNoColor(color.toString())) {
            style.color = NoColor;
        } else {
            style.color = UnreadMark;
            style.unread = color.toString().trimmed();
        }
    }
    for (auto [key, flag] : {std::pair{u"bold", &style.bold}, std::pair{u"italic", &style.italic},
                             std::pair{u"underlined", &style.underlined}})
        if (const QJsonValue on = object.value(QString::fromUtf16(key)); on.isBool())
            *flag = on.toBool();
    if (const QJsonValue click = object.value(u"clickEvent"_s); click.isObject()) {
        const QJsonObject event = click.toObject();
        if (event.value(u"action"_s).toString() == u"open_url"_s) {
            d.options.link = true;
            d.options.target = event.value(u"value"_s).toString();
        }
    }
    // A component often has an empty text and serves only to hold children. It is skipped, so it
    // adds no piece and cannot settle the styles below.
    if (const QJsonValue text = object.value(u"text"_s); text.isString() && !text.toString().isEmpty()) {
        addText(text.toString());
        // The first coloured text alone decides the switches for the whole result; later
        // components do not add to them, unlike the tags and codes of ForeignReader.
        if (style.color != NoColor && !anyStyle) {
            anyStyle = true;
            d.switches.bold = style.bold;
            d.switches.italic = style.italic;
            d.switches.underline = style.underlined;
        }
    }
    // After the component's own text, which stands before its children's.
    if (const QJsonValue extra = object.value(u"extra"_s); extra.isArray())
        WalkComponent(extra, style, d, pieces, anyStyle);
}

} // namespace

namespace detail {

std::optional<DecodedMarkup> DecodeJsonComponents(QStringView markup)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(markup.toUtf8(), &error);
    // Anything that does not parse in full as one array or object is no component, and the caller
    // gets none.
    if (error.error != QJsonParseError::NoError || (!document.isArray() && !document.isObject()))
        return std::nullopt;
    DecodedMarkup d;
    d.options = {QString(), false, QString()};
    d.format = Dialect::Json;
    std::vector<PieceStart> pieces;
    bool anyStyle = false;
    WalkComponent(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()), {}, d,
                  pieces, anyStyle);
    if (!ColorCharacters(d, pieces))
        return std::nullopt;
    return d;
}

std::optional<DecodedMarkup> DecodeForeign(QStringView markup, std::optional<Dialect> forcedFormat)
{
    // JSON has a reader of its own. Any other forced format does not narrow what ForeignReader
    // accepts; it only decides the format reported below.
    if (forcedFormat == Dialect::Json)
        return DecodeJsonComponents(markup);
    ForeignReader reader(markup);
    reader.read();
    DecodedMarkup d;
    // The text goes in before ColorCharacters is called, because the starts in reader.pieces are
    // places in it.
    d.text = std::move(reader.text);
    d.switches = reader.switches;
    d.options = reader.options;
    // The forced format first, then the first one that gave a colour, and Font when the markup
    // held neither.
    d.format = forcedFormat.value_or(reader.format.value_or(Dialect::Font));
    d.unreadColors = std::move(reader.unread);
    if (!ColorCharacters(d, reader.pieces))
        return std::nullopt;
    return d;
}

} // namespace detail

} // namespace tintwell
