#pragma once

// The small set of pieces every window of the program is built from: the frameless window with its
// title drag, the flat label-button over its face, the filled rectangle and the colour box.

#include "colorcode.h"
#include "paintmap.h"
#include "theme.h"

#include <QAccessible>
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <optional>

class QCheckBox;
class QKeyEvent;
class QLineEdit;
class QMouseEvent;
class QPainter;

namespace tintwell {

// "MS Sans Serif" first, then families with Chinese glyphs, so the captions render everywhere.
QFont LabelFont(qreal pointSize = 12, bool bold = false);

// Lets every window event that is queued at this moment run, then returns.
void LetPendingEventsRun();

// The look every control has before the theme paints it: the default theme's colours, except the
// text boxes and colour boxes, which start in a light tone until ApplyTheme gives them theirs.
inline constexpr Color FreshBoxColor = 0x00D8E8F0;

// Controls the kit does not paint itself start in the default theme's colours too, so the windows
// look right even when the stored theme is never applied.
void PaintAtCreation(QWidget *widget, ColorProperty property, Role role);
// A text box's look until the theme paints it: the fresh-box tone behind TextBoxText's default.
void PaintAsFreshTextBox(QWidget *box);

// "Press, then release over me, is a click": the left button pressed on the control and released
// with the pointer still inside it. Every clickable control of the kit keeps one.
class ReleaseClick
{
public:
    void press(const QMouseEvent *event);
    // True when this release completes a click.
    bool release(const QMouseEvent *event, const QWidget *control);
    // A press that can no longer end in a click (a double-click took it).
    void forget() { m_pressed = false; }

private:
    bool m_pressed = false;
};

// "Space or Enter pressed, then released, on the focused control is a click": the keyboard's
// ReleaseClick. A key held down presses once; a release whose press went elsewhere is no click.
class KeyClick
{
public:
    // True when the key presses the control (a key held down keeps pressing it, once).
    bool press(const QKeyEvent *event);
    // True when this release completes a click.
    bool release(const QKeyEvent *event);
    bool held() const { return m_key != 0; }
    // A press that can no longer end in a click (the focus went elsewhere).
    void forget() { m_key = 0; }

private:
    int m_key = 0;
};

// The keyboard user's part of the flat controls. A control made a keyboard button is reached with
// Tab in its window's keyboard order (never by a click, so a mouse user's focus stays where it
// was), is announced to screen readers
// as a button (named by its accessible name, else its caption), and a screen reader's "press"
// reaches it as the Space key would.
void MakeKeyboardButton(QWidget *control);

// The focus mark belongs to a user who works with keys: it shows once a key other than typing into
// a text box was pressed, and goes at the next mouse press, so a user of the mouse sees the windows
// as they always were.
bool KeyboardInUse();
bool ShowsFocusMark(const QWidget *control);
// The dotted 1-pixel outline just inside `box`: ButtonBorder, or ProgramText where that stands out
// better from `face`, from the current theme.
void DrawFocusMark(QPainter &painter, const QRect &box, const QColor &face);

// Puts a window into the always-on-top band, keeping its place and size.
void MakeTopmost(QWidget *window);

// A filled, outlined rectangle. FillColor and BackColor both name its inside (a title bar or panel
// is painted through FillColor, a button face through BackColor); BorderColor is its 1-pixel outline,
// drawn inside the rectangle. It takes no mouse input: presses go to whatever lies under it.
class Shape : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor FillColor READ fillColor WRITE setFillColor)
    Q_PROPERTY(QColor BackColor READ fillColor WRITE setFillColor)
    Q_PROPERTY(QColor BorderColor READ borderColor WRITE setBorderColor)
public:
    // A marker is an outline with a transparent inside.
    enum class Style { Filled, OutlineOnly };
    Shape(const QString &objectName, const QRect &geometry, QWidget *parent, Style style = Style::Filled);

    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor &color);
    QColor borderColor() const { return m_border; }
    void setBorderColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Style m_style;
    QColor m_fill;
    QColor m_border;
};

// A plain transparent label: the text of a title, a field caption or a message, in ProgramText's
// default colour until the theme paints it.
QLabel *MakeLabel(const QString &objectName, const QString &text, const QRect &geometry, QWidget *parent,
                  qreal pointSize = 12, Qt::Alignment alignment = Qt::AlignCenter);

// A flat button: a transparent, centred label over its face. While a mouse button is held on it the
// face takes ButtonDownBG and the caption ButtonDownText; on release ProgramBG and ProgramText, read
// from the current theme at each event. `clicked` follows the release of the left button over the
// label, so the button is back at rest when its command runs.
class LabelButton : public QLabel
{
    Q_OBJECT
public:
    // Inside a QFrame subclass a bare `Shape` names QFrame::Shape, hence the qualified name.
    LabelButton(const QString &objectName, const QString &caption, const QRect &geometry,
                tintwell::Shape *face, QWidget *parent);
    tintwell::Shape *face() const { return m_face; }
    QColor textColor() const;
    // The button's command, as a click runs it (a window's Enter or Esc).
    void click() { emit clicked(); }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showPressed(bool pressed);

    tintwell::Shape *m_face;
    ReleaseClick m_click;
    KeyClick m_keys;
};

// A label-button over its face, the face created first so that it lies under the label.
LabelButton *MakeButton(QWidget *window, const QString &labelName, const QString &caption,
                        const QRect &labelBox, const QString &faceName, const QRect &faceBox);

// A check box on the window's background, in ProgramText, in a LabelFont of `pointSize`.
QCheckBox *MakeCheckBox(const QString &objectName, const QString &caption, const QRect &geometry,
                        QWidget *parent, qreal pointSize);

// A picture box: 2-pixel sunken border, a background colour and a free tag text; reports click,
// double-click and mouse-down with the point inside its inner area. Mouse-down comes with every
// press of any button; click with the release of the left button over the box; the second press
// of a left double-click gives doubleClicked (and mouseDown) instead of a further click. Made a
// keyboard button, Space or Enter on it is a click too; it has no pressed look.
class ColorBox : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QColor BackColor READ backColor WRITE setBackColor)
public:
    ColorBox(const QString &objectName, const QRect &geometry, QWidget *parent);

    QColor backColor() const { return m_back; }
    void setBackColor(const QColor &color);
    Color color() const { return FromQColor(m_back); }
    void setColor(Color color) { setBackColor(ToQColor(color)); }
    QString tag() const { return m_tag; }
    void setTag(const QString &tag);
    // The image drawn from the inner area's top-left corner, over the background (the spectrum).
    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }

signals:
    void clicked();
    void doubleClicked();
    void mouseDown(QPoint innerPosition, Qt::MouseButton button);
    // The colour or the tag changed.
    void changed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QColor m_back;
    QString m_tag;
    QImage m_image;
    ReleaseClick m_click;
    KeyClick m_keys;
};

// A window without a system frame. Dialogs have no taskbar button. The title label `tt` drags the
// window: press with any button, move, release. The press position is taken inside the label, so
// the first move shifts the window by the label's 5-pixel offset; nothing keeps it on the screen.
// Every mouse move over the title label, pressed or not, first lets pending events run.
// The window starts with the default theme's background.
// For the keyboard: Tab and Shift+Tab walk the window's keyboard order; a dialog takes the keyboard
// when it shows and hands it back to the window it took it from when it hides. Screen readers hear
// the window named by its title label.
class FramelessWindow : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Main, Dialog };
    FramelessWindow(const QString &objectName, Kind kind, QWidget *parent = nullptr);

    // Makes `title` the drag handle; call once the title label exists.
    void setTitleLabel(QLabel *title);
    QLabel *titleLabel() const { return m_title; }
    Kind kind() const { return m_kind; }

    // The controls in the order Tab reaches them (Shift+Tab goes back, both wrap around). A control
    // that cannot take the focus now (hidden, disabled, refusing Tab, or cut off by the window's
    // edge) is passed over; a control not in the list hands Tab to Qt's own order.
    void setKeyboardOrder(const QList<QWidget *> &order);
    // Enter and Esc anywhere in the window run these buttons' commands, unless the focused control
    // takes the key itself (a focused button presses itself).
    void setKeyAnswers(LabelButton *enter, LabelButton *escape);
    // What a screen reader calls the window: a window, a dialog or an alert.
    QAccessible::Role accessibleRole() const { return m_role; }
    void setAccessibleRole(QAccessible::Role role) { m_role = role; }

    void setVisible(bool visible) override;

    // The drag state: Dragging has no value before the first press.
    std::optional<int> Dragging;
    float GrabX = 0;
    float GrabY = 0;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool canTakeTab(const QWidget *control) const;

    Kind m_kind;
    QLabel *m_title = nullptr;
    QList<QPointer<QWidget>> m_keyboardOrder;
    QPointer<LabelButton> m_enter;
    QPointer<LabelButton> m_escape;
    QAccessible::Role m_role;
    // The window that had the keyboard when this dialog took it.
    QPointer<QWidget> m_handBack;
};

} // namespace tintwell
