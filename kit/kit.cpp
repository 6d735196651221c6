#include "kit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

void MakeTransparentLabel(QLabel *label, const QString &objectName, const QRect &geometry, qreal pointSize,
                          Qt::Alignment alignment)
{
    label->setObjectName(objectName);
    label->setGeometry(geometry);
    label->setFont(LabelFont(pointSize));
    label->setAlignment(alignment);
    label->setAutoFillBackground(false);
    label->setTextFormat(Qt::PlainText);
    PaintAtCreation(label, ColorProperty::ForeColor, Role::ProgramText);
}

} // namespace

void PaintAtCreation(QWidget *widget, ColorProperty property, Role role)
{
    ApplyColor(widget, property, DefaultRoleColor(role));
}

void PaintAsFreshTextBox(QWidget *box)
{
    ApplyColor(box, ColorProperty::BackColor, ToQColor(FreshBoxColor));
    PaintAtCreation(box, ColorProperty::ForeColor, Role::TextBoxText);
}

void ReleaseClick::press(const QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

bool ReleaseClick::release(const QMouseEvent *event, const QWidget *control)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const bool wasPressed = m_pressed;
    m_pressed = false;
    return wasPressed && control->rect().contains(event->position().toPoint());
}

QFont LabelFont(qreal pointSize, bool bold)
{
    QFont font;
    font.setFamilies({u"MS Sans Serif"_s, u"Noto Sans CJK SC"_s, u"WenQuanYi Micro Hei"_s, u"sans-serif"_s});
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

void LetPendingEventsRun()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void MakeTopmost(QWidget *window)
{
    if (!window)
        return;
    window = window->window();
    if (!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        // Changing a flag re-creates the native window, which hides it and may forget its place.
        const bool wasVisible = window->isVisible();
        const QRect geometry = window->geometry();
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        // Only a changed place is put back: a window never placed keeps its first placement free.
        if (window->geometry() != geometry)
            window->setGeometry(geometry);
        if (wasVisible && !window->isVisible())
            window->show();
    }
    if (window->isVisible())
        window->raise();
}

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
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

QLabel *MakeLabel(const QString &objectName, const QString &text, const QRect &geometry, QWidget *parent,
                  qreal pointSize, Qt::Alignment alignment)
{
    auto *label = new QLabel(text, parent);
    MakeTransparentLabel(label, objectName, geometry, pointSize, alignment);
    return label;
}

LabelButton::LabelButton(const QString &objectName, const QString &caption, const QRect &geometry,
                         tintwell::Shape *face, QWidget *parent)
    : QLabel(caption, parent), m_face(face)
{
    MakeTransparentLabel(this, objectName, geometry, 12, Qt::AlignCenter);
}

QColor LabelButton::textColor() const
{
    return palette().color(QPalette::WindowText);
}

void LabelButton::mousePressEvent(QMouseEvent *event)
{
    m_click.press(event);
    if (m_face)
        m_face->setFillColor(RoleQColor(Role::ButtonDownBG));
    ApplyColor(this, ColorProperty::ForeColor, RoleQColor(Role::ButtonDownText));
    event->accept();
}

void LabelButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_face)
        m_face->setFillColor(RoleQColor(Role::ProgramBG));
    ApplyColor(this, ColorProperty::ForeColor, RoleQColor(Role::ProgramText));
    event->accept();
    if (m_click.release(event, this))
        emit clicked();
}

LabelButton *MakeButton(QWidget *window, const QString &labelName, const QString &caption, const QRect &labelBox,
                        const QString &faceName, const QRect &faceBox)
{
    auto *face = new Shape(faceName, faceBox, window);
    return new LabelButton(labelName, caption, labelBox, face, window);
}

QLineEdit *MakeTextBox(const QString &objectName, const QString &text, const QRect &geometry, QWidget *parent,
                       qreal pointSize)
{
    auto *box = new QLineEdit(text, parent);
    box->setObjectName(objectName);
    box->setGeometry(geometry);
    box->setFont(LabelFont(pointSize));
    PaintAsFreshTextBox(box);
    return box;
}

QCheckBox *MakeCheckBox(const QString &objectName, const QString &caption, const QRect &geometry, QWidget *parent,
                        qreal pointSize)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(objectName);
    box->setGeometry(geometry);
    box->setFont(LabelFont(pointSize));
    box->setAutoFillBackground(true);
    PaintAtCreation(box, ColorProperty::BackColor, Role::ProgramBG);
    PaintAtCreation(box, ColorProperty::ForeColor, Role::ProgramText);
    return box;
}

ColorBox::ColorBox(const QString &objectName, const QRect &geometry, QWidget *parent)
    : QFrame(parent), m_back(ToQColor(FreshBoxColor))
{
    setObjectName(objectName);
    setGeometry(geometry);
    setFrameStyle(QFrame::NoFrame);
    // The border is drawn by paintEvent; the contents are the inner area.
    setContentsMargins(2, 2, 2, 2);
}

void ColorBox::setBackColor(const QColor &color)
{
    m_back = color;
    update();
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
}

void ColorBox::mousePressEvent(QMouseEvent *event)
{
    m_click.press(event);
    event->accept();
    emit mouseDown(event->position().toPoint() - contentsRect().topLeft(), event->button());
}

void ColorBox::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (m_click.release(event, this))
        emit clicked();
}

void ColorBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    emit mouseDown(event->position().toPoint() - contentsRect().topLeft(), event->button());
    if (event->button() == Qt::LeftButton) {
        m_click.forget();
        emit doubleClicked();
    }
}

FramelessWindow::FramelessWindow(const QString &objectName, Kind kind, QWidget *parent) : QWidget(parent)
{
    setObjectName(objectName);
    setWindowFlags((kind == Kind::Dialog ? Qt::Tool : Qt::Window) | Qt::FramelessWindowHint);
    PaintAtCreation(this, ColorProperty::BackColor, Role::ProgramBG);
}

void FramelessWindow::setTitleLabel(QLabel *title)
{
    if (m_title)
        m_title->removeEventFilter(this);
    m_title = title;
    if (m_title) {
        m_title->setMouseTracking(true);
        m_title->installEventFilter(this);
    }
}

bool FramelessWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_title || !m_title)
        return QWidget::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        Dragging = 1;
        GrabX = float(mouse->position().x());
        GrabY = float(mouse->position().y());
        // A Wayland client cannot place its own windows; the compositor moves it instead.
        if (QGuiApplication::platformName() == u"wayland"_s && windowHandle())
            windowHandle()->startSystemMove();
        return true;
    }
    case QEvent::MouseMove: {
        const QPointer<FramelessWindow> self(this);
        LetPendingEventsRun();
        if (!self || Dragging != 1 || QGuiApplication::platformName() == u"wayland"_s)
            return true;
        const QPoint cursor = QCursor::pos();
        move(x(), qRound(cursor.y() - GrabY));
        move(qRound(cursor.x() - GrabX), y());
        return true;
    }
    case QEvent::MouseButtonRelease:
        Dragging = 0;
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

} // namespace tintwell
