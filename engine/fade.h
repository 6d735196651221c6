#pragma once

#include "colorcode.h"
#include "failure.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace tintwell {

inline constexpr int SlotCount = 11;
inline constexpr int RampCapacity = 1000;

// The options that are not on the main window, fields 1 to 3 of the shared record.
struct OtherOptions
{
    QString fontSize = QStringLiteral("4"); // field 1: "4", or the numeric text exactly as typed
    int hyperlink = 0;                      // field 2: 1 on, anything else off
    QString target;                         // field 3: the link target, exactly as typed
};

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

// The four check boxes of the main window; ticked means true.
struct StyleSwitches
{
    bool wave = false;
    bool bold = false;
    bool underline = false;
    bool italic = false;
};

// One colour slot as the run sees it: a colour and a tag; only the tag "a" means empty.
struct ColorSlot
{
    Color color = 0;
    QString tag = QStringLiteral("a");
    bool chosen() const { return tag != QStringLiteral("a"); }
};

using SlotRow = std::array<ColorSlot, SlotCount>;

// The colours of the chosen slots, in slot order: the stops of a run.
QList<Color> ChosenStops(const SlotRow &row);

inline const QString TooFewColoursTitle = QStringLiteral("提示");
inline const QString TooFewColoursMessage = QStringLiteral("必须选择至少两种渐变颜色!");

enum class RunOutcome {
    Completed,     // the output holds the markup
    TooFewColours, // the caller shows the "提示" message; the output was not touched
};

// How the colours between two stops are found.
enum class Mixing {
    // Each channel steps on its own in whole numbers (the ramps the program has always made).
    Srgb,
    // A straight line in Björn Ottosson's OKLab between neighbouring stops, spread evenly over the
    // characters; every stop lands on its character, nothing drifts and nothing fills the tail.
    // The failures are the same kinds: an empty text 11, more than 1000 characters 9, both before
    // anything is written. Short texts do not fail.
    Oklab,
};

// What the run writes around each character. Every dialect carries exactly the same colour on
// exactly the same characters; only the wrapping differs. Styles and a link wrap the whole text in
// the order link, bold, italic, underline (outermost first) where the dialect can say them.
enum class Dialect {
    Font,        // <font color=RRGGBB size=S>X ... : the markup the window shows, nothing escaped
    Html,        // <span style="color:#RRGGBB">X</span>, wave as <sup>/<sub>, size as a font-size span
    BbCode,      // [color=#RRGGBB]X[/color], wave as [sup]/[sub], size as [size=N], link as [url=T]
    MiniMessage, // <color:#RRGGBB>X</color>, link as <click:open_url:'T'>; no wave, no size
    Legacy,      // &#RRGGBB, then &l &o &n for the styles, then X; no wave, size or link
    Ansi,        // ESC[38;2;R;G;Bm X, styles once at the start, link as OSC 8, ESC[0m at the end
    Json,        // [{"text":"X","color":"#RRGGBB",...},...] on one line
};
inline constexpr std::array<Dialect, 7> AllDialects = {Dialect::Font,        Dialect::Html,   Dialect::BbCode,
                                                       Dialect::MiniMessage, Dialect::Legacy, Dialect::Ansi,
                                                       Dialect::Json};

// "font", "html", "bbcode", "minimessage", "legacy", "ansi", "json"; the reverse takes any case.
QString DialectName(Dialect dialect);
std::optional<Dialect> DialectFromName(QStringView name);
// "srgb", "oklab"; the reverse takes any case.
QString MixingName(Mixing mixing);
std::optional<Mixing> MixingFromName(QStringView name);

// Everything a run depends on. Keep one of these to write another dialect of the same run later.
struct FadeInputs
{
    QList<Color> stops; // in order, two to eleven
    QString text;
    StyleSwitches switches;
    OtherOptions options;
    Mixing mixing = Mixing::Srgb;
};

// One run's text in a dialect, on a generator of its own. Throws Failure as the run does; fewer
// than two stops give an empty text. Its size() is its length in UTF-16 units, which is what the
// length limits of text fields count.
QString FadeText(const FadeInputs &inputs, Dialect dialect);

// One ramp of two-character hex texts, entries 1..1000, with its own fill count. An entry holds
// its two UTF-16 units as they lie in memory, so an entry moves as one word.
struct Ramp
{
    int fill = 0;
    std::array<quint32, RampCapacity + 1> entries{}; // entry 0 unused
    QString entry(int position) const;
};

// The codes of a run's stops, entries 1..count in slot order (six capital hex digits, blue first).
struct StopCodeTable
{
    using Code = std::array<char16_t, 6>;
    int count = 0;
    std::array<Code, 56> codes{};  // entry 0 unused; room for 55 codes
    QString code(int index) const; // 1-based; empty outside the table
};

// The generator with its working tables. The tables live from one run to the next, as the main
// window owns them; nothing outside the run reads them except tests.
//
// A character is what a reader sees as one character (an extended grapheme cluster): a Chinese
// character, a letter with its accents, an emoji with its modifiers. A surrogate pair is never
// split, so the markup never carries half a character.
//
// A run never gives the event loop a turn, so two runs, or a run and an edit of the input, can
// never interleave.
//
// A failure part-way leaves in the output exactly what was written: nothing when it comes before
// the first character (too few characters, ramps that need more than 1000 entries, any failure of
// OKLab mixing), and for a text over 1000 characters whose ramps fit, the pieces of characters 1
// to 1000 as the dialect writes them and nothing around them: no link, styles, size, brackets or
// closing reset.
class FadeEngine
{
public:
    // Collect the stops from the slots; fewer than two returns TooFewColours without touching
    // `output`. Otherwise empties `output`, builds the ramps and the markup into it.
    // Throws Failure (9, 11) part-way: `output` then holds exactly what was written.
    RunOutcome BuildFadeMarkup(const SlotRow &row, QStringView text, const StyleSwitches &switches,
                               const OtherOptions &options, QString &output, Mixing mixing = Mixing::Srgb);

    // The same run with the stops given directly, in order, in any dialect. Fewer than two return
    // TooFewColours; more than eleven throw Failure 9 before `output` is touched.
    RunOutcome BuildFromStops(std::span<const Color> stops, QStringView text, const StyleSwitches &switches,
                              const OtherOptions &options, QString &output, Mixing mixing = Mixing::Srgb,
                              Dialect dialect = Dialect::Font);

    const StopCodeTable &StopCodes() const { return m_tables.StopCodes; }
    qsizetype SegmentLength() const { return m_tables.SegmentLength; }
    const Ramp &RedRamp() const { return m_tables.RedRamp; }
    const Ramp &GreenRamp() const { return m_tables.GreenRamp; }
    const Ramp &BlueRamp() const { return m_tables.BlueRamp; }

private:
    void resetTables();
    void run(QStringView text, const StyleSwitches &switches, const OtherOptions &options, Mixing mixing,
             Dialect dialect, QString &output);
    void rampPhase(qsizetype length);
    void fillSegment(Ramp &ramp, int &count, QStringView from, QStringView to);
    void oklabPhase(qsizetype length);
    void markupPhase(QStringView text, const StyleSwitches &switches, const OtherOptions &options,
                     QString &output);

    // The run's working tables, as the main window of the original program kept them.
    struct WorkingTables
    {
        StopCodeTable StopCodes;
        qsizetype SegmentLength = 0; // characters per segment; OKLab runs leave it 0
        Ramp RedRamp;
        Ramp GreenRamp;
        Ramp BlueRamp;
    };
    WorkingTables m_tables;

    // The characters of the run's text: their number, and unless every code unit is a character
    // of its own, where the first 1001 of them begin (plus where the last of those ends).
    qsizetype m_length = 0;
    bool m_unitPerCharacter = true;
    std::vector<qsizetype> m_bounds;
};

// Number of user-perceived characters (extended grapheme clusters) of a text.
qsizetype CharacterCount(QStringView text);

} // namespace tintwell
