#pragma once

#include "colorcode.h"
#include "failure.h"

#include <QString>
#include <QStringView>

#include <array>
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

// The four check boxes of the main window; ticked means true.
struct StyleSwitches
{
    bool wave = false;
    bool bold = false;
    bool underline = false;
    bool italic = false;
};

// One colour slot as the run sees it: a colour and a tag; only the tag "a" means empty.
struct SlotValue
{
    Color color = 0;
    QString tag = QStringLiteral("a");
    bool chosen() const { return tag != QStringLiteral("a"); }
};

using SlotRow = std::array<SlotValue, SlotCount>;

inline const QString TooFewColoursTitle = QStringLiteral("提示");
inline const QString TooFewColoursMessage = QStringLiteral("必须选择至少两种渐变颜色!");

enum class RunOutcome {
    Completed,     // the output holds the markup
    TooFewColours, // the caller shows the "提示" message; the output was not touched
};

// One ramp of two-character hex texts, entries 1..1000, with its own fill count. An entry holds
// its two UTF-16 units as they lie in memory, so an entry moves as one word.
struct Ramp
{
    int fill = 0;
    std::array<quint32, RampCapacity + 1> entries{}; // entry 0 unused
    QString entry(int position) const;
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
class FadeEngine
{
public:
    // Collect the stops from the slots; fewer than two returns TooFewColours without touching
    // `output`. Otherwise empties `output`, builds the ramps and the markup into it.
    // Throws Failure (9, 11) part-way: `output` then holds exactly what was written.
    RunOutcome BuildFadeMarkup(const SlotRow &row, QStringView text, const StyleSwitches &switches,
                               const OtherOptions &options, QString &output);

    // The same run with the stops given directly, in order; for the command line. Fewer than two
    // return TooFewColours; more than eleven throw Failure 9 before `output` is touched.
    RunOutcome BuildFromStops(std::span<const Color> stops, QStringView text, const StyleSwitches &switches,
                              const OtherOptions &options, QString &output);

    int stopCount() const { return m_stopCount; }
    QString stopCode(int index) const; // 1-based
    qsizetype segmentLength() const { return m_segmentLength; }
    const Ramp &redRamp() const { return m_red; }
    const Ramp &greenRamp() const { return m_green; }
    const Ramp &blueRamp() const { return m_blue; }

private:
    using Code = std::array<char16_t, 6>;

    void resetTables();
    void run(QStringView text, const StyleSwitches &switches, const OtherOptions &options, QString &output);
    void rampPhase(qsizetype length);
    void fillSegment(Ramp &ramp, int &count, QStringView from, QStringView to);
    void markupPhase(QStringView text, const StyleSwitches &switches, const OtherOptions &options,
                     QString &output);

    int m_stopCount = 0;
    std::array<Code, 56> m_stopCodes{}; // entry 0 unused; room for 55 codes
    qsizetype m_segmentLength = 0;
    Ramp m_red;
    Ramp m_green;
    Ramp m_blue;

    // The characters of the run's text: their number, and unless every code unit is a character
    // of its own, where the first 1001 of them begin (plus where the last of those ends).
    qsizetype m_length = 0;
    bool m_unitPerCharacter = true;
    std::vector<qsizetype> m_bounds;
};

// Number of user-perceived characters (extended grapheme clusters) of a text.
qsizetype CharacterCount(QStringView text);

} // namespace tintwell
