// The main window and the options dialog without a mouse: the Tab order, Space and Enter on the
// flat buttons, the colour slots and the home picture, Enter and Esc in the dialog, and what a
// screen reader is told about every control.

#include "colorbox.h"
#include "colorpickernames.h"
#include "homepage.h"
#include "labelbutton.h"
#include "mainwindowfixture.h"
#include "mainwindownames.h"
#include "menus.h"
#include "optionsdialog.h"
#include "optionsdialognames.h"
#include "palette.h"
#include "picker.h"
#include "state.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <functional>

using namespace Qt::StringLiterals;
using namespace tintwell;

namespace {

constexpr Color Red = MakeColor(255, 0, 0);
constexpr Color Blue = MakeColor(0, 0, 255);

// A key as the keyboard delivers it: to the window, which hands it to its focused control.
void Key(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

QString FocusName()
{
    const QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : u"(none)"_s;
}

// Runs `keys` once the picker has opened and taken the keyboard; the key that opens it waits for
// the pick inside its own handler, so this looks again at every turn of that wait. A picker that
// never opens is answered with Cancel after five seconds, so the wait ends and the case fails.
void WhenPickerOpens(const std::function<void(ColorPicker *)> &keys, int triesLeft = 500)
{
    QTimer::singleShot(10, qApp, [keys, triesLeft] {
        ColorPicker *picker = PickerWindow();
        if (picker->isVisible() && picker->isActiveWindow()) {
            keys(picker);
        } else if (triesLeft > 0) {
            WhenPickerOpens(keys, triesLeft - 1);
        } else {
            qWarning("the picker never took the keyboard");
            State().session.picker.cancel();
            picker->hide();
        }
    });
}

const QStringList MainOrder = [] {
    using namespace MainWindowNames;
    QStringList order;
    for (QStringView name : {InputLine, WaveSwitch, BoldSwitch, ItalicSwitch, UnderlineSwitch, OptionsButton})
        order << name.toString();
    for (QStringView slot : Slots)
        order << slot.toString();
    for (QStringView name : {MarkupBox, GenerateButton, CopyButton, HomePicture, MinimiseButton, CloseButton})
        order << name.toString();
    return order;
}();

} // namespace

class KeyboardTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { test::BeforeTheApplication(); }

public slots:
    void openInBrowser(const QUrl &url) { m_opened.append(url); }

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void mainWindow_tabWalksTheListedOrder();
    void markupBox_tabMovesOnWithoutTyping();
    void clicks_leaveTheFocusWhereItWas();
    void keys_runTheCommandOfTheFocusedControl_data();
    void keys_runTheCommandOfTheFocusedControl();
    void key_showsThePressedLookWhileItIsDown();
    void slotKeys_pickIntoThatSlot();
    void optionsDialog_enterIsOkEscIsCancel();
    void accessible_data();
    void accessible();
    void accessiblePress_runsTheCommand();
    void notes_reachedByTabAndAnsweredByKeys();

private:
    MainWindow *window() const { return m_fixture.window(); }
    template <typename T = QWidget> T *child(QStringView name) const { return m_fixture.child<T>(name); }
    // The main window with the keyboard, on `name`.
    void focusOn(QStringView name);

    test::MainWindowFixture m_fixture;
    QList<QUrl> m_opened;
};

void KeyboardTest::initTestCase()
{
    QVERIFY(m_fixture.start());
    // The home picture opens the about page (a file) or a web page, by the build's setting.
    QDesktopServices::setUrlHandler(u"https"_s, this, "openInBrowser");
    QDesktopServices::setUrlHandler(u"file"_s, this, "openInBrowser");
}

void KeyboardTest::cleanupTestCase()
{
    m_fixture.stop();
    QDesktopServices::unsetUrlHandler(u"https"_s);
    QDesktopServices::unsetUrlHandler(u"file"_s);
}

void KeyboardTest::init()
{
    m_fixture.reset();
    m_opened.clear();
    window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window()));
}

void KeyboardTest::focusOn(QStringView name)
{
    // Activations still on their way (a dialog shown and hidden at once) arrive first.
    QCoreApplication::processEvents();
    window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window()));
    child(name)->setFocus(Qt::OtherFocusReason);
    QCOMPARE(FocusName(), name.toString());
}

void KeyboardTest::mainWindow_tabWalksTheListedOrder()
{
    // A window that has never had the keyboard starts on the input line.
    MainWindow fresh;
    fresh.show();
    fresh.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&fresh));
    QCOMPARE(FocusName(), MainWindowNames::InputLine.toString());
    QStringList walked{FocusName()};
    for (int i = 0; i < MainOrder.size(); ++i) {
        Key(&fresh, Qt::Key_Tab);
        walked << FocusName();
    }
    QCOMPARE(walked, MainOrder + QStringList{MainWindowNames::InputLine.toString()});

    QStringList back{FocusName()};
    for (int i = 0; i < MainOrder.size(); ++i) {
        Key(&fresh, Qt::Key_Tab, Qt::ShiftModifier);
        back.prepend(FocusName());
    }
    QCOMPARE(back, MainOrder + QStringList{MainWindowNames::InputLine.toString()});
}

void KeyboardTest::markupBox_tabMovesOnWithoutTyping()
{
    auto *markup = child<QPlainTextEdit>(MainWindowNames::MarkupBox);
    markup->setPlainText(u"<font>"_s);
    focusOn(MainWindowNames::MarkupBox);
    Key(window(), Qt::Key_Tab);
    QCOMPARE(FocusName(), MainWindowNames::GenerateButton.toString());
    Key(window(), Qt::Key_Backtab);
    QCOMPARE(FocusName(), MainWindowNames::MarkupBox.toString());
    QCOMPARE(markup->toPlainText(), u"<font>"_s);
}

// A mouse user's focus never moves to a flat control: typing goes on into the box they were in.
void KeyboardTest::clicks_leaveTheFocusWhereItWas()
{
    focusOn(MainWindowNames::InputLine);
    test::Click(window(), MainWindowNames::OptionsButton);
    OptionsWindow()->hide();
    QTest::mouseClick(child(MainWindowNames::HomePicture), Qt::LeftButton);
    // The copy command gives the markup box the focus itself.
    test::Click(window(), MainWindowNames::CopyButton);
    QCOMPARE(FocusName(), MainWindowNames::MarkupBox.toString());
    focusOn(MainWindowNames::InputLine);
    QTest::mouseClick(child(MainWindowNames::HomePicture), Qt::LeftButton);
    window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window()));
    QCOMPARE(FocusName(), MainWindowNames::InputLine.toString());
}

void KeyboardTest::keys_runTheCommandOfTheFocusedControl_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("effect");
    const auto row = [](const char *tag, QStringView control, Qt::Key key, const QString &effect) {
        QTest::newRow(tag) << control.toString() << int(key) << effect;
    };

    row("options, Space", MainWindowNames::OptionsButton, Qt::Key_Space, u"options shown"_s);
    row("options, Enter", MainWindowNames::OptionsButton, Qt::Key_Return, u"options shown"_s);
    row("generate, Space", MainWindowNames::GenerateButton, Qt::Key_Space, u"markup"_s);
    row("copy, keypad Enter", MainWindowNames::CopyButton, Qt::Key_Enter, u"clipboard"_s);
    row("minimise, Enter", MainWindowNames::MinimiseButton, Qt::Key_Return, u"minimised"_s);
    row("close, Space", MainWindowNames::CloseButton, Qt::Key_Space, u"ended"_s);
    row("home picture, Space", MainWindowNames::HomePicture, Qt::Key_Space, u"page opened"_s);
    row("home picture, Enter", MainWindowNames::HomePicture, Qt::Key_Return, u"page opened"_s);
}

void KeyboardTest::keys_runTheCommandOfTheFocusedControl()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(QString, effect);

    m_fixture.chooseRedAndBlue();
    m_fixture.input()->setText(u"AB"_s);
    QGuiApplication::clipboard()->clear();
    focusOn(control);
    const auto modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    Key(window(), Qt::Key(key), modifiers);

    if (effect == u"options shown") {
        QTRY_VERIFY(OptionsWindow()->isVisible());
    } else if (effect == u"markup") {
        QCOMPARE(m_fixture.markup(), u"<font color=FF0000 size=4>A<font color=7F0080>B"_s);
    } else if (effect == u"clipboard") {
        QCOMPARE(QGuiApplication::clipboard()->text(), m_fixture.markup());
    } else if (effect == u"minimised") {
        QTRY_VERIFY(window()->isMinimized());
        window()->showNormal();
    } else if (effect == u"ended") {
        QCOMPARE(m_fixture.ends, 1);
    } else if (effect == u"page opened") {
        QCOMPARE(m_opened, QList<QUrl>{QUrl(HomePageAddress())});
    }
    // Nothing else ran: no other command and no second run of this one.
    QCOMPARE(m_fixture.ends, effect == u"ended" ? 1 : 0);
    QCOMPARE(m_opened.size(), effect == u"page opened" ? 1 : 0);
    QCOMPARE(OptionsWindow()->isVisible(), effect == u"options shown");
}

// The face and the caption take the pressed colours from the key's press to its release, and the
// command runs at the release, with the button back at rest.
void KeyboardTest::key_showsThePressedLookWhileItIsDown()
{
    auto *button = child<LabelButton>(MainWindowNames::OptionsButton);
    focusOn(MainWindowNames::OptionsButton);
    QTest::keyPress(window()->windowHandle(), Qt::Key_Space);
    QCOMPARE(button->face()->fillColor(), RoleQColor(Role::ButtonDownBG));
    QCOMPARE(button->textColor(), RoleQColor(Role::ButtonDownText));
    QVERIFY(!OptionsWindow()->isVisible());
    // A held key repeats nothing.
    QTest::keyPress(window()->windowHandle(), Qt::Key_Space, Qt::NoModifier);
    QTest::keyRelease(window()->windowHandle(), Qt::Key_Space);
    QCOMPARE(button->face()->fillColor(), RoleQColor(Role::ProgramBG));
    QCOMPARE(button->textColor(), RoleQColor(Role::ProgramText));
    QTRY_VERIFY(OptionsWindow()->isVisible());
    OptionsWindow()->hide();

    // A release whose press went to another control is no click.
    focusOn(MainWindowNames::GenerateButton);
    QTest::keyPress(window()->windowHandle(), Qt::Key_Space);
    child(MainWindowNames::OptionsButton)->setFocus(Qt::OtherFocusReason);
    QCOMPARE(child<LabelButton>(MainWindowNames::GenerateButton)->face()->fillColor(),
             RoleQColor(Role::ProgramBG));
    QTest::keyRelease(window()->windowHandle(), Qt::Key_Space);
    QVERIFY(!OptionsWindow()->isVisible());
    QCOMPARE(m_fixture.beeps, 0); // the generate command never ran (it would say "too few colours")
}

// Space on a slot opens the picker on the current choice; the arrows select, Enter confirms into
// that slot and the keyboard comes back to it. Esc cancels: the slot keeps what it had.
void KeyboardTest::slotKeys_pickIntoThatSlot()
{
    auto *slot = child<ColorBox>(MainWindowNames::Slot(3));
    focusOn(MainWindowNames::Slot(3));
    QString openedOn;
    WhenPickerOpens([&](ColorPicker *picker) {
        openedOn = FocusName();
        const int start = picker->SelectedSwatch().value_or(0);
        for (int i = 0; i < start % 8; ++i)
            Key(picker, Qt::Key_Left);
        for (int i = 0; i < start / 8; ++i)
            Key(picker, Qt::Key_Up);
        Key(picker, Qt::Key_Right);
        Key(picker, Qt::Key_Down);
        Key(picker, Qt::Key_Return);
    });
    const int before = PickerWindow()->SelectedSwatch().value_or(0);
    Key(window(), Qt::Key_Space);
    QCOMPARE(openedOn, ColorPickerNames::Swatch(before));
    QVERIFY(!PickerWindow()->isVisible());
    QCOMPARE(slot->color(), PresetColors[9]);
    QCOMPARE(slot->tag(), u"t"_s);
    QTRY_COMPARE(FocusName(), MainWindowNames::Slot(3));

    WhenPickerOpens([&](ColorPicker *picker) {
        openedOn = FocusName();
        Key(picker, Qt::Key_Right);
        Key(picker, Qt::Key_Escape);
    });
    Key(window(), Qt::Key_Return);
    QCOMPARE(openedOn, ColorPickerNames::Swatch(9));
    QVERIFY(State().session.picker.cancelled());
    QCOMPARE(slot->color(), PresetColors[9]);
    QCOMPARE(slot->tag(), u"t"_s);
    QTRY_COMPARE(FocusName(), MainWindowNames::Slot(3));
}

void KeyboardTest::optionsDialog_enterIsOkEscIsCancel()
{
    OptionsDialog *options = OptionsWindow();
    focusOn(MainWindowNames::OptionsButton);
    Key(window(), Qt::Key_Space);
    QVERIFY(QTest::qWaitForWindowActive(options));
    test::Control(options, OptionsDialogNames::SizeBox)->setFocus(Qt::OtherFocusReason);
    QStringList walked{FocusName()};
    for (int i = 0; i < 5; ++i) {
        Key(options, Qt::Key_Tab);
        walked << FocusName();
    }
    QCOMPARE(
        walked,
        (QStringList{OptionsDialogNames::SizeBox.toString(), OptionsDialogNames::LinkSwitch.toString(),
                     OptionsDialogNames::TargetBox.toString(), OptionsDialogNames::OkButton.toString(),
                     OptionsDialogNames::CancelButton.toString(), OptionsDialogNames::SizeBox.toString()}));

    const LinkAndSize before = State().session.options;
    QTest::keyClick(options->windowHandle(), Qt::Key_A, Qt::ControlModifier);
    Key(options, Qt::Key_1);
    Key(options, Qt::Key_2);
    Key(options, Qt::Key_Escape);
    QVERIFY(!options->isVisible());
    QCOMPARE(State().session.options.fontSize, before.fontSize);
    QTRY_VERIFY(window()->isActiveWindow());
    QCOMPARE(FocusName(), MainWindowNames::OptionsButton.toString());

    // The edit waits in the box; Enter in the box stores it.
    Key(window(), Qt::Key_Return);
    QVERIFY(QTest::qWaitForWindowActive(options));
    QCOMPARE(FocusName(), OptionsDialogNames::SizeBox.toString());
    QCOMPARE(test::Control<QLineEdit>(options, OptionsDialogNames::SizeBox)->text(), u"12"_s);
    Key(options, Qt::Key_Return);
    QVERIFY(!options->isVisible());
    QCOMPARE(State().session.options.fontSize, u"12"_s);

    // Enter on the focused Cancel is Cancel.
    focusOn(MainWindowNames::OptionsButton);
    Key(window(), Qt::Key_Space);
    QVERIFY(QTest::qWaitForWindowActive(options));
    test::Control(options, OptionsDialogNames::LinkSwitch)->setFocus(Qt::OtherFocusReason);
    Key(options, Qt::Key_Space);
    Key(options, Qt::Key_Backtab);
    Key(options, Qt::Key_Backtab);
    QCOMPARE(FocusName(), OptionsDialogNames::CancelButton.toString());
    Key(options, Qt::Key_Return);
    QVERIFY(!options->isVisible());
    QCOMPARE(State().session.options.link, false);
}

void KeyboardTest::accessible_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    const auto row = [](const char *tag, QStringView window, QStringView control, QAccessible::Role role,
                        const QString &name, const QString &description = {}) {
        QTest::newRow(tag) << window.toString() << control.toString() << int(role) << name << description;
    };
    row("main window", MainWindowNames::Window, MainWindowNames::Window, QAccessible::Window,
        u"TintwellV3.5"_s);
    row("input line", MainWindowNames::Window, MainWindowNames::InputLine, QAccessible::EditableText,
        u"渐变文字"_s);
    row("markup box", MainWindowNames::Window, MainWindowNames::MarkupBox, QAccessible::EditableText,
        u"HTML代码"_s);
    row("generate", MainWindowNames::Window, MainWindowNames::GenerateButton, QAccessible::Button,
        u"生成代码 + 效果预览"_s);
    row("copy", MainWindowNames::Window, MainWindowNames::CopyButton, QAccessible::Button,
        u"复制HTML代码到剪贴板"_s);
    row("options", MainWindowNames::Window, MainWindowNames::OptionsButton, QAccessible::Button,
        u"其它选项"_s);
    row("minimise", MainWindowNames::Window, MainWindowNames::MinimiseButton, QAccessible::Button,
        u"最小化"_s);
    row("close", MainWindowNames::Window, MainWindowNames::CloseButton, QAccessible::Button, u"关闭"_s);
    row("home picture", MainWindowNames::Window, MainWindowNames::HomePicture, QAccessible::Button, u"主页"_s,
        u"主页"_s);
    row("empty slot", MainWindowNames::Window, MainWindowNames::Slot(1), QAccessible::Button, u"颜色 1"_s,
        u"空"_s);
    row("chosen slot", MainWindowNames::Window, MainWindowNames::Slot(11), QAccessible::Button, u"颜色 11"_s,
        u"#0000FF"_s);
    row("options dialog", OptionsDialogNames::Window, OptionsDialogNames::Window, QAccessible::Dialog,
        u"其它设置"_s);
    row("size box", OptionsDialogNames::Window, OptionsDialogNames::SizeBox, QAccessible::EditableText,
        u"大小"_s, u"在此输入字体大小"_s);
    row("target box", OptionsDialogNames::Window, OptionsDialogNames::TargetBox, QAccessible::EditableText,
        u"超链接目标"_s, u"在此输入链接地址"_s);
    row("options OK", OptionsDialogNames::Window, OptionsDialogNames::OkButton, QAccessible::Button,
        u"确定"_s);
    row("options Cancel", OptionsDialogNames::Window, OptionsDialogNames::CancelButton, QAccessible::Button,
        u"取消"_s);
}

void KeyboardTest::accessible()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, description);

    m_fixture.choose(11, Blue);
    QWidget *owner =
        window == OptionsDialogNames::Window ? static_cast<QWidget *>(OptionsWindow()) : this->window();
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(test::Control(owner, control));
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Role(role));
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(accessible->text(QAccessible::Description), description);
    if (role == QAccessible::Button) {
        QVERIFY(accessible->state().focusable);
        QVERIFY(
            accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
}

// The slot's description follows its colour, and the preview pane is named once it is there.
void KeyboardTest::accessiblePress_runsTheCommand()
{
    QAccessibleInterface *slot = QAccessible::queryAccessibleInterface(child(MainWindowNames::Slot(4)));
    QCOMPARE(slot->text(QAccessible::Description), u"空"_s);
    m_fixture.choose(4, MakeColor(0x12, 0xAB, 0xEF));
    QCOMPARE(slot->text(QAccessible::Description), u"#12ABEF"_s);

    QAccessibleInterface *pane = QAccessible::queryAccessibleInterface(test::PaneView(window()));
    QTRY_COMPARE(pane->text(QAccessible::Name), u"效果预览"_s);

    QAccessibleInterface *options =
        QAccessible::queryAccessibleInterface(child(MainWindowNames::OptionsButton));
    options->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(OptionsWindow()->isVisible());
    QAccessibleInterface *home = QAccessible::queryAccessibleInterface(child(MainWindowNames::HomePicture));
    home->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(m_opened, QList<QUrl>{QUrl(HomePageAddress())});
}

// A fade gone flat on a pale page: both title-bar notes are buttons Tab reaches between the copy
// button and the home picture, named by their texts; Space or Enter opens each one's menu, whose
// items the arrows and Enter choose.
void KeyboardTest::notes_reachedByTabAndAnsweredByKeys()
{
    m_fixture.choose(1, MakeColor(0xFF, 0x5F, 0x6D));
    m_fixture.choose(2, MakeColor(0xFF, 0xC3, 0x71));
    m_fixture.input()->setText(QString(300, u'x'));
    test::Click(window(), MainWindowNames::GenerateButton);
    QVERIFY(!window()->flatNote().isEmpty() && !window()->contrastNote().isEmpty());

    focusOn(MainWindowNames::CopyButton);
    QStringList walked;
    for (int i = 0; i < 3; ++i) {
        Key(window(), Qt::Key_Tab);
        walked << FocusName();
    }
    QCOMPARE(walked,
             (QStringList{MainWindowNames::FlatNote.toString(), MainWindowNames::ContrastNote.toString(),
                          MainWindowNames::HomePicture.toString()}));

    for (QStringView name : {MainWindowNames::FlatNote, MainWindowNames::ContrastNote}) {
        QAccessibleInterface *note = QAccessible::queryAccessibleInterface(child(name));
        QCOMPARE(note->role(), QAccessible::Button);
        QCOMPARE(note->text(QAccessible::Name), child<QLabel>(name)->text());
        QVERIFY(note->text(QAccessible::Description).contains(u"菜单"_s));
        QVERIFY(note->state().focusable);
    }

    // Enter on the contrast note, then its first item: the lift, and the run shown lifted.
    focusOn(MainWindowNames::ContrastNote);
    Key(window(), Qt::Key_Return);
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = child(MainWindowNames::ContrastNote)
                            ->findChild<QMenu *>(MainWindowNames::ContrastNoteMenu.toString())) &&
                menu->isVisible());
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY(State().preferences.liftContrast);
    QCOMPARE(window()->contrastNote(), u"已提高对比度"_s);

    // Space on the flat note, then its first item: linear mixing, and the note is gone.
    focusOn(MainWindowNames::FlatNote);
    Key(window(), Qt::Key_Space);
    QTRY_VERIFY((menu = child(MainWindowNames::FlatNote)
                            ->findChild<QMenu *>(MainWindowNames::FlatNoteMenu.toString())) &&
                menu->isVisible());
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_COMPARE(State().preferences.mixing, Mixing::Linear);
    QCOMPARE(window()->flatNote(), QString());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
