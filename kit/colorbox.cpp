#include "colorbox.h"

#include "clickable.h"
#include "focusmark.h"
#include "look.h"

#include <QPainter>

#include <cstdlib>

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

void ColorBox::setMark(std::optional<QPoint> innerPosition)
{
    if (m_mark == innerPosition)
        return;
    m_mark = innerPosition;
    update();
}

void ColorBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect inner = contentsRect();
    painter.fillRect(inner, m_back);
    if (!m_image.isNull() || m_mark) {
        painter.setClipRect(inner);
        if (!m_image.isNull())
            painter.drawImage(inner.topLeft(), m_image);
        if (m_mark) {
            // White around black reads on every colour the image holds.
            const QPoint centre = inner.topLeft() + *m_mark;
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Qt::white, 3));
            painter.drawEllipse(QPointF(centre) + QPointF(0.5, 0.5), 4.5, 4.5);
            painter.setPen(QPen(Qt::black, 1));
            painter.drawEllipse(QPointF(centre) + QPointF(0.5, 0.5), 4.5, 4.5);
            painter.setRenderHint(QPainter::Antialiasing, false);
        }
        painter.setClipping(false);
    }
    if (!isEnabled()) {
        // A colour cannot be dimmed without becoming another colour: it stays, behind a hatch.
        // The window's background makes the hatch, or its text where the box wears nearly that colour.
        const QColor window = palette().color(QPalette::Active, QPalette::Window);
        const int distance = std::abs(window.red() - m_back.red()) +
                             std::abs(window.green() - m_back.green()) +
                             std::abs(window.blue() - m_back.blue());
        const QColor hatch = distance < 96 ? palette().color(QPalette::Active, QPalette::WindowText) : window;
        painter.fillRect(inner, QBrush(hatch, Qt::Dense5Pattern));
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
