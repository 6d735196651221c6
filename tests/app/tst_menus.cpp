// The main window's menus as a user opens them: the colour slots' (clear, reverse, smooth mixing,
// remembered between starts) and the markup box's "复制为", which copies the last run in any format.

#include "colorbox.h"
#include "colorpickernames.h"
#include "errordialog.h"
#include "fademenus.h"
#include "language.h"
#include "mainwindowfixture.h"
#include "mainwindownames.h"
#include "state.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tintwell;

namespace {

constexpr Color Red = MakeColor(255, 0, 0);
constexpr Color Green = MakeColor(0, 255, 0);
constexpr Color Blue = MakeColor(0, 0, 255);

// Right-clicks `widget` (for a text box, its viewport) and returns the menu that opened.
QMenu *OpenMenu(QWidget *widget, QStringView menuName)
{
    QWidget *target = widget;
    if (auto *box = qobject_cast<QPlainTextEdit *>(widget))
        target = box->viewport();
    const QPoint at = target->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    auto *menu = widget->findChild<QMenu *>(menuName.toString());
    if (!menu)
        qFatal("no menu %s", qPrintable(menuName.toString()));
    return menu;
}

QAction *Item(QMenu *menu, QStringView startingWith)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->text().startsWith(startingWith))
            return action;
    }
    qFatal("no item %s", qPrintable(startingWith.toString()));
}

void Close(QMenu *menu)
{
    menu->close(); // deletes itself
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
    void smoothMixing_usedAndRememberedAfterARestart();
    void storedMixing_data();
    void storedMixing();
    void copyAs_eachFormatOfTheShownRun();
    void textBoxMenu_speaksChinese();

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

    Item(OpenMenu(slot(3), MainWindowNames::SlotMenu), u"反转颜色顺序")->trigger();
    QCOMPARE(slot(1)->color(), Blue);
    QCOMPARE(slot(3)->color(), Green);
    QCOMPARE(slot(5)->color(), Red);
    for (int n : {1, 3, 5})
        QCOMPARE(slot(n)->tag(), u"t"_s);
    QCOMPARE(slot(2)->tag(), u"a"_s);

    Item(OpenMenu(slot(3), MainWindowNames::SlotMenu), u"清除此颜色")->trigger();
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
        QAction *smooth = Item(menu, u"平滑混色");
        QVERIFY(smooth->isCheckable() && !smooth->isChecked());
        smooth->trigger();
        QCOMPARE(State().preferences.mixing, Mixing::Oklab);
        QCOMPARE(store.values.value(MixKey), u"oklab"_s);

        for (const auto &[n, colour] : {std::pair{1, Red}, std::pair{2, Blue}}) {
            auto *box = test::Control<ColorBox>(&window, MainWindowNames::Slot(n));
            box->setColor(colour);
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
    QVERIFY(Item(menu, u"平滑混色")->isChecked());
    QVERIFY2(store.writes.isEmpty(), "opening the menu on the current choice wrote it again");
    Item(menu, u"平滑混色")->trigger();
    QCOMPARE(State().preferences.mixing, Mixing::Srgb);
    QCOMPARE(store.values.value(MixKey), u"srgb"_s);
}

void MenusTest::storedMixing_data()
{
    QTest::addColumn<QString>("stored"); // null: nothing stored
    QTest::addColumn<bool>("oklab");
    QTest::newRow("nothing stored") << QString() << false;
    QTest::newRow("srgb") << u"srgb"_s << false;
    QTest::newRow("oklab") << u"oklab"_s << true;
    QTest::newRow("unknown") << u"lab"_s << false;
    QTest::newRow("other case") << u"OKLab"_s << false;
    QTest::newRow("empty") << u""_s << false;
}

void MenusTest::storedMixing()
{
    QFETCH(QString, stored);
    QFETCH(bool, oklab);
    test::MemoryStore store;
    if (!stored.isNull())
        store.values.insert(MixKey, stored);
    QCOMPARE(Settings(store).mixing(), oklab ? Mixing::Oklab : Mixing::Srgb);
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
        Close(menu);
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
    QCOMPARE(copyAs->actions().size(), qsizetype(AllDialects.size()));
    for (const Dialect dialect : AllDialects) {
        const QString text = FadeText(shown, dialect);
        QAction *item = Item(copyAs, DialectTitle(dialect));
        QCOMPARE(item->text(), CopyAsItemText(dialect, text.size()));
        item->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
    }
    // The last format offered is the compact tag, with the stops as chosen and the text escaped.
    QCOMPARE(QGuiApplication::clipboard()->text(), u"<b><gradient:#FF0000:#0000FF>\\<渐变></gradient></b>"_s);
    Close(menu);

    // The box keeps showing that run while a run that cannot start leaves it alone ...
    m_fixture.reset();
    generate(u"AB"_s); // no colours: the message, the box untouched
    menu = OpenMenu(box, MainWindowNames::MarkupMenu);
    QVERIFY(menu->findChild<QMenu *>(MainWindowNames::CopyAsMenu.toString())->isEnabled());
    Close(menu);
    // ... and after a failed run the box shows only part of one: nothing to copy.
    m_fixture.chooseRedAndBlue();
    generate(QString());
    QVERIFY(ErrorBoxWindow()->isVisible());
    menu = OpenMenu(box, MainWindowNames::MarkupMenu);
    QVERIFY(!menu->findChild<QMenu *>(MainWindowNames::CopyAsMenu.toString())->isEnabled());
    Close(menu);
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
    Close(menu);
}

QTEST_MAIN(MenusTest)
#include "tst_menus.moc"
