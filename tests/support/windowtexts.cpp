/*
 * Walks the child widgets of a window and measures their texts against the room each control has
 * for them. Chinese and cut texts are noted as a control is visited; label rectangles are gathered
 * on the way and compared in pairs after the walk. Nothing is asserted here: the findings go back
 * as lists of strings for the caller to judge.
 */
#include "windowtexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tintwell::test {

bool HasChinese(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        // The character 主 (U+4E3B) falls in the first range and the full-width colon (U+FF1A) in
        // the last; a Latin A (U+0041) falls in none.
        const char16_t u = c.unicode();
        return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3000 && u <= 0x303F) || (u >= 0xFF00 && u <= 0xFFEF);
    });
}

WindowTexts InspectWindowTexts(QWidget *window)
{
    WindowTexts found;
    const auto place = [window](const QWidget *control, const QString &text) {
        return u"%1/%2: %3"_s.arg(window->objectName(), control->objectName(), text);
    };
    const auto read = [&](const QWidget *control, const QString &text) {
        if (HasChinese(text))
            found.chinese << place(control, text);
    };
    const auto fit = [&](const QWidget *control, const QString &text, int needs, int has) {
        if (needs > has)
            found.cut << place(control, text) + u" (%1 > %2)"_s.arg(needs).arg(has);
    };
    // Where each shown label of the window itself draws its text or picture.
    QList<std::pair<const QLabel *, QRect>> drawn;
    // Searches all levels below the window but leaves out the window itself, so its title is not
    // read.
    const QList<QWidget *> controls = window->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        read(control, control->accessibleName());
        read(control, control->accessibleDescription());
        read(control, control->toolTip());
        // Asked relative to the window, so a window not yet shown can be inspected too; a hidden
        // control has had its accessible texts and tool tip read by now.
        if (!control->isVisibleTo(window))
            continue;
        const QFontMetrics metrics(control->font());
        if (auto *label = qobject_cast<QLabel *>(control)) {
            // In window coordinates, so that labels with different parents can be compared.
            const QRect contents = label->contentsRect().translated(label->mapTo(window, QPoint()));
            // A dialog parented to this window is found among its children too, but its labels lie
            // on another surface and cannot run into these.
            const bool ownWindow = label->window() == window;
            if (!label->pixmap().isNull()) {
                if (ownWindow)
                    drawn.append({label, contents});
                continue;
            }
            if (ownWindow && !label->text().isEmpty()) {
                // Capped to the label: a 120-pixel text in an 80-pixel label counts as 80 here and
                // is reported as cut below, not as running into its neighbour.
                const QSize size =
                    label->wordWrap()
                        ? contents.size()
                        : QSize(std::min(metrics.horizontalAdvance(label->text()), contents.width()),
                                std::min(metrics.height(), contents.height()));
                drawn.append({label, QStyle::alignedRect(label->layoutDirection(), label->alignment(), size,
                                                         contents)});
            }
            read(control, label->text());
            if (label->wordWrap())
                fit(control, label->text(), label->heightForWidth(label->width()), label->height());
            else
                fit(control, label->text(), metrics.horizontalAdvance(label->text()),
                    label->contentsRect().width());
        } else if (auto *box = qobject_cast<QCheckBox *>(control)) {
            // The caption's own room: the box less the indicator and the space beside it.
            QStyleOptionButton option;
            option.initFrom(box);
            option.text = box->text();
            const QRect room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
            read(control, box->text());
            fit(control, box->text(), metrics.horizontalAdvance(box->text()), room.width());
        } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
            // Check boxes are buttons too, but their branch must come first, because this one
            // counts the whole width as room.
            read(control, button->text());
            fit(control, button->text(), metrics.horizontalAdvance(button->text()), button->width());
        } else if (auto *line = qobject_cast<QLineEdit *>(control)) {
            // The frame and the text margins take 4 pixels a side.
            read(control, line->placeholderText());
            fit(control, line->placeholderText(), metrics.horizontalAdvance(line->placeholderText()),
                line->width() - 8);
        } else if (auto *choice = qobject_cast<QComboBox *>(control)) {
            // The closed box shows the chosen item beside its arrow.
            for (int i = 0; i < choice->count(); ++i) {
                read(control, choice->itemText(i));
                fit(control, choice->itemText(i), metrics.horizontalAdvance(choice->itemText(i)),
                    choice->width() - 24);
            }
        } else if (auto *edit = qobject_cast<QPlainTextEdit *>(control)) {
            read(control, edit->toPlainText());
        }
    }
    // Each pair is compared once. Rectangles that merely touch do not intersect: columns 0 to 9
    // beside 10 to 19 pass.
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        for (qsizetype j = i + 1; j < drawn.size(); ++j) {
            if (drawn[i].second.intersects(drawn[j].second))
                found.overlapping << place(drawn[i].first, drawn[i].first->text()) + u" | "_s +
                                         place(drawn[j].first, drawn[j].first->text());
        }
    }
    return found;
}

QStringList MenuItemTexts(QMenu *menu)
{
    QStringList texts;
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        texts << action->text();
        // A submenu's items follow its title directly: Edit holding Copy and Paste, then Quit,
        // gives Edit, Copy, Paste, Quit.
        if (action->menu())
            texts << MenuItemTexts(action->menu());
    }
    return texts;
}

} // namespace tintwell::test
