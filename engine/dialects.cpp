// The writers of every dialect: the same colours on the same characters, wrapped as each place
// that people paste into expects. Each is written into a buffer sized in advance (exactly for the
// <font> markup, the window's own; an upper bound for the others, cut to size at the end), so a
// run stays close to a plain copy of its output.

#include "dialects.h"

#include "colortext.h"
#include "options.h"
#include "pieces.h"
#include "words.h"
#include "writing.h"

#include <QVarLengthArray>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

// The <font> markup: "<font color=RRGGBB>" and the wave tag before each character, the size in the
// first piece only, and nothing escaped.
constexpr char16_t FontOpen[] = u"<font color=";
constexpr char16_t SizePart[] = u" size=";
constexpr char16_t LinkOpen[] = u"<a href=\"";
constexpr char16_t LinkClose[] = u"</a>";
// Wave tags by position: raised, back to the base line, lowered, back to the base line.
constexpr QStringView WaveTags[4] = {u"<sup>", u"</sup>", u"<sub>", u"</sub>"};
constexpr qsizetype WaveCycle = 5 + 6 + 5 + 6;
constexpr qsizetype WavePartial[4] = {0, 5, 11, 16}; // the first n tags of a cycle

void WriteFont(const RunView &run, const StyleSwitches &switches, const LinkAndSize &options, QString &output)
{
    // Positions past the ramps' last entry have no colour: the pieces up to there are written,
    // and nothing wraps them. Knowing that in advance lets the wrappers' opening tags go straight
    // to the front instead of being inserted afterwards.
    const bool fits = run.complete;
    const qsizetype pieces = run.pieces;
    const bool link = options.link;

    qsizetype size = pieces * (Len(FontOpen) + 6 + 1);
    if (pieces > 0)
        size += Len(SizePart) + options.fontSize.size();
    size += run.textUnits();
    if (switches.wave)
        size += pieces / 4 * WaveCycle + WavePartial[pieces % 4];
    if (fits) {
        size += (switches.underline + switches.italic + switches.bold) * 7;
        if (link)
            size += Len(LinkOpen) + options.target.size() + 2 + Len(LinkClose);
    }

    output.resize(size + PieceOverrun);
    char16_t *out = reinterpret_cast<char16_t *>(output.data());

    if (fits) {
        if (link)
            out = Put(Put(Put(out, LinkOpen), options.target), u"\">");
        if (switches.bold)
            out = Put(out, u"<b>");
        if (switches.italic)
            out = Put(out, u"<i>");
        if (switches.underline)
            out = Put(out, u"<u>");
    }

    // The first piece, with the size, and every piece whose character is more than one code unit.
    const auto piece = [&](qsizetype l) {
        out = Put(out, FontOpen);
        for (const quint32 *ramp : {run.red, run.green, run.blue}) {
            std::memcpy(out, &ramp[l], 4);
            out += 2;
        }
        if (l == 1)
            out = Put(Put(out, SizePart), options.fontSize);
        *out++ = u'>';
        if (switches.wave)
            out = Put(out, WaveTags[(l - 1) % 4]);
        if (!run.bounds)
            *out++ = run.units[l - 1];
        else
            out = Put(out, QStringView(run.character(l), run.characterSize(l)));
    };
    if (pieces > 0)
        piece(1);
    if (!run.bounds) {
        const PieceSource source{run.red, run.green, run.blue, run.units};
        out = WriteQuickPieces(out, source, 2, pieces, switches.wave);
    } else {
        for (qsizetype l = 2; l <= pieces; ++l)
            piece(l);
    }

    output.resize(size); // drops the room left after the last piece; the buffer stays where it is
    if (!fits)
        return;
    if (switches.underline)
        out = Put(out, u"</u>");
    if (switches.italic)
        out = Put(out, u"</i>");
    if (switches.bold)
        out = Put(out, u"</b>");
    if (link)
        out = Put(out, LinkClose);
    Q_ASSERT(out == reinterpret_cast<char16_t *>(output.data()) + size);
}

// How far past its last unit a piece may store (a legacy piece's style codes as one 16-byte copy).
constexpr qsizetype Overrun = 8;

constexpr char16_t Esc = u'\x1b';

// A character's units; most characters are one.
inline char16_t *PutCharacter(char16_t *out, const char16_t *units, qsizetype size)
{
    *out = *units; // the one unit most characters are, stored before the loop's test
    for (qsizetype i = 1; i < size; ++i)
        out[i] = units[i];
    return out + size;
}

// "RRGGBB" of position l.
inline char16_t *PutColor(char16_t *out, const RunView &run, qsizetype l)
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
        out = PutColor(Put(out, u"<span style=\"color:#"), run, l);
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
        out = Put(PutColor(Put(out, u"[color=#"), run, l), u"]");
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
        out = Put(PutColor(Put(out, u"<color:#"), run, l), u">");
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
        out = PutColor(Put(out, u"&#"), run, l);
        std::memcpy(out, styles.data(), sizeof styles);
        return PutCharacter(out + stylesSize, character, size);
    }
};

constexpr quint64 Foreground[2] = {FourUnits(Esc, u'[', u'3', u'8'), FourUnits(u';', u'2', u';', 0)};

// Where a ramp entry's decimal lies in the tables below: a multiply and a shift, no value worked
// out first. With the entry's units c0 and c1 (in memory order) the product's top ten bits are
// 32 c0 + c1 (or 32 c1 + c0) modulo 1024, and for hex digits ('0'..'9', 'A'..'F', 23 codes from
// 0x30 to 0x46) those are all different: c1 moves it by less than one step of c0.
constexpr unsigned DecimalSlot(quint32 entry)
{
    return (entry * 0x08000040u) >> 22;
}

// Per slot, a channel's decimal digits followed by `after` as one word of four units, and apart
// from them how many of those units count (the same for either table). Words and sizes in tables
// of their own, so each is one load with the slot as its index.
struct DecimalTables
{
    std::array<quint64, 1024> semicolon{}; // "0;" .. "255;"
    std::array<quint64, 1024> m{};         // "0m" .. "255m"
    std::array<quint8, 1024> sizes{};
};

constexpr DecimalTables MakeDecimalTables()
{
    DecimalTables tables;
    std::array<bool, 1024> taken{};
    for (int v = 0; v < 256; ++v) {
        char16_t units[3] = {0, 0, 0};
        int n = 0;
        if (v >= 100)
            units[n++] = char16_t(u'0' + v / 100);
        if (v >= 10)
            units[n++] = char16_t(u'0' + v / 10 % 10);
        units[n++] = char16_t(u'0' + v % 10);
        const unsigned slot = DecimalSlot(HexPairWords[std::size_t(v)]);
        if (taken[slot])
            throw "two entries share a slot"; // not a constant expression: the build stops
        taken[slot] = true;
        const auto word = [&](char16_t after) {
            char16_t all[4] = {units[0], units[1], units[2], 0};
            all[n] = after;
            return FourUnits(all[0], all[1], all[2], all[3]);
        };
        tables.semicolon[slot] = word(u';');
        tables.m[slot] = word(u'm');
        tables.sizes[slot] = quint8(n + 1);
    }
    return tables;
}
constexpr DecimalTables Decimals = MakeDecimalTables();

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
        const unsigned red = DecimalSlot(run.red[l]);
        const unsigned green = DecimalSlot(run.green[l]);
        const unsigned blue = DecimalSlot(run.blue[l]);
        // Where each part goes, from sums of the sizes rather than one step after another, so that
        // the next piece waits for one addition only.
        const qsizetype redSize = Decimals.sizes[red];
        const qsizetype redGreenSize = redSize + Decimals.sizes[green];
        const qsizetype decimalsSize = redGreenSize + Decimals.sizes[blue];
        std::memcpy(out + 7, &Decimals.semicolon[red], 8);
        std::memcpy(out + 7 + redSize, &Decimals.semicolon[green], 8);
        std::memcpy(out + 7 + redGreenSize, &Decimals.m[blue], 8);
        return PutCharacter(out + 7 + decimalsSize, character, size);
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
        out = Put(PutColor(Put(out, u"\",\"color\":\"#"), run, l), u"\"");
        return Put(out, tail);
    }
};

// The <font> markup's pieces one at a time, for merged runs: the size in the first piece only,
// nothing escaped. (A merged run has no wave: the wave gives every character its own piece.)
struct FontPieces
{
    using Escape = BbCodePieces::Escape;
    static constexpr qsizetype Fixed = Len(FontOpen) + 6 + 1;
    RunView run;
    QStringView size;
    char16_t *operator()(char16_t *out, qsizetype l, const char16_t *character, qsizetype units) const
    {
        out = PutColor(Put(out, FontOpen), run, l);
        if (l == 1)
            out = Put(Put(out, SizePart), size);
        *out++ = u'>';
        return PutCharacter(out, character, units);
    }
};

// Minecraft's hex colour codes: the mark, 'x', then each of six lower-case hex digits after the
// mark, as the game and its server software write them; then the style codes, as after a legacy
// colour code.
template <char16_t Mark> struct HexCodePieces
{
    using Escape = BbCodePieces::Escape;
    static constexpr qsizetype Fixed = 14 + 6;
    RunView run;
    std::array<char16_t, 8> styles; // copied whole, counted by size, as LegacyPieces does
    qsizetype stylesSize;
    char16_t *operator()(char16_t *out, qsizetype l, const char16_t *character, qsizetype size) const
    {
        char16_t hex[6];
        PutColor(hex, run, l);
        *out++ = Mark;
        *out++ = u'x';
        for (char16_t digit : hex) {
            *out++ = Mark;
            *out++ = digit | 0x20; // 'A'..'F' to 'a'..'f'; digits have the bit already
        }
        std::memcpy(out, styles.data(), sizeof styles);
        return PutCharacter(out + stylesSize, character, size);
    }
};

inline char16_t *PutDecimal(char16_t *out, int value)
{
    if (value >= 100)
        *out++ = char16_t(u'0' + value / 100);
    if (value >= 10)
        *out++ = char16_t(u'0' + value / 10 % 10);
    *out++ = char16_t(u'0' + value % 10);
    return out;
}

// The user's own piece, part by part.
struct TemplatePieces
{
    RunView run;
    const PieceTemplate *piece;

    // What a piece writes besides its text, at most, and how many times it writes the text.
    qsizetype fixed() const
    {
        qsizetype units = 0;
        for (const PieceTemplate::Part &part : piece->parts)
            units += part.kind == PieceTemplate::Kind::Literal ? part.literal.size() : 6;
        return units;
    }
    qsizetype growth() const
    {
        return std::max<qsizetype>(
            1, std::count_if(piece->parts.cbegin(), piece->parts.cend(),
                             [](const auto &p) { return p.kind == PieceTemplate::Kind::Text; }));
    }

    char16_t *operator()(char16_t *out, qsizetype l, const char16_t *character, qsizetype size) const
    {
        using Kind = PieceTemplate::Kind;
        for (const PieceTemplate::Part &part : piece->parts) {
            switch (part.kind) {
            case Kind::Literal:
                out = Put(out, part.literal);
                break;
            case Kind::Text:
                out = Put(out, QStringView(character, size));
                break;
            case Kind::Hex:
                out = PutColor(out, run, l);
                for (char16_t *digit = out - 6; digit < out; ++digit)
                    *digit |= 0x20;
                break;
            case Kind::HexUpper:
                out = PutColor(out, run, l);
                break;
            case Kind::Red:
                out = PutDecimal(out, HexPairWordValue(run.red[l]));
                break;
            case Kind::Green:
                out = PutDecimal(out, HexPairWordValue(run.green[l]));
                break;
            case Kind::Blue:
                out = PutDecimal(out, HexPairWordValue(run.blue[l]));
                break;
            case Kind::Irc: {
                const int number =
                    NearestIrcColor(HexPairWordValue(run.red[l]), HexPairWordValue(run.green[l]),
                                    HexPairWordValue(run.blue[l]));
                *out++ = char16_t(u'0' + number / 10);
                *out++ = char16_t(u'0' + number % 10);
                break;
            }
            }
        }
        return out;
    }
};

// Calls `piece(l, units, size)` for each piece in order: one per character, or with merging one
// per run of neighbouring characters of one colour, holding all of their units.
template <class Piece> inline void ForEachPiece(const RunView &view, Piece &&piece)
{
    if (view.merge) {
        for (qsizetype l = 1; l <= view.pieces;) {
            qsizetype last = l;
            while (last < view.pieces && view.sameColor(last + 1, l))
                ++last;
            piece(l, view.character(l), view.unitsBetween(l, last));
            l = last + 1;
        }
    } else if (!view.bounds) {
        // Every character one unit: written as such, with no loop over its units.
        for (qsizetype l = 1; l <= view.pieces; ++l)
            piece(l, view.units + (l - 1), qsizetype(1));
    } else {
        for (qsizetype l = 1; l <= view.pieces; ++l)
            piece(l, view.character(l), view.characterSize(l));
    }
}

// Writes the pieces between an opening and a closing text. `fixed` bounds what a piece writes
// besides its text, and `growth` how many units one unit of the text can become.
template <class Pieces>
void Write(const RunView &run, const Pieces &pieces, qsizetype fixed, qsizetype growth, QStringView open,
           QStringView close, QString &output)
{
    qsizetype bound = run.pieces * fixed + run.textUnits() * growth + Overrun;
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
    ForEachPiece(view, [&](qsizetype l, const char16_t *character, qsizetype size) {
        out = writer(out, l, character, size);
    });
    if (run.complete)
        out = Put(out, close);
    output.resize(out - begin);
}

template <class Pieces>
void Write(const RunView &run, const Pieces &pieces, qsizetype fixed, QStringView open, QStringView close,
           QString &output)
{
    Write(run, pieces, fixed, Pieces::Escape::Growth, open, close, output);
}

template <class Pieces>
void Write(const RunView &run, const Pieces &pieces, QStringView open, QStringView close, QString &output)
{
    Write(run, pieces, Pieces::Fixed, open, close, output);
}

// A text put together from parts on the stack: wrappers and the pieces' shared tail are a few
// dozen units (more only with a long link target), not worth a trip to the heap each.
class Text
{
public:
    Text &operator<<(QStringView part)
    {
        m_units.append(part.utf16(), part.size());
        return *this;
    }
    template <class Escape> Text &escaped(QStringView part)
    {
        const qsizetype at = m_units.size();
        m_units.resize(at + part.size() * Escape::Growth);
        char16_t *const end = Escape()(m_units.data() + at, part.utf16(), part.size());
        m_units.resize(end - m_units.data());
        return *this;
    }
    operator QStringView() const { return {m_units.data(), m_units.size()}; }

private:
    QVarLengthArray<char16_t, 256> m_units;
};

// Opening wrappers in order, outermost first; the closing ones in reverse.
class Wrappers
{
public:
    // A wrapper with this closing text (which outlives the run): its opening text is appended to
    // what this returns.
    Text &add(QStringView closing)
    {
        m_closings[std::size_t(m_count++)] = closing;
        return m_open;
    }
    QStringView opening() const { return m_open; }
    Text closing() const
    {
        Text text;
        for (int i = m_count; i-- > 0;)
            text << m_closings[std::size_t(i)];
        return text;
    }

private:
    Text m_open;
    std::array<QStringView, 8> m_closings; // link, three styles, size, the hidden copy, or a reset
    int m_count = 0;
};

// The usual inline style that keeps a text from the eye and leaves it to screen readers.
constexpr QStringView VisuallyHidden = u"position:absolute;width:1px;height:1px;padding:0;margin:-1px;"
                                       u"overflow:hidden;clip:rect(0,0,0,0);white-space:nowrap;border:0";

constexpr QStringView SizeKeywords[7] = {u"x-small", u"small",    u"medium",   u"large",
                                         u"x-large", u"xx-large", u"xxx-large"};

} // namespace

bool WritesWave(Dialect dialect)
{
    return dialect == Dialect::Font || dialect == Dialect::Html || dialect == Dialect::BbCode;
}

void WriteDialect(Dialect dialect, const RunView &run, const StyleSwitches &switches,
                  const LinkAndSize &options, const RunLayout &layout, QString &output)
{
    if (dialect == Dialect::Font && !run.merge) {
        WriteFont(run, switches, options, output);
        return;
    }
    const bool link = options.link;
    const std::optional<int> size = BrowserFontSize(options.fontSize);
    Wrappers wrap;
    const auto styles = [&](QStringView bold, QStringView italic, QStringView underline, QStringView boldEnd,
                            QStringView italicEnd, QStringView underlineEnd) {
        if (switches.bold)
            wrap.add(boldEnd) << bold;
        if (switches.italic)
            wrap.add(italicEnd) << italic;
        if (switches.underline)
            wrap.add(underlineEnd) << underline;
    };

    // The style codes that follow each colour code, as the dialect marks them.
    const auto styleCodes = [&](auto &pieces, char16_t mark) {
        for (auto [on, code] : {std::pair{switches.bold, u'l'}, std::pair{switches.italic, u'o'},
                                std::pair{switches.underline, u'n'}}) {
            if (!on)
                continue;
            pieces.styles[std::size_t(pieces.stylesSize++)] = mark;
            pieces.styles[std::size_t(pieces.stylesSize++)] = code;
        }
    };
    const auto miniMessageWrappers = [&] {
        if (link)
            (wrap.add(u"</click>") << u"<click:open_url:'").escaped<BackslashEscape<u'\''>>(options.target)
                << u"'>";
        styles(u"<b>", u"<i>", u"<u>", u"</b>", u"</i>", u"</u>");
    };

    switch (dialect) {
    case Dialect::Font: {
        // Merged pieces; the unmerged markup was written above.
        if (link)
            wrap.add(LinkClose) << LinkOpen << options.target << u"\">";
        styles(u"<b>", u"<i>", u"<u>", u"</b>", u"</i>", u"</u>");
        const qsizetype sizeUnits = Len(SizePart) + options.fontSize.size();
        Write(run, FontPieces{run, options.fontSize}, FontPieces::Fixed + (run.pieces > 0 ? sizeUnits : 0),
              wrap.opening(), wrap.closing(), output);
        break;
    }
    case Dialect::Html: {
        if (link)
            (wrap.add(u"</a>") << u"<a href=\"").escaped<HtmlEscape>(options.target) << u"\">";
        styles(u"<b>", u"<i>", u"<u>", u"</b>", u"</i>", u"</u>");
        if (size)
            wrap.add(u"</span>") << u"<span style=\"font-size:" << SizeKeywords[*size - 1] << u"\">";
        // Screen readers skip the pieces and read the text beside them, which takes no room on the
        // page; a link around both takes the text as its name.
        Text hidden;
        if (layout.accessible) {
            (hidden << u"</span><span style=\"" << VisuallyHidden << u"\">")
                    .escaped<HtmlEscape>(QStringView(run.units, run.textUnits()))
                << u"</span>";
            wrap.add(hidden) << u"<span aria-hidden=\"true\">";
        }
        Write(run, HtmlPieces{run, switches.wave}, wrap.opening(), wrap.closing(), output);
        break;
    }
    case Dialect::BbCode: {
        if (link)
            wrap.add(u"[/url]") << u"[url=" << options.target << u"]";
        styles(u"[b]", u"[i]", u"[u]", u"[/b]", u"[/i]", u"[/u]");
        const char16_t digit = char16_t(u'0' + size.value_or(0));
        if (size)
            wrap.add(u"[/size]") << u"[size=" << QStringView(&digit, 1) << u"]";
        Write(run, BbCodePieces{run, switches.wave}, wrap.opening(), wrap.closing(), output);
        break;
    }
    case Dialect::MiniMessage:
        miniMessageWrappers();
        Write(run, MiniMessagePieces{run}, wrap.opening(), wrap.closing(), output);
        break;
    case Dialect::Legacy: {
        LegacyPieces pieces{run, {}, 0};
        styleCodes(pieces, u'&');
        Write(run, pieces, {}, {}, output);
        break;
    }
    case Dialect::Section: {
        HexCodePieces<u'\u00A7'> pieces{run, {}, 0};
        styleCodes(pieces, u'\u00A7');
        Write(run, pieces, {}, {}, output);
        break;
    }
    case Dialect::Ampersand: {
        HexCodePieces<u'&'> pieces{run, {}, 0};
        styleCodes(pieces, u'&');
        Write(run, pieces, {}, {}, output);
        break;
    }
    case Dialect::Gradient: {
        // The stops in the tag, the text as it stands, escaped; a run cut short keeps only the text.
        miniMessageWrappers();
        Text open;
        open << wrap.opening() << u"<gradient";
        for (Color stop : run.stops) {
            char16_t code[8] = {u':', u'#'};
            WriteHexColorDigits(stop, code + 2);
            open << QStringView(code, 8);
        }
        open << u">";
        Text close;
        close << u"</gradient>" << wrap.closing();
        const QStringView text(run.units, run.textUnits());
        output.resize(QStringView(open).size() + text.size() * BackslashEscape<u'<'>::Growth +
                      QStringView(close).size());
        char16_t *const begin = reinterpret_cast<char16_t *>(output.data());
        char16_t *out = begin;
        if (run.complete)
            out = Put(out, open);
        out = BackslashEscape<u'<'>()(out, text.utf16(), text.size());
        if (run.complete)
            out = Put(out, close);
        output.resize(out - begin);
        break;
    }
    case Dialect::Template: {
        const TemplatePieces pieces{run, &layout.pieceTemplate};
        Write(run, pieces, pieces.fixed(), pieces.growth(), layout.pieceTemplate.prefix,
              layout.pieceTemplate.suffix, output);
        break;
    }
    case Dialect::Ansi:
        wrap.add(u"\x1b[0m"); // the reset ends everything, so it is the outermost closing
        styles(u"\x1b[1m", u"\x1b[3m", u"\x1b[4m", {}, {}, {});
        if (link)
            wrap.add(u"\x1b]8;;\x1b\\") << u"\x1b]8;;" << options.target << u"\x1b\\";
        Write(run, AnsiPieces{run}, wrap.opening(), wrap.closing(), output);
        break;
    case Dialect::Json: {
        Text tail;
        if (switches.bold)
            tail << u",\"bold\":true";
        if (switches.italic)
            tail << u",\"italic\":true";
        if (switches.underline)
            tail << u",\"underlined\":true";
        if (link)
            (tail << u",\"clickEvent\":{\"action\":\"open_url\",\"value\":\"")
                    .escaped<JsonEscape>(options.target)
                << u"\"}";
        tail << u"}";
        const QStringView tailText = tail;
        Write(run, JsonPieces{run, tailText}, JsonPieces::Fixed + tailText.size(), u"[", u"]", output);
        break;
    }
    }
}

PieceCost MeasurePieceCost(Dialect dialect, const StyleSwitches &switches, const LinkAndSize &options,
                           const RunLayout &layout, LengthCount count)
{
    // Two pieces of colour 000000 and no text, with nothing around them: the second is what every
    // piece after the first adds (the first may carry more, such as the size).
    const std::array<quint32, 3> black{HexPairWords[0], HexPairWords[0], HexPairWords[0]};
    const char16_t none = u'x';
    const std::array<qsizetype, 3> bounds{0, 0, 0};
    RunView run{black.data(), black.data(), black.data(), &none, bounds.data(), 0, false};
    QString one, two;
    run.pieces = 1;
    WriteDialect(dialect, run, switches, options, layout, one);
    run.pieces = 2;
    WriteDialect(dialect, run, switches, options, layout, two);

    PieceCost cost;
    if (dialect == Dialect::Ansi)
        cost = {0, 1, 1, 1};
    if (dialect == Dialect::Template) {
        for (const PieceTemplate::Part &part : layout.pieceTemplate.parts) {
            cost.redTimes += part.kind == PieceTemplate::Kind::Red;
            cost.greenTimes += part.kind == PieceTemplate::Kind::Green;
            cost.blueTimes += part.kind == PieceTemplate::Kind::Blue;
        }
    }
    // Each channel's "0" is one digit of those counted apart.
    cost.fixed =
        CountLength(two, count) - CountLength(one, count) - cost.redTimes - cost.greenTimes - cost.blueTimes;
    return cost;
}

} // namespace tintwell
