#include "colorbox.h"

#include "clickable.h"
#include "focusmark.h"
#include "look.h"

#include <QPainter>

namespace tintwell {

ColorBox::ColorBox(const QString &objectName, const QRect &geometry, QWidget *parent)
    : QFrame(parent), m_back(ToQColor(FreshBoxColor))
{
    setObjectName(objectName);
    setGeometry(geometry);
    setFrameStyle(QFrame::NoFrame);
    // The border is drawn by paintEvent; the contents are the inner area.
    setContentsMargins(2, 2, 2, 2);
    auto *clickable = new Clickable(this, Clickable::DoubleClick::EndsPress);
    connect(clickable, &Clickable::mousePressed, this, [this](QPoint position, Qt::MouseButton button) {
        emit mouseDown(position - contentsRect().topLeft(), button);
    });
    connect(clickable, &Clickable::doubleClicked, this, &ColorBox::doubleClicked);
    connect(clickable, &Clickable::clicked, this, &ColorBox::clicked);
}

void ColorBox::setBackColor(const QColor &color)
{
    m_back = color;
    update();
    emit changed();
}

void ColorBox::setTag(const QString &tag)
{
    m_tag = tag;
    emit changed();
}

void ColorBox::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void ColorBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect inner = contentsRect();
    painter.fillRect(inner, m_back);
    if (!m_image.isNull()) {
        painter.setClipRect(inner);
        painter.drawImage(inner.topLeft(), m_image);
        painter.setClipping(false);
    }
    // The sunken edge of the classic Windows look: shadow above and left, light below and right,
    // a darker inner line inside a lighter outer one.
    const int r = width() - 1;
    const int b = height() - 1;
    const auto edge = [&](int inset, const QColor &topLeft, const QColor &bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(inset, inset, r - inset, inset);
        painter.drawLine(inset, inset, inset, b - inset);
        painter.setPen(bottomRight);
        painter.drawLine(inset, b - inset, r - inset, b - inset);
        painter.drawLine(r - inset, inset, r - inset, b - inset);
    };
    edge(0, QColor(128, 128, 128), QColor(255, 255, 255));
    edge(1, QColor(64, 64, 64), QColor(212, 208, 200));
    if (ShowsFocusMark(this))
        DrawFocusMark(painter, inner.adjusted(1, 1, -1, -1), m_back);
}

} // namespace tintwell
