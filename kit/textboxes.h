#pragma once

// The program's text boxes, one line and several. Every paste into them, by key, by menu or by the
// middle button, takes only text that is really on the clipboard: an empty clipboard, one whose
// owner has gone or never answers, or one that holds an image or a file list pastes nothing. The
// toolkit's own multi-line box dereferences a missing clipboard and ends the program; these never
// hand it one.

#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>

class QMenu;
class QMimeData;

namespace tintwell {

// True when `data` holds plain text (a file list alone is not text to a box).
bool HasPlainText(const QMimeData *data);
// The text a paste from `mode` inserts: the clipboard's plain text, or nothing when it holds none.
QString ClipboardText(QClipboard::Mode mode = QClipboard::Clipboard);
// Puts `text` on the clipboard, and into the selection on systems that have one.
void CopyToClipboard(const QString &text);

// A one-line text box.
class TextBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent = nullptr);

    // The toolkit's context menu, its paste reading the clipboard through ClipboardText.
    QMenu *createContextMenu();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};

// A multi-line text box.
class MultiLineTextBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit MultiLineTextBox(QWidget *parent = nullptr);

    // The toolkit's context menu at `position` (in the viewport), its paste reading the clipboard
    // through ClipboardText.
    QMenu *createContextMenu(QPoint position);

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// A one-line text box in the fresh-box look, in a LabelFont of `pointSize`.
TextBox *MakeTextBox(const QString &objectName, const QString &text, const QRect &geometry, QWidget *parent,
                     qreal pointSize);
// A multi-line text box in the fresh-box look, in a LabelFont of `pointSize`.
MultiLineTextBox *MakeMultiLineTextBox(const QString &objectName, const QRect &geometry, QWidget *parent,
                                       qreal pointSize);

} // namespace tintwell
