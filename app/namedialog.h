#pragma once

#include "framelesswindow.h"

#include <functional>

class QLineEdit;

namespace tintwell {

class LabelButton;

// A small frameless window that asks for a name (a saved gradient's): a title, one text box, OK
// and Cancel. OK with an empty name (blanks only) beeps and keeps the window; Enter is OK, Esc
// Cancel.
class NameDialog final : public FramelessWindow
{
    Q_OBJECT

public:
    NameDialog();

    // Shows the window with `title` and `name` (selected), and calls `accepted` with the trimmed
    // name on OK; a cancel calls nothing. A second ask replaces a first that is still open.
    void ask(const QString &title, const QString &name, std::function<void(const QString &)> accepted);

    void Ok();
    void Cancel();

private:
    QLineEdit *m_name = nullptr;
    std::function<void(const QString &)> m_accepted;
};

// The naming window, created hidden on first use.
NameDialog *NameWindow();

} // namespace tintwell
