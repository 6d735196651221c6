#pragma once

// The formats a run is written in, and the one table of them: each format's name, its title in the
// windows, what it writes, and where it is offered. Every list of formats (the command line's
// --format and help, the "复制为" menu, the fitting window, the decoder's guesses) is read from it.

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <array>
#include <cstddef>
#include <optional>

namespace tintwell {

// What the run writes around each character. Every dialect but `Gradient` carries exactly the same
// colour on exactly the same characters; only the wrapping differs. Styles and a link wrap the
// whole text in the order link, bold, italic, underline (outermost first) where the dialect can say
// them.
enum class Dialect {
    Font,        // <font color=RRGGBB size=S>X ... : the markup the window shows, nothing escaped
    Html,        // <span style="color:#RRGGBB">X</span>, wave as <sup>/<sub>, size as a font-size span
    BbCode,      // [color=#RRGGBB]X[/color], wave as [sup]/[sub], size as [size=N], link as [url=T]
    MiniMessage, // <color:#RRGGBB>X</color>, link as <click:open_url:'T'>; no wave, no size
    Legacy,      // &#RRGGBB, then &l &o &n for the styles, then X; no wave, size or link
    Ansi,        // ESC[38;2;R;G;Bm X, styles once at the start, link as OSC 8, ESC[0m at the end
    Json,        // [{"text":"X","color":"#RRGGBB",...},...] on one line
    Section,     // §x§R§R§G§G§B§B, then §l §o §n for the styles, then X; no wave, size or link
    Ampersand,   // &x&R&R&G&G&B&B, the same with '&'
    // <gradient:#RRGGBB:...>text</gradient> with the stops themselves: the reader works out the
    // colours, so they differ slightly from every other dialect's. Styles and link as MiniMessage.
    // A least contrast (ContrastGoal) lifts the stops; the colours the reader mixes between two
    // lifted stops may still fall below it.
    Gradient,
    Template, // the user's own piece (RunLayout::pieceTemplate) around each character
};

struct Format
{
    Dialect dialect;
    // The command line's --format NAME and the fitting window's stored choice; read in any case.
    const char16_t *name;
    // The title the windows show, in the program's own language (FormatTitle translates it), with
    // a single '&'. Titles that are the format's own words ("BBCode") are the same in every
    // language and are not translated.
    const char *title;
    bool titleTranslated;
    // The fitting window's choice box shows one line: a shorter title where the menu's is longer.
    const char *fitTitle;
    // What it writes, as the command line's help says it (that help is in English only); '\n'
    // where the help breaks the line.
    const char *writes;
    // Needs the user's piece (RunLayout::pieceTemplate) as well as the run: offered only where a
    // piece can be given, the fitting window and --format template.
    bool needsPiece;
    // Every character carries the run's own colour (the gradient tag leaves it to the reader).
    bool perCharacter;
    // Tried when markup is read back without a format named: 1 first, then 2, …; those whose
    // pieces carry the most telling marks go first. 0: read only when named, or (JSON) by its own
    // reader.
    int guessOrder;
};

// clang-format off
inline constexpr std::array<Format, 11> FormatTable = {{
    {Dialect::Font, u"font", "HTML <font>", false, nullptr,
     "the window's markup; nothing escaped", false, true, 9},
    {Dialect::Html, u"html", "HTML5 <span>", false, nullptr,
     "HTML5 spans; & < > \" escaped", false, true, 8},
    {Dialect::BbCode, u"bbcode", "BBCode", false, nullptr,
     "BBCode for forums", false, true, 7},
    {Dialect::MiniMessage, u"minimessage", "MiniMessage", false, nullptr,
     "Minecraft chat (Adventure); no wave or size", false, true, 6},
    {Dialect::Legacy, u"legacy", QT_TRANSLATE_NOOP("tintwell::Formats", "&#RRGGBB 颜色代码"), true, nullptr,
     "&#RRGGBB colour codes; no wave, size or link", false, true, 4},
    {Dialect::Ansi, u"ansi", QT_TRANSLATE_NOOP("tintwell::Formats", "ANSI 终端颜色"), true, nullptr,
     "24-bit terminal colour; no wave or size", false, true, 1},
    {Dialect::Json, u"json", "JSON", false, nullptr,
     "one object per character", false, true, 0},
    {Dialect::Section, u"section", QT_TRANSLATE_NOOP("tintwell::Formats", "§x§R§R§G§G§B§B 颜色代码"), true,
     nullptr, "Minecraft server chat hex codes, as the game writes them; no wave, size or link", false, true, 2},
    {Dialect::Ampersand, u"ampersand", QT_TRANSLATE_NOOP("tintwell::Formats", "&x&R&R&G&G&B&B 颜色代码"), true,
     nullptr, "the same with & for chat plugins; no wave, size or link", false, true, 3},
    {Dialect::Gradient, u"gradient",
     QT_TRANSLATE_NOOP("tintwell::Formats", "MiniMessage <gradient>（颜色由读取方计算，略有不同）"), true,
     "MiniMessage <gradient>",
     "MiniMessage's compact tag with the colours themselves: the reader works out\n"
     "the colours in between, which differ slightly from the other formats",
     false, false, 5},
    {Dialect::Template, u"template", QT_TRANSLATE_NOOP("tintwell::Formats", "自定义模板"), true, nullptr,
     "your own piece (--template)", true, false, 0},
}};
// clang-format on

namespace detail {
constexpr bool InDialectOrder()
{
    for (std::size_t i = 0; i < FormatTable.size(); ++i)
        if (FormatTable[i].dialect != Dialect(i))
            return false;
    return true;
}
static_assert(InDialectOrder(), "FormatOf finds a format by its place in the table");

// The guesses are ranked 1, 2, … with no rank given twice or left out, or the decoder's order
// would have a hole in it.
constexpr bool GuessesRanked()
{
    int guessed = 0;
    for (const Format &format : FormatTable)
        guessed += format.guessOrder > 0 ? 1 : 0;
    for (int rank = 1; rank <= guessed; ++rank) {
        int holders = 0;
        for (const Format &format : FormatTable)
            holders += format.guessOrder == rank ? 1 : 0;
        if (holders != 1)
            return false;
    }
    return true;
}
static_assert(GuessesRanked(), "each guessed format needs a rank of its own");

template <typename Keep> constexpr std::size_t CountFormats(Keep keep)
{
    std::size_t n = 0;
    for (const Format &format : FormatTable)
        n += keep(format) ? 1 : 0;
    return n;
}
template <std::size_t N, typename Keep> constexpr std::array<Dialect, N> DialectsWhere(Keep keep)
{
    std::array<Dialect, N> dialects{};
    std::size_t i = 0;
    for (const Format &format : FormatTable)
        if (keep(format))
            dialects[i++] = format.dialect;
    return dialects;
}
inline constexpr auto WholeRun = [](const Format &f) {
    return !f.needsPiece;
};
inline constexpr auto EveryCharacterColored = [](const Format &f) {
    return f.perCharacter;
};
} // namespace detail

constexpr const Format &FormatOf(Dialect dialect)
{
    return FormatTable[std::size_t(dialect)];
}

// Every dialect that needs nothing but the run: the "复制为" menu's formats, and the command line's
// help examples.
inline constexpr auto AllDialects =
    detail::DialectsWhere<detail::CountFormats(detail::WholeRun)>(detail::WholeRun);
// The dialects where every character carries the run's own colour.
inline constexpr auto PerCharacterDialects =
    detail::DialectsWhere<detail::CountFormats(detail::EveryCharacterColored)>(detail::EveryCharacterColored);

// "font", "html", "bbcode", …: the table's names; the reverse takes any case.
QString DialectName(Dialect dialect);
std::optional<Dialect> DialectFromName(QStringView name);

// The title in the interface's language, with a single '&' (a menu item doubles it).
QString FormatTitle(Dialect dialect);
// The fitting window's one-line title, translated likewise.
QString FormatFitTitle(Dialect dialect);

} // namespace tintwell
