#include "labelbutton.h"

#include "clickable.h"
#include "focusmark.h"
#include "keyboard.h"
#include "makers.h"
#include "paintmap.h"
#include "theme.h"

#include <QKeyEvent>
#include <QPainter>

namespace tintwell {

LabelButton::LabelButton(const QString &objectName, const QString &caption, const QRect &geometry,
                         tintwell::Shape *face, QWidget *parent)
    : QLabel(caption, parent), m_face(face)
{
    SetUpLabel(this, objectName, geometry, 12, Qt::AlignCenter);
    MakeKeyboardButton(this);
    auto *clickable = new Clickable(this);
    connect(clickable, &Clickable::pressedLook, this, &LabelButton::showPressed);
    connect(clickable, &Clickable::clicked, this, &LabelButton::clicked);
}

QColor LabelButton::textColor() const
{
    return palette().color(QPalette::WindowText);
}

void LabelButton::showPressed(bool pressed)
{
    if (m_face)
        ApplyColor(m_face, ColorProperty::BackColor,
                   RoleQColor(pressed ? Role::ButtonDownBG : Role::ProgramBG));
    ApplyColor(this, ColorProperty::ForeColor,
               RoleQColor(pressed ? Role::ButtonDownText : Role::ProgramText));
}

void LabelButton::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (ShowsFocusMark(this)) {
        QPainter painter(this);
        DrawFocusMark(painter, rect().adjusted(2, 2, -2, -2),
                      m_face ? m_face->fillColor() : palette().window().color());
    }
}

// The keys, the focus coming and the focus going all pass QLabel's own handling, which would lay
// the caption out again as a text document, a few pixels lower, for good. A key that is no click
// goes on to the window (Esc, for one).
void LabelButton::keyPressEvent(QKeyEvent *event)
{
    QFrame::keyPressEvent(event);
}

void LabelButton::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
}

void LabelButton::focusOutEvent(QFocusEvent *event)
{
    QFrame::focusOutEvent(event);
}

LabelButton *MakeButton(QWidget *window, const QString &labelName, const QString &caption,
                        const QRect &labelBox, const QString &faceName, const QRect &faceBox)
{
    auto *face = new Shape(faceName, faceBox, window);
    return new LabelButton(labelName, caption, labelBox, face, window);
}

} // namespace tintwell
