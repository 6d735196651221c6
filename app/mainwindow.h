#pragma once

// The main window: its controls, the load step, the run and the preview, the title bar's notes,
// live preview and reading a run back from the clipboard.

#include "colorbox.h"
#include "fade.h"
#include "flatness.h"
#include "framelesswindow.h"
#include "optionsdialog.h"
#include "panemodule.h"
#include "readback.h"
#include "settings.h"
#include "textboxes.h"
#include "titlecolors.h"

#include <QPointer>
#include <QUrl>

#include <array>
#include <functional>
#include <optional>
#include <span>

class QCheckBox;
class QTimer;

namespace tintwell {

class PaneHost;
class Settings;
class SettingsStore;

// The colours of the chosen slots, in slot order: the stops of a run. A slot is chosen unless its
// tag is exactly "a".
QList<Color> ChosenColors(std::span<ColorBox *const> boxes);

// The main window: the input line, the style switches, the eleven colour slots, the preview pane,
// the markup box and the commands, under a title whose colour cycles.
class MainWindow final : public FramelessWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)
public:
    MainWindow();
    ~MainWindow() override;

    // The load step: theme, start-up values, show, last preview, then `checkInstanceAndNotify`.
    // A failure after the theme shows the error box, and the window is shown all the same.
    // `settings` is where the window and its menus keep the user's choices from then on; it
    // outlives the window.
    void Load(Settings &settings, const std::function<void()> &checkInstanceAndNotify);
    // The same over a bare store, for a caller that holds no Settings: the window keeps its own.
    void Load(SettingsStore &store, const std::function<void()> &checkInstanceAndNotify);

    // The run: slots, input, switches and the shared options into the markup box.
    void BuildFadeMarkup();
    // "生成代码 + 效果预览": the run, then the preview file and the pane. Never runs inside itself.
    void GenerateAndPreview();
    // "复制HTML代码到剪贴板": the whole markup, selected, onto the clipboard.
    void CopyMarkup();
    // One tick of the title's timer: the next colour and caption.
    void cycleTitleColors();

    // The title bar's notes as shown, empty while hidden: how many characters of the shown run fall
    // below 4.5:1 against the background (or that "提高对比度" is on), and how long a stretch of it
    // shares one colour. Each opens a menu with its remedies.
    QString contrastNote() const;
    QString flatNote() const;

    // "实时预览": every change of the text, the colours, the switches, the options or the mixing
    // shows at once in the markup box and the pane, without the preview file; kept in the settings.
    void setLivePreview(bool on);
    // A change to show, once the event loop turns (changes before then are shown together).
    void scheduleLivePreview();

    // "从剪贴板读取": the coloured markup on the clipboard, in any format the program reads, into
    // the input line, the slots (its stops from slot 1 on, the rest cleared), the switches, the
    // options and the mixing; then the run. Says in the message box when nothing coloured was
    // found (and changes nothing), or how far the fade found is from the colours read when it is
    // not exact. What the controls held before is kept for one undo.
    void ReadClipboard();
    // "撤销读取", and Ctrl+Z in the window after a read: the controls, the markup box and the
    // options exactly as before the read. Nothing when there is no read to undo.
    void UndoRead();
    bool canUndoRead() const { return m_readUndo.canUndo(); }

    // The colours of the chosen slots, in slot order: the stops of the next run (mixed as
    // State().preferences.mixing along State().preferences.hue says).
    QList<Color> chosenColors() const { return ChosenColors(m_slots); }
    // Where the chosen slots' stops sit along the text, one entry for each chosen slot in slot order
    // (a percentage from 0 to 100, or none: spread evenly between its neighbours).
    StopPositions stopPositions() const;
    // Gives the chosen slots these positions, in order (a chosen slot past their end has none; each
    // is held to 0..100), then shows the change as any other: at once while live preview is on.
    // Emits no fadeChanged: the caller already knows.
    void setStopPositions(const StopPositions &positions);
    // "停靠点位置…": the stop-positions window, on the chosen colours, their places, the mixing and
    // its hue path; what the user moves there comes back through setStopPositions.
    void openStopPositions();

    const TitleColors &titleColors() const { return m_titleColors; }
    // The preview pane, built on first use (the window shows first; the pane follows at once) from
    // the pane module; null while the module cannot be loaded.
    PreviewPane *previewPane();
    PaneHost *paneHost() const { return m_paneHost; }

signals:
    // The fade the window would make changed: the chosen colours, their order or positions (other
    // than through setStopPositions), the mixing or its hue path. Also after the load step and a read
    // from the clipboard or its undo.
    void fadeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    // The run of what the controls say now.
    struct WindowRun
    {
        FadeInputs inputs;
        QString output;
        RunOutcome outcome = RunOutcome::Completed;
        std::optional<Failure> failure;  // `output` then holds what the run wrote before it failed
        ContrastReport contrast;         // measured on a run that completed
        std::optional<FlatStretch> flat; // of a run that completed
    };
    WindowRun runControls();
    // The notes of `run`, the shown run from now on (null: none is shown).
    void showNotes(const WindowRun *run);
    // The notes' texts, from the shown run and "提高对比度", placed right of the title's text.
    void updateNotes();
    void openFlatMenu();
    void openContrastMenu();
    // A remedy chosen from a note: the run of the controls again, in the markup box and the pane.
    void showRunAgain();
    // The markup box's text in the pane, from memory, as live preview shows a run.
    void showBoxInPane();
    // The background changed: the pane shows it, and the run shown is shown again on it (its notes
    // measured there), as a live preview would.
    void backgroundChanged();
    void showLivePreview();
    void buildControls();
    QWidget *windowByName(QStringView name);

    QLabel *m_titleLabel = nullptr;
    LabelButton *m_flatNote = nullptr;
    LabelButton *m_contrastNote = nullptr;
    ShownNotes m_notes;
    TextBox *m_inputLine = nullptr;
    std::array<QCheckBox *, SwitchCount> m_switches{};
    std::array<ColorBox *, SlotCount> m_slots{};
    MultiLineTextBox *m_markupBox = nullptr;
    PaneHost *m_paneHost = nullptr;

    FadeEngine m_engine;
    // What the markup box shows the markup of, for "复制为"; none before the first run and after a
    // failed one.
    std::optional<FadeInputs> m_lastRun;
    // The settings the load step read, where the window and its menus keep the user's choices;
    // null before the load step.
    Settings *m_settings = nullptr;
    // The window's own Settings, when the load step was given a bare store.
    std::optional<Settings> m_ownSettings;
    TitleColors m_titleColors;
    bool m_generating = false;
    bool m_stopPositionsOpened = false; // its window's answers are connected
    bool m_loading = false;
    bool m_liveScheduled = false;

    // What the controls show, and showing what they held before.
    WindowControls controls() const;
    void setControls(const WindowControls &controls);
    // What the controls held before the last read from the clipboard, until it is undone.
    ReadUndo m_readUndo;
};

} // namespace tintwell
