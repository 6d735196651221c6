// Live preview as a user meets it: off, the window works as it always has; on, every change of the
// text, the colours, the switches, the options or the mixing shows at once in the markup box and the
// pane, a failing state says why without a box in the way, a pane slower than the typing never falls
// behind, and the preview file is written only by the button. The switch is remembered.

#include "colorbox.h"
#include "errordialog.h"
#include "fademenus.h"
#include "mainwindowfixture.h"
#include "mainwindownames.h"
#include "menus.h"
#include "messagedialog.h"
#include "optionsdialog.h"
#include "optionsdialognames.h"
#include "panehost.h"
#include "picker.h"
#include "previewfile.h"
#include "settings.h"
#include "state.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;
using namespace tintwell;

namespace {

// Runs the event loop until a zero timer started now has fired: whatever was queued for the loop
// before it (a live preview waits for the loop's next turn) has run by then.
bool QueuedWorkRan()
{
    const auto fired = std::make_shared<bool>(false);
    QTimer::singleShot(0, [fired] { *fired = true; });
    return QTest::qWaitFor([fired] { return *fired; }, 10000);
}

constexpr Color Red = MakeColor(255, 0, 0);
constexpr Color Green = MakeColor(0, 255, 0);
constexpr Color Blue = MakeColor(0, 0, 255);

// The "实时预览" item of the markup box's menu, as a right click opens it.
QAction *LiveItem(MainWindow *window)
{
    QMenu *menu = test::OpenContextMenu(test::Control<QPlainTextEdit>(window, MainWindowNames::MarkupBox),
                                        MainWindowNames::MarkupMenu);
    return menu ? menu->findChild<QAction *>(MainWindowNames::LivePreviewItem.toString()) : nullptr;
}

// Every menu open in `window` (submenus close with theirs), then their deletion.
void CloseMenus(MainWindow *window)
{
    for (QMenu *menu : window->findChildren<QMenu *>())
        menu->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class LivePreviewTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { test::BeforeTheApplication(); }

private slots:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void init()
    {
        m_fixture.reset();
        QFile::remove(PreviewFilePath());
    }
    void cleanupTestCase() { m_fixture.stop(); }

    void off_typingChangesNothing();
    void on_everyChangeShowsAtOnce_data();
    void on_everyChangeShowsAtOnce();
    void failingState_saysWhyQuietly();
    void fastTyping_latestStateWins();
    void switch_rememberedAndOffAgainIsTodaysBehaviour();

private:
    QString markup() const { return m_fixture.markup(); }
    PaneHost *host() const { return m_fixture.window()->paneHost(); }
    void liveOn()
    {
        QAction *item = LiveItem(m_fixture.window());
        QVERIFY(item && !item->isChecked());
        item->trigger();
        CloseMenus(m_fixture.window());
        QVERIFY(State().preferences.livePreview);
    }
    FadeInputs inputs(const QList<Color> &stops, const QString &text,
                      const StyleSwitches &switches = {}) const
    {
        return {stops, text, switches, State().session.options, State().preferences.mixing};
    }

    test::MainWindowFixture m_fixture;
};

void LivePreviewTest::off_typingChangesNothing()
{
    m_fixture.chooseRedAndBlue();
    const QString before = markup();
    QTest::keyClicks(m_fixture.input(), u"Hello"_s);
    QVERIFY(QueuedWorkRan());
    QCOMPARE(markup(), before);
    QCOMPARE(host()->shownMarkup(), QString());
}

void LivePreviewTest::on_everyChangeShowsAtOnce_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("typing") << u"typing"_s;
    QTest::newRow("a pick") << u"pick"_s;
    QTest::newRow("a clear") << u"clear"_s;
    QTest::newRow("a switch") << u"switch"_s;
    QTest::newRow("the options' OK") << u"options"_s;
    QTest::newRow("the mixing") << u"mixing"_s;
    QTest::newRow("a read from the clipboard") << u"read"_s;
}

// Each change, made after the preview shows "Hi" from red to blue, shows in the box and the pane
// on its own, and never writes the preview file.
void LivePreviewTest::on_everyChangeShowsAtOnce()
{
    QFETCH(QString, change);
    m_fixture.chooseRedAndBlue();
    m_fixture.input()->setText(u"Hi"_s);
    liveOn();
    QTRY_COMPARE(markup(), FadeText(inputs({Red, Blue}, u"Hi"_s), Dialect::Font));
    QTRY_COMPARE(host()->shownMarkup(), markup());

    QList<Color> stops{Red, Blue};
    QString text = u"Hi"_s;
    StyleSwitches switches;
    QString read;
    if (change == u"typing") {
        m_fixture.input()->setFocus();
        m_fixture.input()->end(false); // the box selects its text when it takes the focus
        QTest::keyClicks(m_fixture.input(), u"!?"_s);
        text = u"Hi!?"_s;
    } else if (change == u"pick") {
        m_fixture.choose(3, Green);
        stops << Green;
        text = u"Hi"_s;
        m_fixture.input()->setText(text = u"Hey"_s); // three colours want more than two characters
    } else if (change == u"clear") {
        MarkSlotChosen(m_fixture.child<ColorBox>(MainWindowNames::Slot(1)), false);
        m_fixture.choose(3, Green);
        stops = {Blue, Green};
    } else if (change == u"switch") {
        m_fixture.child<QCheckBox>(MainWindowNames::BoldSwitch)->setChecked(true);
        switches.bold = true;
    } else if (change == u"options") {
        test::Click(m_fixture.window(), MainWindowNames::OptionsButton);
        test::Control<QLineEdit>(OptionsWindow(), OptionsDialogNames::SizeBox)->setText(u"+2"_s);
        test::Click(OptionsWindow(), OptionsDialogNames::OkButton);
    } else if (change == u"mixing") {
        QMenu *menu = test::OpenContextMenu(m_fixture.child<ColorBox>(MainWindowNames::Slot(1)),
                                            MainWindowNames::SlotMenu);
        QVERIFY(menu);
        test::MenuItem(test::Submenu(menu, u"混色方式"), u"平滑混色")->trigger();
        test::CloseMenu(menu);
        QCOMPARE(State().preferences.mixing, Mixing::Oklab);
    } else if (change == u"read") {
        // The run read comes back as it was written.
        read = FadeText(inputs({Red, Green}, u"Hey"_s), Dialect::Font);
        QGuiApplication::clipboard()->setText(read);
        m_fixture.window()->ReadClipboard();
    }
    const QString expected = read.isEmpty() ? FadeText(inputs(stops, text, switches), Dialect::Font) : read;
    QTRY_COMPARE(markup(), expected);
    QTRY_COMPARE(host()->shownMarkup(), expected);
    QVERIFY(!QFile::exists(PreviewFilePath()));
    QVERIFY(!ErrorBoxWindow()->isVisible() && !MessageBoxWindow()->isVisible());

    // The button writes the file as it always has.
    m_fixture.click(MainWindowNames::GenerateButton);
    QVERIFY(QFile::exists(PreviewFilePath()));
}

// A state the run refuses while typing says why in the pane, and no box takes the keyboard; the
// next good state shows again.
void LivePreviewTest::failingState_saysWhyQuietly()
{
    m_fixture.chooseRedAndBlue();
    m_fixture.input()->setText(u"AB"_s);
    liveOn();
    QTRY_COMPARE(host()->shownMarkup(), FadeText(inputs({Red, Blue}, u"AB"_s), Dialect::Font));

    m_fixture.input()->clear();
    QTRY_VERIFY2(host()->shownMarkup().contains(u"没有文字"_s), qPrintable(host()->shownMarkup()));
    QCOMPARE(markup(), QString()); // what the run wrote: nothing
    QVERIFY(!ErrorBoxWindow()->isVisible() && !MessageBoxWindow()->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(m_fixture.beeps, 0);

    m_fixture.input()->setText(QString(1001, u'x'));
    QTRY_VERIFY(host()->shownMarkup().contains(u"文字太长"_s));
    QCOMPARE(markup(), QString()); // two colours cannot spread over 1001 characters: nothing written
    QVERIFY(!ErrorBoxWindow()->isVisible());

    m_fixture.input()->setText(u"CD"_s);
    QTRY_COMPARE(host()->shownMarkup(), FadeText(inputs({Red, Blue}, u"CD"_s), Dialect::Font));

    // Too few colours: the box keeps what it shows, the pane says why.
    MarkSlotChosen(m_fixture.child<ColorBox>(MainWindowNames::Slot(2)), false);
    QTRY_VERIFY(host()->shownMarkup().contains(u"必须选择至少两种渐变颜色"_s));
    QCOMPARE(markup(), FadeText(inputs({Red, Blue}, u"CD"_s), Dialect::Font));
    QVERIFY(!MessageBoxWindow()->isVisible());
}

// Keys typed faster than the pane loads: one run per turn of the event loop at most, no queue of
// pages behind the pane (each new state replaces the one waiting), and the last state is the one
// shown.
void LivePreviewTest::fastTyping_latestStateWins()
{
    m_fixture.chooseRedAndBlue();
    m_fixture.input()->setText(u"x"_s);
    liveOn();
    QTRY_VERIFY(!host()->shownMarkup().isEmpty());
    const int loadsBefore = host()->markupLoads();

    const QString typed = u"The quick brown fox jumps over the lazy dog"_s;
    for (QChar c : typed) {
        QTest::keyClick(m_fixture.input(), c.toLatin1());
        QCoreApplication::processEvents(); // the run for this key, never the pane's load
    }
    const QString last = FadeText(inputs({Red, Blue}, u"x"_s + typed), Dialect::Font);
    QCOMPARE(markup(), last); // the box follows every key at once
    QTRY_COMPARE(host()->shownMarkup(), last);
    const int loads = host()->markupLoads() - loadsBefore;
    QVERIFY2(loads < typed.size() / 2, qPrintable(QString::number(loads)));

    // Several changes before the event loop turns are one run.
    m_fixture.input()->setText(u"AB"_s);
    m_fixture.child<QCheckBox>(MainWindowNames::WaveSwitch)->setChecked(true);
    m_fixture.choose(2, Green);
    QTRY_COMPARE(host()->shownMarkup(), FadeText(inputs({Red, Green}, u"AB"_s, {true}), Dialect::Font));
}

void LivePreviewTest::switch_rememberedAndOffAgainIsTodaysBehaviour()
{
    test::MemoryStore store;
    {
        MainWindow window;
        window.Load(store, [] {});
        QVERIFY(!State().preferences.livePreview);
        QVERIFY(store.writes.filter(u"live"_s).isEmpty()); // read, not written, at the start
        QAction *item = LiveItem(&window);
        QVERIFY(item && !item->isChecked());
        item->trigger();
        CloseMenus(&window);
        QCOMPARE(store.values.value(Settings::LivePreviewKey.toString()), u"on"_s);
    }
    ResetProgramState();
    MainWindow again;
    again.Load(store, [] {});
    QVERIFY(State().preferences.livePreview);
    QAction *item = LiveItem(&again);
    QVERIFY(item->isChecked());
    item->trigger();
    CloseMenus(&again);
    QCOMPARE(store.values.value(Settings::LivePreviewKey.toString()), u"off"_s);

    // Off again: typing changes nothing until the button.
    auto *input = test::Control<QLineEdit>(&again, MainWindowNames::InputLine);
    auto *box = test::Control<QPlainTextEdit>(&again, MainWindowNames::MarkupBox);
    const QString before = box->toPlainText();
    QTest::keyClicks(input, u"Hello"_s);
    QVERIFY(QueuedWorkRan());
    QCOMPARE(box->toPlainText(), before);
}

QTEST_MAIN(LivePreviewTest)
#include "tst_livepreview.moc"
