/*
 * Paints a rectangle from two stored colours, which start as the default role colours; each setter
 * stores a new one and schedules a repaint.
 */
#include "shape.h"

#include "theme.h"

#include <QPainter>

namespace tintwell {

Shape::Shape(const QString &objectName, const QRect &geometry, QWidget *parent, Style style)
    : QWidget(parent), m_style(style), m_fill(DefaultRoleColor(Role::ProgramBG)),
      m_border(DefaultRoleColor(Role::ButtonBorder))
{
    setObjectName(objectName);
    setGeometry(geometry);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::setFillColor(const QColor &color)
{
    m_fill = color;
    update();
}

void Shape::setBorderColor(const QColor &color)
{
    m_border = color;
    update();
}

void Shape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_style == Style::Filled)
        painter.fillRect(rect(), m_fill);
    painter.setPen(QPen(m_border, 1));
    painter.setBrush(Qt::NoBrush);
    // A 1-pixel pen reaches one pixel past the given size, so a 371 x 21 shape draws 370 x 20, or
    // its right and bottom edges would be clipped.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace tintwell
