// Painting the windows with the theme: which control takes which colour, and how a colour reaches
// each kind of control.

#include "colorbox.h"
#include "colorpickernames.h"
#include "errordialog.h"
#include "errordialognames.h"
#include "fitdialog.h"
#include "fitdialognames.h"
#include "gradientbarnames.h"
#include "mainwindownames.h"
#include "messagedialog.h"
#include "messagedialognames.h"
#include "namedialognames.h"
#include "optionsdialognames.h"
#include "paintmap.h"
#include "paintrows.h"
#include "shape.h"
#include "support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;
using namespace tintwell;
using tintwell::test::SetTheme;

Q_DECLARE_METATYPE(tintwell::ColorProperty)

namespace {

// Eight different colours, so a control painted from the wrong role shows.
const ThemeValues Distinct{0x000001, 0x000002, 0x000003, 0x000004, 0x000005, 0x000006, 0x000007, 0x000008};

// Whether `control` is a window's title, by the name any of the windows gives its title.
bool IsTitle(QStringView control)
{
    for (QStringView title :
         {MainWindowNames::Title, OptionsDialogNames::Title, MessageDialogNames::Title,
          ErrorDialogNames::Title, ColorPickerNames::Title, FitDialogNames::Title, NameDialogNames::Title}) {
        if (control == title)
            return true;
    }
    return false;
}

// A stand-in window with a control of the right kind for every name the map gives it.
std::unique_ptr<QWidget> FakeWindow(const QString &name)
{
    auto window = std::make_unique<QWidget>();
    window->setObjectName(name);
    for (const PaintRule &rule : PaintMap()) {
        const QString control = rule.control.toString();
        // Skips rows of other windows, rows that paint the window itself, and controls already
        // made. A control can have several rows, one for its background and one for its text for
        // example, and must still be created once.
        if (rule.window.toString() != name || control == name || window->findChild<QWidget *>(control))
            continue;
        QWidget *widget = nullptr;
        // The order of these tests matters. The markup box is matched by its full name before the
        // looser patterns, so it becomes a plain text edit whatever its name would match further
        // down. A name that fits nothing ends up as a Shape.
        if (control.startsWith(u"Check"))
            widget = new QCheckBox(window.get());
        else if (control == MainWindowNames::MarkupBox && name == MainWindowNames::Window)
            widget = new QPlainTextEdit(window.get());
        else if (control.startsWith(u"Text") || control.endsWith(u"Box"))
            widget = new QLineEdit(window.get());
        else if (control.endsWith(u"Choice"))
            widget = new QComboBox(window.get());
        else if (control.startsWith(u"Label") || IsTitle(control) || control.endsWith(u"Caption") ||
                 control == FitDialogNames::Result || control == FitDialogNames::CopyButton ||
                 control == FitDialogNames::CloseButton || control == NameDialogNames::OkButton ||
                 control == NameDialogNames::CancelButton || control == MainWindowNames::ContrastNote)
            widget = new QLabel(window.get());
        else if (control.startsWith(u"Picture"))
            widget = new ColorBox(control, QRect(), window.get());
        else
            widget = new Shape(control, QRect(), window.get());
        // The name has to be set before the next row is read, because the findChild() check above
        // relies on it to recognise a control that already exists.
        widget->setObjectName(control);
    }
    // The controls are children of the window, so they are deleted with it and the caller has one
    // pointer to keep.
    return window;
}

// The tests that use this check the result for null first, so that a name the window lacks is
// reported with its window and control instead of crashing in the colour check.
QWidget *Control(QWidget *window, const PaintRule &rule)
{
    return test::FindControl(window, rule.control.toString());
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// supplies the rows for the slot of the same name without that ending.
class TestPaintMap : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so a test that sets another theme, as
    // the fitting window's does, leaves nothing behind for the next one.
    void init() { SetTheme(Distinct); }

    void windowsAreFirstTouchedInCreationOrder();
    void everyControlOfTheMapTakesItsRole();
    void pressedColorsAndOwnColorsAreNotPainted();
    void messageAndErrorBoxesArePaintedWhole();
    void fitWindow_disabledCopyLooksDisabled_data();
    void fitWindow_disabledCopyLooksDisabled();
    void applyColor_data();
    void applyColor();
    void missingWindowsAndControlsAreSkipped();
    void controlOfAChildWindowIsNotMistakenForTheWindowsOwn();
};

void TestPaintMap::windowsAreFirstTouchedInCreationOrder()
{
    QStringList asked;
    // The lookup notes each name and returns null, so nothing is painted and the list holds just
    // the order of the questions. As the expected list names no window twice, this also proves
    // that ApplyTheme asks for each window once.
    ApplyTheme(PaintMap(), [&](QStringView name) -> QWidget * {
        asked.append(name.toString());
        return nullptr;
    });
    QCOMPARE(asked, QStringList({MainWindowNames::Window.toString(), ColorPickerNames::Window.toString(),
                                 OptionsDialogNames::Window.toString(), MessageDialogNames::Window.toString(),
                                 ErrorDialogNames::Window.toString(), FitDialogNames::Window.toString(),
                                 NameDialogNames::Window.toString(), GradientBarNames::Window.toString()}));

    // The map itself keeps each window's rows together, in that order.
    QStringList order;
    for (const PaintRule &rule : PaintMap()) {
        const QString window = rule.window.toString();
        // Adds a name only when it differs from the one before. Rows in the order A, A, B give A,
        // B, while A, B, A would give A twice and fail the comparison, which is how a window with
        // scattered rows shows up.
        if (order.isEmpty() || order.last() != window)
            order.append(window);
    }
    QCOMPARE(order, asked);
}

void TestPaintMap::everyControlOfTheMapTakesItsRole()
{
    std::map<QString, std::unique_ptr<QWidget>> windows;
    for (QStringView name : {MainWindowNames::Window, OptionsDialogNames::Window, MessageDialogNames::Window,
                             ErrorDialogNames::Window, ColorPickerNames::Window, FitDialogNames::Window,
                             NameDialogNames::Window, GradientBarNames::Window})
        windows[name.toString()] = FakeWindow(name.toString());
    // at() throws for a name that is not in the list above, so a window added to the map has to be
    // added there as well.
    ApplyTheme(PaintMap(), [&](QStringView name) { return windows.at(name.toString()).get(); });

    // The colours are read after the whole map has been applied, so a row whose colour is
    // overwritten by a later one is caught too.
    for (const PaintRule &rule : PaintMap()) {
        QWidget *control = Control(windows.at(rule.window.toString()).get(), rule);
        const QString where = rule.window.toString() + u'.' + rule.control.toString();
        QVERIFY2(control, qPrintable(where));
        QVERIFY2(test::ShownColor(control, rule.property) == RoleQColor(rule.role), qPrintable(where));
    }
}

void TestPaintMap::pressedColorsAndOwnColorsAreNotPainted()
{
    QStringList slotNames;
    for (const PaintRule &rule : PaintMap()) {
        const QString window = rule.window.toString();
        const QString control = rule.control.toString();
        // The map may not use the two pressed-button roles at all, in whatever window.
        QVERIFY(rule.role != Role::ButtonDownBG && rule.role != Role::ButtonDownText);
        // The main window's title cycles its own colours; the picker's swatches, spectrum and
        // markers keep theirs.
        QVERIFY2(!(window == MainWindowNames::Window && control == MainWindowNames::Title),
                 qPrintable(control));
        if (window == ColorPickerNames::Window)
            QVERIFY2(!control.startsWith(u"Picture1") && control != ColorPickerNames::Spectrum &&
                         !control.startsWith(u"Shape2"),
                     qPrintable(control));
        // Collects the colour slots in map order. The comparison at the end then checks their
        // number and their order, from Slot(1) to Slot(11), with no name repeated.
        if (window == MainWindowNames::Window && control.startsWith(u"Picture1"))
            slotNames.append(control);
    }
    QStringList expected;
    for (int n = 1; n <= 11; ++n)
        expected.append(MainWindowNames::Slot(n));
    QCOMPARE(slotNames, expected);
}

void TestPaintMap::messageAndErrorBoxesArePaintedWhole()
{
    ApplyTheme(PaintMap(), [](QStringView name) -> QWidget * {
        if (name == MessageDialogNames::Window)
            return MessageBoxWindow();
        if (name == ErrorDialogNames::Window)
            return ErrorBoxWindow();
        return nullptr;
    });
    for (const PaintRule &rule : PaintMap()) {
        const QString window = rule.window.toString();
        if (window != MessageDialogNames::Window && window != ErrorDialogNames::Window)
            continue;
        // The cast gives both branches of the conditional the common type QWidget *.
        QWidget *control =
            Control(window == MessageDialogNames::Window ? static_cast<QWidget *>(MessageBoxWindow())
                                                         : ErrorBoxWindow(),
                    rule);
        const QString where = window + u'.' + rule.control.toString();
        QVERIFY2(control, qPrintable(where));
        QVERIFY2(test::ShownColor(control, rule.property) == RoleQColor(rule.role), qPrintable(where));
    }
}

void TestPaintMap::fitWindow_disabledCopyLooksDisabled_data()
{
    QTest::addColumn<ThemeValues>("theme");
    QTest::newRow("default theme") << DefaultTheme();
    QTest::newRow("dark theme") << ThemeValues{0x00202020, 0x00E0E0E0, 0x00808080, 0x00FFFFFF,
                                               0x00000000, 0x00303030, 0x00F0F0F0, 0x00404040};
}

// The fitting window's "复制", painted by the map, looks different once disabled (a run that fits
// nothing), and its face stays the theme's.
void TestPaintMap::fitWindow_disabledCopyLooksDisabled()
{
    QFETCH(ThemeValues, theme);
    // Replaces the theme from init() before the map is applied, since the row's colours are what
    // the button has to be judged in.
    SetTheme(theme);
    FitDialog *window = FitWindow();
    ApplyTheme(PaintMap(), [window](QStringView name) -> QWidget * {
        return name == FitDialogNames::Window ? window : nullptr;
    });
    auto *copy = test::Control<QLabel>(window, FitDialogNames::CopyButton);
    // FitWindow() hands out a window this test does not create, so the button's state is
    // remembered here and put back once both pictures are taken.
    const bool wasEnabled = copy->isEnabled();
    copy->setEnabled(true);
    const QImage enabled = copy->grab().toImage();
    copy->setEnabled(false);
    const QImage disabled = copy->grab().toImage();
    copy->setEnabled(wasEnabled);
    // The pictures must differ somewhere, which is the look of the disabled text, while the pixel
    // at (1, 1), close to the corner and so on the button's face, must stay the same.
    QVERIFY2(enabled != disabled, "the disabled 复制 looks exactly like the enabled one");
    QCOMPARE(disabled.pixelColor(1, 1), enabled.pixelColor(1, 1));
}

// How each kind of control shows a colour: a shape and a colour box through their properties,
// anything else through its palette, with the window's own background and a check box's tick
// box left alone where they are not meant.
void TestPaintMap::applyColor_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<ColorProperty>("property");
    // Names what applyColor() reads back: a property of the widget or a palette role. The entries
    // with "kept" also demand that a second role stays as it was.
    QTest::addColumn<QString>("check");

    QTest::newRow("shape fill") << u"shape"_s << ColorProperty::FillColor << u"FillColor"_s;
    // A shape has its face colour checked through FillColor as well, so this row and the one above
    // expect the same property for two different inputs.
    QTest::newRow("shape face") << u"shape"_s << ColorProperty::BackColor << u"FillColor"_s;
    QTest::newRow("shape outline") << u"shape"_s << ColorProperty::BorderColor << u"BorderColor"_s;
    QTest::newRow("colour box") << u"colorbox"_s << ColorProperty::BackColor << u"BackColor"_s;
    QTest::newRow("text box back") << u"lineedit"_s << ColorProperty::BackColor << u"Base"_s;
    QTest::newRow("text box text") << u"lineedit"_s << ColorProperty::ForeColor << u"Text"_s;
    QTest::newRow("label text") << u"label"_s << ColorProperty::ForeColor << u"WindowText"_s;
    QTest::newRow("check box back") << u"checkbox"_s << ColorProperty::BackColor << u"Window, Base kept"_s;
    QTest::newRow("check box text") << u"checkbox"_s << ColorProperty::ForeColor
                                    << u"WindowText, Text kept"_s;
    QTest::newRow("window back") << u"window"_s << ColorProperty::BackColor << u"Window, Base kept"_s;
}

void TestPaintMap::applyColor()
{
    QFETCH(QString, kind);
    QFETCH(ColorProperty, property);
    QFETCH(QString, check);

    QWidget parent;
    QWidget *widget = nullptr;
    if (kind == u"shape")
        widget = new Shape(u"s"_s, QRect(), &parent);
    else if (kind == u"colorbox")
        widget = new ColorBox(u"c"_s, QRect(), &parent);
    else if (kind == u"lineedit")
        widget = new QLineEdit(&parent);
    else if (kind == u"label")
        widget = new QLabel(&parent);
    else if (kind == u"checkbox")
        widget = new QCheckBox(&parent);
    else
        widget = &parent;
    // Taken before the colour is applied, as the reference for the roles that must be left alone.
    const QPalette before = widget->palette();
    const QColor red(255, 0, 0);

    ApplyColor(widget, property, red);

    if (check == u"FillColor" || check == u"BorderColor" || check == u"BackColor")
        QCOMPARE(widget->property(check.toLatin1().constData()).value<QColor>(), red);
    else if (check == u"Base")
        QCOMPARE(widget->palette().color(QPalette::Base), red);
    else if (check == u"Text")
        QCOMPARE(widget->palette().color(QPalette::Text), red);
    else if (check == u"WindowText")
        QCOMPARE(widget->palette().color(QPalette::WindowText), red);
    else if (check == u"Window, Base kept") {
        QCOMPARE(widget->palette().color(QPalette::Window), red);
        // A child widget does not fill its background with the Window colour unless this is on, so
        // the palette entry alone could be right and still not be seen.
        QVERIFY(widget->autoFillBackground());
        QCOMPARE(widget->palette().color(QPalette::Base), before.color(QPalette::Base));
    } else if (check == u"WindowText, Text kept") {
        QCOMPARE(widget->palette().color(QPalette::WindowText), red);
        QCOMPARE(widget->palette().color(QPalette::Text), before.color(QPalette::Text));
    } else
        QFAIL("unknown check");
}

void TestPaintMap::missingWindowsAndControlsAreSkipped()
{
    // The window has the right name but no controls. Its own background must still be painted,
    // while the rows for its controls find nothing and are passed over.
    QWidget empty;
    empty.setObjectName(OptionsDialogNames::Window.toString());
    ApplyTheme(PaintMap(), [&](QStringView name) -> QWidget * {
        return name == OptionsDialogNames::Window ? &empty : nullptr;
    });
    QCOMPARE(empty.palette().color(QPalette::Window), RoleQColor(Role::ProgramBG));
    // With an empty lookup there is no window to ask for, and the call just has to return.
    ApplyTheme(PaintMap(), {});
}

void TestPaintMap::controlOfAChildWindowIsNotMistakenForTheWindowsOwn()
{
    // A dialog owned by the main window, found before the main window's own box of that name.
    QWidget form1;
    form1.setObjectName(MainWindowNames::Window.toString());
    auto *dialog = new QWidget(&form1, Qt::Tool);
    auto *dialogText = new QLineEdit(dialog);
    dialogText->setObjectName(MainWindowNames::InputLine.toString());
    // The holder puts the window's own box at the same depth as the dialog's. As the dialog was
    // created first, a plain recursive search by name would reach the dialog's box first.
    auto *holder = new QWidget(&form1);
    auto *ownText = new QLineEdit(holder);
    ownText->setObjectName(MainWindowNames::InputLine.toString());
    // Read before painting, so the last check can tell that the dialog's box was not touched.
    const QColor dialogBase = dialogText->palette().color(QPalette::Base);

    ApplyTheme(PaintMap(), [&](QStringView name) -> QWidget * {
        return name == MainWindowNames::Window ? &form1 : nullptr;
    });
    QCOMPARE(ownText->palette().color(QPalette::Base), RoleQColor(Role::TextBoxBG));
    QCOMPARE(dialogText->palette().color(QPalette::Base), dialogBase);
}

// Widgets need a full application object, which this macro creates before the tests run.
QTEST_MAIN(TestPaintMap)
#include "tst_paintmap.moc"
