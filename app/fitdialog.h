#pragma once

#include "fade.h"
#include "framelesswindow.h"
#include "settings.h"

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace tintwell {

class Settings;

// "按长度上限复制": copies the run the markup box shows in a chosen format, fitted to a length
// limit. The user picks the format and types the limit (with how it counts, and for the template
// format the piece with its prefix and suffix); the window shows at once how long the fitted text
// is and how many characters share a colour, or why it cannot fit. "复制" copies it and keeps the
// choices in the settings, "关闭" (Esc) leaves everything as it was. Enter copies.
class FitDialog final : public FramelessWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FitDialog)
public:
    FitDialog();

    // Shows the window for `run`, with the choices the user last kept; `settings` is where "复制"
    // keeps them (none: kept for this session only).
    void open(const FadeInputs &run, Settings *settings);
    void Copy();
    void Close();

    // What the controls say now.
    FitChoice choice() const;
    // The fitted text and the characters per colour, or why there is none.
    struct Outcome
    {
        QString text;
        int perColor = 0;
        QString reason; // empty when `text` can be copied
    };
    const Outcome &outcome() const { return m_outcome; }

private:
    void showChoice(const FitChoice &choice);
    void refresh();

    QComboBox *m_format = nullptr;
    QLineEdit *m_limit = nullptr;
    QComboBox *m_count = nullptr;
    QLineEdit *m_piece = nullptr;
    QLineEdit *m_prefix = nullptr;
    QLineEdit *m_suffix = nullptr;
    QLabel *m_result = nullptr;
    LabelButton *m_copy = nullptr;

    std::optional<FadeInputs> m_run;
    Settings *m_settings = nullptr;
    Outcome m_outcome;
};

// Created hidden and centred on first use, then only shown and hidden.
FitDialog *FitWindow();

// The run of `run` in the choice's format, fitted as it says: the text, the characters per colour
// it used, or the reason it failed (a refused template, a run that does not fit).
FitDialog::Outcome FitRun(const FadeInputs &run, const FitChoice &choice);

// The formats in the order the window and the menus offer them: every one, the template last.
std::span<const Dialect> OfferedDialects();

} // namespace tintwell
