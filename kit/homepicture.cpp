/*
 * Turns a picture label into a button, passing on its click helper's signal and painting the focus
 * mark over the picture.
 */
#include "homepicture.h"

#include "clickable.h"
#include "focusmark.h"
#include "keyboard.h"
#include "theme.h"

#include <QPainter>

namespace tintwell {

HomeImage::HomeImage(const QString &objectName, const QRect &geometry, const QPixmap &picture,
                     const QCursor &cursor, QWidget *parent)
    : QLabel(parent)
{
    setObjectName(objectName);
    setGeometry(geometry);
    setPixmap(picture);
    setScaledContents(true);
    setCursor(cursor);
    // A label keeps NoFocus, so Tab reaches it only through its window's setKeyboardOrder list.
    MakeKeyboardButton(this);
    connect(new Clickable(this), &Clickable::clicked, this, &HomeImage::clicked);
}

void HomeImage::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (ShowsFocusMark(this)) {
        QPainter painter(this);
        // The mark's contrast is judged against the current theme's background, not the picture's
        // pixels.
        DrawFocusMark(painter, rect(), RoleQColor(Role::ProgramBG));
    }
}

} // namespace tintwell
