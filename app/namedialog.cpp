/*
 * Runs one small window in two modes: it asks for a name that a callback judges, or puts a
 * question that OK confirms. ask and confirm each store their callback and clear the other's, then
 * showNote sets the text and layOut fits the window around it. Ok goes by which callback is held,
 * while Cancel drops both without calling either. A name the callback wants confirmed is kept in
 * m_asked, so a second OK on it passes as confirmed.
 */
#include "namedialog.h"

#include "gradients.h"
#include "labelbutton.h"
#include "makers.h"
#include "namedialognames.h"
#include "program.h"
#include "shape.h"
#include "textboxes.h"

#include <QLabel>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>

namespace tintwell {

namespace {

// The window as drawn for a name alone; a note makes it taller, never wider.
constexpr int Width = 241;
constexpr int PlainHeight = 101;
constexpr int NoteWidth = 221;

} // namespace

NameDialog::NameDialog() : FramelessWindow(NameDialogNames::Window.toString(), Kind::Dialog)
{
    resize(Width, PlainHeight);
    // Siblings stack in creation order, so the shapes come first and the title and box lie above
    // them.
    new Shape(NameDialogNames::TitleBar.toString(), QRect(5, 5, 231, 21), this);
    m_panel = new Shape(NameDialogNames::Panel.toString(), QRect(5, 25, 231, 71), this);
    setTitleLabel(MakeLabel(NameDialogNames::Title.toString(), QString(), QRect(5, 5, 231, 21), this, 12,
                            Qt::AlignCenter));
    m_name = MakeTextBox(NameDialogNames::NameBox.toString(), QString(), QRect(10, 35, 221, 23), this, 10.5);
    m_name->setMaxLength(int(GradientNameLimit));
    m_name->setAccessibleName(tr("名称"));
    // A changed name is a new answer: the note about the old one goes.
    connect(m_name, &QLineEdit::textEdited, this, [this] { showNote(QString(), false); });
    m_note = MakeLabel(NameDialogNames::Note.toString(), QString(), QRect(10, 94, NoteWidth, 0), this, 9,
                       Qt::AlignLeft | Qt::AlignTop);
    // layOut asks the label for its height at a fixed width, which grows with the text only when
    // it wraps.
    m_note->setWordWrap(true);
    m_note->hide();
    m_ok = MakeButton(this, NameDialogNames::OkButton.toString(), tr("确定"), QRect(10, 68, 101, 21),
                      NameDialogNames::OkFace.toString(), QRect(10, 68, 101, 21));
    connect(m_ok, &LabelButton::clicked, this, &NameDialog::Ok);
    m_cancel = MakeButton(this, NameDialogNames::CancelButton.toString(), tr("取消"), QRect(130, 68, 101, 21),
                          NameDialogNames::CancelFace.toString(), QRect(130, 68, 101, 21));
    connect(m_cancel, &LabelButton::clicked, this, &NameDialog::Cancel);
    setKeyboardOrder({m_name, m_ok, m_cancel});
    setKeyAnswers(m_ok, m_cancel);
    CentreOnScreen(this);
}

void NameDialog::ask(const QString &title, const QString &name,
                     std::function<NameAnswer(const QString &, bool)> check)
{
    findChild<QLabel *>(NameDialogNames::Title.toString())->setText(title);
    // Ok tests m_yes first, so one left from an unanswered question would run in place of the name
    // check.
    m_yes = {};
    m_check = std::move(check);
    m_name->show();
    m_name->setText(name);
    m_name->selectAll();
    showNote(QString(), false);
    show();
    MakeTopmost(this);
    m_name->setFocus(Qt::OtherFocusReason);
}

void NameDialog::confirm(const QString &title, const QString &question, std::function<void()> yes)
{
    findChild<QLabel *>(NameDialogNames::Title.toString())->setText(title);
    m_check = {};
    m_yes = std::move(yes);
    // Hidden before showNote, because layOut tells a question from a name by the box's state.
    m_name->hide();
    showNote(question, true);
    show();
    MakeTopmost(this);
    m_ok->setFocus(Qt::OtherFocusReason);
}

void NameDialog::showNote(const QString &note, bool question)
{
    // A name longer than the note's line (the user's own, up to its limit) wraps inside itself.
    m_note->setText(BreakableText(note, QFontMetrics(m_note->font()), NoteWidth));
    m_note->setVisible(!note.isEmpty());
    // A question is answered by OK; its caption says what OK then does.
    m_ok->setText(question ? tr("替换") : tr("确定"));
    m_ok->setAccessibleName(m_ok->text());
    // Any note that is not a question withdraws the pending confirmation, so editing the name,
    // even back to what it was, makes the next OK ask afresh.
    if (!question)
        m_asked.clear();
    layOut();
}

void NameDialog::layOut()
{
    // isVisibleTo ignores whether the window itself is shown; ask and confirm lay out before
    // show(), when isVisible() would be false in both modes.
    const bool asking = !m_name->isVisibleTo(this);
    const bool noted = !m_note->text().isEmpty();
    const int noteHeight = noted ? m_note->heightForWidth(NoteWidth) : 0;
    int buttons = 68;
    int height = PlainHeight;
    if (asking) {
        // The question in place of the box, the buttons under it.
        const int room = std::max(noteHeight, 30);
        m_note->setGeometry(10, 32, NoteWidth, room);
        // A question 15 high gets the minimum of 30, so the buttons stay at 68 and the height at
        // 101, as in the plain window; one 50 high gives 88 and 121.
        buttons = 32 + room + 6;
        height = buttons + 21 + 12;
    } else if (noted) {
        // Under the buttons, so that nothing the user was looking at moves.
        m_note->setGeometry(10, 94, NoteWidth, noteHeight);
        height = 94 + noteHeight + 8;
    }
    m_ok->setGeometry(10, buttons, 101, 21);
    m_ok->face()->setGeometry(10, buttons, 101, 21);
    m_cancel->setGeometry(130, buttons, 101, 21);
    m_cancel->face()->setGeometry(130, buttons, 101, 21);
    m_panel->setGeometry(5, 25, 231, height - 30);
    resize(Width, height);
    // Grown past the screen's foot, the window comes back up onto it.
    if (const QScreen *shownOn = screen()) {
        const QRect room = shownOn->availableGeometry();
        // QRect::bottom() is top + height - 1, hence the + 1 in the move. A window taller than the
        // screen keeps its top in view instead.
        if (frameGeometry().bottom() > room.bottom())
            move(x(), std::max(room.top(), room.bottom() - frameGeometry().height() + 1));
    }
}

void NameDialog::Ok()
{
    if (m_yes) {
        hide();
        // Emptied before the call, so that the callback may open this same window again without
        // its new m_yes being wiped afterwards.
        if (const auto yes = std::exchange(m_yes, {}))
            yes();
        return;
    }
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        Beep();
        return;
    }
    if (!m_check) {
        hide();
        return;
    }
    // First OK on "Dusk" passes false; if the answer is AskFirst, m_asked becomes "Dusk" and the
    // next OK passes true. Both sides are trimmed, so outer spaces make no difference.
    const bool confirmed = !m_asked.isEmpty() && m_asked == name;
    const NameAnswer answer = m_check(name, confirmed);
    switch (answer.kind) {
    case NameAnswer::Kind::Taken:
        m_check = {};
        showNote(QString(), false);
        hide();
        return;
    case NameAnswer::Kind::Refused:
        Beep();
        showNote(answer.note, false);
        break;
    case NameAnswer::Kind::AskFirst:
        showNote(answer.note, true);
        m_asked = name;
        break;
    }
    m_name->setFocus(Qt::OtherFocusReason);
}

void NameDialog::Cancel()
{
    m_check = {};
    m_yes = {};
    showNote(QString(), false);
    hide();
}

NameDialog *NameWindow()
{
    // One window serves every caller, built on the first call, which needs a running QApplication.
    // A new ask or confirm replaces an unanswered one, whose callback is then never called.
    static NameDialog *window = new NameDialog;
    return window;
}

} // namespace tintwell
