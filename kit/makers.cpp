/*
 * Builds labels, check boxes and drop-down lists, and prepares long text for wrapping. The set-up
 * steps share an order: name, place and font first, then the starting colours, and last
 * ShowDisabledLook, which needs the palette role that lies behind the text. New controls belong to
 * the parent passed in.
 */
#include "makers.h"

#include "look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>

namespace tintwell {

void SetUpLabel(QLabel *label, const QString &objectName, const QRect &geometry, qreal pointSize,
                Qt::Alignment alignment)
{
    label->setObjectName(objectName);
    label->setGeometry(geometry);
    label->setFont(LabelFont(pointSize));
    label->setAlignment(alignment);
    label->setAutoFillBackground(false);
    // Plain text keeps a caption that contains markup characters from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    PaintAtCreation(label, ColorProperty::ForeColor, Role::ProgramText);
    ShowDisabledLook(label, QPalette::Window);
}

QLabel *MakeLabel(const QString &objectName, const QString &text, const QRect &geometry, QWidget *parent,
                  qreal pointSize, Qt::Alignment alignment)
{
    auto *label = new QLabel(text, parent);
    SetUpLabel(label, objectName, geometry, pointSize, alignment);
    return label;
}

// Sums character widths per word and breaks before the one that would overflow. With a width of 20
// and characters 8 wide, "abcd" reaches 16 after "b"; "c" would make 24, so the break goes before
// it and the count restarts at 8.
QString BreakableText(const QString &text, const QFontMetrics &metrics, int width)
{
    QString broken;
    broken.reserve(text.size());
    int run = 0; // the width of the word so far, since its start or its last break
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isSpace()) {
            run = 0;
            broken += c;
            continue;
        }
        // A surrogate pair is measured, and never split, as one character.
        const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        const int advance = metrics.horizontalAdvance(character);
        // The run > 0 test keeps a break from being put before a word's first character, even when
        // that character alone is wider than the label.
        if (run > 0 && run + advance > width) {
            broken += QChar(0x200B);
            run = 0;
        }
        run += advance;
        broken += character;
        // Steps over the second half of a surrogate pair, already copied with the first.
        i += length - 1;
    }
    return broken;
}

QCheckBox *MakeCheckBox(const QString &objectName, const QString &caption, const QRect &geometry,
                        QWidget *parent, qreal pointSize)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(objectName);
    box->setGeometry(geometry);
    box->setFont(LabelFont(pointSize));
    box->setAutoFillBackground(true);
    PaintAtCreation(box, ColorProperty::BackColor, Role::ProgramBG);
    PaintAtCreation(box, ColorProperty::ForeColor, Role::ProgramText);
    ShowDisabledLook(box, QPalette::Window);
    return box;
}

QComboBox *MakeChoiceBox(const QString &objectName, const QStringList &choices, const QRect &geometry,
                         QWidget *parent, qreal pointSize, const QString &accessibleName)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setGeometry(geometry);
    box->setFont(LabelFont(pointSize));
    box->addItems(choices);
    box->setAccessibleName(accessibleName);
    // StrongFocus accepts Tab and clicks, but turning the wheel over the box does not give it the
    // focus.
    box->setFocusPolicy(Qt::StrongFocus);
    PaintAsFreshTextBox(box);
    // The list's text is dimmed towards Base, not Window as for labels and check boxes.
    ShowDisabledLook(box, QPalette::Base);
    return box;
}

} // namespace tintwell
