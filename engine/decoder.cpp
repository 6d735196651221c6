// Reading this program's own formats back. Each reader follows the writer's layout (wrappers, then
// the pieces, then the closing wrappers); whatever it reads is written again with the same colours
// and compared with the markup, so `ownForm` is only claimed where nothing at all was lost.

#include "decoder.h"

#include "characters.h"
#include "colortext.h"
#include "dialects.h"
#include "ramps.h"
#include "runfailures.h"
#include "segment.h"
#include "words.h"

#include <algorithm>
#include <array>
#include <vector>

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

using detail::PieceStart;

struct Reader
{
    QStringView s;
    qsizetype pos = 0;

    // Compared here rather than by QStringView::startsWith, whose call costs more than the few units
    // a literal has.
    bool at(QStringView literal) const
    {
        if (s.size() - pos < literal.size())
            return false;
        const QChar *here = s.data() + pos;
        for (qsizetype i = 0; i < literal.size(); ++i)
            if (here[i] != literal[i])
                return false;
        return true;
    }
    bool eat(QStringView literal)
    {
        if (!at(literal))
            return false;
        pos += literal.size();
        return true;
    }
    // A literal's length is its array's: QStringView would count its units on every call.
    template <std::size_t N> bool at(const char16_t (&literal)[N]) const
    {
        return at(QStringView(literal, N - 1));
    }
    template <std::size_t N> bool eat(const char16_t (&literal)[N])
    {
        return eat(QStringView(literal, N - 1));
    }
    // RRGGBB, digits of any case. Inline: a reader calls it for every piece, and an optional
    // colour returned from a call goes through memory the processor cannot forward.
    Q_ALWAYS_INLINE std::optional<Color> hex6()
    {
        const std::optional<Color> color = ReadHexColorDigits(s.mid(pos, 6));
        if (color)
            pos += 6;
        return color;
    }
    // A decimal 0..255 with at most three digits.
    std::optional<int> decimal()
    {
        int value = 0, digits = 0;
        while (pos < s.size() && digits < 3 && s[pos] >= u'0' && s[pos] <= u'9') {
            value = value * 10 + (s[pos].unicode() - u'0');
            ++pos;
            ++digits;
        }
        if (digits == 0 || value > 255)
            return std::nullopt;
        return value;
    }
};

// Where `literal` next starts in `s` from `from` on, or -1, compared in place unit by unit. Qt's
// searches set themselves up on every call, and a reader calls this once a piece, for a literal a
// few units on.
qsizetype IndexOf(QStringView s, QStringView literal, qsizetype from)
{
    const QChar first = literal.front();
    const QChar *const units = s.data();
    for (qsizetype at = from; at < s.size(); ++at)
        if (units[at] == first && Reader{s, at}.at(literal))
            return at;
    return -1;
}

// What a reader found, before the characters are counted.
struct Parsed
{
    QString text; // once TakeTexts has run
    std::vector<PieceStart> pieces;
    StyleSwitches switches;
    LinkAndSize options{QString(), false, QString()};
    bool accessible = false;
    QList<Color> stops;
    // Texts of pieces added by AddPiece, still in the markup, that follow `text`: copied into it at
    // once by TakeTexts rather than appended a piece at a time.
    std::vector<QStringView> texts;
    qsizetype textsLength = 0;
};

// Appends `text` with the four entities this program writes undone.
void AppendHtmlUnescaped(QStringView text, QString &out)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Up to the next ampersand at once.
        const qsizetype plain = text.indexOf(u'&', i);
        if (plain != i) {
            out += text.sliced(i, (plain < 0 ? text.size() : plain) - i);
            if (plain < 0)
                break;
            i = plain;
        }
        if (text[i] == u'&') {
            bool replaced = false;
            for (auto [entity, unit] : {std::pair{u"&amp;", u'&'}, std::pair{u"&lt;", u'<'},
                                        std::pair{u"&gt;", u'>'}, std::pair{u"&quot;", u'"'}}) {
                const QStringView name(entity);
                if (text.sliced(i).startsWith(name)) {
                    out += QChar(unit);
                    i += name.size() - 1;
                    replaced = true;
                    break;
                }
            }
            if (replaced)
                continue;
        }
        out += text[i];
    }
}

QString HtmlUnescaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    AppendHtmlUnescaped(text, out);
    return out;
}

// Reads a backslash-escaped text up to an unescaped `end` (not taken) or the markup's end.
qsizetype ReadBackslashed(QStringView s, qsizetype from, char16_t end, QString &out)
{
    qsizetype i = from;
    for (; i < s.size() && s[i] != end; ++i) {
        if (s[i] == u'\\' && i + 1 < s.size())
            ++i;
        out += s[i];
    }
    return i;
}

void AddPiece(Parsed &p, Color color, QStringView text)
{
    p.pieces.push_back({p.text.size() + p.textsLength, color});
    p.texts.push_back(text);
    p.textsLength += text.size();
}

// Copies the texts AddPiece kept into the run's text, in room made once.
void TakeTexts(Parsed &p)
{
    qsizetype at = p.text.size();
    p.text.resize(at + p.textsLength);
    char16_t *const text = reinterpret_cast<char16_t *>(p.text.data());
    for (QStringView piece : p.texts) {
        std::copy_n(piece.utf16(), piece.size(), text + at);
        at += piece.size();
    }
    p.texts.clear();
    p.textsLength = 0;
}

// <a href="T"><b><i><u> <font color=RRGGBB size=S>[wave]X<font color=RRGGBB>[wave]X ... </u></i></b></a>
bool ReadFont(QStringView m, Parsed &p)
{
    Reader r{m};
    if (r.eat(u"<a href=\"")) {
        const qsizetype q = m.indexOf(u"\">", r.pos);
        if (q < 0)
            return false;
        p.options.link = true;
        p.options.target = m.sliced(r.pos, q - r.pos).toString();
        r.pos = q + 2;
    }
    p.switches.bold = r.eat(u"<b>");
    p.switches.italic = r.eat(u"<i>");
    p.switches.underline = r.eat(u"<u>");
    QString closing;
    if (p.switches.underline)
        closing += u"</u>";
    if (p.switches.italic)
        closing += u"</i>";
    if (p.switches.bold)
        closing += u"</b>";
    if (p.options.link)
        closing += u"</a>";
    if (!m.endsWith(closing) || m.size() - closing.size() < r.pos)
        return false;
    const QStringView body = m.first(m.size() - closing.size());
    r.s = body;
    constexpr QStringView open = u"<font color=";
    if (!r.eat(open))
        return false;
    struct Raw
    {
        Color color;
        qsizetype from, to;
    };
    std::vector<Raw> raws;
    for (bool first = true;; first = false) {
        const std::optional<Color> color = r.hex6();
        if (!color)
            return false;
        if (first) {
            if (!r.eat(u" size="))
                return false;
            const qsizetype q = body.indexOf(u'>', r.pos);
            if (q < 0)
                return false;
            p.options.fontSize = body.sliced(r.pos, q - r.pos).toString();
            r.pos = q + 1;
        } else if (!r.eat(u">")) {
            return false;
        }
        // The next piece: an opening tag that a colour and '>' follow; any other is text.
        qsizetype next = IndexOf(body, open, r.pos);
        while (next >= 0) {
            Reader head{body, next + open.size()};
            if (head.hex6() && head.eat(u">"))
                break;
            next = IndexOf(body, open, next + 1);
        }
        const qsizetype to = next < 0 ? body.size() : next;
        if (to == r.pos)
            return false;
        raws.push_back({*color, r.pos, to});
        if (next < 0)
            break;
        r.pos = next + open.size();
    }
    constexpr std::array<QStringView, 4> waveTags = {u"<sup>", u"</sup>", u"<sub>", u"</sub>"};
    bool wave = true;
    for (std::size_t l = 0; l < raws.size() && wave; ++l) {
        const QStringView content = body.sliced(raws[l].from, raws[l].to - raws[l].from);
        const QStringView tag = waveTags[l % 4];
        wave = content.size() > tag.size() && Reader{content}.at(tag);
    }
    p.switches.wave = wave;
    for (std::size_t l = 0; l < raws.size(); ++l) {
        const qsizetype from = raws[l].from + (wave ? waveTags[l % 4].size() : 0);
        AddPiece(p, raws[l].color, body.sliced(from, raws[l].to - from));
    }
    return true;
}

// The size keywords of the html dialect, for sizes 1..7.
constexpr std::array<QStringView, 7> SizeKeywords = {u"x-small", u"small",    u"medium",   u"large",
                                                     u"x-large", u"xx-large", u"xxx-large"};

bool ReadHtml(QStringView m, Parsed &p)
{
    Reader r{m};
    if (r.eat(u"<a href=\"")) {
        const qsizetype q = m.indexOf(u'"', r.pos);
        if (q < 0)
            return false;
        p.options.link = true;
        p.options.target = HtmlUnescaped(m.sliced(r.pos, q - r.pos));
        r.pos = q;
        if (!r.eat(u"\">"))
            return false;
    }
    p.switches.bold = r.eat(u"<b>");
    p.switches.italic = r.eat(u"<i>");
    p.switches.underline = r.eat(u"<u>");
    if (r.eat(u"<span style=\"font-size:")) {
        const qsizetype q = m.indexOf(u'"', r.pos);
        if (q < 0)
            return false;
        const QStringView keyword = m.sliced(r.pos, q - r.pos);
        for (std::size_t i = 0; i < SizeKeywords.size(); ++i)
            if (keyword == SizeKeywords[i])
                p.options.fontSize = QString::number(i + 1);
        if (p.options.fontSize.isEmpty())
            return false;
        r.pos = q;
        if (!r.eat(u"\">"))
            return false;
    }
    p.accessible = r.eat(u"<span aria-hidden=\"true\">");
    for (int l = 0;; ++l) {
        const qsizetype start = r.pos;
        const bool up = r.eat(u"<sup>");
        const bool down = !up && r.eat(u"<sub>");
        if (!r.eat(u"<span style=\"color:#")) {
            r.pos = start;
            break;
        }
        const std::optional<Color> color = r.hex6();
        if (!color || !r.eat(u"\">"))
            return false;
        const qsizetype q = m.indexOf(u'<', r.pos);
        if (q <= r.pos)
            return false;
        p.pieces.push_back({p.text.size(), *color});
        AppendHtmlUnescaped(m.sliced(r.pos, q - r.pos), p.text);
        r.pos = q;
        if (!r.eat(u"</span>") || (up && !r.eat(u"</sup>")) || (down && !r.eat(u"</sub>")))
            return false;
        if (l == 0)
            p.switches.wave = up;
    }
    return !p.pieces.empty();
}

bool ReadBbCode(QStringView m, Parsed &p)
{
    Reader r{m};
    if (r.eat(u"[url=")) {
        const qsizetype q = m.indexOf(u']', r.pos);
        if (q < 0)
            return false;
        p.options.link = true;
        p.options.target = m.sliced(r.pos, q - r.pos).toString();
        r.pos = q + 1;
    }
    p.switches.bold = r.eat(u"[b]");
    p.switches.italic = r.eat(u"[i]");
    p.switches.underline = r.eat(u"[u]");
    if (r.eat(u"[size=")) {
        if (r.pos + 2 > m.size() || m[r.pos] < u'1' || m[r.pos] > u'7' || m[r.pos + 1] != u']')
            return false;
        p.options.fontSize = m.sliced(r.pos, 1).toString();
        r.pos += 2;
    }
    for (int l = 0;; ++l) {
        const qsizetype start = r.pos;
        const bool up = r.eat(u"[sup]");
        const bool down = !up && r.eat(u"[sub]");
        if (!r.eat(u"[color=#")) {
            r.pos = start;
            break;
        }
        const std::optional<Color> color = r.hex6();
        if (!color || !r.eat(u"]"))
            return false;
        const qsizetype q = IndexOf(m, u"[/color]", r.pos);
        if (q <= r.pos)
            return false;
        AddPiece(p, *color, m.sliced(r.pos, q - r.pos));
        r.pos = q + 8;
        if ((up && !r.eat(u"[/sup]")) || (down && !r.eat(u"[/sub]")))
            return false;
        if (l == 0)
            p.switches.wave = up;
    }
    return !p.pieces.empty();
}

void ReadMiniMessageWrappers(Reader &r, Parsed &p)
{
    if (r.eat(u"<click:open_url:'")) {
        QString target;
        const qsizetype q = ReadBackslashed(r.s, r.pos, u'\'', target);
        if (q + 1 < r.s.size() && r.s[q + 1] == u'>') {
            p.options.link = true;
            p.options.target = target;
            r.pos = q + 2;
        }
    }
    p.switches.bold = r.eat(u"<b>");
    p.switches.italic = r.eat(u"<i>");
    p.switches.underline = r.eat(u"<u>");
}

bool ReadMiniMessage(QStringView m, Parsed &p)
{
    Reader r{m};
    ReadMiniMessageWrappers(r, p);
    while (r.eat(u"<color:#")) {
        const std::optional<Color> color = r.hex6();
        if (!color || !r.eat(u">"))
            return false;
        // Straight after the text before it; the piece is added once it is known to be whole.
        const qsizetype textFrom = p.text.size();
        r.pos = ReadBackslashed(m, r.pos, u'<', p.text);
        if (p.text.size() == textFrom || !r.eat(u"</color>"))
            return false;
        p.pieces.push_back({textFrom, *color});
    }
    return !p.pieces.empty();
}

bool ReadGradient(QStringView m, Parsed &p)
{
    Reader r{m};
    ReadMiniMessageWrappers(r, p);
    if (!r.eat(u"<gradient"))
        return false;
    while (r.eat(u":#")) {
        const std::optional<Color> color = r.hex6();
        if (!color)
            return false;
        p.stops.push_back(*color);
    }
    if (p.stops.size() < 2 || p.stops.size() > SlotCount || !r.eat(u">"))
        return false;
    r.pos = ReadBackslashed(m, r.pos, u'<', p.text);
    if (p.text.isEmpty() || !r.at(u"</gradient>"))
        return false;
    p.pieces.push_back({0, p.stops.front()}); // the characters' colours are mixed afterwards
    return true;
}

// Codes before each character: `code` reads one (and its style codes) at a place and says where
// it ends; the text runs from there to the next code.
template <class Code> bool ReadCodes(QStringView m, Parsed &p, Code code)
{
    qsizetype pos = 0;
    Color color = 0;
    qsizetype textFrom = code(pos, color);
    if (textFrom < 0)
        return false;
    while (true) {
        // The next code: a mark where one may start.
        qsizetype next = textFrom + 1;
        Color nextColor = 0;
        qsizetype nextText = -1;
        for (; next < m.size(); ++next) {
            if ((nextText = code(next, nextColor)) >= 0)
                break;
        }
        if (next >= m.size())
            next = m.size();
        if (next <= textFrom)
            return false;
        AddPiece(p, color, m.sliced(textFrom, next - textFrom));
        if (next == m.size())
            return true;
        color = nextColor;
        textFrom = nextText;
    }
}

// The style codes after a colour code, in the order the writer puts them; the first piece's decide.
qsizetype ReadStyleCodes(QStringView m, qsizetype pos, char16_t mark, Parsed &p, bool first)
{
    const auto code = [&](char16_t letter) {
        if (pos + 1 < m.size() && m[pos] == mark && m[pos + 1] == letter) {
            pos += 2;
            return true;
        }
        return false;
    };
    if (first) {
        p.switches.bold = code(u'l');
        p.switches.italic = code(u'o');
        p.switches.underline = code(u'n');
        return pos;
    }
    if ((p.switches.bold && !code(u'l')) || (p.switches.italic && !code(u'o')) ||
        (p.switches.underline && !code(u'n')))
        return -1;
    return pos;
}

bool ReadLegacy(QStringView m, Parsed &p)
{
    bool first = true;
    return ReadCodes(m, p, [&](qsizetype pos, Color &color) -> qsizetype {
        Reader r{m, pos};
        if (!r.eat(u"&#"))
            return -1;
        const std::optional<Color> c = r.hex6();
        if (!c)
            return -1;
        color = *c;
        const qsizetype end = ReadStyleCodes(m, r.pos, u'&', p, first);
        first = false;
        return end;
    });
}

bool ReadHexCodes(QStringView m, Parsed &p, char16_t mark)
{
    bool first = true;
    return ReadCodes(m, p, [&](qsizetype pos, Color &color) -> qsizetype {
        if (pos + 14 > m.size() || m[pos] != mark || m[pos + 1] != u'x')
            return -1;
        const std::optional<Color> read = ReadMarkedHexColorDigits(m.sliced(pos + 2, 12), mark);
        if (!read)
            return -1;
        color = *read;
        const qsizetype end = ReadStyleCodes(m, pos + 14, mark, p, first);
        first = false;
        return end;
    });
}

bool ReadAnsi(QStringView m, Parsed &p)
{
    Reader r{m};
    p.switches.bold = r.eat(u"\x1b[1m");
    p.switches.italic = r.eat(u"\x1b[3m");
    p.switches.underline = r.eat(u"\x1b[4m");
    if (r.eat(u"\x1b]8;;")) {
        const qsizetype q = m.indexOf(u"\x1b\\", r.pos);
        if (q < 0)
            return false;
        p.options.link = true;
        p.options.target = m.sliced(r.pos, q - r.pos).toString();
        r.pos = q + 2;
    }
    const QString closing = (p.options.link ? u"\x1b]8;;\x1b\\"_s : QString()) + u"\x1b[0m"_s;
    if (!m.endsWith(closing) || m.size() - closing.size() < r.pos)
        return false;
    const QStringView body = m.first(m.size() - closing.size());
    r.s = body;
    constexpr QStringView open = u"\x1b[38;2;";
    if (!r.eat(open))
        return false;
    while (true) {
        const auto red = r.decimal();
        const bool a = red && r.eat(u";");
        const auto green = a ? r.decimal() : std::nullopt;
        const bool b = green && r.eat(u";");
        const auto blue = b ? r.decimal() : std::nullopt;
        if (!blue || !r.eat(u"m"))
            return false;
        // The next piece: a colour sequence that reads whole; any other is text.
        qsizetype next = IndexOf(body, open, r.pos);
        while (next >= 0) {
            Reader head{body, next + open.size()};
            if (head.decimal() && head.eat(u";") && head.decimal() && head.eat(u";") && head.decimal() &&
                head.eat(u"m"))
                break;
            next = IndexOf(body, open, next + 1);
        }
        const qsizetype to = next < 0 ? body.size() : next;
        if (to == r.pos)
            return false;
        AddPiece(p, MakeColor(*red, *green, *blue), body.sliced(r.pos, to - r.pos));
        if (next < 0)
            return true;
        r.pos = next + open.size();
    }
}

// A JSON string's body from `from` up to its closing quote (not taken), every escape undone,
// a lone surrogate's \uXXXX included; -1 when it does not end.
qsizetype ReadJsonString(QStringView s, qsizetype from, QString &out)
{
    for (qsizetype i = from; i < s.size(); ++i) {
        // Up to the next quote or backslash at once.
        qsizetype plain = i;
        while (plain < s.size() && s[plain] != u'"' && s[plain] != u'\\')
            ++plain;
        out += s.sliced(i, plain - i);
        i = plain;
        if (i >= s.size())
            break;
        if (s[i] == u'"')
            return i;
        if (++i >= s.size())
            return -1;
        switch (s[i].unicode()) {
        case u'"':
        case u'\\':
        case u'/':
            out += s[i];
            break;
        case u'b':
            out += u'\b';
            break;
        case u'f':
            out += u'\f';
            break;
        case u'n':
            out += u'\n';
            break;
        case u'r':
            out += u'\r';
            break;
        case u't':
            out += u'\t';
            break;
        case u'u': {
            if (i + 4 >= s.size())
                return -1;
            int value = 0;
            for (int d = 1; d <= 4; ++d) {
                const int digit = detail::HexDigitValue(s[i + d]);
                if (digit < 0)
                    return -1;
                value = value * 16 + digit;
            }
            out += QChar(char16_t(value));
            i += 4;
            break;
        }
        default:
            return -1;
        }
    }
    return -1;
}

// [{"text":"X","color":"#RRGGBB",styles,link},...] as this program writes it; the first piece's
// styles and link are every piece's.
bool ReadJson(QStringView m, Parsed &p)
{
    Reader r{m};
    if (!r.eat(u"["))
        return false;
    QString target;
    for (bool first = true; !r.eat(u"]"); first = false) {
        if ((!first && !r.eat(u",")) || !r.eat(u"{\"text\":\""))
            return false;
        // The piece's text goes straight after the text before it; the piece is added once it is
        // known to be whole.
        const qsizetype textFrom = p.text.size();
        const qsizetype end = ReadJsonString(m, r.pos, p.text);
        if (end < 0 || p.text.size() == textFrom)
            return false;
        r.pos = end;
        if (!r.eat(u"\",\"color\":\"#"))
            return false;
        const std::optional<Color> color = r.hex6();
        if (!color || !r.eat(u"\""))
            return false;
        const bool bold = r.eat(u",\"bold\":true");
        const bool italic = r.eat(u",\"italic\":true");
        const bool underline = r.eat(u",\"underlined\":true");
        target.truncate(0); // keeps its room for the next piece's copy of the link
        const bool link = r.eat(u",\"clickEvent\":{\"action\":\"open_url\",\"value\":\"");
        if (link) {
            const qsizetype q = ReadJsonString(m, r.pos, target);
            if (q < 0)
                return false;
            r.pos = q;
            if (!r.eat(u"\"}"))
                return false;
        }
        if (!r.eat(u"}"))
            return false;
        if (first) {
            p.switches = {false, bold, underline, italic};
            p.options.link = link;
            p.options.target = target;
        }
        p.pieces.push_back({textFrom, *color});
        if (r.pos >= m.size())
            return false;
    }
    return !p.pieces.empty() && r.pos == m.size();
}

bool Read(Dialect format, QStringView m, Parsed &p)
{
    switch (format) {
    case Dialect::Font:
        return ReadFont(m, p);
    case Dialect::Html:
        return ReadHtml(m, p);
    case Dialect::BbCode:
        return ReadBbCode(m, p);
    case Dialect::MiniMessage:
        return ReadMiniMessage(m, p);
    case Dialect::Gradient:
        return ReadGradient(m, p);
    case Dialect::Legacy:
        return ReadLegacy(m, p);
    case Dialect::Section:
        return ReadHexCodes(m, p, u'\u00A7');
    case Dialect::Ampersand:
        return ReadHexCodes(m, p, u'&');
    case Dialect::Ansi:
        return ReadAnsi(m, p);
    case Dialect::Json:
        return ReadJson(m, p);
    case Dialect::Template:
        return false;
    }
    return false;
}

// The gradient's characters, mixed as a plain linear fade of its stops.
void MixGradient(DecodedMarkup &d)
{
    const qsizetype length = d.colors.size();
    const qsizetype n = d.stops.size();
    for (qsizetype i = 0; i < length; ++i) {
        const SegmentPlace p = SegmentOf(i, length, n);
        const Color a = d.stops[p.segment], b = d.stops[p.segment + 1];
        d.colors[i] = MakeColor(LinearChannel(RedOf(a), RedOf(b), p.past, p.den),
                                LinearChannel(GreenOf(a), GreenOf(b), p.past, p.den),
                                LinearChannel(BlueOf(a), BlueOf(b), p.past, p.den));
    }
}

// Whether writing the decoded run again gives the markup back byte for byte.
bool WritesBack(QStringView markup, const DecodedMarkup &d)
{
    const qsizetype length = d.colors.size();
    if (length == 0 || length > RampCapacity)
        return false;
    std::vector<quint32> red(std::size_t(length + 1)), green(red.size()), blue(red.size());
    for (qsizetype l = 1; l <= length; ++l) {
        const Color c = d.colors[l - 1];
        red[l] = HexPairWords[std::size_t(RedOf(c))];
        green[l] = HexPairWords[std::size_t(GreenOf(c))];
        blue[l] = HexPairWords[std::size_t(BlueOf(c))];
    }
    std::vector<qsizetype> bounds;
    const bool unitEach = EveryUnitIsACharacter(d.text);
    if (!unitEach)
        SplitCharacters(d.text, RampCapacity + 1, bounds);
    RunView view{red.data(),
                 green.data(),
                 blue.data(),
                 reinterpret_cast<const char16_t *>(d.text.utf16()),
                 unitEach ? nullptr : bounds.data(),
                 length,
                 true};
    view.merge = d.merged && !(d.switches.wave && WritesWave(d.format));
    view.stops = d.stops;
    RunLayout layout;
    layout.accessible = d.accessible;
    // Written into room kept from one reading to the next (a few hundred kilobytes at most, as the
    // run is at most 1000 characters): a fresh string of that size costs its pages again each time.
    static thread_local QString written;
    WriteDialect(d.format, view, d.switches, d.options, layout, written);
    return written == markup;
}

// The order formats are tried in when none is named, as the format table ranks them.
constexpr auto ReadOrder = [] {
    constexpr auto guessed = [](const Format &format) {
        return format.guessOrder > 0;
    };
    std::array<Dialect, detail::CountFormats(guessed)> order{};
    for (const Format &format : FormatTable)
        if (format.guessOrder > 0)
            order[std::size_t(format.guessOrder - 1)] = format.dialect;
    return order;
}();

std::optional<DecodedMarkup> ReadOwn(QStringView markup, Dialect format)
{
    DecodedMarkup d;
    Parsed own;
    if (format == Dialect::Json && !Read(format, markup, own)) {
        // Another tool's components.
        std::optional<DecodedMarkup> json = detail::DecodeJsonComponents(markup);
        if (!json)
            return std::nullopt;
        d = *json;
    } else {
        Parsed &p = own;
        if (format != Dialect::Json && !Read(format, markup, p))
            return std::nullopt;
        TakeTexts(p);
        d.text = p.text;
        d.switches = p.switches;
        d.options = p.options;
        d.accessible = p.accessible;
        d.stops = p.stops;
        d.format = format;
        if (!detail::ColorCharacters(d, p.pieces))
            return std::nullopt;
        if (format == Dialect::Gradient) {
            d.merged = false;
            MixGradient(d);
        }
    }
    d.ownForm = WritesBack(markup, d);
    return d;
}

} // namespace

namespace detail {

bool ColorCharacters(DecodedMarkup &d, const std::vector<PieceStart> &pieces)
{
    d.colors.clear();
    d.merged = false;
    std::vector<qsizetype> bounds;
    const bool unitEach = EveryUnitIsACharacter(d.text);
    const qsizetype count = unitEach ? d.text.size() : SplitCharacters(d.text, d.text.size() + 1, bounds);
    d.colors.reserve(count);
    std::size_t piece = 0;
    std::size_t before = std::size_t(-1);
    std::optional<Color> firstColor;
    for (qsizetype c = 0; c < count; ++c) {
        const qsizetype at = unitEach ? c : bounds[std::size_t(c)];
        while (piece + 1 < pieces.size() && pieces[piece + 1].at <= at)
            ++piece;
        Color color = NoColor;
        if (piece < pieces.size() && pieces[piece].at <= at) {
            color = pieces[piece].color;
            if (piece == before && color != NoColor)
                d.merged = true;
            before = piece;
        }
        if (color != NoColor && !firstColor)
            firstColor = color;
        d.colors.push_back(color);
    }
    if (!firstColor)
        return false;
    Color last = *firstColor;
    for (Color &color : d.colors) {
        if (color == NoColor)
            color = last;
        last = color;
    }
    return true;
}

} // namespace detail

DecodedMarkup DecodeMarkup(QStringView markup, std::optional<Dialect> forcedFormat)
{
    if (forcedFormat && *forcedFormat == Dialect::Template)
        throw NothingColored(DialectName(*forcedFormat));
    if (forcedFormat) {
        if (std::optional<DecodedMarkup> own = ReadOwn(markup, *forcedFormat))
            return *own;
        if (std::optional<DecodedMarkup> foreign = detail::DecodeForeign(markup, forcedFormat))
            return *foreign;
        throw NothingColored(DialectName(*forcedFormat));
    }
    std::optional<DecodedMarkup> near;
    qsizetype start = 0;
    while (start < markup.size() && markup[start].isSpace())
        ++start;
    if (start < markup.size() && (markup[start] == u'[' || markup[start] == u'{')) {
        if (std::optional<DecodedMarkup> json = ReadOwn(markup, Dialect::Json)) {
            if (json->ownForm)
                return *json;
            near = json;
        }
    }
    for (Dialect format : ReadOrder) {
        if (std::optional<DecodedMarkup> own = ReadOwn(markup, format)) {
            if (own->ownForm)
                return *own;
            if (!near)
                near = own;
        }
    }
    if (near && near->format == Dialect::Json)
        return *near;
    if (std::optional<DecodedMarkup> foreign = detail::DecodeForeign(markup, std::nullopt))
        return *foreign;
    if (near)
        return *near;
    throw NothingColored();
}

} // namespace tintwell
