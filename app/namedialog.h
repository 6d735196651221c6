#pragma once

// The naming window: asks for a gradient's name and shows a refusal or a question under it.

#include "framelesswindow.h"

#include <functional>

class QLabel;
class QLineEdit;

namespace tintwell {

class LabelButton;

// What OK's name came to: taken (the window closes), refused with a reason, or a question to ask
// first (a second OK with the same name answers yes). A refusal or a question is shown under the
// buttons, and the window grows to hold it.
struct NameAnswer
{
    enum class Kind { Taken, Refused, AskFirst };
    Kind kind = Kind::Taken;
    QString note;
};

// A small frameless window that asks for a name (a saved gradient's): a title, one text box, OK
// and Cancel; or, asking a yes-or-no question, the question in place of the box. OK with an empty
// name (blanks only) beeps and keeps the window; Enter is OK, Esc Cancel.
class NameDialog final : public FramelessWindow
{
    Q_OBJECT

public:
    NameDialog();

    // Shows the window with `title` and `name` (selected). OK calls `check` with the trimmed name
    // and whether the user has already answered its question about that very name with a second
    // OK; the answer closes the window, or keeps it with the refusal or question shown. Editing the
    // name takes the note away. A cancel calls nothing. A second ask replaces a first still open.
    void ask(const QString &title, const QString &name,
             std::function<NameAnswer(const QString &name, bool confirmed)> check);
    // Shows the window with `title` and `question` and no box; OK, captioned "替换", calls `yes`.
    void confirm(const QString &title, const QString &question, std::function<void()> yes);

    void Ok();
    void Cancel();

private:
    void showNote(const QString &note, bool question);
    void layOut();

    QLineEdit *m_name = nullptr;
    QLabel *m_note = nullptr;
    QWidget *m_panel = nullptr;
    LabelButton *m_ok = nullptr;
    LabelButton *m_cancel = nullptr;
    std::function<NameAnswer(const QString &, bool)> m_check;
    std::function<void()> m_yes;
    // The name a question was asked about; a second OK with it answers yes.
    QString m_asked;
};

// The naming window, created hidden on first use.
NameDialog *NameWindow();

} // namespace tintwell
