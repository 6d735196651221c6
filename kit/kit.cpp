#include "kit.h"

#include <QAbstractSpinBox>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWindow>

#include <algorithm>
#include <cmath>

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

// Keys that edit the text of a text box are typing, not working the windows by keyboard; the keys
// that leave or answer from a text box are.
bool TypingIntoTextBox(const QObject *control, const QKeyEvent *event)
{
    const bool textBox =
        qobject_cast<const QLineEdit *>(control) || qobject_cast<const QPlainTextEdit *>(control) ||
        qobject_cast<const QTextEdit *>(control) || qobject_cast<const QAbstractSpinBox *>(control);
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return false;
    default:
        return textBox;
    }
}

bool ModifierAlone(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

// Sees every key and mouse press of the program, for KeyboardInUse.
class KeyboardWatch final : public QObject
{
public:
    static KeyboardWatch *instance()
    {
        static QPointer<KeyboardWatch> watch;
        if (!watch && qApp) {
            watch = new KeyboardWatch(qApp);
            qApp->installEventFilter(watch);
        }
        return watch;
    }
    bool inUse() const { return m_inUse; }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            // Judged by the control that has the window's keyboard, wherever the key is seen: a
            // key a text box has no use for goes on to its window. The native window a key first
            // comes to only hands it on.
            if (!receiver->isWidgetType())
                break;
            const auto *key = static_cast<const QKeyEvent *>(event);
            const QWidget *target = static_cast<const QWidget *>(receiver)->window()->focusWidget();
            if (!ModifierAlone(key) && !TypingIntoTextBox(target ? target : receiver, key))
                setInUse(true);
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
            setInUse(false);
            break;
        default:
            break;
        }
        return false;
    }

private:
    using QObject::QObject;
    void setInUse(bool inUse)
    {
        if (m_inUse == inUse)
            return;
        m_inUse = inUse;
        if (QWidget *focus = QApplication::focusWidget())
            focus->update();
    }

    bool m_inUse = false;
};

// Relative luminance, for telling how well two colours stand apart.
double Luminance(const QColor &color)
{
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

double Contrast(const QColor &a, const QColor &b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

const char KeyboardButtonProperty[] = "tintwellKeyboardButton";

// A keyboard button as screen readers hear it: a button, named by its accessible name or caption,
// described by its accessible description (or tooltip), pressed as the Space key presses it. The
// key is posted, so a press that opens a waiting dialog does not hold up the screen reader's call.
class ButtonAccessible final : public QAccessibleWidget
{
public:
    explicit ButtonAccessible(QWidget *control) : QAccessibleWidget(control, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (const auto *label = qobject_cast<const QLabel *>(widget()))
                return label->text();
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focusable = true;
        return state;
    }
    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        QCoreApplication::postEvent(widget(),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, u" "_s));
        QCoreApplication::postEvent(widget(),
                                    new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, u" "_s));
    }
};

// A frameless window as screen readers hear it: its role, named by its title label.
class WindowAccessible final : public QAccessibleWidget
{
public:
    explicit WindowAccessible(FramelessWindow *window) : QAccessibleWidget(window, window->accessibleRole())
    {}

    QString text(QAccessible::Text t) const override
    {
        const auto *window = static_cast<const FramelessWindow *>(widget());
        if (t == QAccessible::Name && window->accessibleName().isEmpty() && window->titleLabel())
            return window->titleLabel()->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *AccessibleFactory(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (object->property(KeyboardButtonProperty).toBool())
        return new ButtonAccessible(static_cast<QWidget *>(object));
    if (auto *window = qobject_cast<FramelessWindow *>(object))
        return new WindowAccessible(window);
    return nullptr;
}

void InstallAccessibleFactory()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(AccessibleFactory);
        installed = true;
    }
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

bool KeyClick::press(const QKeyEvent *event)
{
    const int key = event->key();
    if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (event->isAutoRepeat())
        return m_key == key;
    m_key = key;
    return true;
}

bool KeyClick::release(const QKeyEvent *event)
{
    if (event->isAutoRepeat() || m_key == 0 || event->key() != m_key)
        return false;
    m_key = 0;
    return true;
}

void MakeKeyboardButton(QWidget *control)
{
    InstallAccessibleFactory();
    KeyboardWatch::instance();
    control->setProperty(KeyboardButtonProperty, true);
    // Qt lays out the text of a label that can take the focus as a text document, a few pixels
    // lower than a plain label's: a label keeps NoFocus (the look of every button at rest), and
    // its window's keyboard order reaches it all the same.
    if (!qobject_cast<QLabel *>(control))
        control->setFocusPolicy(Qt::TabFocus);
    // Qt may already have made the control's screen-reader interface (setting a label's text does,
    // while a screen reader listens): that one would go on calling it plain text.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(control);
        made && made->role() != QAccessible::Button)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

bool KeyboardInUse()
{
    const KeyboardWatch *watch = KeyboardWatch::instance();
    return watch && watch->inUse();
}

bool ShowsFocusMark(const QWidget *control)
{
    return control->hasFocus() && KeyboardInUse();
}

void DrawFocusMark(QPainter &painter, const QRect &box, const QColor &face)
{
    // Three to one is what a mark needs to be seen against what lies behind it.
    const QColor border = RoleQColor(Role::ButtonBorder);
    const QColor text = RoleQColor(Role::ProgramText);
    const QColor mark =
        Contrast(border, face) >= 3 || Contrast(border, face) >= Contrast(text, face) ? border : text;
    // Every other pixel along the edge, as the classic dotted focus rectangle: a pen's dash
    // pattern would not say where its first dot falls.
    const QRect edge = box.normalized();
    const auto dot = [&](int x, int y) {
        if ((x + y) % 2 == 0)
            painter.fillRect(x, y, 1, 1, mark);
    };
    for (int x = edge.left(); x <= edge.right(); ++x) {
        dot(x, edge.top());
        dot(x, edge.bottom());
    }
    for (int y = edge.top() + 1; y < edge.bottom(); ++y) {
        dot(edge.left(), y);
        dot(edge.right(), y);
    }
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
    MakeKeyboardButton(this);
}

QColor LabelButton::textColor() const
{
    return palette().color(QPalette::WindowText);
}

void LabelButton::showPressed(bool pressed)
{
    if (m_face)
        m_face->setFillColor(RoleQColor(pressed ? Role::ButtonDownBG : Role::ProgramBG));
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

void LabelButton::mousePressEvent(QMouseEvent *event)
{
    m_click.press(event);
    showPressed(true);
    event->accept();
}

void LabelButton::mouseReleaseEvent(QMouseEvent *event)
{
    showPressed(false);
    event->accept();
    if (m_click.release(event, this))
        emit clicked();
}

void LabelButton::keyPressEvent(QKeyEvent *event)
{
    if (!m_keys.press(event)) {
        event->ignore(); // on to the window: Tab, Esc, its Enter
        return;
    }
    showPressed(true);
    event->accept();
}

void LabelButton::keyReleaseEvent(QKeyEvent *event)
{
    if (!m_keys.release(event)) {
        event->ignore();
        return;
    }
    showPressed(false);
    event->accept();
    emit clicked();
}

// Past QLabel's own focus handling, which would lay the caption out again as a text document, a
// few pixels lower, for good.
void LabelButton::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
    update();
}

void LabelButton::focusOutEvent(QFocusEvent *event)
{
    if (m_keys.held()) {
        m_keys.forget();
        showPressed(false);
    }
    QFrame::focusOutEvent(event);
    update();
}

LabelButton *MakeButton(QWidget *window, const QString &labelName, const QString &caption,
                        const QRect &labelBox, const QString &faceName, const QRect &faceBox)
{
    auto *face = new Shape(faceName, faceBox, window);
    return new LabelButton(labelName, caption, labelBox, face, window);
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

void ColorBox::keyPressEvent(QKeyEvent *event)
{
    event->setAccepted(m_keys.press(event));
}

void ColorBox::keyReleaseEvent(QKeyEvent *event)
{
    const bool click = m_keys.release(event);
    event->setAccepted(click);
    if (click)
        emit clicked();
}

void ColorBox::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
    update();
}

void ColorBox::focusOutEvent(QFocusEvent *event)
{
    m_keys.forget();
    QFrame::focusOutEvent(event);
    update();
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

FramelessWindow::FramelessWindow(const QString &objectName, Kind kind, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_role(kind == Kind::Dialog ? QAccessible::Dialog : QAccessible::Window)
{
    InstallAccessibleFactory();
    setObjectName(objectName);
    setWindowFlags((kind == Kind::Dialog ? Qt::Tool : Qt::Window) | Qt::FramelessWindowHint);
    PaintAtCreation(this, ColorProperty::BackColor, Role::ProgramBG);
}

void FramelessWindow::setKeyboardOrder(const QList<QWidget *> &order)
{
    m_keyboardOrder.clear();
    for (QWidget *control : order)
        m_keyboardOrder.append(control);
    // Qt's own chain in the same order, for what Qt itself moves the focus along.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // The first control has the keyboard when the window first takes it (Qt's chain cannot be
    // relied on for that: it leaves some controls where they were created).
    if (!order.isEmpty() && !focusWidget())
        order.first()->setFocus(Qt::OtherFocusReason);
}

void FramelessWindow::setKeyAnswers(LabelButton *enter, LabelButton *escape)
{
    m_enter = enter;
    m_escape = escape;
}

bool FramelessWindow::canTakeTab(const QWidget *control) const
{
    const QRect place(control->mapTo(this, QPoint(0, 0)), control->size());
    const bool takesTab =
        (control->focusPolicy() & Qt::TabFocus) ||
        (qobject_cast<const QLabel *>(control) && control->property(KeyboardButtonProperty).toBool());
    return control->isVisibleTo(this) && control->isEnabled() && takesTab && rect().intersects(place);
}

bool FramelessWindow::focusNextPrevChild(bool next)
{
    const qsizetype count = m_keyboardOrder.size();
    const qsizetype at = m_keyboardOrder.indexOf(focusWidget());
    if (at < 0)
        return QWidget::focusNextPrevChild(next);
    for (qsizetype step = 1; step <= count; ++step) {
        QWidget *control = m_keyboardOrder[(at + (next ? step : count - step)) % count];
        if (control && canTakeTab(control)) {
            control->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}

void FramelessWindow::keyPressEvent(QKeyEvent *event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const int key = event->key();
    LabelButton *answer = nullptr;
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter))
        answer = m_enter;
    else if (plain && key == Qt::Key_Escape)
        answer = m_escape;
    if (!answer) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    answer->click();
}

void FramelessWindow::setVisible(bool visible)
{
    if (m_kind != Kind::Dialog || visible == isVisible()) {
        QWidget::setVisible(visible);
        return;
    }
    if (visible) {
        // Only a program that has the keyboard passes it on: a dialog never takes it from another program.
        QWidget *active = QApplication::activeWindow();
        if (active && active != this)
            m_handBack = active;
        QWidget::setVisible(true);
        if (active)
            activateWindow();
        return;
    }
    const bool hadKeyboard = isActiveWindow();
    QWidget::setVisible(false);
    if (hadKeyboard && m_handBack && m_handBack->isVisible())
        m_handBack->activateWindow();
}

bool FramelessWindow::event(QEvent *event)
{
    // An activation asked for at the show can arrive after a quick hide: a hidden dialog keeps no
    // keyboard.
    if (event->type() == QEvent::WindowActivate && m_kind == Kind::Dialog && !isVisible() && m_handBack &&
        m_handBack->isVisible())
        m_handBack->activateWindow();
    return QWidget::event(event);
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
