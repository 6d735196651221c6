#pragma once

// Everything the program keeps for the whole run, in one place: the user's preferences (theme,
// mixing), this run's session (the options of the options dialog, the picker's answer, the end of
// the program, keyboard use, the toolkit's words) and the tests' stand-ins. Each piece has its default
// here, and ResetProgramState() brings all of them back to a fresh launch (tests call it between
// cases).

#include "fade.h"
#include "roles.h"
#include "settings.h"

#include <QPointer>
#include <QTranslator>

#include <array>
#include <atomic>
#include <functional>
#include <optional>

namespace tintwell {

// The values start-up gives the shared options: size "4", no link, the default link target (a
// build-time setting).
LinkAndSize StartupOptions();

// The picker's answer. Empty before the first pick; "no" while a pick is under way; "yes" after a
// cancel; otherwise the confirmed colour. The stored text stays what it always was ("no"/"yes"),
// but nothing outside this class compares it.
class PickerAnswer
{
public:
    void startPick() { m_state = State::UnderWay; }
    void cancel() { m_state = State::Cancelled; }
    void confirm(Color color)
    {
        m_state = State::Confirmed;
        m_color = color;
    }

    bool pickUnderWay() const { return m_state == State::UnderWay; }
    bool cancelled() const { return m_state == State::Cancelled; }
    std::optional<Color> confirmed() const
    {
        return m_state == State::Confirmed ? std::optional<Color>(m_color) : std::nullopt;
    }
    // "" before the first pick, "no", "yes", or the confirmed colour's decimal value.
    QString storedText() const;

private:
    enum class State { NeverAsked, UnderWay, Cancelled, Confirmed };
    State m_state = State::NeverAsked;
    Color m_color = 0;
};

// What the user chose, which every window follows.
struct Preferences
{
    // The current theme: unset from launch until StoreTheme runs; an unset role reads as 0 (black).
    std::optional<ThemeValues> theme;
    // How the window's runs mix the colours between two stops: the user's choice in the colour
    // slots' menu, kept in the settings.
    Mixing mixing = Mixing::Srgb;
    // Which way a mixing with a hue goes round the colour circle: chosen in the same menu, kept in
    // the settings beside the mixing, and read only while the mixing has a hue.
    HuePath hue = HuePath::Shorter;
    // How the markup box's fitting window fits a copy, and which formats "复制为" marks as too long.
    FitChoice fit;
    // Whether every change shows at once in the markup box and the preview pane.
    bool livePreview = false;
    // The page the runs are read on: the preview pane shows it, and the contrast is measured
    // against it.
    Color background = MakeColor(255, 255, 255);
    // "提高对比度": every run lifts the colours below 4.5:1 against the background.
    bool liftContrast = false;
    // "复制为" writes html whose text screen readers read as words.
    bool accessibleHtml = false;

    // The contrast the window's runs keep: nothing lifted, or 4.5:1 against the background.
    ContrastGoal contrastGoal() const { return {background, liftContrast ? BodyTextContrast : 0}; }
};

// What this run keeps between one command and the next.
struct Session
{
    // The options that are not on the main window. Start-up gives them their first values, the
    // options dialog's OK replaces all three fields, every run reads them.
    LinkAndSize options = StartupOptions();
    // Where each colour slot's stop sits along the text, a percentage, or none (spread evenly
    // between its neighbours). They belong to the slots as they are this session and are never
    // stored; a run reads those of the chosen slots.
    std::array<std::optional<double>, SlotCount> slotPositions{};
    PickerAnswer picker;
    // Set by EndProgram: every nested wait returns as soon as it sees it.
    std::atomic_bool ending = false;
    // True once a key other than typing into a text box was pressed, until the next mouse press:
    // the focus mark shows only then.
    bool keyboardInUse = false;
    // The toolkit's own words in Chinese, once installed.
    QPointer<QTranslator> toolkitWords;
    // The interface's English words, once installed (the Chinese ones are in the code).
    QPointer<QTranslator> ownWords;
};

// Stand-ins the tests put in to observe what would otherwise end the test or make a sound.
struct TestHooks
{
    // What EndProgram does besides setting the flag; empty: hide every window and leave every
    // event loop.
    std::function<void()> endHandler;
    // The system beep of the message and error boxes; empty: the platform's beep.
    std::function<void()> beepHandler;
};

// Everything the program keeps for the whole run.
struct ProgramState
{
    Preferences preferences;
    Session session;
    TestHooks hooks;
};

ProgramState &State();

// Back to a fresh launch: no theme, plain mixing, start-up options, no answer, not ending, no
// keyboard use, the toolkit's own words removed, default handlers.
void ResetProgramState();

} // namespace tintwell
