// The main window's menus as a user opens them: the colour slots' (clear, reverse, smooth mixing,
// remembered between starts) and the markup box's "复制为", which copies the last run in any format.

#include "colorbox.h"
#include "colorpicker.h"
#include "colorpickernames.h"
#include "errordialog.h"
#include "fademenus.h"
#include "fitdialog.h"
#include "fitdialognames.h"
#include "gradientbar.h"
#include "gradientbarwindow.h"
#include "gradientmenu.h"
#include "language.h"
#include "mainwindowfixture.h"
#include "mainwindownames.h"
#include "menus.h"
#include "messagedialog.h"
#include "namedialog.h"
#include "namedialognames.h"
#include "optionsdialog.h"
#include "optionsdialognames.h"
#include "palette.h"
#include "panehost.h"
#include "picker.h"
#include "settings.h"
#include "state.h"
#include "windowtexts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace tintwell;

Q_DECLARE_METATYPE(tintwell::Mixing)
Q_DECLARE_METATYPE(tintwell::HuePath)

namespace {

constexpr Color Red = MakeColor(255, 0, 0);
constexpr Color Green = MakeColor(0, 255, 0);
constexpr Color Blue = MakeColor(0, 0, 255);

// The menu a right click on `widget` opens; the test program stops when none does.
QMenu *OpenMenu(QWidget *widget, QStringView menuName)
{
    QMenu *menu = test::OpenContextMenu(widget, menuName);
    if (!menu)
        qFatal("no menu %s", qPrintable(menuName.toString()));
    return menu;
}

} // namespace

class MenusTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { test::BeforeTheApplication(); }

private slots:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void init() { m_fixture.reset(); }
    void cleanupTestCase() { m_fixture.stop(); }

    void slotMenu_reverseKeepsPlacesAndClearEmpties();
    void slotMenu_rightClickNeverPicks();
    void slotMenu_reverseMirrorsPositions();
    void stopPositionsItem_movesTheStopsOfTheRun();
    void mixingMenu_fiveChoicesStored_data();
    void mixingMenu_fiveChoicesStored();
    void huePathMenu_storedOnlyWhenChanged();
    void storedHuePath_data();
    void storedHuePath();
    void smoothMixing_usedAndRememberedAfterARestart();
    void storedMixing_data();
    void storedMixing();
    void copyAs_eachFormatOfTheShownRun();
    void textBoxMenu_speaksChinese();
    void storedFitChoice_data();
    void storedFitChoice();
    void fitWindow_copiesTheFittedRunAndKeepsTheChoice_data();
    void fitWindow_copiesTheFittedRunAndKeepsTheChoice();
    void fitWindow_saysWhyNothingFits_data();
    void fitWindow_saysWhyNothingFits();
    void fitWindow_escapeKeepsNothing();
    void copyAs_keptLimitFitsEachFormat_data();
    void copyAs_keptLimitFitsEachFormat();
    void contrast_noteLiftAndBackgroundRemembered();
    void backgroundItem_picksOnceTheMenuIsDone();
    void backgroundItem_opensOnThePageColor();
    void accessibleHtml_copiedAndRemembered();
    void gradients_applySaveRestartRenameDelete();
    void gradients_importAndExport();
    void gradients_keepHuePathAndPositions();
    void readClipboard_bringsTheRunBackAndUndoes();
    void readClipboard_nothingColoredChangesNothing();

private:
    ColorBox *slot(int n) const { return m_fixture.child<ColorBox>(MainWindowNames::Slot(n)); }
    void generate(const QString &text);

    test::MainWindowFixture m_fixture;
};

void MenusTest::generate(const QString &text)
{
    m_fixture.input()->setText(text);
    m_fixture.click(MainWindowNames::GenerateButton);
}

void MenusTest::slotMenu_reverseKeepsPlacesAndClearEmpties()
{
    test::SetTheme(DefaultTheme());
    m_fixture.choose(1, Red);
    m_fixture.choose(3, Green);
    m_fixture.choose(5, Blue);

    test::MenuItem(OpenMenu(slot(3), MainWindowNames::SlotMenu), u"反转颜色顺序")->trigger();
    QCOMPARE(slot(1)->color(), Blue);
    QCOMPARE(slot(3)->color(), Green);
    QCOMPARE(slot(5)->color(), Red);
    for (int n : {1, 3, 5})
        QCOMPARE(slot(n)->tag(), u"t"_s);
    QCOMPARE(slot(2)->tag(), u"a"_s);

    test::MenuItem(OpenMenu(slot(3), MainWindowNames::SlotMenu), u"清除此颜色")->trigger();
    QCOMPARE(slot(3)->tag(), u"a"_s);
    QCOMPARE(slot(3)->color(), RoleColor(Role::ColorBoxBG));

    generate(u"AB"_s);
    QCOMPARE(m_fixture.markup(),
             FadeText({{Blue, Red}, u"AB"_s, {}, StartupOptions(), Mixing::Srgb}, Dialect::Font));
}

void MenusTest::slotMenu_rightClickNeverPicks()
{
    QTest::mouseClick(slot(4), Qt::RightButton);
    for (QWidget *window : QApplication::topLevelWidgets())
        QVERIFY2(window->objectName() != ColorPickerNames::Window || !window->isVisible(),
                 "the picker opened");
    QCOMPARE(slot(4)->tag(), u"a"_s);
}

void MenusTest::smoothMixing_usedAndRememberedAfterARestart()
{
    test::MemoryStore store;
    const FadeInputs run{{Red, Blue}, u"ABCDE"_s, {}, StartupOptions(), Mixing::Oklab};
    {
        MainWindow window;
        window.Load(store, [] {});
        QVERIFY(!store.values.contains(MixKey)); // read, not written, at the start
        auto *first = test::Control<ColorBox>(&window, MainWindowNames::Slot(1));
        QMenu *menu = OpenMenu(first, MainWindowNames::SlotMenu);
        QAction *smooth = test::MenuItem(test::Submenu(menu, u"混色方式"), u"平滑混色");
        QVERIFY(smooth->isCheckable() && !smooth->isChecked());
        smooth->trigger();
        QCOMPARE(State().preferences.mixing, Mixing::Oklab);
        QCOMPARE(store.values.value(MixKey), u"oklab"_s);

        for (const auto &[n, color] : {std::pair{1, Red}, std::pair{2, Blue}}) {
            auto *box = test::Control<ColorBox>(&window, MainWindowNames::Slot(n));
            box->setColor(color);
            box->setTag(u"t"_s);
        }
        test::Control<QLineEdit>(&window, MainWindowNames::InputLine)->setText(run.text);
        window.BuildFadeMarkup();
        QCOMPARE(test::Control<QPlainTextEdit>(&window, MainWindowNames::MarkupBox)->toPlainText(),
                 FadeText(run, Dialect::Font));
        QVERIFY(FadeText(run, Dialect::Font) !=
                FadeText({run.stops, run.text, {}, run.options, Mixing::Srgb}, Dialect::Font));
    }

    // The next start reads the choice back, and the menu shows it.
    ResetProgramState();
    State().hooks.beepHandler = [] {
    };
    MainWindow again;
    again.Load(store, [] {});
    QCOMPARE(State().preferences.mixing, Mixing::Oklab);
    store.writes.clear();
    QMenu *menu =
        OpenMenu(test::Control<ColorBox>(&again, MainWindowNames::Slot(2)), MainWindowNames::SlotMenu);
    QVERIFY(test::MenuItem(test::Submenu(menu, u"混色方式"), u"平滑混色")->isChecked());
    QVERIFY2(store.writes.isEmpty(), "opening the menu on the current choice wrote it again");
    test::MenuItem(test::Submenu(menu, u"混色方式"), u"平滑混色")->trigger();
    QCOMPARE(State().preferences.mixing, Mixing::Srgb);
    QCOMPARE(store.values.value(MixKey), u"srgb"_s);
}

void MenusTest::storedMixing_data()
{
    QTest::addColumn<QString>("stored"); // null: nothing stored
    QTest::addColumn<Mixing>("mixing");
    QTest::newRow("nothing stored") << QString() << Mixing::Srgb;
    QTest::newRow("srgb") << u"srgb"_s << Mixing::Srgb;
    QTest::newRow("oklab") << u"oklab"_s << Mixing::Oklab;
    QTest::newRow("linear") << u"linear"_s << Mixing::Linear;
    QTest::newRow("oklch") << u"oklch"_s << Mixing::Oklch;
    QTest::newRow("hsl") << u"hsl"_s << Mixing::Hsl;
    QTest::newRow("unknown") << u"lab"_s << Mixing::Srgb;
    QTest::newRow("other case") << u"OKLab"_s << Mixing::Srgb;
    QTest::newRow("empty") << u""_s << Mixing::Srgb;
}

void MenusTest::storedMixing()
{
    QFETCH(QString, stored);
    QFETCH(Mixing, mixing);
    test::MemoryStore store;
    if (!stored.isNull())
        store.values.insert(MixKey, stored);
    QCOMPARE(Settings(store).mixing(), mixing);
    QVERIFY(store.writes.isEmpty());
}

// Reversing the chosen colours mirrors their positions too, so the fade runs exactly backwards;
// clearing a slot forgets its position.
void MenusTest::slotMenu_reverseMirrorsPositions()
{
    m_fixture.choose(1, Red);
    m_fixture.choose(3, Green);
    m_fixture.choose(5, Blue);
    MainWindow *window = m_fixture.window();
    window->setStopPositions({10.0, std::nullopt, 30.0});
    QCOMPARE(window->stopPositions(), (StopPositions{10.0, std::nullopt, 30.0}));
    QSignalSpy changed(window, &MainWindow::fadeChanged);

    test::MenuItem(OpenMenu(slot(3), MainWindowNames::SlotMenu), u"反转颜色顺序")->trigger();
    QCOMPARE(window->stopPositions(), (StopPositions{70.0, std::nullopt, 90.0}));
    QVERIFY(!changed.isEmpty());
    generate(u"ABCDEFGHIJ"_s);
    FadeInputs reversed{{Blue, Green, Red}, u"ABCDEFGHIJ"_s, {}, StartupOptions(), Mixing::Srgb};
    reversed.positions = {70.0, std::nullopt, 90.0};
    QCOMPARE(m_fixture.markup(), FadeText(reversed, Dialect::Font));
    QVERIFY(m_fixture.markup() !=
            FadeText({reversed.stops, reversed.text, {}, reversed.options}, Dialect::Font));

    test::MenuItem(OpenMenu(slot(5), MainWindowNames::SlotMenu), u"清除此颜色")->trigger();
    QCOMPARE(window->stopPositions(), (StopPositions{70.0, std::nullopt}));
    m_fixture.choose(5, Blue);
    QCOMPARE(window->stopPositions(), (StopPositions{70.0, std::nullopt, std::nullopt}));
}

// "停靠点位置…" opens the window on the chosen colours; a mark moved there moves the stop in the next
// run, and the window follows a colour chosen while it is open.
void MenusTest::stopPositionsItem_movesTheStopsOfTheRun()
{
    m_fixture.choose(1, Red);
    m_fixture.choose(2, Green);
    m_fixture.choose(3, Blue);
    generate(u"ABCDEFGHIJ"_s);
    test::MenuItem(OpenMenu(slot(2), MainWindowNames::SlotMenu), u"停靠点位置…")->trigger();
    GradientBarWindow *window = StopPositionsWindow();
    QTRY_VERIFY(window->isVisible());
    QCOMPARE(window->bar()->markCount(), 3);
    // Beside the main window, not over its preview, where the screen has room.
    const QRect main = m_fixture.window()->frameGeometry();
    if (m_fixture.window()->screen()->availableGeometry().height() >=
        main.height() + window->frameGeometry().height())
        QVERIFY(!window->frameGeometry().intersects(main));

    window->bar()->setMarkPosition(1, 20.0);
    QCOMPARE(m_fixture.window()->stopPositions(), (StopPositions{0.0, 20.0, 100.0}));
    generate(u"ABCDEFGHIJ"_s); // as after any other change of the fade, with live preview off
    FadeInputs moved{{Red, Green, Blue}, u"ABCDEFGHIJ"_s, {}, StartupOptions(), Mixing::Srgb};
    moved.positions = {0.0, 20.0, 100.0};
    QCOMPARE(m_fixture.markup(), FadeText(moved, Dialect::Font));
    QVERIFY(m_fixture.markup() != FadeText({moved.stops, moved.text, {}, moved.options}, Dialect::Font));

    m_fixture.choose(4, Red);
    QTRY_COMPARE(window->bar()->markCount(), 4);
    window->hide();
}

void MenusTest::mixingMenu_fiveChoicesStored_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<Mixing>("mixing");
    QTest::newRow("srgb") << u"默认混色 (sRGB)"_s << Mixing::Srgb;
    QTest::newRow("oklab") << u"平滑混色 (OKLab)"_s << Mixing::Oklab;
    QTest::newRow("linear") << u"线性混色（与多数网页工具相同）"_s << Mixing::Linear;
    QTest::newRow("oklch") << u"OKLCH 混色"_s << Mixing::Oklch;
    QTest::newRow("hsl") << u"HSL 混色"_s << Mixing::Hsl;
}

// "混色方式": five mixings, the current one ticked, each stored by name and used by the run; the
// hue paths are offered only with a mixing that has a hue.
void MenusTest::mixingMenu_fiveChoicesStored()
{
    QFETCH(QString, caption);
    QFETCH(Mixing, mixing);
    test::MemoryStore store;
    MainWindow window;
    window.Load(store, [] {});
    const auto menuOf = [&window] {
        return OpenMenu(test::Control<ColorBox>(&window, MainWindowNames::Slot(1)),
                        MainWindowNames::SlotMenu);
    };
    // From another mixing than the row's, so that the choice is a change.
    State().preferences.mixing = mixing == Mixing::Linear ? Mixing::Oklab : Mixing::Linear;
    QMenu *menu = menuOf();
    QMenu *mixings = menu->findChild<QMenu *>(MainWindowNames::MixingMenu.toString());
    QVERIFY(mixings);
    QCOMPARE(mixings->actions().size(), 5);
    for (QAction *item : mixings->actions())
        QCOMPARE(item->isChecked(),
                 item->objectName() == MainWindowNames::MixingItem(State().preferences.mixing));
    QCOMPARE(bool(menu->findChild<QMenu *>(MainWindowNames::HuePathMenu.toString())), false); // linear, OKLab
    QAction *item = mixings->findChild<QAction *>(MainWindowNames::MixingItem(mixing));
    QVERIFY(item);
    QCOMPARE(item->text(), caption);
    item->trigger();
    test::CloseMenu(menu);
    QCOMPARE(State().preferences.mixing, mixing);
    QCOMPARE(store.values.value(MixKey), MixingName(mixing));

    menu = menuOf();
    QCOMPARE(bool(menu->findChild<QMenu *>(MainWindowNames::HuePathMenu.toString())), IsPolar(mixing));
    test::CloseMenu(menu);
    for (const auto &[n, color] : {std::pair{1, Red}, std::pair{2, Green}}) {
        auto *box = test::Control<ColorBox>(&window, MainWindowNames::Slot(n));
        box->setColor(color);
        box->setTag(u"t"_s);
    }
    test::Control<QLineEdit>(&window, MainWindowNames::InputLine)->setText(u"ABCDEFG"_s);
    window.BuildFadeMarkup();
    QCOMPARE(test::Control<QPlainTextEdit>(&window, MainWindowNames::MarkupBox)->toPlainText(),
             FadeText({{Red, Green}, u"ABCDEFG"_s, {}, StartupOptions(), mixing}, Dialect::Font));
}

// "色相路径": the four paths, one ticked; the stored path is written only when it changes, read at
// the next start, and every run the window makes follows it.
void MenusTest::huePathMenu_storedOnlyWhenChanged()
{
    test::MemoryStore store;
    FadeInputs run{{Red, Red}, u"ABCDEFGH"_s, {}, StartupOptions(), Mixing::Oklch};
    run.hue = HuePath::Longer;
    const auto hueMenuOf = [](MainWindow &window) {
        QMenu *menu =
            OpenMenu(test::Control<ColorBox>(&window, MainWindowNames::Slot(1)), MainWindowNames::SlotMenu);
        QMenu *paths = menu->findChild<QMenu *>(MainWindowNames::HuePathMenu.toString());
        if (!paths)
            qFatal("no hue paths");
        return paths;
    };
    {
        MainWindow window;
        window.Load(store, [] {});
        QVERIFY(!store.values.contains(Settings::HuePathKey.toString())); // read, not written, at the start
        SetMixing(Mixing::Oklch, nullptr);
        QMenu *paths = hueMenuOf(window);
        QCOMPARE(test::MenuItemTexts(paths), (QStringList{u"短弧"_s, u"长弧"_s, u"递增"_s, u"递减"_s}));
        QVERIFY(paths->findChild<QAction *>(MainWindowNames::HuePathItem(HuePath::Shorter))->isChecked());
        store.writes.clear();
        test::MenuItem(paths, u"短弧")->trigger();
        QVERIFY2(store.writes.isEmpty(), "the path already chosen was written again");

        paths = hueMenuOf(window);
        QSignalSpy changed(&window, &MainWindow::fadeChanged);
        test::MenuItem(paths, u"长弧")->trigger();
        QCOMPARE(State().preferences.hue, HuePath::Longer);
        QCOMPARE(store.writes, QStringList{Settings::HuePathKey.toString()});
        QCOMPARE(store.values.value(Settings::HuePathKey.toString()), u"longer"_s);
        QCOMPARE(changed.size(), 1);

        for (int n : {1, 2}) {
            auto *box = test::Control<ColorBox>(&window, MainWindowNames::Slot(n));
            box->setColor(Red);
            box->setTag(u"t"_s);
        }
        test::Control<QLineEdit>(&window, MainWindowNames::InputLine)->setText(run.text);
        window.BuildFadeMarkup();
        QCOMPARE(test::Control<QPlainTextEdit>(&window, MainWindowNames::MarkupBox)->toPlainText(),
                 FadeText(run, Dialect::Font));
    }

    // The next start reads it back; a mixing without a hue keeps it for the next one with a hue.
    ResetProgramState();
    State().hooks.beepHandler = [] {
    };
    store.values.insert(MixKey, u"hsl"_s);
    MainWindow again;
    again.Load(store, [] {});
    QCOMPARE(State().preferences.hue, HuePath::Longer);
    QVERIFY(
        hueMenuOf(again)->findChild<QAction *>(MainWindowNames::HuePathItem(HuePath::Longer))->isChecked());
}

void MenusTest::storedHuePath_data()
{
    QTest::addColumn<QString>("stored"); // null: nothing stored
    QTest::addColumn<HuePath>("path");
    QTest::newRow("nothing stored") << QString() << HuePath::Shorter;
    QTest::newRow("longer") << u"longer"_s << HuePath::Longer;
    QTest::newRow("increasing") << u"increasing"_s << HuePath::Increasing;
    QTest::newRow("decreasing") << u"decreasing"_s << HuePath::Decreasing;
    QTest::newRow("unknown") << u"sideways"_s << HuePath::Shorter;
    QTest::newRow("other case") << u"Longer"_s << HuePath::Shorter;
}

void MenusTest::storedHuePath()
{
    QFETCH(QString, stored);
    QFETCH(HuePath, path);
    test::MemoryStore store;
    if (!stored.isNull())
        store.values.insert(Settings::HuePathKey.toString(), stored);
    QCOMPARE(Settings(store).huePath(), path);
    QVERIFY(store.writes.isEmpty());
}

void MenusTest::copyAs_eachFormatOfTheShownRun()
{
    // Before any run there is nothing to copy.
    {
        MainWindow fresh;
        QMenu *menu = OpenMenu(test::Control<QPlainTextEdit>(&fresh, MainWindowNames::MarkupBox),
                               MainWindowNames::MarkupMenu);
        QVERIFY(!menu->findChild<QMenu *>(MainWindowNames::CopyAsMenu.toString())->isEnabled());
        test::CloseMenu(menu);
    }
    auto *box = m_fixture.child<QPlainTextEdit>(MainWindowNames::MarkupBox);
    QMenu *menu = nullptr;

    m_fixture.chooseRedAndBlue();
    m_fixture.child<QCheckBox>(MainWindowNames::BoldSwitch)->setChecked(true);
    generate(u"<渐变>"_s);
    const FadeInputs shown{
        {Red, Blue}, u"<渐变>"_s, {false, true, false, false}, StartupOptions(), Mixing::Srgb};
    QCOMPARE(m_fixture.markup(), FadeText(shown, Dialect::Font));

    menu = OpenMenu(box, MainWindowNames::MarkupMenu);
    QMenu *copyAs = menu->findChild<QMenu *>(MainWindowNames::CopyAsMenu.toString());
    QVERIFY(copyAs->isEnabled());
    // Every format, then the switch for html that screen readers read as words.
    QCOMPARE(copyAs->actions().size(), qsizetype(AllDialects.size()) + 2);
    for (const Dialect dialect : AllDialects) {
        const QString text = FadeText(shown, dialect);
        QAction *item = test::MenuItem(copyAs, DialectTitle(dialect));
        QCOMPARE(item->text(), CopyAsItemText(dialect, text.size()));
        item->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
    }
    // The last format offered is the compact tag, with the stops as chosen and the text escaped.
    QCOMPARE(QGuiApplication::clipboard()->text(), u"<b><gradient:#FF0000:#0000FF>\\<渐变></gradient></b>"_s);
    test::CloseMenu(menu);

    // The box keeps showing that run while a run that cannot start leaves it alone ...
    m_fixture.reset();
    generate(u"AB"_s); // no colours: the message, the box untouched
    menu = OpenMenu(box, MainWindowNames::MarkupMenu);
    QVERIFY(menu->findChild<QMenu *>(MainWindowNames::CopyAsMenu.toString())->isEnabled());
    test::CloseMenu(menu);
    // ... and after a failed run the box shows only part of one: nothing to copy.
    m_fixture.chooseRedAndBlue();
    generate(QString());
    QVERIFY(ErrorBoxWindow()->isVisible());
    menu = OpenMenu(box, MainWindowNames::MarkupMenu);
    QVERIFY(!menu->findChild<QMenu *>(MainWindowNames::CopyAsMenu.toString())->isEnabled());
    test::CloseMenu(menu);
}

// A pale fade on the white page: the title bar says how many characters are hard to read,
// "提高对比度" lifts them (and the note says the lift is on instead), and a background picked from the menu
// reaches the pane; all of it kept for the next start.
void MenusTest::contrast_noteLiftAndBackgroundRemembered()
{
    static constexpr Color PaleYellow = MakeColor(255, 255, 150);
    static constexpr Color Pink = MakeColor(255, 192, 203);
    test::MemoryStore store;
    const auto note = [](MainWindow &window) {
        QLabel *label = test::Control<QLabel>(&window, MainWindowNames::ContrastNote);
        return label->isVisible() ? label->text() : QString();
    };
    const auto run = [](MainWindow &window, const QString &text) {
        for (const auto &[n, color] : {std::pair{1, PaleYellow}, std::pair{2, Pink}}) {
            auto *box = test::Control<ColorBox>(&window, MainWindowNames::Slot(n));
            box->setColor(color);
            box->setTag(u"t"_s);
        }
        test::Control<QLineEdit>(&window, MainWindowNames::InputLine)->setText(text);
        window.BuildFadeMarkup();
        return test::Control<QPlainTextEdit>(&window, MainWindowNames::MarkupBox)->toPlainText();
    };
    FadeInputs pale{{PaleYellow, Pink}, u"Sunny day"_s, {}, StartupOptions(), Mixing::Srgb};
    {
        MainWindow window;
        window.Load(store, [] {});
        window.show();
        QVERIFY(note(window).isEmpty());
        QCOMPARE(run(window, pale.text), FadeText(pale, Dialect::Font)); // unchanged without the lift
        QCOMPARE(note(window), u"对比度不足：8 个字"_s);

        QMenu *menu =
            OpenMenu(test::Control<ColorBox>(&window, MainWindowNames::Slot(1)), MainWindowNames::SlotMenu);
        QAction *lift = test::MenuItem(menu, u"提高对比度");
        QVERIFY(lift->isCheckable() && !lift->isChecked());
        lift->trigger();
        test::CloseMenu(menu);
        QCOMPARE(store.values.value(Settings::LiftContrastKey.toString()), u"on"_s);
        FadeInputs lifted = pale;
        lifted.contrast = {MakeColor(255, 255, 255), 4.5};
        QCOMPARE(run(window, pale.text), FadeText(lifted, Dialect::Font));
        QVERIFY(FadeText(lifted, Dialect::Font) != FadeText(pale, Dialect::Font));
        QCOMPARE(note(window), u"已提高对比度"_s); // no shortfall left; the lift says it is on
        // The fitting window copies the lifted colours too.
        QCOMPARE(FitRun(lifted, FitChoice{}).text, FadeText(lifted, Dialect::Font));

        // Black from the picker becomes the page; the pane shows it.
        ColorPicker *picker = PickerWindow();
        const int black = int(std::find(PresetColors.begin(), PresetColors.end(), MakeColor(0, 0, 0)) -
                              PresetColors.begin());
        menu =
            OpenMenu(test::Control<ColorBox>(&window, MainWindowNames::Slot(1)), MainWindowNames::SlotMenu);
        // The picker opens once the menu is done with the click: black is chosen as soon as it shows.
        test::WhenShown(picker, [picker, black] {
            test::Click(picker, ColorPickerNames::Swatch(black));
            test::Click(picker, ColorPickerNames::OkButton);
        });
        test::MenuItem(menu, u"背景颜色")->trigger();
        test::CloseMenu(menu);
        QTRY_COMPARE(State().preferences.background, MakeColor(0, 0, 0));
        QCOMPARE(store.values.value(Settings::BackgroundKey.toString()), u"#000000"_s);
        QCOMPARE(window.paneHost()->background(), QColor(Qt::black));
        // The run shown is shown again on the new page at once, with no button pressed: lifted
        // for white, its dark colours would fall short on black. Pale colours on black read well:
        // nothing to lift, only the lift's own sign.
        QCOMPARE(test::Control<QPlainTextEdit>(&window, MainWindowNames::MarkupBox)->toPlainText(),
                 FadeText(pale, Dialect::Font));
        QCOMPARE(note(window), u"已提高对比度"_s);
        QCOMPARE(run(window, pale.text), FadeText(pale, Dialect::Font));
        QCOMPARE(note(window), u"已提高对比度"_s);
    }

    // The next start reads both back.
    ResetProgramState();
    State().hooks.beepHandler = [] {
    };
    MainWindow again;
    again.Load(store, [] {});
    QCOMPARE(State().preferences.background, MakeColor(0, 0, 0));
    QVERIFY(State().preferences.liftContrast);
    QCOMPARE(again.paneHost()->background(), QColor(Qt::black));
    store.writes.clear();
    QMenu *menu =
        OpenMenu(test::Control<ColorBox>(&again, MainWindowNames::Slot(2)), MainWindowNames::SlotMenu);
    QVERIFY(test::MenuItem(menu, u"提高对比度")->isChecked());
    test::CloseMenu(menu);
    QVERIFY2(store.writes.isEmpty(), "opening the menu with the lift on wrote it again");
    QVERIFY(State().preferences.liftContrast);
}

// "复制为"'s switch: the html item then copies the form screen readers read as words; the
// switch is kept, and the other formats are as before.
// The picker waits in an event loop of its own, in which the closed menu is deleted: opened from
// inside the menu's click, it deleted the menu while the menu was still delivering the click. It
// opens only once the click has been delivered.
void MenusTest::backgroundItem_picksOnceTheMenuIsDone()
{
    QWidget *picker = PickerWindow();
    QMenu *menu = OpenMenu(slot(1), MainWindowNames::SlotMenu);
    QAction *item = test::MenuItem(menu, u"背景颜色");
    bool clickDelivered = false;
    std::optional<bool> deliveredWhenShown;
    test::WhenShown(picker, [&] {
        deliveredWhenShown = clickDelivered;
        test::Click(picker, ColorPickerNames::CancelButton);
    });
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    clickDelivered = true;
    QTRY_VERIFY(deliveredWhenShown.has_value());
    QVERIFY(*deliveredWhenShown);
}

// "背景颜色…" opens the picker on the page colour as it is, titled for the page; OK without a choice
// keeps that colour, and the title is the slots' again at the next slot's pick.
void MenusTest::backgroundItem_opensOnThePageColor()
{
    static constexpr Color Page = MakeColor(0x12, 0x34, 0x56);
    test::MemoryStore store;
    MainWindow window;
    window.Load(store, [] {});
    window.show();
    State().preferences.background = Page;
    ColorPicker *picker = PickerWindow();
    QString title;
    test::WhenShown(picker, [&, picker] {
        title = test::Control<QLabel>(picker, ColorPickerNames::Title)->text();
        test::Click(picker, ColorPickerNames::OkButton);
    });
    QMenu *menu =
        OpenMenu(test::Control<ColorBox>(&window, MainWindowNames::Slot(1)), MainWindowNames::SlotMenu);
    test::MenuItem(menu, u"背景颜色")->trigger();
    test::CloseMenu(menu);
    QTRY_VERIFY(!title.isEmpty());
    QCOMPARE(title, u"背景颜色"_s);
    QTRY_VERIFY(!picker->isVisible());
    QCOMPARE(State().preferences.background, Page);
    QCOMPARE(store.values.value(Settings::BackgroundKey.toString()), u"#123456"_s);
    QCOMPARE(window.paneHost()->background(), ToQColor(Page));
}

void MenusTest::accessibleHtml_copiedAndRemembered()
{
    test::MemoryStore store;
    MainWindow window;
    window.Load(store, [] {});
    for (const auto &[n, color] : {std::pair{1, Red}, std::pair{2, Blue}}) {
        auto *box = test::Control<ColorBox>(&window, MainWindowNames::Slot(n));
        box->setColor(color);
        box->setTag(u"t"_s);
    }
    test::Control<QLineEdit>(&window, MainWindowNames::InputLine)->setText(u"Hi you"_s);
    window.BuildFadeMarkup();
    FadeInputs shown{{Red, Blue}, u"Hi you"_s, {}, StartupOptions(), Mixing::Srgb};
    auto *box = test::Control<QPlainTextEdit>(&window, MainWindowNames::MarkupBox);

    QMenu *menu = OpenMenu(box, MainWindowNames::MarkupMenu);
    QMenu *copyAs = menu->findChild<QMenu *>(MainWindowNames::CopyAsMenu.toString());
    QAction *accessible = copyAs->findChild<QAction *>(MainWindowNames::AccessibleHtmlItem.toString());
    QVERIFY(accessible && accessible->isCheckable() && !accessible->isChecked());
    accessible->trigger();
    test::CloseMenu(menu);
    QCOMPARE(store.values.value(Settings::AccessibleHtmlKey.toString()), u"on"_s);

    menu = OpenMenu(box, MainWindowNames::MarkupMenu);
    copyAs = menu->findChild<QMenu *>(MainWindowNames::CopyAsMenu.toString());
    QVERIFY(copyAs->findChild<QAction *>(MainWindowNames::AccessibleHtmlItem.toString())->isChecked());
    FadeInputs readable = shown;
    readable.layout.accessible = true;
    test::MenuItem(copyAs, DialectTitle(Dialect::Html))->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), FadeText(readable, Dialect::Html));
    QVERIFY(QGuiApplication::clipboard()->text().contains(u"aria-hidden=\"true\""_s));
    test::MenuItem(copyAs, DialectTitle(Dialect::BbCode))->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), FadeText(shown, Dialect::BbCode));
    test::CloseMenu(menu);
    // The window's own markup never changes with it.
    QCOMPARE(box->toPlainText(), FadeText(shown, Dialect::Font));
}

// "渐变方案": a built-in gradient fills the slots at once; the chosen colours saved under a name
// come back after a restart, renamed and deleted from the same menu.
void MenusTest::gradients_applySaveRestartRenameDelete()
{
    test::MemoryStore store;
    const auto gradientMenu = [](MainWindow &window) {
        QMenu *menu =
            OpenMenu(test::Control<ColorBox>(&window, MainWindowNames::Slot(4)), MainWindowNames::SlotMenu);
        return menu->findChild<QMenu *>(MainWindowNames::GradientMenu.toString());
    };
    const auto slotsOf = [](MainWindow &window) {
        QList<Color> chosen;
        for (int n = 1; n <= SlotCount; ++n) {
            auto *slot = test::Control<ColorBox>(&window, MainWindowNames::Slot(n));
            if (SlotChosen(slot))
                chosen << slot->color();
        }
        return chosen;
    };
    {
        MainWindow window;
        window.Load(store, [] {});
        QMenu *gradients = gradientMenu(window);
        QVERIFY(gradients);
        const BuiltInGradient &sunset = BuiltInGradients().first();
        test::MenuItem(gradients, sunset.chineseName)->trigger();
        QCOMPARE(slotsOf(window), sunset.colors);
        QVERIFY(!store.values.contains(SavedGradientsKey.toString()));

        // Red, green and blue in slots 1, 3 and 5, smooth mixing, saved as "三原色".
        for (const auto &[n, color] : {std::pair{1, Red}, std::pair{3, Green}, std::pair{5, Blue}}) {
            auto *box = test::Control<ColorBox>(&window, MainWindowNames::Slot(n));
            box->setColor(color);
            box->setTag(u"t"_s);
        }
        MarkSlotChosen(test::Control<ColorBox>(&window, MainWindowNames::Slot(2)), false);
        State().preferences.mixing = Mixing::Oklab;
        gradients = gradientMenu(window);
        gradients->findChild<QAction *>(MainWindowNames::SaveGradientItem.toString())->trigger();
        QVERIFY(NameWindow()->isVisible());
        // The suggested name is selected: typing replaces it.
        test::TypeText(test::Control<QLineEdit>(NameWindow(), NameDialogNames::NameBox), u"三原色"_s);
        NameWindow()->Ok();
        QVERIFY(!NameWindow()->isVisible());
        const NamedGradient primaries{u"三原色"_s, {Red, Green, Blue}, Mixing::Oklab};
        QCOMPARE(Settings(store).savedGradients(), QList<NamedGradient>{primaries});
    }

    // After a restart the saved gradient is in the menu and fills the slots as saved.
    ResetProgramState();
    State().hooks.beepHandler = [] {
    };
    MainWindow again;
    again.Load(store, [] {});
    QCOMPARE(State().preferences.mixing, Mixing::Srgb); // the store's mixing, never written by the save
    test::MenuItem(gradientMenu(again), u"三原色")->trigger();
    QCOMPARE(slotsOf(again), (QList<Color>{Red, Green, Blue}));
    QCOMPARE(State().preferences.mixing, Mixing::Oklab);
    QCOMPARE(store.values.value(MixKey), u"oklab"_s);

    // Renamed, then deleted.
    QMenu *gradients = gradientMenu(again);
    test::MenuItem(test::Submenu(gradients, u"重命名"), u"三原色")->trigger();
    test::TypeInto(NameWindow(), NameDialogNames::NameBox, u"RGB"_s);
    NameWindow()->Ok();
    QCOMPARE(Settings(store).savedGradients().first().name, u"RGB"_s);
    gradients = gradientMenu(again);
    test::MenuItem(test::Submenu(gradients, u"删除"), u"RGB")->trigger();
    QVERIFY(Settings(store).savedGradients().isEmpty());
}

// A gradient saved from the window keeps the mixing, its hue path and the chosen colours' positions;
// applying it brings all of them back, the built-in rainbow wheel among them.
void MenusTest::gradients_keepHuePathAndPositions()
{
    test::MemoryStore store;
    MainWindow window;
    window.Load(store, [] {});
    const auto gradientMenu = [&window] {
        QMenu *menu =
            OpenMenu(test::Control<ColorBox>(&window, MainWindowNames::Slot(4)), MainWindowNames::SlotMenu);
        return menu->findChild<QMenu *>(MainWindowNames::GradientMenu.toString());
    };
    for (const auto &[n, color] : {std::pair{2, Red}, std::pair{4, Green}, std::pair{6, Blue}}) {
        auto *box = test::Control<ColorBox>(&window, MainWindowNames::Slot(n));
        box->setColor(color);
        box->setTag(u"t"_s);
    }
    window.setStopPositions({std::nullopt, 20.0, 100.0});
    SetMixing(Mixing::Hsl, nullptr);
    SetHuePath(HuePath::Decreasing, nullptr);
    gradientMenu()->findChild<QAction *>(MainWindowNames::SaveGradientItem.toString())->trigger();
    test::TypeText(test::Control<QLineEdit>(NameWindow(), NameDialogNames::NameBox), u"Placed"_s);
    NameWindow()->Ok();
    const NamedGradient placed{
        u"Placed"_s, {Red, Green, Blue}, Mixing::Hsl, HuePath::Decreasing, {std::nullopt, 20.0, 100.0}};
    QCOMPARE(Settings(store).savedGradients(), QList<NamedGradient>{placed});

    // The rainbow wheel: one colour, OKLCH, the longer path, no positions.
    test::MenuItem(gradientMenu(), u"彩虹环")->trigger();
    QCOMPARE(State().preferences.mixing, Mixing::Oklch);
    QCOMPARE(State().preferences.hue, HuePath::Longer);
    QCOMPARE(window.stopPositions(), (StopPositions{std::nullopt, std::nullopt}));
    QCOMPARE(store.values.value(Settings::HuePathKey.toString()), u"longer"_s);

    test::MenuItem(gradientMenu(), u"Placed")->trigger();
    QCOMPARE(State().preferences.mixing, Mixing::Hsl);
    QCOMPARE(State().preferences.hue, HuePath::Decreasing);
    QCOMPARE(window.stopPositions(), placed.positions);
    test::Control<QLineEdit>(&window, MainWindowNames::InputLine)->setText(u"Hello there"_s);
    window.BuildFadeMarkup();
    FadeInputs run{placed.colors, u"Hello there"_s, {}, StartupOptions(), placed.mixing};
    run.hue = placed.hue;
    run.positions = placed.positions;
    QCOMPARE(test::Control<QPlainTextEdit>(&window, MainWindowNames::MarkupBox)->toPlainText(),
             FadeText(run, Dialect::Font));
}

// A gradient file shared by another user: a good one adds and replaces by name; a damaged or
// hostile one changes nothing; the export reads back as the saved gradients.
void MenusTest::gradients_importAndExport()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    test::MemoryStore store;
    Settings settings(store);
    const NamedGradient kept{u"Kept"_s, {Red, Blue}, Mixing::Srgb};
    settings.writeSavedGradients({kept, {u"Dusk"_s, {Red, Green}, Mixing::Srgb}});
    const auto file = [&](const QString &name, const QByteArray &bytes) {
        const QString path = folder.filePath(name);
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(bytes);
        return path;
    };

    const QString before = store.values.value(SavedGradientsKey.toString());
    for (const QByteArray &bad :
         {QByteArray("not json"), QByteArray(R"([{"name": "Dusk", "colors": ["#000000"]}])"),
          QByteArray(R"({"name": "x", "colors": ["#000000", "#FFFFFF"], "exec": "rm -rf"})"),
          QByteArray(GradientFileLimit + 10, '['),
          QByteArray(R"({"name": "x", "colors": ["#000000", "#FFFFFF"]})")
              .prepend("[")
              .append(QByteArray(R"(,{"name": "x", "colors": ["#000000", "#FFFFFF"]}])"))}) {
        const GradientImport outcome = ImportGradientFile(file(u"bad.json"_s, bad), settings);
        QVERIFY(!outcome.failure.isEmpty());
        QCOMPARE(store.values.value(SavedGradientsKey.toString()), before);
    }
    QVERIFY(!ImportGradientFile(folder.filePath(u"missing.json"_s), settings).failure.isEmpty());

    const GradientImport outcome = ImportGradientFile(
        file(u"good.json"_s, R"([{"name": "Dusk", "colors": ["#102030", "#405060"], "mix": "oklab"},
                                 {"name": "New", "colors": ["#000000", "#FFFFFF"]}])"),
        settings);
    QVERIFY2(outcome.failure.isEmpty(), qPrintable(outcome.failure));
    QCOMPARE(outcome.added, 1);
    QCOMPARE(outcome.replaced, 1);
    const QList<NamedGradient> saved = settings.savedGradients();
    QCOMPARE(saved.size(), 3);
    QCOMPARE(saved[0], kept);
    QCOMPARE(saved[1].mixing, Mixing::Oklab);

    const QString exported = folder.filePath(u"out.json"_s);
    QVERIFY(!ExportGradientFile(exported, settings));
    QFile in(exported);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const auto read = ReadGradients(in.readAll());
    QVERIFY(std::holds_alternative<QList<NamedGradient>>(read));
    QCOMPARE(std::get<QList<NamedGradient>>(read), saved);
    QVERIFY(ExportGradientFile(folder.filePath(u"no/such/folder/out.json"_s), settings).has_value());
}

// A run copied as BBCode, everything cleared, then read back from the clipboard: the text, the
// slots, the switches, the options and the mixing are as they were, and the markup too. One undo,
// from the menu or by Ctrl+Z, brings back exactly what was there before the read.
void MenusTest::readClipboard_bringsTheRunBackAndUndoes()
{
    m_fixture.choose(1, Red);
    m_fixture.choose(2, Green);
    m_fixture.choose(3, Blue);
    m_fixture.child<QCheckBox>(MainWindowNames::WaveSwitch)->setChecked(true);
    m_fixture.child<QCheckBox>(MainWindowNames::BoldSwitch)->setChecked(true);
    State().session.options = LinkAndSize{u"4"_s, true, u"https://example.org/a?b=1&c=2"_s};
    State().preferences.mixing = Mixing::Linear;
    generate(u"读回 <Hello> & \"you\""_s);
    const QString shown = m_fixture.markup();
    const FadeInputs run{{Red, Green, Blue},
                         u"读回 <Hello> & \"you\""_s,
                         {true, true, false, false},
                         State().session.options,
                         Mixing::Linear};
    QCOMPARE(shown, FadeText(run, Dialect::Font));
    QGuiApplication::clipboard()->setText(FadeText(run, Dialect::BbCode));

    // Everything cleared, and some text typed: that is what the undo must bring back.
    m_fixture.reset();
    m_fixture.input()->setText(u"before"_s);
    m_fixture.child<QCheckBox>(MainWindowNames::ItalicSwitch)->setChecked(true);
    test::Control<QLineEdit>(OptionsWindow(), OptionsDialogNames::SizeBox)->setText(u"big"_s);
    const QString cleared = m_fixture.markup();

    auto *box = m_fixture.child<QPlainTextEdit>(MainWindowNames::MarkupBox);
    QMenu *menu = OpenMenu(box, MainWindowNames::MarkupMenu);
    QVERIFY(!menu->findChild<QAction *>(MainWindowNames::UndoReadItem.toString())->isEnabled());
    menu->findChild<QAction *>(MainWindowNames::ReadClipboardItem.toString())->trigger();
    test::CloseMenu(menu);
    QVERIFY(!MessageBoxWindow()->isVisible()); // exact: nothing to say
    QCOMPARE(m_fixture.input()->text(), run.text);
    for (int n = 1; n <= SlotCount; ++n) {
        auto *slot = m_fixture.child<ColorBox>(MainWindowNames::Slot(n));
        QCOMPARE(SlotChosen(slot), n <= 3);
        if (n <= 3)
            QCOMPARE(slot->color(), run.stops[n - 1]);
    }
    QVERIFY(m_fixture.child<QCheckBox>(MainWindowNames::WaveSwitch)->isChecked());
    QVERIFY(m_fixture.child<QCheckBox>(MainWindowNames::BoldSwitch)->isChecked());
    QVERIFY(!m_fixture.child<QCheckBox>(MainWindowNames::ItalicSwitch)->isChecked());
    QVERIFY(State().session.options.link);
    QCOMPARE(State().session.options.target, run.options.target);
    QCOMPARE(test::Control<QLineEdit>(OptionsWindow(), OptionsDialogNames::TargetBox)->text(),
             run.options.target);
    QCOMPARE(
        FadeText({run.stops, run.text, run.switches, State().session.options, State().preferences.mixing},
                 Dialect::BbCode),
        FadeText(run, Dialect::BbCode));
    QCOMPARE(m_fixture.markup(), FadeText({run.stops, run.text, run.switches, State().session.options,
                                           State().preferences.mixing},
                                          Dialect::Font));

    // Ctrl+Z in the input line, which has no edit of its own to undo: the read is undone.
    m_fixture.input()->setFocus();
    QTest::keyClick(m_fixture.input(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_fixture.input()->text(), u"before"_s);
    QVERIFY(m_fixture.child<QCheckBox>(MainWindowNames::ItalicSwitch)->isChecked());
    QVERIFY(!m_fixture.child<QCheckBox>(MainWindowNames::WaveSwitch)->isChecked());
    QCOMPARE(test::Control<QLineEdit>(OptionsWindow(), OptionsDialogNames::SizeBox)->text(), u"big"_s);
    QVERIFY(!SlotChosen(m_fixture.child<ColorBox>(MainWindowNames::Slot(1))));
    QCOMPARE(m_fixture.markup(), cleared);
    QCOMPARE(State().preferences.mixing, Mixing::Srgb);
    QVERIFY(!m_fixture.window()->canUndoRead());

    // Read again; the window's own Ctrl+Z (for a slot or a switch in focus) undoes it too.
    m_fixture.window()->ReadClipboard();
    QCOMPARE(m_fixture.input()->text(), run.text);
    const QList<QAction *> actions = m_fixture.window()->actions();
    const auto undo = std::find_if(actions.begin(), actions.end(), [](const QAction *action) {
        return action->shortcut() == QKeySequence(QKeySequence::Undo);
    });
    QVERIFY(undo != actions.end());
    (*undo)->trigger();
    QCOMPARE(m_fixture.input()->text(), u"before"_s);
    QVERIFY(!m_fixture.window()->canUndoRead());
}

void MenusTest::readClipboard_nothingColoredChangesNothing()
{
    m_fixture.chooseRedAndBlue();
    generate(u"keep me"_s);
    const QString shown = m_fixture.markup();
    QGuiApplication::clipboard()->setText(u"just words, <b>no colour</b>"_s);
    m_fixture.window()->ReadClipboard();
    QVERIFY(MessageBoxWindow()->isVisible());
    QCOMPARE(m_fixture.input()->text(), u"keep me"_s);
    QCOMPARE(m_fixture.markup(), shown);
    QVERIFY(!m_fixture.window()->canUndoRead());
}

// The box's own items come from the toolkit, in the interface's language.
void MenusTest::textBoxMenu_speaksChinese()
{
    if (!UseChineseToolkitWords())
        QSKIP("the toolkit's translations are not installed (qt6-translations-l10n)");
    QMenu *menu =
        OpenMenu(m_fixture.child<QPlainTextEdit>(MainWindowNames::MarkupBox), MainWindowNames::MarkupMenu);
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << action->text();
    QVERIFY2(texts.filter(u"Select All"_s).isEmpty(), qPrintable(texts.join(u" | ")));
    QVERIFY2(!texts.filter(u"全选"_s).isEmpty(), qPrintable(texts.join(u" | ")));
    test::CloseMenu(menu);
}

// What a stored fitting choice reads as: anything unreadable as its default, and nothing written.
void MenusTest::storedFitChoice_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<qsizetype>("maxLength");
    QTest::addColumn<int>("lengthCount");
    QTest::newRow("nothing stored") << QString() << QString() << QString() << int(Dialect::Font)
                                    << qsizetype(0) << int(LengthCount::Chars);
    QTest::newRow("as written") << u"section"_s << u"256"_s << u"bytes"_s << int(Dialect::Section)
                                << qsizetype(256) << int(LengthCount::Bytes);
    QTest::newRow("names in any case") << u"Template"_s << u"512"_s << u"UTF16"_s << int(Dialect::Template)
                                       << qsizetype(512) << int(LengthCount::Utf16);
    QTest::newRow("unknown names, a negative limit")
        << u"rtf"_s << u"-5"_s << u"words"_s << int(Dialect::Font) << qsizetype(0) << int(LengthCount::Chars);
    QTest::newRow("a limit that is no number") << u"json"_s << u"12x"_s << QString() << int(Dialect::Json)
                                               << qsizetype(0) << int(LengthCount::Chars);
    QTest::newRow("a limit past any int") << u"json"_s << u"99999999999"_s << QString() << int(Dialect::Json)
                                          << qsizetype(2147483647) << int(LengthCount::Chars);
}

void MenusTest::storedFitChoice()
{
    QFETCH(QString, format);
    QFETCH(QString, limit);
    QFETCH(QString, count);
    QFETCH(int, dialect);
    QFETCH(qsizetype, maxLength);
    QFETCH(int, lengthCount);
    test::MemoryStore store;
    for (auto [key, value] :
         {std::pair{Settings::FitFormatKey, format}, std::pair{Settings::FitLimitKey, limit},
          std::pair{Settings::FitCountKey, count}})
        if (!value.isNull())
            store.values.insert(key.toString(), value);
    store.values.insert(Settings::FitTemplateKey.toString(), u"[{hex}]{char}"_s);
    const FitChoice choice = Settings(store).fitChoice();
    QCOMPARE(choice.dialect, Dialect(dialect));
    QCOMPARE(choice.maxLength, maxLength);
    QCOMPARE(choice.count, LengthCount(lengthCount));
    QCOMPARE(choice.piece, u"[{hex}]{char}"_s);
    QVERIFY(store.writes.isEmpty());
}

// Sets the fitting window's controls as a user would leave them.
void SetFit(FitDialog *fit, Dialect dialect, const QString &limit, int count = 0, const QString &piece = {})
{
    auto *format = test::Control<QComboBox>(fit, FitDialogNames::FormatChoice);
    format->setCurrentIndex(int(std::find(OfferedDialects().begin(), OfferedDialects().end(), dialect) -
                                OfferedDialects().begin()));
    test::Control<QLineEdit>(fit, FitDialogNames::LimitBox)->setText(limit);
    test::Control<QComboBox>(fit, FitDialogNames::CountChoice)->setCurrentIndex(count);
    test::Control<QLineEdit>(fit, FitDialogNames::TemplateBox)->setText(piece);
}

QString ResultText(FitDialog *fit)
{
    return test::Control<QLabel>(fit, FitDialogNames::Result)->text();
}

// Each way of counting, chosen by its caption: the text's three counts differ, so a caption that
// measured by another count shows and keeps the wrong length.
void MenusTest::fitWindow_copiesTheFittedRunAndKeepsTheChoice_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("stored"); // null: the default, not written
    QTest::newRow("characters") << u"字符（码位）"_s << int(LengthCount::Chars) << u"个字符"_s << QString();
    QTest::newRow("UTF-16 units") << u"UTF-16 单元"_s << int(LengthCount::Utf16) << u"个 UTF-16 单元"_s
                                  << u"utf16"_s;
    QTest::newRow("bytes") << u"UTF-8 字节"_s << int(LengthCount::Bytes) << u"个字节"_s << u"bytes"_s;
}

// From the markup box's menu: the shown run fitted to a limit in a chosen format, its length and
// how many characters share a colour shown before copying, the choice kept in the settings (only
// what changed), and "复制为" marking the formats the limit does not hold.
void MenusTest::fitWindow_copiesTheFittedRunAndKeepsTheChoice()
{
    QFETCH(QString, caption);
    QFETCH(int, count);
    QFETCH(QString, unit);
    QFETCH(QString, stored);
    test::MemoryStore store;
    MainWindow window;
    window.Load(store, [] {});
    for (auto [n, color] : {std::pair{1, Red}, std::pair{2, Blue}}) {
        auto *box = test::Control<ColorBox>(&window, MainWindowNames::Slot(n));
        box->setColor(color);
        box->setTag(u"t"_s);
    }
    const QString text = u"Tintwell 渐变文字 for everyone 🎨"_s;
    test::Control<QLineEdit>(&window, MainWindowNames::InputLine)->setText(text);
    test::Click(&window, MainWindowNames::GenerateButton);
    auto *box = test::Control<QPlainTextEdit>(&window, MainWindowNames::MarkupBox);
    const QString shown = box->toPlainText();

    QMenu *menu = OpenMenu(box, MainWindowNames::MarkupMenu);
    QAction *item = menu->findChild<QAction *>(MainWindowNames::FitItem.toString());
    QVERIFY(item && item->isEnabled());
    item->trigger();
    test::CloseMenu(menu);
    FitDialog *fit = FitWindow();
    QVERIFY(fit->isVisible());
    QVERIFY(store.writes.filter(u"fit"_s).isEmpty()); // opening writes nothing

    const int captionAt = test::Control<QComboBox>(fit, FitDialogNames::CountChoice)->findText(caption);
    QVERIFY(captionAt >= 0);
    SetFit(fit, Dialect::Ampersand, u"256"_s, captionAt);
    const FadeInputs run{{Red, Blue}, text, {}, StartupOptions(), Mixing::Srgb};
    RunLayout layout;
    layout.maxLength = 256;
    layout.count = LengthCount(count);
    FadeEngine engine;
    QString expected;
    engine.Build(run.stops, run.text, run.switches, run.options, expected, run.mixing, Dialect::Ampersand,
                 layout);
    QVERIFY(engine.PerColor() > 1);
    const qsizetype length = CountLength(expected, LengthCount(count));
    QVERIFY(CountLength(expected, LengthCount::Chars) < CountLength(expected, LengthCount::Utf16) &&
            CountLength(expected, LengthCount::Utf16) < CountLength(expected, LengthCount::Bytes));
    QVERIFY2(ResultText(fit).contains(u"长度：%1 / 256 %2"_s.arg(length).arg(unit)),
             qPrintable(ResultText(fit)));
    QVERIFY2(ResultText(fit).contains(u"每 %1 个字共用一种颜色"_s.arg(engine.PerColor())),
             qPrintable(ResultText(fit)));

    QTest::keyClick(fit, Qt::Key_Return);
    QVERIFY(!fit->isVisible());
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    QCOMPARE(box->toPlainText(), shown); // the box still shows the window's own markup
    QCOMPARE(store.values.value(u"fitFormat"_s), u"ampersand"_s);
    QCOMPARE(store.values.value(u"fitLimit"_s), u"256"_s);
    // Values left at their defaults are not written.
    QCOMPARE(store.values.value(u"fitCount"_s), stored);
    QVERIFY(!store.values.contains(u"fitTemplate"_s));
    const qsizetype writes = store.writes.size();
    item = nullptr;

    // "复制为" now copies the fitted run too: the ampersand item gives what the window copied.
    menu = OpenMenu(box, MainWindowNames::MarkupMenu);
    QMenu *copyAs = menu->findChild<QMenu *>(MainWindowNames::CopyAsMenu.toString());
    QAction *ampersand = test::MenuItem(copyAs, DialectTitle(Dialect::Ampersand));
    QCOMPARE(ampersand->text(), u"&&x&&R&&R&&G&&G&&B&&B 颜色代码（%1 / 256 %2）"_s.arg(length).arg(unit));
    QGuiApplication::clipboard()->clear();
    ampersand->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    menu->findChild<QAction *>(MainWindowNames::FitItem.toString())->trigger();
    test::CloseMenu(menu);

    // Opened again it shows what was kept; copying the same choice writes nothing new.
    QCOMPARE(test::Control<QComboBox>(fit, FitDialogNames::FormatChoice)->currentText(),
             u"&x&R&R&G&G&B&B 颜色代码"_s);
    QCOMPARE(test::Control<QLineEdit>(fit, FitDialogNames::LimitBox)->text(), u"256"_s);
    QCOMPARE(test::Control<QComboBox>(fit, FitDialogNames::CountChoice)->currentText(), caption);
    test::Click(fit, FitDialogNames::CopyButton);
    QCOMPARE(store.writes.size(), writes);

    // A fresh start reads the choice back.
    MainWindow again;
    ResetProgramState();
    again.Load(store, [] {});
    QCOMPARE(State().preferences.fit.dialect, Dialect::Ampersand);
    QCOMPARE(State().preferences.fit.maxLength, qsizetype(256));
    QCOMPARE(State().preferences.fit.count, LengthCount(count));
}

void MenusTest::fitWindow_saysWhyNothingFits_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("piece");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a limit under one colour for all")
        << int(Dialect::Html) << u"20"_s << QString() << u"太小"_s;
    QTest::newRow("a template without {char}")
        << int(Dialect::Template) << QString() << u"[{hex}]"_s << u"模板有误"_s;
    QTest::newRow("an unknown placeholder")
        << int(Dialect::Template) << u"500"_s << u"{char}{colour}"_s << u"{colour}"_s;
}

// Nothing that does not fit can be copied: the window says why, the copy button is off and Enter
// leaves the clipboard and the window as they are.
void MenusTest::fitWindow_saysWhyNothingFits()
{
    QFETCH(int, format);
    QFETCH(QString, limit);
    QFETCH(QString, piece);
    QFETCH(QString, reason);
    m_fixture.chooseRedAndBlue();
    generate(u"ABCDEFGH"_s);
    FitDialog *fit = FitWindow();
    fit->open(FadeInputs{{Red, Blue}, u"ABCDEFGH"_s, {}, StartupOptions(), Mixing::Srgb}, nullptr);
    SetFit(fit, Dialect(format), limit, 0, piece);
    QVERIFY2(ResultText(fit).contains(reason), qPrintable(ResultText(fit)));
    QVERIFY(!test::Control<QWidget>(fit, FitDialogNames::CopyButton)->isEnabled());
    QGuiApplication::clipboard()->setText(u"before"_s);
    QTest::keyClick(fit, Qt::Key_Return);
    QVERIFY(fit->isVisible());
    QCOMPARE(QGuiApplication::clipboard()->text(), u"before"_s);
    // The template's boxes are for the template format only.
    QCOMPARE(test::Control<QWidget>(fit, FitDialogNames::TemplateBox)->isEnabled(),
             Dialect(format) == Dialect::Template);
    fit->hide();
}

void MenusTest::fitWindow_escapeKeepsNothing()
{
    FitDialog *fit = FitWindow();
    fit->open(FadeInputs{{Red, Blue}, u"ABCDEFGH"_s, {}, StartupOptions(), Mixing::Srgb}, nullptr);
    SetFit(fit, Dialect::BbCode, u"100"_s);
    QTest::keyClick(fit, Qt::Key_Escape);
    QVERIFY(!fit->isVisible());
    QCOMPARE(State().preferences.fit, FitChoice());
    fit->open(FadeInputs{{Red, Blue}, u"AB"_s, {}, StartupOptions(), Mixing::Srgb}, nullptr);
    QCOMPARE(test::Control<QLineEdit>(fit, FitDialogNames::LimitBox)->text(), QString());
    fit->hide();
}

void MenusTest::copyAs_keptLimitFitsEachFormat_data()
{
    QTest::addColumn<qsizetype>("limit");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("piece");
    QTest::addColumn<int>("refused");
    // A chat line's box: every format fits, most with several characters to a colour.
    QTest::newRow("256 characters") << qsizetype(256) << int(LengthCount::Chars) << QString() << 0;
    // Bytes, and the kept template offered with the others.
    QTest::newRow("300 bytes, a template kept")
        << qsizetype(300) << int(LengthCount::Bytes) << u"[c={hex}]{char}[/c]"_s << 0;
    // Room for the text and few tags: the formats with the longest tags (font, html, bbcode, json,
    // the compact tag) say why they cannot fit; the colour codes still fit.
    QTest::newRow("70 characters") << qsizetype(70) << int(LengthCount::Chars) << QString() << 5;
}

// While the fitting window keeps a limit, each "复制为" item copies its format as the window would
// fit it, and shows that length against the limit; a format that cannot fit says why and cannot be
// chosen. The run is the one the window shows, accessible html switch and all.
void MenusTest::copyAs_keptLimitFitsEachFormat()
{
    QFETCH(qsizetype, limit);
    QFETCH(int, count);
    QFETCH(QString, piece);
    QFETCH(int, refused);
    const QString text = u"Tintwell fits 渐变 lines into the box they go to"_s;
    m_fixture.chooseRedAndBlue();
    generate(text);
    const FadeInputs shown{{Red, Blue}, text, {}, StartupOptions(), Mixing::Srgb};
    FitChoice kept;
    kept.dialect = piece.isEmpty() ? Dialect::BbCode : Dialect::Template;
    kept.maxLength = limit;
    kept.count = LengthCount(count);
    kept.piece = piece;
    State().preferences.fit = kept;

    QMenu *menu =
        OpenMenu(m_fixture.child<QPlainTextEdit>(MainWindowNames::MarkupBox), MainWindowNames::MarkupMenu);
    QMenu *copyAs = menu->findChild<QMenu *>(MainWindowNames::CopyAsMenu.toString());
    QVERIFY(copyAs->isEnabled());
    int refusals = 0;
    int offered = 0;
    for (const Dialect dialect : OfferedDialects()) {
        if (dialect == Dialect::Template && piece.isEmpty())
            continue;
        ++offered;
        FitChoice choice = kept;
        choice.dialect = dialect;
        const FitDialog::Outcome fitted = FitRun(shown, choice);
        QAction *item = test::MenuItem(copyAs, DialectTitle(dialect));
        if (!fitted.reason.isEmpty()) {
            ++refusals;
            // The reason, whole in the tool tip, as much as fits in the item.
            const QString whole = CopyAsRefusedItemText(dialect, fitted.reason);
            QVERIFY2(whole.startsWith(QString(item->text()).remove(QChar(0x2026))), qPrintable(item->text()));
            QCOMPARE(item->toolTip(), fitted.reason);
            QVERIFY(copyAs->toolTipsVisible());
            QVERIFY(!item->isEnabled());
            continue;
        }
        QVERIFY2(item->isEnabled(), qPrintable(item->text()));
        const qsizetype length = CountLength(fitted.text, kept.count);
        QVERIFY(length <= limit);
        QCOMPARE(item->text(), CopyAsFittedItemText(dialect, length, kept));
        QGuiApplication::clipboard()->clear();
        item->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), fitted.text);
    }
    QCOMPARE(refusals, refused);
    // The formats, then the switch for html that screen readers read as words.
    QCOMPARE(copyAs->actions().size(), qsizetype(offered) + 2);
    if (refused > 0) {
        QVERIFY2(test::MenuItem(copyAs, DialectTitle(Dialect::Html))->text().contains(u"太小"_s),
                 qPrintable(test::MenuItem(copyAs, DialectTitle(Dialect::Html))->text()));
    }
    if (!piece.isEmpty())
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(u"[c="_s)); // the template came last
    test::CloseMenu(menu);
}

QTEST_MAIN(MenusTest)
#include "tst_menus.moc"
