#include "textboxes.h"

#include "look.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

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

} // namespace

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

TextBox::TextBox(QWidget *parent) : QLineEdit(parent) {}

QMenu *TextBox::createContextMenu()
{
    QMenu *menu = createStandardContextMenu();
    ReroutePaste(menu, this, [this] {
        if (!isReadOnly())
            insert(ClipboardText());
    });
    return menu;
}

void TextBox::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        if (!isReadOnly())
            insert(ClipboardText());
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TextBox::contextMenuEvent(QContextMenuEvent *event)
{
    ShowMenu(createContextMenu(), event->globalPos());
}

MultiLineTextBox::MultiLineTextBox(QWidget *parent) : QPlainTextEdit(parent) {}

QMenu *MultiLineTextBox::createContextMenu(QPoint position)
{
    QMenu *menu = createStandardContextMenu(position);
    ReroutePaste(menu, this, [this] {
        if (!isReadOnly())
            insertPlainText(ClipboardText());
    });
    return menu;
}

bool MultiLineTextBox::canInsertFromMimeData(const QMimeData *source) const
{
    return HasPlainText(source);
}

void MultiLineTextBox::insertFromMimeData(const QMimeData *source)
{
    if (HasPlainText(source) && !isReadOnly())
        insertPlainText(source->text());
}

void MultiLineTextBox::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        if (!isReadOnly())
            insertPlainText(ClipboardText());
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
        insertPlainText(ClipboardText(QClipboard::Selection));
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
    return box;
}

} // namespace tintwell
