#pragma once

#include "colorcode.h"
#include "failure.h"

#include <QString>
#include <QStringView>

#include <array>

namespace tintwell {

inline constexpr int SlotCount = 11;
inline constexpr int RampCapacity = 1000;

// The options that are not on the main window, fields 1 to 3 of the shared record.
struct OtherOptions
{
    QString fontSize = QStringLiteral("4"); // field 1: "4", or the numeric text exactly as typed
    int hyperlink = 0;                       // field 2: 1 on, anything else off
    QString target;                          // field 3: the link target, exactly as typed
};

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

// One ramp of two-character hex texts, entries 1..1000, with its own fill count.
struct Ramp
{
    int fill = 0;
    std::array<std::array<char16_t, 2>, RampCapacity + 1> entries{}; // entry 0 unused
    QString entry(int position) const { return QString(reinterpret_cast<const QChar *>(entries[position].data()), 2); }
};

// The generator with its working tables. The tables live from one run to the next, as the main
// window owns them; nothing outside the run reads them except tests.
//
// A run never gives the event loop a turn, so two runs, or a run and an edit of the input, can
// never interleave.
class FadeEngine
{
public:
    // Collect the stops from the slots; fewer than two returns TooFewColours without touching
    // `output`. Otherwise empties `output`, builds the ramps and the markup into it.
    // Throws Failure (9, 11, 6, 13) part-way: `output` then holds exactly what was written.
    RunOutcome BuildFadeMarkup(const SlotRow &slots, QStringView text, const StyleSwitches &switches,
                               const OtherOptions &options, QString &output);

    // The same run with the stops given directly, in order (2..11 codes); for the command line.
    void BuildFromStops(const QStringList &stopCodes, QStringView text, const StyleSwitches &switches,
                        const OtherOptions &options, QString &output);

    int stopCount() const { return m_stopCount; }
    QString stopCode(int index) const { return m_stopCodes.at(index); } // 1-based
    int segmentLength() const { return m_segmentLength; }
    const Ramp &redRamp() const { return m_red; }
    const Ramp &greenRamp() const { return m_green; }
    const Ramp &blueRamp() const { return m_blue; }

private:
    void rampPhase(int length);
    void markupPhase(QStringView text, const StyleSwitches &switches, const OtherOptions &options,
                     QString &output);

    int m_stopCount = 0;
    std::array<QString, 56> m_stopCodes; // entry 0 unused; room for 55 codes
    int m_segmentLength = 0;
    Ramp m_red;
    Ramp m_green;
    Ramp m_blue;
};

// Number of user-perceived characters (extended grapheme clusters) of a text.
int CharacterCount(QStringView text);

} // namespace tintwell
