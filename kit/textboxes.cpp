#include "textboxes.h"

#include "look.h"
#include "program.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>

#include <functional>

namespace tintwell {

namespace {

// The paste item of a toolkit context menu: the multi-line box names it, the one-line box only
// captions it (in the toolkit's words, translated).
bool IsPasteItem(const QAction *action)
{
    // The toolkit's own source text, looked up in the toolkit's words (not ours to translate).
    static constexpr const char *ToolkitPaste = "&Paste";
    return action->objectName() == QLatin1StringView("edit-paste") ||
           action->text().section(u'\t', 0, 0) == QLineEdit::tr(ToolkitPaste);
}

// Points the paste item of a toolkit context menu at `paste` instead of the toolkit's own.
void ReroutePaste(QMenu *menu, QObject *context, const std::function<void()> &paste)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (!IsPasteItem(action))
            continue;
        action->setObjectName(QStringLiteral("edit-paste"));
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        QObject::connect(action, &QAction::triggered, context, paste);
        action->setEnabled(action->isEnabled() && !ClipboardText().isEmpty());
    }
}

void ShowMenu(QMenu *menu, QPoint globalPosition)
{
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}

// What a key types into a box, as the toolkit's boxes take it: its text when that is printable (or
// a formatting character, a private-use character or a surrogate pair), nothing for a shortcut.
// `lines`: a box of several lines, where Return and Enter type a line break.
QString TypedText(const QKeyEvent *event, bool lines)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (lines && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier)
        return QString(QChar::ParagraphSeparator);
    const QString text = event->text();
    if (text.isEmpty())
        return {};
    const QChar first = text.front();
    if (first.category() == QChar::Other_Format)
        return text;
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier))
        return {};
    const bool pair = first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate();
    return first.isPrint() || first.category() == QChar::Other_PrivateUse || pair ? text : QString();
}

// The characters (grapheme clusters) of `text`.
int CharacterCount(QStringView text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), int(text.size()));
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// Keeps a box's own accessible description while the note stands in for it, and gives it back at
// the box's next change.
class PasteNote final : public QObject
{
public:
    PasteNote(QWidget *box, QString description)
        : QObject(box), m_box(box), m_description(std::move(description))
    {
        setObjectName(QStringLiteral("pasteNote"));
    }
    void giveBack()
    {
        m_box->setAccessibleDescription(m_description);
        deleteLater();
    }

private:
    QWidget *m_box;
    QString m_description;
};

} // namespace

QString PasteCutNote(int kept)
{
    return QCoreApplication::translate("tintwell::TextBox", "粘贴的文字超出上限，只保留了前 %n 个字。", "",
                                       kept);
}

void SayPasteCut(QWidget *box, QStringView kept)
{
    Beep();
    const QString note = PasteCutNote(CharacterCount(kept));
    // Screen readers hear it as the box's description until the box changes again; the eye sees
    // it by the box, in a note that takes neither the keyboard nor the mouse.
    auto *standing = box->findChild<PasteNote *>(QStringLiteral("pasteNote"), Qt::FindDirectChildrenOnly);
    if (!standing) {
        standing = new PasteNote(box, box->accessibleDescription());
        const auto giveBack = [standing] {
            standing->giveBack();
        };
        // Armed once the paste or drop under way is done with the box: a drop edits it once more.
        QMetaObject::invokeMethod(
            standing,
            [box, standing, giveBack] {
                if (auto *line = qobject_cast<QLineEdit *>(box))
                    QObject::connect(line, &QLineEdit::textEdited, standing, giveBack,
                                     Qt::SingleShotConnection);
                else if (auto *lines = qobject_cast<QPlainTextEdit *>(box))
                    QObject::connect(lines->document(), &QTextDocument::contentsChange, standing, giveBack,
                                     Qt::SingleShotConnection);
            },
            Qt::QueuedConnection);
    }
    box->setAccessibleDescription(note);
    QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), note, box);
}

bool HasPlainText(const QMimeData *data)
{
    // The toolkit counts a file list as text too; pasted, it would be a row of addresses.
    return data && data->hasFormat(QStringLiteral("text/plain"));
}

QString ClipboardText(QClipboard::Mode mode)
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return {};
    const QMimeData *data = clipboard->mimeData(mode);
    return data && HasPlainText(data) ? data->text() : QString();
}

void CopyToClipboard(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    if (clipboard->supportsSelection())
        clipboard->setText(text, QClipboard::Selection);
}

QStringView FittingPart(QStringView text, qsizetype room)
{
    if (text.size() <= room)
        return text;
    if (room <= 0)
        return {};
    // Whether a character ends at `room` depends on what comes before it and on the one unit after.
    const QStringView considered = text.left(room + 1);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, considered);
    finder.setPosition(room);
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    return text.left(std::max<qsizetype>(finder.position(), 0));
}

TextBox::TextBox(QWidget *parent) : QLineEdit(parent) {}

void TextBox::insertWithinLimit(const QString &text)
{
    if (isReadOnly())
        return;
    const qsizetype room = maxLength() - (this->text().size() - selectedText().size());
    const QStringView fits = FittingPart(text, room);
    if (!fits.isEmpty())
        insert(fits.toString());
    if (fits.size() < text.size())
        SayPasteCut(this, fits);
}

QMenu *TextBox::createContextMenu()
{
    QMenu *menu = createStandardContextMenu();
    ReroutePaste(menu, this, [this] { insertWithinLimit(ClipboardText()); });
    return menu;
}

void TextBox::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        insertWithinLimit(ClipboardText());
        event->accept();
        return;
    }
    if (const QString typed = TypedText(event, false);
        !typed.isEmpty() && !isReadOnly() &&
        FittingPart(typed, maxLength() - (text().size() - selectedText().size())).size() < typed.size()) {
        Beep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TextBox::contextMenuEvent(QContextMenuEvent *event)
{
    ShowMenu(createContextMenu(), event->globalPos());
}

void TextBox::mouseReleaseEvent(QMouseEvent *event)
{
    // The middle button pastes the selection at the cursor, on systems that have one.
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard && clipboard->supportsSelection() && !isReadOnly()) {
        deselect();
        insertWithinLimit(ClipboardText(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TextBox::dropEvent(QDropEvent *event)
{
    // A drop inserts at the drop point without replacing anything; a text moved within the box
    // keeps its length.
    const QMimeData *data = event->mimeData();
    const QString text = HasPlainText(data) ? data->text() : QString();
    const QStringView fits = FittingPart(text, maxLength() - this->text().size());
    const bool moved = event->source() == this && event->dropAction() == Qt::MoveAction;
    if (moved || isReadOnly() || fits.size() == text.size()) {
        QLineEdit::dropEvent(event);
        return;
    }
    QMimeData part;
    part.setText(fits.toString());
    QDropEvent cut(event->position(), event->possibleActions(), &part, event->buttons(), event->modifiers(),
                   event->type());
    cut.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&cut);
    event->setDropAction(cut.dropAction());
    event->setAccepted(cut.isAccepted());
    SayPasteCut(this, fits);
}

MultiLineTextBox::MultiLineTextBox(QWidget *parent) : QPlainTextEdit(parent)
{
    // A paragraph keeps its shaped text once laid out. Otherwise the toolkit lets it go at once, and
    // placing the cursor and painting shape the whole paragraph again: three times the work for
    // each key, which a long paragraph (a whole run's markup is one) feels.
    connect(document(), &QTextDocument::contentsChange, this, [this](int from, int, int added) {
        for (QTextBlock block = document()->findBlock(from);
             block.isValid() && block.position() <= from + added; block = block.next())
            block.layout()->setCacheEnabled(true);
    });
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    fitWrapToText();
    connect(this, &QPlainTextEdit::textChanged, this, [this] { fitWrapToText(); });
}

// Wrapping at blanks looks for the next blank in the whole rest of the paragraph for every line: a
// pasted word of a great many letters makes every key slow, and so does a very long text even with
// blanks. Such texts wrap anywhere. A run's markup of tags has a blank in every piece and is at
// most some 50,000 units long, so it still wraps at blanks.
void MultiLineTextBox::fitWrapToText()
{
    constexpr qsizetype LongestWord = 1000;
    constexpr qsizetype LongestWrappedAtBlanks = 65536;
    const qsizetype length = document()->characterCount();
    QTextOption::WrapMode mode = QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (length > LongestWrappedAtBlanks) {
        mode = QTextOption::WrapAnywhere;
    } else if (length > LongestWord) {
        const QString text = toPlainText();
        qsizetype stretch = 0;
        for (const QChar c : text) {
            stretch = c.isSpace() ? 0 : stretch + 1;
            if (stretch > LongestWord) {
                mode = QTextOption::WrapAnywhere;
                break;
            }
        }
    }
    if (wordWrapMode() != mode)
        setWordWrapMode(mode);
}

qsizetype MultiLineTextBox::length() const
{
    return document()->characterCount() - 1;
}

qsizetype MultiLineTextBox::room() const
{
    const QTextCursor cursor = textCursor();
    return m_maxLength - (length() - (cursor.selectionEnd() - cursor.selectionStart()));
}

void MultiLineTextBox::insertWithinLimit(const QString &text)
{
    if (isReadOnly())
        return;
    const QStringView fits = FittingPart(text, room());
    if (!fits.isEmpty())
        insertPlainText(fits.toString());
    if (fits.size() < text.size())
        SayPasteCut(this, fits);
}

QMenu *MultiLineTextBox::createContextMenu(QPoint position)
{
    QMenu *menu = createStandardContextMenu(position);
    ReroutePaste(menu, this, [this] { insertWithinLimit(ClipboardText()); });
    return menu;
}

bool MultiLineTextBox::canInsertFromMimeData(const QMimeData *source) const
{
    return HasPlainText(source);
}

void MultiLineTextBox::insertFromMimeData(const QMimeData *source)
{
    if (HasPlainText(source))
        insertWithinLimit(source->text());
}

void MultiLineTextBox::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        insertWithinLimit(ClipboardText());
        event->accept();
        return;
    }
    if (const QString typed = TypedText(event, true);
        !typed.isEmpty() && !isReadOnly() && FittingPart(typed, room()).size() < typed.size()) {
        Beep();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MultiLineTextBox::contextMenuEvent(QContextMenuEvent *event)
{
    ShowMenu(createContextMenu(viewport()->mapFromGlobal(event->globalPos())), event->globalPos());
}

void MultiLineTextBox::mouseReleaseEvent(QMouseEvent *event)
{
    // The middle button pastes the selection where it was released, on systems that have one.
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard && clipboard->supportsSelection() && !isReadOnly()) {
        setTextCursor(cursorForPosition(event->position().toPoint()));
        insertWithinLimit(ClipboardText(QClipboard::Selection));
        event->accept();
        return;
    }
    QPlainTextEdit::mouseReleaseEvent(event);
}

TextBox *MakeTextBox(const QString &objectName, const QString &text, const QRect &geometry, QWidget *parent,
                     qreal pointSize)
{
    auto *box = new TextBox(parent);
    box->setObjectName(objectName);
    box->setGeometry(geometry);
    box->setFont(LabelFont(pointSize));
    // After the font: a line box lays its text out at once, and would do it twice.
    box->setText(text);
    PaintAsFreshTextBox(box);
    ShowDisabledLook(box, QPalette::Base);
    return box;
}

MultiLineTextBox *MakeMultiLineTextBox(const QString &objectName, const QRect &geometry, QWidget *parent,
                                       qreal pointSize)
{
    auto *box = new MultiLineTextBox(parent);
    box->setObjectName(objectName);
    box->setGeometry(geometry);
    box->setFont(LabelFont(pointSize));
    PaintAsFreshTextBox(box);
    ShowDisabledLook(box, QPalette::Base);
    return box;
}

} // namespace tintwell
