#pragma once

// The program's text boxes, one line and several. Every paste into them, by key, by menu or by the
// middle button, takes only text that is really on the clipboard: an empty clipboard, one whose
// owner has gone or never answers, or one that holds an image or a file list pastes nothing. The
// toolkit's own multi-line box dereferences a missing clipboard and ends the program; these never
// hand it one.
//
// Each box holds a limited number of UTF-16 units (the one-line box its maxLength). A paste or a drop
// that brings more keeps what fits, cut between two characters, beeps and says so in words
// (SayPasteCut); a key typed into a full box beeps and types nothing. Nothing is cut without the
// user hearing it.

#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <limits>

class QMenu;
class QMimeData;

namespace tintwell {

// True when `data` holds plain text (a file list alone is not text to a box).
bool HasPlainText(const QMimeData *data);
// The text a paste from `mode` inserts: the clipboard's plain text, or nothing when it holds none.
QString ClipboardText(QClipboard::Mode mode = QClipboard::Clipboard);
// Puts `text` on the clipboard, and into the selection on systems that have one.
void CopyToClipboard(const QString &text);
// The longest start of `text` that fits in `room` UTF-16 units without splitting a character (a
// grapheme cluster): all of `text` when it fits, nothing when `room` is 0 or less.
QStringView FittingPart(QStringView text, qsizetype room);
// "粘贴的文字超出上限，只保留了前 %n 个字", for `kept` characters.
QString PasteCutNote(int kept);
// Beeps and tells the user that a paste into `box` was cut to `kept`: a note by the box, and the
// box's accessible description (for screen readers) until the box changes again. Nothing takes the
// keyboard.
void SayPasteCut(QWidget *box, QStringView kept);

// A one-line text box.
class TextBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent = nullptr);

    // The toolkit's context menu, its paste reading the clipboard through ClipboardText.
    QMenu *createContextMenu();
    // Puts `text` in place of the selection, as much of it as fits (beeping when that is not all).
    void insertWithinLimit(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

// A multi-line text box.
// A several-line text box. It wraps at the box's width and at blanks, as a text box does, unless
// its text holds a long stretch without a blank or is far longer than a run's markup of tags: then
// it wraps anywhere (see fitWrapToText).
class MultiLineTextBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit MultiLineTextBox(QWidget *parent = nullptr);

    // The toolkit's context menu at `position` (in the viewport), its paste reading the clipboard
    // through ClipboardText.
    QMenu *createContextMenu(QPoint position);

    // The most UTF-16 units the user can bring the box to by typing, pasting or dropping (a line
    // break counts one); the program's own setPlainText is not held to it.
    qsizetype maxLength() const { return m_maxLength; }
    void setMaxLength(qsizetype units) { m_maxLength = units; }
    // The units the box holds, a line break counting one.
    qsizetype length() const;
    // Puts `text` in place of the selection, as much of it as fits (beeping when that is not all).
    void insertWithinLimit(const QString &text);

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The room left once the selection is replaced.
    qsizetype room() const;
    // Chooses how the text wraps, after every change of the text.
    void fitWrapToText();

    qsizetype m_maxLength = std::numeric_limits<int>::max();
};

// A one-line text box in the fresh-box look, in a LabelFont of `pointSize`.
TextBox *MakeTextBox(const QString &objectName, const QString &text, const QRect &geometry, QWidget *parent,
                     qreal pointSize);
// A multi-line text box in the fresh-box look, in a LabelFont of `pointSize`.
MultiLineTextBox *MakeMultiLineTextBox(const QString &objectName, const QRect &geometry, QWidget *parent,
                                       qreal pointSize);

} // namespace tintwell
