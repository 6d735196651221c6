/*
 * Provides the basic widgets the windows are put together from. Constructors and MakeLabel() set
 * the object name and geometry, setters store a value and ask for a repaint, and mouse releases
 * are turned into clicked signals.
 */
#include "kit.h"

#include <QCoreApplication>

namespace tintwell {
QFont LabelFont(qreal pointSize, bool bold)
{
    QFont f;
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}
// Other handlers can run inside this call, so a caller must expect its state to have changed on
// return.
void LetPendingEventsRun() { QCoreApplication::processEvents(); }
void MakeTopmost(QWidget *) {}
Shape::Shape(const QString &objectName, const QRect &geometry, QWidget *parent, Style style)
    : QWidget(parent), m_style(style)
{
    setObjectName(objectName);
    setGeometry(geometry);
}
// update() only queues the repaint, so several changes in a row lead to one.
void Shape::setFillColor(const QColor &color) { m_fill = color; update(); }
void Shape::setBorderColor(const QColor &color) { m_border = color; update(); }
void Shape::paintEvent(QPaintEvent *) {}
QLabel *MakeLabel(const QString &objectName, const QString &text, const QRect &geometry, QWidget *parent, qreal,
                  Qt::Alignment alignment)
{
    // The parent owns the label; the geometry is in the parent's coordinates.
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    return label;
}
LabelButton::LabelButton(const QString &objectName, const QString &caption, const QRect &geometry, Shape *face,
                         QWidget *parent)
    : QLabel(caption, parent), m_face(face)
{
    setObjectName(objectName);
    setGeometry(geometry);
}
QColor LabelButton::textColor() const { return palette().color(QPalette::WindowText); }
// The empty override leaves the press accepted, so Qt sends the matching release to this widget
// instead of passing the press to the parent.
void LabelButton::mousePressEvent(QMouseEvent *) {}
void LabelButton::mouseReleaseEvent(QMouseEvent *) { emit clicked(); }
ColorBox::ColorBox(const QString &objectName, const QRect &geometry, QWidget *parent) : QFrame(parent)
{
    setObjectName(objectName);
    setGeometry(geometry);
}
void ColorBox::setBackColor(const QColor &color) { m_back = color; update(); }
void ColorBox::setImage(const QImage &image) { m_image = image; update(); }
void ColorBox::paintEvent(QPaintEvent *) {}
void ColorBox::mousePressEvent(QMouseEvent *) {}
void ColorBox::mouseReleaseEvent(QMouseEvent *) { emit clicked(); }
// Qt delivers a release before and after the double-click event, so one double click emits
// clicked, doubleClicked and clicked again.
void ColorBox::mouseDoubleClickEvent(QMouseEvent *) { emit doubleClicked(); }
FramelessWindow::FramelessWindow(const QString &objectName, Kind, QWidget *parent) : QWidget(parent)
{
    setObjectName(objectName);
}
void FramelessWindow::setTitleLabel(QLabel *title) { m_title = title; }
bool FramelessWindow::eventFilter(QObject *watched, QEvent *event) { return QWidget::eventFilter(watched, event); }
} // namespace tintwell
