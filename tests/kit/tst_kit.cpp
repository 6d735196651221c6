// The pieces every window is built from, driven with the mouse as a user drives them: label-buttons,
// the title drag, colour boxes, the message and error boxes, the failure traps and the end.

#include "clickable.h"
#include "colorbox.h"
#include "errordialog.h"
#include "errordialognames.h"
#include "focusmark.h"
#include "framelesswindow.h"
#include "keyboard.h"
#include "labelbutton.h"
#include "look.h"
#include "makers.h"
#include "messagedialog.h"
#include "messagedialognames.h"
#include "program.h"
#include "shape.h"
#include "state.h"
#include "support.h"
#include "textboxes.h"
#include "traps.h"
#include "windowtexts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <new>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace tintwell;
using tintwell::test::Control;
using tintwell::test::SetTheme;

namespace {

// Two themes with a different colour in every role.
const ThemeValues ThemeA{0x110000, 0x220000, 0x330000, 0x440000, 0x550000, 0x660000, 0x770000, 0x880000};
// The low byte of a Color is red, so this theme is shades of red and ThemeA shades of blue. No
// value occurs in both, and a colour seen on a control tells both its theme and its role.
const ThemeValues ThemeB{0x000011, 0x000022, 0x000033, 0x000044, 0x000055, 0x000066, 0x000077, 0x000088};

// A theme is an array indexed by role, and the result is a QColor so that it compares directly
// with what controls report.
QColor Of(const ThemeValues &theme, Role role)
{
    return ToQColor(theme[static_cast<int>(role)]);
}

// The mouse as the window system delivers it: to the window, which hands it to the control under it.
QPoint InWindow(QWidget *control, QPoint at = {})
{
    // A null point means the centre. QPoint(0, 0) is null too, so a control's own top left corner
    // can't be asked for this way.
    return control->mapTo(control->window(), at.isNull() ? control->rect().center() : at);
}

void Press(QWidget *control, Qt::MouseButton button, QPoint at = {})
{
    // The event goes to the native window, and Qt finds the widget under the point itself. The
    // window must have been shown before, as windowHandle() is null until a native window exists.
    QTest::mousePress(control->window()->windowHandle(), button, {}, InWindow(control, at));
}

void Release(QWidget *control, Qt::MouseButton button, QPoint at = {})
{
    // The point may lie outside the control. Qt still hands the release to the widget that got the
    // press, which is how a release beside a button is tested.
    QTest::mouseRelease(control->window()->windowHandle(), button, {}, InWindow(control, at));
}

// Moves the screen cursor and the mouse with it.
void MoveCursor(QWidget *window, QPoint global)
{
    // The cursor and the event are given the same place, so code that asks for either sees one
    // position. Processing the events lets the window finish its move before the caller reads
    // where it is.
    QCursor::setPos(global);
    QTest::mouseMove(window->windowHandle(), window->mapFromGlobal(global));
    QCoreApplication::processEvents();
}

QString Text(QWidget *window, QStringView label)
{
    return Control<QLabel>(window, label)->text();
}

// A window with a title label where every window has it.
class TitledWindow final : public FramelessWindow
{
public:
    // The label's corner at (5, 5) is part of the numbers in titleDrag(), which expects the window
    // to jump by that much at the first move.
    explicit TitledWindow(Kind kind) : FramelessWindow(u"FormT"_s, kind)
    {
        resize(200, 80);
        setTitleLabel(MakeLabel(u"tt"_s, u"标题"_s, QRect(5, 5, 171, 21), this));
    }
};

// The colours a picture holds, each once.
QSet<QRgb> Colors(const QImage &image)
{
    // The alpha byte is forced to full, so pixels compare equal to QColor::rgb() values whether or
    // not the picture's format carries alpha.
    QSet<QRgb> colors;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            colors.insert(image.pixel(x, y) | 0xFF000000u);
    }
    return colors;
}

} // namespace

// The message and error boxes are shared by the whole program, so init() and cleanup() bring them,
// the hooks and the theme back to a known start around every row. Beeps and ends are caught by the
// hooks and counted here.
class TestKit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void labelFont();
    void disabledControls_lookDisabledInEveryTheme_data();
    void disabledControls_lookDisabledInEveryTheme();
    void pressedLook_data();
    void pressedLook();
    void labelButtonClicksOnlyOnLeftReleaseOverIt();
    void titleDrag_data();
    void titleDrag();
    void titleHoverMovesNothing();
    void makeTopmostKeepsPlaceAndVisibility();
    void colorBoxMouse();
    void messageBoxShownTwice();
    void messageBox_longTextsFitWithinTheScreen_data();
    void messageBox_longTextsFitWithinTheScreen();
    void errorBoxShownTwice();
    void boxesAsCreated();
    void traps_data();
    void traps();
    void closeEndsTheProgramAndEveryWait();

    void boxKeys_data();
    void boxKeys();
    void boxesTakeTheKeyboardAndHandItBack();
    void focusMark_onlyAfterAKey();
    void focusMark_standsOutFromTheFace_data();
    void focusMark_standsOutFromTheFace();
    void keysPressOnce();
    void clickable_data();
    void clickable();
    void keysInUse_notByTyping();
    void focusedButton_keepsItsCaptionWhereItWas();
    void errorText_drawnFromTheTopLikeTheMessage();
    void paste_takesOnlyTextThatIsThere_data();
    void paste_takesOnlyTextThatIsThere();
    void pasteOrDropTooLong_keepsWhatFitsAndBeeps_data();
    void pasteOrDropTooLong_keepsWhatFitsAndBeeps();

private:
    // Counts calls of the beep hook since init(), so a test can check how often the user was
    // alerted.
    int m_beeps = 0;
    // Counts calls of the end hook since init(). With the hook in place a press of "关闭" is
    // counted, and the test process goes on running.
    int m_ends = 0;
};

// Qt Test calls this before every test function and every data row, so the counters need no reset
// inside a test. ThemeA is what the tests assume unless they set another.
void TestKit::init()
{
    m_beeps = 0;
    m_ends = 0;
    test::ResetProgram();
    State().hooks.beepHandler = [this] {
        ++m_beeps;
    };
    State().hooks.endHandler = [this] {
        ++m_ends;
    };
    SetTheme(ThemeA);
}

// Runs after a failed test too. A box left on the screen would upset a later test that expects
// none to be visible.
void TestKit::cleanup()
{
    MessageBoxWindow()->hide();
    ErrorBoxWindow()->hide();
}

void TestKit::disabledControls_lookDisabledInEveryTheme_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<ThemeValues>("theme");
    for (const char *kind :
         {"label-button", "check box", "text box", "several-line box", "choice box", "colour box"}) {
        // Six kinds of control with two themes make twelve rows. The kind is the text by which the
        // test chooses the control to build, so an added kind needs a branch there as well.
        QTest::addRow("%s, default theme", kind) << QString::fromLatin1(kind) << DefaultTheme();
        QTest::addRow("%s, another theme", kind)
            << QString::fromLatin1(kind) << ThemeValues{0x00203040, 0x0080F0F0, 0x00000000, 0x00FFFFFF,
                                                        0x00000000, 0x00102010, 0x0040FF40, 0x0080FF80};
    }
}

// A disabled control differs from the enabled one to the eye, in every theme: its text takes a
// colour between the theme's text and background (a colour box is hatched), and the rest of it keeps
// the theme's colours.
void TestKit::disabledControls_lookDisabledInEveryTheme()
{
    QFETCH(QString, kind);
    QFETCH(ThemeValues, theme);
    const auto color = [&theme](Role role) {
        return Of(theme, role);
    };
    QWidget window;
    window.resize(240, 60);
    ApplyColor(&window, ColorProperty::BackColor, color(Role::ProgramBG));
    QWidget *control = nullptr;
    // These stay invalid for the colour box, which has no text. The checks of text colours below
    // depend on that to skip it.
    QColor text, background;
    if (kind == u"label-button") {
        LabelButton *button = MakeButton(&window, u"Label1"_s, u"复制 Copy"_s, QRect(10, 10, 101, 21),
                                         u"Shape1"_s, QRect(10, 10, 101, 21));
        ApplyColor(button->face(), ColorProperty::BackColor, color(Role::ProgramBG));
        ApplyColor(button, ColorProperty::ForeColor, color(Role::ProgramText));
        control = button;
        text = color(Role::ProgramText);
        background = color(Role::ProgramBG);
    } else if (kind == u"check box") {
        QCheckBox *box = MakeCheckBox(u"Check1"_s, u"波浪 Wave"_s, QRect(10, 10, 150, 21), &window, 12);
        ApplyColor(box, ColorProperty::BackColor, color(Role::ProgramBG));
        ApplyColor(box, ColorProperty::ForeColor, color(Role::ProgramText));
        control = box;
        text = color(Role::ProgramText);
        background = color(Role::ProgramBG);
    } else if (kind == u"colour box") {
        auto *box = new ColorBox(u"Picture1"_s, QRect(10, 10, 41, 41), &window);
        box->setBackColor(color(Role::ColorBoxBG));
        control = box;
    } else {
        if (kind == u"text box")
            control = MakeTextBox(u"Text1"_s, u"文字 text"_s, QRect(10, 10, 150, 23), &window, 12);
        else if (kind == u"choice box")
            control =
                MakeChoiceBox(u"Combo1"_s, {u"选择 choice"_s}, QRect(10, 10, 150, 23), &window, 12, u"x"_s);
        else {
            auto *box = MakeMultiLineTextBox(u"Text2"_s, QRect(10, 10, 150, 40), &window, 12);
            box->setPlainText(u"文字 text"_s);
            control = box;
        }
        // Shared by the text box, the several-line box and the choice box, which take the text box
        // roles. The other controls above use the program's or the colour box's roles.
        ApplyColor(control, ColorProperty::BackColor, color(Role::TextBoxBG));
        ApplyColor(control, ColorProperty::ForeColor, color(Role::TextBoxText));
        text = color(Role::TextBoxText);
        background = color(Role::TextBoxBG);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Both pictures are taken of the same window with nothing changed but the enabled state, so a
    // difference between them can come from that alone.
    const QImage enabled = window.grab().toImage();
    control->setEnabled(false);
    const QImage disabled = window.grab().toImage();
    QVERIFY2(enabled != disabled, "the disabled control looks exactly like the enabled one");
    if (text.isValid()) {
        // Text is drawn in the theme's colour when enabled, in the colour between when disabled.
        const QRgb between = DisabledTextColor(text, background).rgb();
        // Makes sure the enabled control really draws in the text colour. Without this, its
        // absence from the disabled picture would prove nothing.
        QVERIFY(Colors(enabled).contains(text.rgb()));
        QVERIFY2(Colors(disabled).contains(between), qPrintable(QColor(between).name()));
        // Not one pixel may keep the full text colour, so a control that dims just part of its
        // text fails.
        QVERIFY(!Colors(disabled).contains(text.rgb()));
        // The background the text sits on stays the theme's.
        const QPoint inside = control->geometry().topLeft() + QPoint(control->width() - 25, 4);
        // The sample lies 25 px in from the control's right edge and 4 px down, away from the
        // short text. For the text box, 150 px wide at (10, 10), that is the window's pixel (135,
        // 14).
        QCOMPARE(QColor(disabled.pixel(inside)), QColor(enabled.pixel(inside)));
    }
    // Enabled again, its text is the theme's again.
    control->setEnabled(true);
    if (text.isValid())
        QVERIFY(Colors(window.grab().toImage()).contains(text.rgb()));
}

void TestKit::labelFont()
{
    const QFont font = LabelFont(12, true);
    // The order matters: Qt uses the first family that is installed and falls back along the list,
    // here through two fonts with Chinese characters to the generic one.
    QCOMPARE(font.families(), QStringList({u"MS Sans Serif"_s, u"Noto Sans CJK SC"_s,
                                           u"WenQuanYi Micro Hei"_s, u"sans-serif"_s}));
    QCOMPARE(font.pointSizeF(), 12.0);
    QVERIFY(font.bold());
}

void TestKit::pressedLook_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("face");
    QTest::addColumn<Qt::MouseButton>("button");

    QTest::newRow("message box OK") << MessageDialogNames::Window.toString()
                                    << MessageDialogNames::OkButton.toString()
                                    << MessageDialogNames::OkFace.toString() << Qt::LeftButton;
    QTest::newRow("error box ignore")
        << ErrorDialogNames::Window.toString() << ErrorDialogNames::IgnoreButton.toString()
        << ErrorDialogNames::IgnoreFace.toString() << Qt::LeftButton;
    // The left release in this row is a real click on "关闭". The end hook set in init() takes it,
    // so the test goes on to check the colours.
    QTest::newRow("error box close") << ErrorDialogNames::Window.toString()
                                     << ErrorDialogNames::CloseButton.toString()
                                     << ErrorDialogNames::CloseFace.toString() << Qt::LeftButton;
    // The right button gives the pressed look as well, though it makes no click.
    QTest::newRow("right button") << MessageDialogNames::Window.toString()
                                  << MessageDialogNames::OkButton.toString()
                                  << MessageDialogNames::OkFace.toString() << Qt::RightButton;
}

// The colours come from the theme current at each event: the release shows the second theme.
void TestKit::pressedLook()
{
    QFETCH(QString, window);
    QFETCH(QString, label);
    QFETCH(QString, face);
    QFETCH(Qt::MouseButton, button);

    // The two boxes are of different classes, so one side is cast to give the conditional a common
    // type.
    QWidget *box =
        window == MessageDialogNames::Window ? static_cast<QWidget *>(MessageBoxWindow()) : ErrorBoxWindow();
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box));
    auto *caption = Control<LabelButton>(box, label);
    auto *shape = Control<Shape>(box, face);
    // The button must point at the very shape found by name, or the colour checks below would look
    // at a shape it doesn't paint.
    QCOMPARE(caption->face(), shape);

    Press(caption, button);
    QCOMPARE(shape->fillColor(), Of(ThemeA, Role::ButtonDownBG));
    QCOMPARE(caption->textColor(), Of(ThemeA, Role::ButtonDownText));
    // Taken while pressed under ThemeA. Neither the change of theme nor the release may touch the
    // outline, which is compared at the end.
    const QColor outline = shape->borderColor();

    // The theme changes in the middle of the press. A button that remembered its colours from the
    // press would go back to ThemeA's and fail.
    SetTheme(ThemeB);
    Release(caption, button);
    QCOMPARE(shape->fillColor(), Of(ThemeB, Role::ProgramBG));
    QCOMPARE(caption->textColor(), Of(ThemeB, Role::ProgramText));
    QCOMPARE(shape->borderColor(), outline);
}

void TestKit::labelButtonClicksOnlyOnLeftReleaseOverIt()
{
    FramelessWindow window(u"FormB"_s, FramelessWindow::Kind::Main);
    window.resize(200, 60);
    auto *face = new Shape(u"Shape9"_s, QRect(10, 10, 101, 21), &window);
    auto *button = new LabelButton(u"Label9"_s, u"确定"_s, QRect(10, 10, 101, 21), face, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QList<QColor> faceAtClick;
    // Records the face's colour at the moment of the click, not afterwards, so the list shows both
    // how many clicks came and what the button looked like then.
    connect(button, &LabelButton::clicked, this, [&] { faceAtClick.append(face->fillColor()); });

    Press(button, Qt::LeftButton);
    Release(button, Qt::LeftButton);
    // The pressed look must already be gone when the click is announced, so code that runs on it
    // finds the button at rest.
    QCOMPARE(faceAtClick, QList<QColor>({Of(ThemeA, Role::ProgramBG)}));

    Press(button, Qt::LeftButton);
    // The point is in the button's own coordinates. At x = 150 it is past the button's 101 px but,
    // at 160 in the window, still inside the window's 200.
    Release(button, Qt::LeftButton, QPoint(150, 15));
    Press(button, Qt::RightButton);
    Release(button, Qt::RightButton);
    // Still the one click from before: neither the release outside nor the right button added
    // another.
    QCOMPARE(faceAtClick.size(), 1);
}

void TestKit::titleDrag_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<Qt::MouseButton>("button");

    // Both kinds of window and both shared boxes take part, and both mouse buttons, because the
    // drag works with either button.
    QTest::newRow("main window, left") << u"main"_s << Qt::LeftButton;
    QTest::newRow("dialog, right") << u"dialog"_s << Qt::RightButton;
    QTest::newRow("message box, left") << MessageDialogNames::Window.toString() << Qt::LeftButton;
    QTest::newRow("error box, right") << ErrorDialogNames::Window.toString() << Qt::RightButton;
}

void TestKit::titleDrag()
{
    QFETCH(QString, window);
    QFETCH(Qt::MouseButton, button);

    // Owns the window only when the test makes one. The message and error boxes belong to the
    // program and must not be deleted here, so they are held by the plain pointer alone.
    std::unique_ptr<TitledWindow> own;
    FramelessWindow *form = nullptr;
    if (window == MessageDialogNames::Window)
        form = MessageBoxWindow();
    else if (window == ErrorDialogNames::Window)
        form = ErrorBoxWindow();
    else
        form = (own = std::make_unique<TitledWindow>(window == u"main" ? FramelessWindow::Kind::Main
                                                                       : FramelessWindow::Kind::Dialog))
                   .get();
    form->move(200, 150);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QLabel *title = form->titleLabel();
    QCOMPARE(title->objectName(), u"tt"_s);

    const QPoint grab(40, 10);
    // Worked out before the window moves. With the window at (200, 150) and the label at (5, 5) in
    // it, this is (245, 165) on the screen, and the moves below are counted from it.
    const QPoint start = title->mapToGlobal(grab);
    Press(title, button, grab);
    // Dragging has three states: no value before the first press, 1 while the button is down and 0
    // after the release.
    QCOMPARE(form->Dragging, std::optional<int>(1));
    QCOMPARE(form->GrabX, 40.0f);
    QCOMPARE(form->GrabY, 10.0f);

    // The grab is measured from the title label, 5 px in from the window's corner, so a first
    // move of one pixel to the right takes the window 5 px down and 6 px right.
    MoveCursor(form, start + QPoint(1, 0));
    // The window goes to the cursor less the grab: (246, 165) - (40, 10) = (206, 155).
    QCOMPARE(form->pos(), QPoint(200, 150) + QPoint(5, 5) + QPoint(1, 0));
    MoveCursor(form, start + QPoint(30, -20));
    // The same sum with the cursor at (275, 145). The position comes from the cursor each time and
    // doesn't add up from earlier moves, so no error builds up along the drag.
    QCOMPARE(form->pos(), QPoint(235, 135));
    // At the screen's corner the window hangs over the edge: nothing keeps it on the screen.
    const QPoint corner = QGuiApplication::primaryScreen()->geometry().topLeft();
    MoveCursor(form, corner);
    QCOMPARE(form->pos(), corner - QPoint(40, 10));

    Release(title, button, grab);
    QCOMPARE(form->Dragging, std::optional<int>(0));
    // Another move over the title after the release. The window has to stay where the drag left
    // it.
    MoveCursor(form, title->mapToGlobal(QPoint(100, 12)));
    QCOMPARE(form->pos(), corner - QPoint(40, 10));
}

void TestKit::titleHoverMovesNothing()
{
    TitledWindow form(FramelessWindow::Kind::Dialog);
    form.move(100, 100);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    MoveCursor(&form, form.titleLabel()->mapToGlobal(QPoint(10, 10)));
    MoveCursor(&form, form.titleLabel()->mapToGlobal(QPoint(60, 15)));
    QCOMPARE(form.pos(), QPoint(100, 100));
    // No value, rather than 0, shows that hovering did not even begin a drag and end it again.
    QCOMPARE(form.Dragging, std::nullopt);
}

void TestKit::makeTopmostKeepsPlaceAndVisibility()
{
    TitledWindow shown(FramelessWindow::Kind::Dialog);
    shown.setGeometry(120, 90, 200, 80);
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    // Qt hides a window when its flags change, so a visible window has to be shown again and put
    // back in place. Both are checked below.
    MakeTopmost(&shown);
    QVERIFY(shown.isVisible());
    QCOMPARE(shown.geometry(), QRect(120, 90, 200, 80));
    // The topmost flag has to be added to the flags the window already had. Replacing them would
    // bring back the frame or lose the tool window type.
    QVERIFY(shown.windowFlags().testFlags(Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint | Qt::Tool));

    TitledWindow hidden(FramelessWindow::Kind::Main);
    hidden.setGeometry(10, 20, 200, 80);
    MakeTopmost(&hidden);
    // The opposite case: a window that was hidden must not appear just because its flags changed.
    QVERIFY(!hidden.isVisible());
    QCOMPARE(hidden.geometry(), QRect(10, 20, 200, 80));
    QVERIFY(hidden.windowFlags().testFlags(Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint));
    QCOMPARE(hidden.windowType(), Qt::Window);
}

void TestKit::colorBoxMouse()
{
    QWidget window;
    auto *box = new ColorBox(u"Picture1(1)"_s, QRect(5, 5, 28, 27), &window);
    QCOMPARE(box->backColor(), ToQColor(FreshBoxColor));
    // A border of 2 px on each side leaves 28 - 4 = 24 by 27 - 4 = 23 px. Mouse positions are
    // counted from this inner area.
    QCOMPARE(box->contentsRect(), QRect(2, 2, 24, 23));
    QSignalSpy clicks(box, &ColorBox::clicked);
    QSignalSpy doubleClicks(box, &ColorBox::doubleClicked);
    QSignalSpy downs(box, &ColorBox::mouseDown);

    QTest::mousePress(box, Qt::RightButton, {}, QPoint(12, 7));
    QTest::mouseRelease(box, Qt::RightButton, {}, QPoint(12, 7));
    QCOMPARE(clicks.size(), 0);
    QCOMPARE(downs.size(), 1);
    // The press at (12, 7) is reported less the 2 px border on each axis, so as (10, 5). The right
    // button is reported as down although it makes no click.
    QCOMPARE(downs.at(0).at(0).toPoint(), QPoint(10, 5));
    QCOMPARE(downs.at(0).at(1).value<Qt::MouseButton>(), Qt::RightButton);

    // A double-click as the window system sends it: press, release, double-click, release.
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(3, 4));
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(3, 4));
    QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(3, 4));
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(3, 4));
    // The second press of a double-click is not another click: the four events give one click and
    // one double-click.
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(doubleClicks.size(), 1);
    // The right press, the left press and the double-click each count as the mouse going down. A
    // listener on mouseDown thus hears the second press that clicked leaves out.
    QCOMPARE(downs.size(), 3);
    QCOMPARE(downs.at(1).at(0).toPoint(), QPoint(1, 2));

    box->setTag(u"t"_s);
    box->setColor(0x0000FF);
    QCOMPARE(box->tag(), u"t"_s);
    // The low byte of a Color is red, so 0x0000FF is pure red here and not blue. Setting the
    // colour leaves the tag as it was.
    QCOMPARE(box->backColor(), QColor(255, 0, 0));
}

void TestKit::messageBoxShownTwice()
{
    ShowMessageBox(u"第一"_s, u"第一条消息"_s);
    ShowMessageBox(u"提示"_s, u"必须选择至少两种渐变颜色!"_s);

    MessageDialog *box = MessageBoxWindow();
    // Every showing beeps, also when the box is already on the screen.
    QCOMPARE(m_beeps, 2);
    QVERIFY(box->isVisible());
    QVERIFY(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(Text(box, MessageDialogNames::Title), u"提示"_s);
    QCOMPARE(Text(box, MessageDialogNames::Message), u"必须选择至少两种渐变颜色!"_s);
    int boxes = 0;
    for (const QWidget *window : QApplication::topLevelWidgets())
        boxes += window->objectName() == MessageDialogNames::Window ? 1 : 0;
    // The second message reuses the first box: it replaces the texts and opens no second window.
    QCOMPARE(boxes, 1);

    Press(Control(box, MessageDialogNames::OkButton), Qt::LeftButton);
    Release(Control(box, MessageDialogNames::OkButton), Qt::LeftButton);
    QVERIFY(!box->isVisible());
    // Closing hides the box and leaves its texts in place until the next showing.
    QCOMPARE(Text(box, MessageDialogNames::Title), u"提示"_s);
}

void TestKit::messageBox_longTextsFitWithinTheScreen_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    // More than a hundred characters without a blank, so wrapping between words can't make it fit
    // and the path itself has to be broken.
    const QString path = u"/home/user/Downloads/shared-gradients-from-a-friend/"_s + QString(60, u'x') +
                         u"/very-long-file-name-with-no-blanks-at-all.json"_s;
    QTest::newRow("a damaged gradient file, Chinese")
        << u"无法导入"_s
        << u"friend-gradients.json 没有导入，什么都没有改变：gradient 12 has an unknown field \"exec\" (known: name, colors, mix)"_s;
    QTest::newRow("a damaged gradient file, English")
        << u"Cannot import"_s
        << u"friend-gradients.json was not imported; nothing has changed: \"Sunset at the seaside\" has 14 colors; a gradient has 2 to 11"_s;
    QTest::newRow("a path with no blanks") << u"错误发生"_s << u"无法写入 %1：Permission denied"_s.arg(path);
    QTest::newRow("a word wider than the screen") << u"错误发生"_s << QString(300, u'W');
    // Twelve lines make the box grow in height, whereas the rows above mainly try its width.
    QTest::newRow("many lines") << u"提示"_s
                                << QStringList(12, u"一行很长的提示文字，说明发生了什么。"_s).join(u'\n');
    // The message is a single letter, so just the title can force the box to grow.
    QTest::newRow("a long title")
        << u"Error: the preview pane cannot be shown because its module could not be loaded"_s << u"x"_s;
}

// A message that carries a reason, a number or a file name is shown whole: the box grows within
// the screen, and every text in it fits; a short one afterwards finds the box as drawn.
void TestKit::messageBox_longTextsFitWithinTheScreen()
{
    QFETCH(QString, title);
    QFETCH(QString, message);
    MessageDialog *box = MessageBoxWindow();
    ShowMessageBox(title, message);
    QVERIFY(QTest::qWaitForWindowExposed(box));
    // This looks at all the texts in the window, the title and the button included, and lists
    // those that are cut. The measurement below then checks the message in its own right.
    QCOMPARE(test::InspectWindowTexts(box).cut, QStringList());
    auto *label = Control<QLabel>(box, MessageDialogNames::Message);
    const QFontMetrics metrics(label->font());
    // Measures the label's text as it stands, so breaks the box put into it count. The height of 1
    // << 20 is as good as unlimited, so the result is the height the wrapped text needs. Word wrap
    // does not split a word, so one that is too long shows up as too much width.
    const QRect needs = metrics.boundingRect(QRect(0, 0, label->width(), 1 << 20),
                                             Qt::AlignHCenter | Qt::TextWordWrap, label->text());
    QVERIFY2(needs.width() <= label->width() && needs.height() <= label->height(),
             qPrintable(u"needs %1 x %2, has %3 x %4"_s.arg(needs.width())
                            .arg(needs.height())
                            .arg(label->width())
                            .arg(label->height())));
    const QRect screen = box->screen()->availableGeometry();
    QVERIFY(screen.contains(box->frameGeometry()));
    // Every control stays inside the box and the button below the message's last line.
    for (QStringView name :
         {MessageDialogNames::Title, MessageDialogNames::Panel, MessageDialogNames::OkButton}) {
        QVERIFY(box->rect().contains(Control(box, name)->geometry()));
    }
    // Compared with the height the text needs, not the label's own height, so the button may not
    // cover the last line.
    QVERIFY(Control(box, MessageDialogNames::OkButton)->y() >= label->y() + needs.height());

    ShowMessageBox(u"提示"_s, u"必须选择至少两种渐变颜色!"_s);
    // The short message must undo the growth completely. These are the sizes and places of the box
    // when new, so anything still stretched from the long text shows up below.
    QCOMPARE(box->size(), QSize(380, 110));
    QCOMPARE(Control(box, MessageDialogNames::Title)->geometry(), QRect(5, 5, 371, 21));
    QCOMPARE(Control(box, MessageDialogNames::TitleBar)->geometry(), QRect(5, 5, 371, 21));
    QCOMPARE(Control(box, MessageDialogNames::Panel)->geometry(), QRect(5, 25, 371, 81));
    QCOMPARE(label->geometry(), QRect(10, 30, 361, 51));
    QCOMPARE(Control(box, MessageDialogNames::OkButton)->geometry(), QRect(135, 80, 101, 21));
    // The same rectangle as the button's: the caption and its face have to move together, or a
    // click would miss what is drawn.
    QCOMPARE(Control(box, MessageDialogNames::OkFace)->geometry(), QRect(135, 80, 101, 21));
    box->hide();
}

void TestKit::errorBoxShownTwice()
{
    ErrorDialog *box = ErrorBoxWindow();
    ShowErrorBox(Failure{6, u"溢出"_s});
    QVERIFY(box->isVisible());
    QCOMPARE(box->height(), 107);
    QCOMPARE(box->width(), 340);
    QCOMPARE(Text(box, ErrorDialogNames::Title), u"错误：6 发生!"_s);

    // Makes the box taller by hand, so the next showing has to set the height back to 107 itself.
    box->resize(340, 200);
    ShowErrorBox(Failure{13, u"类型不匹配"_s});
    QCOMPARE(m_beeps, 2);
    QCOMPARE(box->height(), 107);
    QCOMPARE(Text(box, ErrorDialogNames::Title), u"错误：13 发生!"_s);
    // The message is the same fixed text for every failure. The failure's number goes into the
    // title, and its own words, here "类型不匹配", do not appear in this label.
    QCOMPARE(Text(box, ErrorDialogNames::Message), u"发生错误!"_s);
    QVERIFY(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    Press(Control(box, ErrorDialogNames::IgnoreButton), Qt::LeftButton);
    Release(Control(box, ErrorDialogNames::IgnoreButton), Qt::LeftButton);
    QVERIFY(!box->isVisible());
    // Ignoring hides the box without ending the program, and so the box can be shown again below.
    QCOMPARE(m_ends, 0);

    ShowErrorBox(Failure{9, u"下标越界"_s});
    Press(Control(box, ErrorDialogNames::CloseButton), Qt::LeftButton);
    Release(Control(box, ErrorDialogNames::CloseButton), Qt::LeftButton);
    // The close button calls the end hook once and marks the program as ending, which loops that
    // wait on ProgramEnding() look at.
    QCOMPARE(m_ends, 1);
    QVERIFY(ProgramEnding());
}

void TestKit::boxesAsCreated()
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A fresh box of the test's own, not the shared one, whose texts and place may have been
    // changed by earlier tests.
    MessageDialog message;
    QCOMPARE(message.size(), QSize(380, 110));
    QCOMPARE(message.geometry().center(), screen.center());
    QCOMPARE(message.windowType(), Qt::Tool);
    QVERIFY(message.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(Control<LabelButton>(&message, MessageDialogNames::OkButton)->text(), u"确定"_s);

    ErrorDialog error;
    QCOMPARE(error.width(), 340);
    QCOMPARE(error.geometry().center(), screen.center());
    // The title before any failure has been shown, so without a number.
    QCOMPARE(Text(&error, ErrorDialogNames::Title), u"错误"_s);
    QCOMPARE(Control<LabelButton>(&error, ErrorDialogNames::CloseButton)->text(), u"关闭"_s);
    QCOMPARE(Control<LabelButton>(&error, ErrorDialogNames::IgnoreButton)->text(), u"忽略"_s);
    // The close button is the left one, each caption a little right of its face.
    QCOMPARE(Control(&error, ErrorDialogNames::CloseButton)->geometry(), QRect(58, 80, 101, 21));
    // The caption starts 2 px to the right of its face, at 58 against 56. The ignore button has
    // the same shift, at 168 against 166.
    QCOMPARE(Control(&error, ErrorDialogNames::CloseFace)->geometry(), QRect(56, 80, 101, 21));
    QCOMPARE(Control(&error, ErrorDialogNames::IgnoreButton)->geometry(), QRect(168, 80, 101, 21));
    QCOMPARE(Control(&error, ErrorDialogNames::IgnoreFace)->geometry(), QRect(166, 80, 101, 21));
}

// Each row: the trap style, what the step throws, and what the user is shown (the error box's
// title, or the message box's message, or nothing).
void TestKit::traps_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("thrown");
    QTest::addColumn<QString>("shown");

    QTest::newRow("error box, failure") << u"error"_s << u"failure"_s << u"错误：11 发生!"_s;
    // A failure that carries no number of its own gets one: 7 for running out of memory and 51 for
    // everything else, even a thrown value that is no exception.
    QTest::newRow("error box, out of memory") << u"error"_s << u"bad_alloc"_s << u"错误：7 发生!"_s;
    QTest::newRow("error box, other exception") << u"error"_s << u"runtime_error"_s << u"错误：51 发生!"_s;
    QTest::newRow("error box, not an exception") << u"error"_s << u"int"_s << u"错误：51 发生!"_s;
    QTest::newRow("message box, failure") << u"message"_s << u"failure"_s << u"除数为零"_s;
    QTest::newRow("message box, out of memory") << u"message"_s << u"bad_alloc"_s << u"内存不足"_s;
    // The exception's own text is added after fixed words, so the message box tells what happened,
    // while the error box has just the number 51 for it.
    QTest::newRow("message box, other exception")
        << u"message"_s << u"runtime_error"_s << u"程序内部错误：disk on fire"_s;
    QTest::newRow("skip") << u"skip"_s << u"failure"_s << QString();
    QTest::newRow("quietly") << u"quiet"_s << u"bad_alloc"_s << QString();
}

void TestKit::traps()
{
    QFETCH(QString, style);
    QFETCH(QString, thrown);
    QFETCH(QString, shown);

    bool after = false;
    // Throws in every row: a kind not named by the tests above falls through to the plain int. A
    // mistyped kind in the table would therefore run as "int".
    const auto step = [&] {
        if (thrown == u"failure")
            throw Failure{11, u"除数为零"_s};
        if (thrown == u"bad_alloc")
            throw std::bad_alloc();
        if (thrown == u"runtime_error")
            throw std::runtime_error("disk on fire");
        throw 42;
        after = true;
    };
    // Starts as true, so the false expected below has to come from the trap's answer.
    bool completed = true;
    if (style == u"error")
        completed = TrapWithErrorBox(step);
    else if (style == u"message")
        completed = TrapWithMessageBox(step);
    else if (style == u"skip")
        completed = TrapAndSkip(step);
    else
        completed = TrapQuietly(step);

    QVERIFY(!completed);
    QVERIFY(!after);
    if (style == u"error") {
        QVERIFY(ErrorBoxWindow()->isVisible());
        QCOMPARE(Text(ErrorBoxWindow(), ErrorDialogNames::Title), shown);
    } else if (style == u"message") {
        QVERIFY(MessageBoxWindow()->isVisible());
        QCOMPARE(Text(MessageBoxWindow(), MessageDialogNames::Title), u"错误发生"_s);
        QCOMPARE(Text(MessageBoxWindow(), MessageDialogNames::Message), shown);
    } else {
        // These two styles keep the failure from the user altogether, with neither a box nor a
        // beep.
        QCOMPARE(m_beeps, 0);
        QVERIFY(!ErrorBoxWindow()->isVisible() && !MessageBoxWindow()->isVisible());
    }
    // The other side of the answer: a step that throws nothing is reported as completed.
    QVERIFY(TrapWithErrorBox([] {}));
}

void TestKit::closeEndsTheProgramAndEveryWait()
{
    QProcess child;
    // The real end is tried in a program of its own, because it would take the test down with it.
    // The build supplies the path through KIT_END_CHILD.
    child.start(QStringLiteral(KIT_END_CHILD), {});
    QVERIFY(child.waitForStarted());
    // A wait that is not released would hang the child for good, so it gets 30 seconds. It is then
    // killed and waited for, so that no process is left behind.
    if (!child.waitForFinished(30000)) {
        child.kill();
        child.waitForFinished();
        QFAIL("the program did not end");
    }
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // The order is the order in which the waits unwind: the innermost loop first, then the event
    // loop around it, then the main loop. The last line also shows that the error box did not stay
    // on the screen.
    QCOMPARE(child.readAllStandardOutput(),
             QByteArray("inner wait left\nouter wait left\nmain loop left, 0 windows visible\n"));
    QCOMPARE(child.exitCode(), 0);
}

// Enter and Esc answer a box as its button does; on the error box both ignore, and only Tab to
// "关闭" and a press of it end the program.
void TestKit::boxKeys_data()
{
    // A key is a key code with its modifiers, as QKeyCombination::toCombined() gives it.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("ends");
    QTest::addColumn<bool>("staysUp");

    QTest::newRow("message, Enter") << MessageDialogNames::Window.toString() << QList<int>{Qt::Key_Return}
                                    << 0 << false;
    QTest::newRow("message, Esc") << MessageDialogNames::Window.toString() << QList<int>{Qt::Key_Escape} << 0
                                  << false;
    // Space presses the button that has the focus, so this row also shows that OK has it as soon
    // as the box opens.
    QTest::newRow("message, Space on OK")
        << MessageDialogNames::Window.toString() << QList<int>{Qt::Key_Space} << 0 << false;
    QTest::newRow("error, Enter") << ErrorDialogNames::Window.toString() << QList<int>{Qt::Key_Return} << 0
                                  << false;
    QTest::newRow("error, Esc") << ErrorDialogNames::Window.toString() << QList<int>{Qt::Key_Escape} << 0
                                << false;
    // The focus starts on "忽略", so one Tab reaches "关闭". Enter then presses the focused button and
    // no longer ignores, which is why the program ends.
    QTest::newRow("error, Tab to close, Enter")
        << ErrorDialogNames::Window.toString() << QList<int>{Qt::Key_Tab, Qt::Key_Return} << 1 << false;
    // With two buttons, going back one from "忽略" wraps round to "关闭" too.
    QTest::newRow("error, back to close, Space")
        << ErrorDialogNames::Window.toString() << QList<int>{Qt::Key_Backtab, Qt::Key_Space} << 1 << false;
    // The second Tab wraps back to "忽略", so Enter ignores again and nothing ends.
    QTest::newRow("error, Tab twice, Enter")
        << ErrorDialogNames::Window.toString() << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return} << 0
        << false;
    // Enter and Esc answer a box only as plain keys: with Ctrl or Shift held they are another
    // command, and the box stays up.
    for (const QString &box : {MessageDialogNames::Window.toString(), ErrorDialogNames::Window.toString()}) {
        const QByteArray name = box == MessageDialogNames::Window ? "message" : "error";
        // The box is still up and no end is asked for, so staysUp is true and ends is 0.
        QTest::addRow("%s, Ctrl+Esc", name.constData())
            << box << QList<int>{(Qt::ControlModifier | Qt::Key_Escape).toCombined()} << 0 << true;
        QTest::addRow("%s, Shift+Enter", name.constData())
            << box << QList<int>{(Qt::ShiftModifier | Qt::Key_Return).toCombined()} << 0 << true;
    }
}

void TestKit::boxKeys()
{
    QFETCH(QString, box);
    QFETCH(QList<int>, keys);
    QFETCH(int, ends);
    QFETCH(bool, staysUp);

    QWidget *window = nullptr;
    if (box == MessageDialogNames::Window) {
        ShowMessageBox(u"提示"_s, u"必须选择至少两种渐变颜色!"_s);
        window = MessageBoxWindow();
    } else {
        ShowErrorBox(Failure{6, u"溢出"_s});
        window = ErrorBoxWindow();
    }
    // Keys go to the window, which passes them to its focus widget. Before the window is active
    // they might not reach the button.
    QVERIFY(QTest::qWaitForWindowActive(window));
    for (int key : keys) {
        // Takes the code from the table apart again into the key and its modifiers, as keyClick()
        // wants them separately.
        const QKeyCombination combined = QKeyCombination::fromCombined(key);
        QTest::keyClick(window->windowHandle(), combined.key(), combined.keyboardModifiers());
    }
    QCOMPARE(m_ends, ends);
    // For the rows that ask for the end, the count alone is checked. The others must also show
    // whether the box was answered or stayed up.
    if (ends == 0)
        QCOMPARE(window->isVisible(), staysUp);
}

void TestKit::boxesTakeTheKeyboardAndHandItBack()
{
    TitledWindow owner(FramelessWindow::Kind::Main);
    owner.show();
    owner.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&owner));

    ShowMessageBox(u"提示"_s, u"消息"_s);
    QVERIFY(QTest::qWaitForWindowActive(MessageBoxWindow()));
    // OK has the focus without a click or Tab, so the user can answer straight from the keyboard.
    QCOMPARE(QApplication::focusWidget(), Control(MessageBoxWindow(), MessageDialogNames::OkButton));
    // An error box over it takes the keyboard on "忽略", and gives it back to the message box.
    ShowErrorBox(Failure{9, u"下标越界"_s});
    QVERIFY(QTest::qWaitForWindowActive(ErrorBoxWindow()));
    QCOMPARE(QApplication::focusWidget(), Control(ErrorBoxWindow(), ErrorDialogNames::IgnoreButton));
    QTest::keyClick(ErrorBoxWindow()->windowHandle(), Qt::Key_Escape);
    // Closing the upper box must lead back to the one beneath it, not to the main window, since
    // the message still waits for its answer.
    QVERIFY(QTest::qWaitForWindowActive(MessageBoxWindow()));
    QTest::keyClick(MessageBoxWindow()->windowHandle(), Qt::Key_Return);
    // With both boxes gone the keyboard is back where it was before the first, after two steps
    // down the stack.
    QVERIFY(QTest::qWaitForWindowActive(&owner));
}

namespace {

// A window with one label-button and one colour box that the keyboard reaches, in that order.
class KeyWindow final : public FramelessWindow
{
public:
    // Tab goes from the button to the box and round again. Tests depend on this order, and on the
    // places given here, when they look at single pixels or click beside the controls.
    KeyWindow() : FramelessWindow(u"FormK"_s, Kind::Main)
    {
        resize(200, 60);
        setTitleLabel(MakeLabel(u"tt"_s, u"标题"_s, QRect(5, 5, 171, 21), this));
        button = MakeButton(this, u"Label1"_s, u"确定"_s, QRect(10, 30, 71, 21), u"Shape1"_s,
                            QRect(10, 30, 71, 21));
        box = new ColorBox(u"Picture1(1)"_s, QRect(100, 28, 28, 27), this);
        // A colour box is made reachable by Tab and pressable by key here, before it is put into
        // the keyboard order.
        MakeKeyboardButton(box);
        setKeyboardOrder({button, box});
    }
    // Ends any keyboard use, as a mouse press does, and gives the window the keyboard.
    bool start()
    {
        show();
        activateWindow();
        if (!QTest::qWaitForWindowActive(this))
            return false;
        // An empty spot, so no control is clicked. It also lies clear of the text box that
        // keysInUse_notByTyping() adds, whose last column is 189.
        QTest::mouseClick(windowHandle(), Qt::LeftButton, {}, QPoint(190, 50));
        return !KeyboardInUse();
    }
    QImage look() { return grab().toImage(); }

    LabelButton *button = nullptr;
    ColorBox *box = nullptr;
};

} // namespace

// The mark shows only once a key is in use and goes at the next mouse press: a mouse user's
// window looks as it always did, focus or not.
void TestKit::focusMark_onlyAfterAKey()
{
    KeyWindow window;
    QVERIFY(window.start());
    window.box->setColor(0x00FFFFFF);
    // The look with no mark at all, to which the window must return at the end, pixel for pixel.
    const QImage rest = window.look();

    window.button->setFocus(Qt::OtherFocusReason);
    // Focus set by the program leaves the window as it was, because no key has been used yet.
    QCOMPARE(window.look(), rest);

    // Shift+Tab from the first control wraps to the last, so the colour box gets the focus.
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), window.box);
    QVERIFY(KeyboardInUse());
    QImage marked = window.look();
    // A dotted outline in ButtonBorder, one pixel inside the white inner area.
    const QColor border = Of(ThemeA, Role::ButtonBorder);
    const QPoint corner = window.box->mapTo(&window, window.box->contentsRect().topLeft() + QPoint(1, 1));
    // The box is at (100, 28) with a 2 px border, so the mark starts at (103, 31). Every second
    // pixel is drawn: offsets 0 and 2 have the border's colour, and offset 1 still shows the white
    // beneath.
    QCOMPARE(marked.pixelColor(corner), border);
    QCOMPARE(marked.pixelColor(corner + QPoint(1, 0)), QColor(Qt::white));
    QCOMPARE(marked.pixelColor(corner + QPoint(2, 0)), border);
    QCOMPARE(marked.pixelColor(corner + QPoint(0, 2)), border);

    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window.button);
    marked = window.look();
    QVERIFY(marked != rest);
    // The box lost its mark, the button has one.
    const QRect boxArea(window.box->geometry());
    // Compares just the box's area with the picture at rest, since the button now has a mark and
    // the windows as a whole differ.
    QCOMPARE(marked.copy(boxArea), rest.copy(boxArea));
    QCOMPARE(marked.pixelColor(window.button->geometry().topLeft() + QPoint(2, 2)), border);

    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(190, 50));
    QVERIFY(!KeyboardInUse());
    // The button can keep the focus here: it is the mouse press that takes the mark away.
    QCOMPARE(window.look(), rest);
}

// ButtonBorder when it stands out from the face; otherwise ProgramText, where that does better.
void TestKit::focusMark_standsOutFromTheFace_data()
{
    QTest::addColumn<Color>("face");
    QTest::addColumn<Color>("border");
    QTest::addColumn<Color>("text");
    QTest::addColumn<Color>("mark");

    QTest::newRow("black border on white")
        << Color(0xFFFFFF) << Color(0x000000) << Color(0xFFFFFF) << Color(0x000000);
    // The border's colour equals the face's and would be invisible, so the text's colour takes
    // over.
    QTest::newRow("black border on black")
        << Color(0x000000) << Color(0x000000) << Color(0xFFFFFF) << Color(0xFFFFFF);
    // Neither stands out much from 0x80: the border is 0x30 away and the text just 0x10. The text
    // is no improvement, so the border stays.
    QTest::newRow("both weak, border better")
        << Color(0x808080) << Color(0x505050) << Color(0x707070) << Color(0x505050);
    QTest::newRow("border like the face, text dark")
        << Color(0xC07800) << Color(0xC07800) << Color(0x000000) << Color(0x000000);
}

void TestKit::focusMark_standsOutFromTheFace()
{
    QFETCH(Color, face);
    QFETCH(Color, border);
    QFETCH(Color, text);
    QFETCH(Color, mark);

    // A copy with two roles replaced. The mark's colour is chosen from the current theme, so the
    // theme has to be set before drawing.
    ThemeValues theme = ThemeA;
    theme[int(Role::ButtonBorder)] = border;
    theme[int(Role::ProgramText)] = text;
    SetTheme(theme);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(ToQColor(face));
    QPainter painter(&image);
    DrawFocusMark(painter, image.rect(), ToQColor(face));
    // Painting must be finished before the pixels are read back.
    painter.end();
    QCOMPARE(image.pixelColor(0, 0), ToQColor(mark));
    // The second pixel is a gap in the dotted line and the point (4, 4) is inside it. Both must
    // still show the face, so the mark neither fills the area nor draws a solid line.
    QCOMPARE(image.pixelColor(1, 0), ToQColor(face));
    QCOMPARE(image.pixelColor(4, 4), ToQColor(face));
}

// A key held down presses once; a release without its press is no click; the focus leaving
// between press and release takes the click away and the pressed look with it.
void TestKit::keysPressOnce()
{
    KeyWindow window;
    QVERIFY(window.start());
    QSignalSpy buttonClicks(window.button, &LabelButton::clicked);
    QSignalSpy boxClicks(window.box, &ColorBox::clicked);
    window.button->setFocus(Qt::OtherFocusReason);
    QWindow *handle = window.windowHandle();

    // A Space let go here may have been pressed in another window, so it must not count.
    QTest::keyRelease(handle, Qt::Key_Space);
    QCOMPARE(buttonClicks.size(), 0);
    QTest::keyPress(handle, Qt::Key_Space);
    // The last argument marks the event as an automatic repeat, as the keyboard sends while a key
    // is held down.
    QTest::simulateEvent(handle, true, Qt::Key_Space, Qt::NoModifier, u" "_s, true);
    QTest::keyRelease(handle, Qt::Key_Space);
    QCOMPARE(buttonClicks.size(), 1);

    QTest::keyPress(handle, Qt::Key_Return);
    QCOMPARE(window.button->face()->fillColor(), Of(ThemeA, Role::ButtonDownBG));
    // The focus moves while Enter is still down. The button must drop the pressed look at once,
    // because the release will go to the box.
    window.box->setFocus(Qt::OtherFocusReason);
    QCOMPARE(window.button->face()->fillColor(), Of(ThemeA, Role::ProgramBG));
    QTest::keyRelease(handle, Qt::Key_Return);
    QCOMPARE(buttonClicks.size(), 1);
    // The box receives a release whose press went to the button, so it must not take it as a
    // click.
    QCOMPARE(boxClicks.size(), 0);

    QTest::keyClick(handle, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(handle, Qt::Key_Space, Qt::ControlModifier);
    // Enter on the number pad counts as plain Enter although it carries the keypad modifier. Space
    // with Ctrl does not count, so the two key strokes make one click.
    QCOMPARE(boxClicks.size(), 1);
}

// The click helper alone, on a bare control, driven step by step: a click needs its own press and
// a release that completes it; a held key presses once; the focus leaving or a double-click that
// ends the press takes the click away.
void TestKit::clickable_data()
{
    QTest::addColumn<bool>("doubleClickEndsPress");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("clicks");
    // The values of the pressedLook signal in the order they come, so a row fixes the number of
    // signals as well as the final state.
    QTest::addColumn<QList<bool>>("looks");

    using L = QList<bool>;
    QTest::newRow("left release inside") << false << QStringList{u"down"_s, u"up"_s} << 1 << L{true, false};
    QTest::newRow("left release outside")
        << false << QStringList{u"down"_s, u"up outside"_s} << 0 << L{true, false};
    QTest::newRow("right button") << false << QStringList{u"right down"_s, u"right up"_s} << 0
                                  << L{true, false};
    // The mouse release still reports the look as not pressed, while the key release reports
    // nothing, so the list holds one false.
    QTest::newRow("release without press") << false << QStringList{u"up"_s, u"Space up"_s} << 0 << L{false};
    // The right release sends the normal look but doesn't end the left press, whose own release
    // still makes the click.
    QTest::newRow("left press, right release, left release")
        << false << QStringList{u"down"_s, u"right up"_s, u"up"_s} << 1 << L{true, false, false};
    // Each repeat announces the pressed look again, which is harmless, but the click comes once,
    // with the release.
    QTest::newRow("Space held presses once")
        << false << QStringList{u"Space"_s, u"Space repeat"_s, u"Space repeat"_s, u"Space up"_s} << 1
        << L{true, true, true, false};
    // Enter owns the press, so the repeat and release of Space add neither a click nor a look.
    // Releasing Enter completes it.
    QTest::newRow("Enter, then a held Space repeats nothing")
        << false << QStringList{u"Enter"_s, u"Space repeat"_s, u"Space up"_s, u"Enter up"_s} << 1
        << L{true, false};
    // With Ctrl held the key isn't taken as a press at all, so no look is announced either.
    QTest::newRow("Ctrl+Space is no click")
        << false << QStringList{u"Ctrl+Space"_s, u"Space up"_s} << 0 << L{};
    QTest::newRow("focus lost mid-press")
        << false << QStringList{u"Space"_s, u"focus out"_s, u"Space up"_s} << 0 << L{true, false};
    // Losing the focus cancels a press made by key, not one made by the mouse: the button still
    // being held completes its click.
    QTest::newRow("focus lost with no key held")
        << false << QStringList{u"down"_s, u"focus out"_s, u"up"_s} << 1 << L{true, false};
    // Here the double-click event stands for a second press, so together with its release it makes
    // a second click.
    QTest::newRow("double-click presses again")
        << false << QStringList{u"down"_s, u"up"_s, u"double"_s, u"up"_s} << 2 << L{true, false, true, false};
    // The looks hold a single true, from the first press: the double-click starts no new one, and
    // so the last release makes no click.
    QTest::newRow("double-click ends the press")
        << true << QStringList{u"down"_s, u"up"_s, u"double"_s, u"up"_s} << 1 << L{true, false, false};
}

void TestKit::clickable()
{
    QFETCH(bool, doubleClickEndsPress);
    QFETCH(QStringList, steps);
    QFETCH(int, clicks);
    QFETCH(QList<bool>, looks);

    QWidget window;
    auto *control = new QWidget(&window);
    control->setGeometry(10, 10, 40, 20);
    auto *clickable = new Clickable(control, doubleClickEndsPress ? Clickable::DoubleClick::EndsPress
                                                                  : Clickable::DoubleClick::Presses);
    QSignalSpy clicked(clickable, &Clickable::clicked);
    QSignalSpy doubleClicked(clickable, &Clickable::doubleClicked);
    QList<bool> shown;
    // The signal's values are collected in order, so that the whole sequence can be compared at
    // the end and not just its last state.
    connect(clickable, &Clickable::pressedLook, this, [&](bool pressed) { shown.append(pressed); });

    const QPoint inside(20, 10);
    for (const QString &step : steps) {
        if (step == u"down")
            QTest::mousePress(control, Qt::LeftButton, {}, inside);
        else if (step == u"up")
            QTest::mouseRelease(control, Qt::LeftButton, {}, inside);
        else if (step == u"up outside")
            QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(60, 10));
        else if (step == u"right down")
            QTest::mousePress(control, Qt::RightButton, {}, inside);
        else if (step == u"right up")
            QTest::mouseRelease(control, Qt::RightButton, {}, inside);
        else if (step == u"double") {
            // Sends the double-click event by itself. The press and release before it and the
            // release after it are steps of their own in the table.
            QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(inside),
                              control->mapToGlobal(QPointF(inside)), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(control, &event);
        } else if (step == u"Space")
            QTest::keyPress(control, Qt::Key_Space);
        else if (step == u"Space repeat")
            QTest::simulateEvent(control, true, Qt::Key_Space, Qt::NoModifier, u" "_s, true);
        else if (step == u"Space up")
            QTest::keyRelease(control, Qt::Key_Space);
        else if (step == u"Enter")
            QTest::keyPress(control, Qt::Key_Return);
        else if (step == u"Enter up")
            QTest::keyRelease(control, Qt::Key_Return);
        else if (step == u"Ctrl+Space")
            QTest::keyPress(control, Qt::Key_Space, Qt::ControlModifier);
        else if (step == u"focus out") {
            // The focus event is sent directly, so the control need not be shown or really hold
            // the focus.
            QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(control, &event);
        } else
            QFAIL(qPrintable(u"no such step: "_s + step));
    }
    QCOMPARE(clicked.size(), clicks);
    // Announced only in the mode where it ends the press. A new row in that mode needs exactly one
    // "double" step, or this count no longer fits.
    QCOMPARE(doubleClicked.size(), doubleClickEndsPress ? 1 : 0);
    QCOMPARE(shown, looks);
}

// Typing into a text box, editing keys included, is no keyboard use; Tab out of it is.
void TestKit::keysInUse_notByTyping()
{
    KeyWindow window;
    auto *box = MakeTextBox(u"Text1"_s, QString(), QRect(140, 30, 50, 21), &window, 9);
    // Sets the order anew with the text box as the last stop, which is why Tab out of it arrives
    // at the button.
    window.setKeyboardOrder({window.button, window.box, box});
    QVERIFY(window.start());
    box->setFocus(Qt::OtherFocusReason);
    QWindow *handle = window.windowHandle();
    QTest::keyClicks(box, u"a b"_s);
    // These keys move the cursor or change the text, so they belong to typing even though arrows
    // and Home could also steer a window.
    for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Left, Qt::Key_Up, Qt::Key_Home, Qt::Key_Shift})
        QTest::keyClick(handle, key);
    QTest::keyClick(handle, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(!KeyboardInUse());
    QTest::keyClick(handle, Qt::Key_Tab);
    // Tab is the one key here that moves between controls, so it is what turns the mark on.
    QVERIFY(KeyboardInUse());
    QCOMPARE(QApplication::focusWidget(), window.button);
}

// Every paste into a text box, by key or by its menu, inserts the clipboard's text or nothing:
// an empty clipboard, an image or a file list leave the box as it was.
void TestKit::paste_takesOnlyTextThatIsThere_data()
{
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<bool>("byMenu");
    QTest::addColumn<QString>("clipboard"); // "empty", "image", "files" or the text
    QTest::addColumn<QString>("expected");
    for (const bool multiLine : {false, true}) {
        for (const bool byMenu : {false, true}) {
            const QString name = u"%1, %2"_s.arg(multiLine ? u"several lines"_s : u"one line"_s,
                                                 byMenu ? u"menu"_s : u"Ctrl+V"_s);
            // In the rows without text, "ab" is what the box held before. The test compares with
            // that same text to tell whether the menu's paste item should be enabled.
            QTest::addRow("%s: empty", qPrintable(name)) << multiLine << byMenu << u"empty"_s << u"ab"_s;
            QTest::addRow("%s: image", qPrintable(name)) << multiLine << byMenu << u"image"_s << u"ab"_s;
            QTest::addRow("%s: files", qPrintable(name)) << multiLine << byMenu << u"files"_s << u"ab"_s;
            QTest::addRow("%s: text", qPrintable(name)) << multiLine << byMenu << u"渐变"_s << u"ab渐变"_s;
        }
    }
}

void TestKit::paste_takesOnlyTextThatIsThere()
{
    QFETCH(bool, multiLine);
    QFETCH(bool, byMenu);
    QFETCH(QString, clipboard);
    QFETCH(QString, expected);

    QClipboard *system = QGuiApplication::clipboard();
    // The clipboard belongs to the whole system and may still hold something from before, so it is
    // emptied first. The "empty" row depends on it.
    system->clear();
    if (clipboard == u"image") {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        system->setImage(image);
    } else if (clipboard == u"files") {
        // Allocated with new and not deleted here, because the clipboard takes ownership of it.
        auto *files = new QMimeData;
        files->setUrls({QUrl::fromLocalFile(u"/tmp/a.png"_s)});
        system->setMimeData(files);
    } else if (clipboard != u"empty") {
        system->setText(clipboard);
    }

    QWidget window;
    window.resize(200, 120);
    QWidget *box =
        multiLine ? static_cast<QWidget *>(MakeMultiLineTextBox(u"Text2"_s, QRect(5, 5, 150, 80), &window, 9))
                  : MakeTextBox(u"Text1"_s, QString(), QRect(5, 5, 150, 21), &window, 9);
    auto *line = qobject_cast<TextBox *>(box);
    // Exactly one of line and lines is set, and the rest of the test chooses by which one is not
    // null.
    auto *lines = qobject_cast<MultiLineTextBox *>(box);
    const auto text = [&] {
        return line ? line->text() : lines->toPlainText();
    };
    line ? line->setText(u"ab"_s) : lines->setPlainText(u"ab"_s);
    // setPlainText() leaves the cursor at the start, unlike setText() on a single line, which
    // leaves it at the end. Without the move the paste would give "渐变ab".
    if (lines)
        lines->moveCursor(QTextCursor::End);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    box->setFocus(Qt::OtherFocusReason);

    if (byMenu) {
        // The menu is created for the caller, so the smart pointer deletes it when the block ends.
        std::unique_ptr<QMenu> menu(line ? line->createContextMenu()
                                         : lines->createContextMenu(QPoint(5, 5)));
        QAction *paste = nullptr;
        for (QAction *action : menu->actions()) {
            // The item is found by its object name, which does not change with the language of the
            // menu's texts.
            if (action->objectName() == u"edit-paste")
                paste = action;
        }
        QVERIFY2(paste, "the menu has no paste item");
        // The item must be enabled exactly when there is text to paste, which is when the expected
        // result differs from the starting "ab".
        QCOMPARE(paste->isEnabled(), expected != u"ab");
        paste->trigger(); // as a click would, enabled or not
    } else {
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(text(), expected);
    // Leaves the clipboard empty, so that text from this row can't reach a later test.
    system->clear();
}
// A paste by key or by menu, or a drop, of more than a box has room for: it takes what fits, never half
// a character, beeps and says how much it kept.
void TestKit::pasteOrDropTooLong_keepsWhatFitsAndBeeps_data()
{
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<QString>("way");
    for (const bool multiLine : {false, true}) {
        // Two kinds of box and three ways in make six rows, and all of them expect the same
        // result.
        for (const QString &way : {u"Ctrl+V"_s, u"menu"_s, u"drop"_s})
            QTest::addRow("%s, %s", multiLine ? "several lines" : "one line", qPrintable(way))
                << multiLine << way;
    }
}

void TestKit::pasteOrDropTooLong_keepsWhatFitsAndBeeps()
{
    QFETCH(bool, multiLine);
    QFETCH(QString, way);
    // Room for eight more units after "ab"; the emoji would take the eighth and a ninth.
    const QString brought = u"0123456\U0001F600"_s;
    // The text is 7 digits and an emoji of two UTF-16 units, 9 units in all. It is set for the
    // drop rows as well, though these bring their own copy.
    QGuiApplication::clipboard()->setText(brought);

    QWidget window;
    window.resize(200, 120);
    MultiLineTextBox *lines =
        multiLine ? MakeMultiLineTextBox(u"Text2"_s, QRect(5, 5, 150, 80), &window, 9) : nullptr;
    TextBox *line =
        multiLine ? nullptr : MakeTextBox(u"Text1"_s, QString(), QRect(5, 5, 150, 21), &window, 9);
    QWidget *box = multiLine ? static_cast<QWidget *>(lines) : line;
    if (line) {
        // The limit of 10 is set before the text. "ab" takes 2 units of it, which leaves the room
        // of 8.
        line->setMaxLength(10);
        line->setText(u"ab"_s);
    } else {
        lines->setMaxLength(10);
        lines->setPlainText(u"ab"_s);
        lines->moveCursor(QTextCursor::End);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    box->setFocus(Qt::OtherFocusReason);

    if (way == u"Ctrl+V") {
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    } else if (way == u"menu") {
        std::unique_ptr<QMenu> menu(line ? line->createContextMenu()
                                         : lines->createContextMenu(QPoint(5, 5)));
        for (QAction *action : menu->actions()) {
            if (action->objectName() == u"edit-paste")
                action->trigger();
        }
    } else {
        // It can live on the stack, since the drag events merely point to it and both are handled
        // before the block ends.
        QMimeData data;
        data.setText(brought);
        // The several-line box is a scroll area, so its drag events arrive at the viewport and not
        // at the box itself.
        QWidget *target = line ? static_cast<QWidget *>(line) : lines->viewport();
        const QPointF end(target->width() - 2, 8); // after "ab"
        // A drop follows an enter event in real use, so the box gets the chance to accept the drag
        // before the text is dropped.
        QDragEnterEvent enter(end.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }
    // The seven digits bring the text to 9 units. The tenth place stays empty, because just half
    // of the emoji would fit there.
    QCOMPARE(line ? line->text() : lines->toPlainText(), u"ab0123456"_s);
    QCOMPARE(m_beeps, 1);
    // Said in words too, by the box and to screen readers, without taking the keyboard; the box's
    // own description comes back at its next change.
    const QString note = u"粘贴的文字超出上限，只保留了前 7 个字。"_s;
    // Waits for the note, as a tooltip need not be up at once when the paste returns. The number
    // in it counts the 7 characters kept from the paste, not the 9 now in the box.
    QTRY_COMPARE(QToolTip::text(), note);
    QCOMPARE(box->accessibleDescription(), note);
    QCOMPARE(QApplication::focusWidget(), box);
    // Lets whatever the paste put off run first, so the change below is truly the next one.
    QCoreApplication::processEvents();
    if (line)
        QTest::keyClick(line, Qt::Key_Backspace);
    else
        lines->textCursor().deletePreviousChar();
    // The box had no description of its own, so the one that comes back is empty.
    QCOMPARE(box->accessibleDescription(), QString());
    // The tooltip is shared by the whole application, and a later test should not find this text
    // in it.
    QToolTip::hideText();
}

// A button that has had the focus (a box's button takes it at every showing) draws its caption
// exactly where a plain label does.
void TestKit::focusedButton_keepsItsCaptionWhereItWas()
{
    KeyWindow window;
    QWidget other; // the same background as the button's face
    ApplyColor(&other, ColorProperty::BackColor, window.button->face()->fillColor());
    // The same text in a rectangle of the same size as the button, so the place of the caption
    // within it can be compared directly.
    QLabel *plain = MakeLabel(u"Label9"_s, u"确定"_s, QRect(10, 30, 71, 21), &other);
    QVERIFY(window.start());
    window.button->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    // Two Tabs go to the box and back to the button, so the button has had the focus by key and
    // drawn its mark.
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window.button);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(190, 50)); // no mark
    // Both captions then have the same text colour, which is what the search below looks for.
    plain->setPalette(window.button->palette());
    // Gives the smallest rectangle around the pixels that have exactly the text's colour. Softened
    // edge pixels are left out, in the same way for both labels.
    const auto ink = [](QWidget *label) {
        const QImage look = label->grab().toImage();
        const QColor text = label->palette().color(QPalette::WindowText);
        QRect box;
        for (int y = 0; y < look.height(); ++y) {
            for (int x = 0; x < look.width(); ++x) {
                if (look.pixelColor(x, y) == text)
                    box |= QRect(x, y, 1, 1);
            }
        }
        return box;
    };
    // Without ink both rectangles would be empty and therefore equal, and the comparison below
    // would pass without having seen a caption.
    QVERIFY(!ink(plain).isEmpty());
    QCOMPARE(ink(window.button), ink(plain));
}

// "发生错误!" starts at the top of its box, as the message box's message does.
void TestKit::errorText_drawnFromTheTopLikeTheMessage()
{
    // Gives the first row of the label, counted from its top, that holds a pixel in exactly the
    // text's colour, or -1 if there is none. The picture is of the whole box, so the label's
    // geometry serves directly as the area to search.
    const auto firstInkRow = [](QWidget *box, QStringView label) {
        box->show();
        QLabel *text = Control<QLabel>(box, label);
        const QImage look = box->grab().toImage();
        const QColor ink = text->palette().color(QPalette::WindowText);
        const QRect area = text->geometry();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (look.pixelColor(x, y) == ink)
                    return y - area.top();
            }
        }
        return -1;
    };
    // The message box is given the same words the error box shows, so the two letter shapes start
    // at the same height and the rows can be compared.
    ShowMessageBox(u"提示"_s, u"发生错误!"_s);
    ShowErrorBox(Failure{6, u"溢出"_s});
    const int message = firstInkRow(MessageBoxWindow(), MessageDialogNames::Message);
    // If no text were found in either box, -1 would equal -1 and the next check would pass.
    QVERIFY(message >= 0);
    QCOMPARE(firstInkRow(ErrorBoxWindow(), ErrorDialogNames::Message), message);
}

// The tests show windows and use the clipboard, the focus and the cursor, so they need a full
// QApplication and a platform that provides these.
QTEST_MAIN(TestKit)
#include "tst_kit.moc"
