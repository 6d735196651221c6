// The dialects other than <font>: the same colours on the same characters, wrapped as each place
// that people paste into expects. Like the <font> markup, each is written into a buffer sized in
// advance (here an upper bound, cut to size at the end), so a run stays close to a plain copy of
// its output.

#include "writing.h"

#include <bit>

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

// How far past its last unit a piece may store (a legacy piece's style codes as one 16-byte copy).
constexpr qsizetype Overrun = 8;

constexpr char16_t Esc = u'\x1b';

// A character's units; most characters are one.
inline char16_t *PutCharacter(char16_t *out, const char16_t *units, qsizetype size)
{
    *out = *units;
    for (qsizetype i = 1; i < size; ++i)
        out[i] = units[i];
    return out + size;
}

// "RRGGBB" of position l.
inline char16_t *PutColour(char16_t *out, const RunView &run, qsizetype l)
{
    std::memcpy(out, &run.red[l], 4);
    std::memcpy(out + 2, &run.green[l], 4);
    std::memcpy(out + 4, &run.blue[l], 4);
    return out + 6;
}

// Wave tags by position, as in the <font> markup: raised (phase 0), base line, lowered (phase 2),
// base line.
inline int WavePhase(bool wave, qsizetype l)
{
    return wave ? int((l - 1) & 3) : 1;
}

// Escapers write one text's units with the dialect's replacements; each says how many units one
// unit can become at most.
struct HtmlEscape
{
    static constexpr qsizetype Growth = 6;
    char16_t *operator()(char16_t *out, const char16_t *units, qsizetype size) const
    {
        for (qsizetype i = 0; i < size; ++i) {
            switch (units[i]) {
            case u'&':
                out = Put(out, u"&amp;");
                break;
            case u'<':
                out = Put(out, u"&lt;");
                break;
            case u'>':
                out = Put(out, u"&gt;");
                break;
            case u'"':
                out = Put(out, u"&quot;");
                break;
            default:
                *out++ = units[i];
            }
        }
        return out;
    }
};

// MiniMessage: a backslash escapes the next character; in text a tag starts with '<', in a quoted
// argument the quote ends it.
template <char16_t Special> struct BackslashEscape
{
    static constexpr qsizetype Growth = 2;
    char16_t *operator()(char16_t *out, const char16_t *units, qsizetype size) const
    {
        for (qsizetype i = 0; i < size; ++i) {
            if (units[i] == u'\\' || units[i] == Special)
                *out++ = u'\\';
            *out++ = units[i];
        }
        return out;
    }
};

// JSON strings: quote, backslash and control characters escaped; a surrogate without its partner
// as \uXXXX too, so the text stays valid Unicode.
struct JsonEscape
{
    static constexpr qsizetype Growth = 6;
    char16_t *operator()(char16_t *out, const char16_t *units, qsizetype size) const
    {
        constexpr char16_t hex[] = u"0123456789abcdef";
        const auto code = [&](char16_t u) {
            out = Put(out, u"\\u");
            for (int shift = 12; shift >= 0; shift -= 4)
                *out++ = hex[(u >> shift) & 0xF];
        };
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t u = units[i];
            if (u >= 0x20 && u != u'"' && u != u'\\' && (u < 0xD800 || u > 0xDFFF)) {
                *out++ = u;
                continue;
            }
            switch (u) {
            case u'"':
                out = Put(out, u"\\\"");
                break;
            case u'\\':
                out = Put(out, u"\\\\");
                break;
            case u'\b':
                out = Put(out, u"\\b");
                break;
            case u'\f':
                out = Put(out, u"\\f");
                break;
            case u'\n':
                out = Put(out, u"\\n");
                break;
            case u'\r':
                out = Put(out, u"\\r");
                break;
            case u'\t':
                out = Put(out, u"\\t");
                break;
            default:
                if (u < 0x20) {
                    code(u);
                } else if (u <= 0xDBFF && i + 1 < size && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
                    *out++ = u; // a whole pair
                    *out++ = units[++i];
                } else {
                    code(u);
                }
            }
        }
        return out;
    }
};

template <class Escape> QString Escaped(QStringView text)
{
    QString escaped(text.size() * Escape::Growth, Qt::Uninitialized);
    char16_t *begin = reinterpret_cast<char16_t *>(escaped.data());
    escaped.resize(Escape()(begin, text.utf16(), text.size()) - begin);
    return escaped;
}

// Each dialect's pieces: `Fixed` units at most per piece besides its character, which grows at
// most `Escape::Growth` times.
struct HtmlPieces
{
    using Escape = HtmlEscape;
    static constexpr qsizetype Fixed = 5 + 20 + 6 + 2 + 7 + 6;
    RunView run;
    bool wave;
    char16_t *operator()(char16_t *out, qsizetype l, const char16_t *character, qsizetype size) const
    {
        const int phase = WavePhase(wave, l);
        if (phase == 0)
            out = Put(out, u"<sup>");
        else if (phase == 2)
            out = Put(out, u"<sub>");
        out = PutColour(Put(out, u"<span style=\"color:#"), run, l);
        out = Put(Escape()(Put(out, u"\">"), character, size), u"</span>");
        if (phase == 0)
            out = Put(out, u"</sup>");
        else if (phase == 2)
            out = Put(out, u"</sub>");
        return out;
    }
};

struct BbCodePieces
{
    struct Escape
    {
        static constexpr qsizetype Growth = 1;
        char16_t *operator()(char16_t *out, const char16_t *units, qsizetype size) const
        {
            return PutCharacter(out, units, size);
        }
    };
    static constexpr qsizetype Fixed = 5 + 8 + 6 + 1 + 8 + 6;
    RunView run;
    bool wave;
    char16_t *operator()(char16_t *out, qsizetype l, const char16_t *character, qsizetype size) const
    {
        const int phase = WavePhase(wave, l);
        if (phase == 0)
            out = Put(out, u"[sup]");
        else if (phase == 2)
            out = Put(out, u"[sub]");
        out = Put(PutColour(Put(out, u"[color=#"), run, l), u"]");
        out = Put(PutCharacter(out, character, size), u"[/color]");
        if (phase == 0)
            out = Put(out, u"[/sup]");
        else if (phase == 2)
            out = Put(out, u"[/sub]");
        return out;
    }
};

struct MiniMessagePieces
{
    using Escape = BackslashEscape<u'<'>;
    static constexpr qsizetype Fixed = 8 + 6 + 1 + 8;
    RunView run;
    char16_t *operator()(char16_t *out, qsizetype l, const char16_t *character, qsizetype size) const
    {
        out = Put(PutColour(Put(out, u"<color:#"), run, l), u">");
        return Put(Escape()(out, character, size), u"</color>");
    }
};

struct LegacyPieces
{
    using Escape = BbCodePieces::Escape;
    static constexpr qsizetype Fixed = 2 + 6 + 6;
    RunView run;
    // "&l", "&o", "&n" as ticked, since a colour code ends the styles: copied whole, counted by size.
    std::array<char16_t, 8> styles;
    qsizetype stylesSize;
    char16_t *operator()(char16_t *out, qsizetype l, const char16_t *character, qsizetype size) const
    {
        out = PutColour(Put(out, u"&#"), run, l);
        std::memcpy(out, styles.data(), sizeof styles);
        return PutCharacter(out + stylesSize, character, size);
    }
};

// A channel's decimal digits followed by `after`, as one 64-bit word of four units, and how many
// of those units count.
struct Decimal
{
    quint64 word;
    qsizetype size;
};
constexpr quint64 Units(char16_t a, char16_t b, char16_t c, char16_t d)
{
    const char16_t units[4] = {a, b, c, d};
    quint64 word = 0;
    for (int i = 0; i < 4; ++i)
        word |= quint64(units[i]) << (std::endian::native == std::endian::little ? 16 * i : 16 * (3 - i));
    return word;
}
constexpr quint64 Foreground[2] = {Units(Esc, u'[', u'3', u'8'), Units(u';', u'2', u';', 0)};

// Tables of the decimals indexed straight by a ramp entry's two hex digits: the low five bits of
// each tell them apart ('0'..'9' are 16..25, 'A'..'F' 1..6), so no value is worked out first.
inline unsigned DigitsIndex(quint32 entry)
{
    char16_t units[2];
    std::memcpy(units, &entry, sizeof units);
    return unsigned((units[0] & 0x1F) << 5 | (units[1] & 0x1F));
}

constexpr std::array<Decimal, 1024> Decimals(char16_t after)
{
    constexpr char16_t hex[] = u"0123456789ABCDEF";
    std::array<Decimal, 1024> table{};
    for (int v = 0; v < 256; ++v) {
        char16_t units[4] = {0, 0, 0, 0};
        int n = 0;
        if (v >= 100)
            units[n++] = char16_t(u'0' + v / 100);
        if (v >= 10)
            units[n++] = char16_t(u'0' + v / 10 % 10);
        units[n++] = char16_t(u'0' + v % 10);
        units[n++] = after;
        table[unsigned((hex[v >> 4] & 0x1F) << 5 | (hex[v & 0xF] & 0x1F))] = {
            Units(units[0], units[1], units[2], units[3]), n};
    }
    return table;
}
constexpr std::array<Decimal, 1024> ChannelThenSemicolon = Decimals(u';');
constexpr std::array<Decimal, 1024> ChannelThenM = Decimals(u'm');

struct AnsiPieces
{
    using Escape = BbCodePieces::Escape;
    static constexpr qsizetype Fixed = 7 + 3 * 4;
    RunView run;
    char16_t *operator()(char16_t *out, qsizetype l, const char16_t *character, qsizetype size) const
    {
        // ESC [ 3 8 ; 2 ; as two words, the second's last unit overwritten by the red channel.
        std::memcpy(out, &Foreground[0], 8);
        std::memcpy(out + 4, &Foreground[1], 8);
        out += 7;
        const Decimal &red = ChannelThenSemicolon[DigitsIndex(run.red[l])];
        const Decimal &green = ChannelThenSemicolon[DigitsIndex(run.green[l])];
        const Decimal &blue = ChannelThenM[DigitsIndex(run.blue[l])];
        std::memcpy(out, &red.word, 8);
        out += red.size;
        std::memcpy(out, &green.word, 8);
        out += green.size;
        std::memcpy(out, &blue.word, 8);
        out += blue.size;
        return PutCharacter(out, character, size);
    }
};

struct JsonPieces
{
    using Escape = JsonEscape;
    static constexpr qsizetype Fixed = 1 + 9 + 12 + 6 + 1;
    RunView run;
    QStringView tail; // the styles, the link and the closing brace, the same for every character
    char16_t *operator()(char16_t *out, qsizetype l, const char16_t *character, qsizetype size) const
    {
        if (l > 1)
            *out++ = u',';
        out = Escape()(Put(out, u"{\"text\":\""), character, size);
        out = Put(PutColour(Put(out, u"\",\"color\":\"#"), run, l), u"\"");
        return Put(out, tail);
    }
};

template <class Pieces>
void Write(const RunView &run, const Pieces &pieces, qsizetype fixed, QStringView open, QStringView close,
           QString &output)
{
    qsizetype bound = run.pieces * fixed + run.textUnits() * Pieces::Escape::Growth + Overrun;
    if (run.complete)
        bound += open.size() + close.size();
    output.resize(bound);
    char16_t *const begin = reinterpret_cast<char16_t *>(output.data());
    char16_t *out = begin;
    if (run.complete)
        out = Put(out, open);
    // Copies, so the compiler can keep them in registers: the stores may alias anything.
    const Pieces writer = pieces;
    const RunView view = run;
    for (qsizetype l = 1; l <= view.pieces; ++l)
        out = writer(out, l, view.character(l), view.characterSize(l));
    if (run.complete)
        out = Put(out, close);
    output.resize(out - begin);
}

template <class Pieces>
void Write(const RunView &run, const Pieces &pieces, QStringView open, QStringView close, QString &output)
{
    Write(run, pieces, Pieces::Fixed, open, close, output);
}

// Opening wrappers in order, outermost first; the closing ones in reverse.
struct Wrappers
{
    QString open;
    QString close;
    void add(const QString &opening, const QString &closing)
    {
        open += opening;
        close.prepend(closing);
    }
};

const QString SizeKeywords[7] = {u"x-small"_s, u"small"_s,    u"medium"_s,   u"large"_s,
                                 u"x-large"_s, u"xx-large"_s, u"xxx-large"_s};

} // namespace

void WriteDialect(Dialect dialect, const RunView &run, const StyleSwitches &switches,
                  const OtherOptions &options, QString &output)
{
    const bool link = options.hyperlink == 1;
    const std::optional<int> size = BrowserFontSize(options.fontSize);
    Wrappers wrap;
    const auto styles = [&](const QString &bold, const QString &italic, const QString &underline,
                            const QString &boldEnd, const QString &italicEnd, const QString &underlineEnd) {
        if (switches.bold)
            wrap.add(bold, boldEnd);
        if (switches.italic)
            wrap.add(italic, italicEnd);
        if (switches.underline)
            wrap.add(underline, underlineEnd);
    };
    const QString esc{QChar(Esc)};

    switch (dialect) {
    case Dialect::Font:
        Q_UNREACHABLE(); // written by the run itself
        break;
    case Dialect::Html:
        if (link)
            wrap.add(u"<a href=\""_s + Escaped<HtmlEscape>(options.target) + u"\">"_s, u"</a>"_s);
        styles(u"<b>"_s, u"<i>"_s, u"<u>"_s, u"</b>"_s, u"</i>"_s, u"</u>"_s);
        if (size)
            wrap.add(u"<span style=\"font-size:"_s + SizeKeywords[*size - 1] + u"\">"_s, u"</span>"_s);
        Write(run, HtmlPieces{run, switches.wave}, wrap.open, wrap.close, output);
        break;
    case Dialect::BbCode:
        if (link)
            wrap.add(u"[url="_s + options.target + u"]"_s, u"[/url]"_s);
        styles(u"[b]"_s, u"[i]"_s, u"[u]"_s, u"[/b]"_s, u"[/i]"_s, u"[/u]"_s);
        if (size)
            wrap.add(u"[size=%1]"_s.arg(*size), u"[/size]"_s);
        Write(run, BbCodePieces{run, switches.wave}, wrap.open, wrap.close, output);
        break;
    case Dialect::MiniMessage:
        if (link)
            wrap.add(u"<click:open_url:'"_s + Escaped<BackslashEscape<u'\''>>(options.target) + u"'>"_s,
                     u"</click>"_s);
        styles(u"<b>"_s, u"<i>"_s, u"<u>"_s, u"</b>"_s, u"</i>"_s, u"</u>"_s);
        Write(run, MiniMessagePieces{run}, wrap.open, wrap.close, output);
        break;
    case Dialect::Legacy: {
        LegacyPieces pieces{run, {}, 0};
        for (auto [on, code] : {std::pair{switches.bold, u'l'}, std::pair{switches.italic, u'o'},
                                std::pair{switches.underline, u'n'}}) {
            if (!on)
                continue;
            pieces.styles[std::size_t(pieces.stylesSize++)] = u'&';
            pieces.styles[std::size_t(pieces.stylesSize++)] = code;
        }
        Write(run, pieces, {}, {}, output);
        break;
    }
    case Dialect::Ansi:
        styles(esc + u"[1m"_s, esc + u"[3m"_s, esc + u"[4m"_s, {}, {}, {});
        if (link)
            wrap.add(esc + u"]8;;"_s + options.target + esc + u"\\"_s, esc + u"]8;;"_s + esc + u"\\"_s);
        wrap.close += esc + u"[0m"_s;
        Write(run, AnsiPieces{run}, wrap.open, wrap.close, output);
        break;
    case Dialect::Json: {
        QString tail;
        if (switches.bold)
            tail += u",\"bold\":true"_s;
        if (switches.italic)
            tail += u",\"italic\":true"_s;
        if (switches.underline)
            tail += u",\"underlined\":true"_s;
        if (link)
            tail += u",\"clickEvent\":{\"action\":\"open_url\",\"value\":\""_s +
                    Escaped<JsonEscape>(options.target) + u"\"}"_s;
        tail += u"}"_s;
        Write(run, JsonPieces{run, tail}, JsonPieces::Fixed + tail.size(), u"[", u"]", output);
        break;
    }
    }
}

} // namespace tintwell
