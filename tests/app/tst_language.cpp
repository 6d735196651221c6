// Which language the window speaks, and every window in English as a user of another language
// sees it: no Chinese left anywhere a user or a screen reader meets it, and no text cut off by the
// fixed sizes the windows were drawn for.

#include "colorpicker.h"
#include "colorpickernames.h"
#include "errordialog.h"
#include "fade.h"
#include "fitdialog.h"
#include "homepage.h"
#include "language.h"
#include "mainwindowfixture.h"
#include "mainwindownames.h"
#include "menus.h"
#include "messagedialog.h"
#include "namedialog.h"
#include "optionsdialog.h"
#include "picker.h"
#include "state.h"
#include "windowtexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tintwell;

// Checks how a list of preferred languages becomes the interface language, then puts the program's
// windows through their paces in English and inspects what they say. One fixture, started in
// English, serves the window tests and is reset before each test. Those tests bring the windows
// into the states that show the most or the longest text, gather offending texts in lists, and
// require the lists to be empty, so that a failure prints the offenders. The engine's failure text
// and the about page are checked without driving a window.
class LanguageTest : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls initMain before it constructs the application object. Whatever has to be in
    // place by then belongs here, as initTestCase runs too late for it.
    static void initMain() { test::BeforeTheApplication(); }

private slots:
    void choice_data();
    void choice();

    // When this check fails, Qt Test skips the test functions, so none of them runs against a
    // window that did not start.
    void initTestCase() { QVERIFY(m_fixture.start(InterfaceLanguage::English)); }
    // Qt Test calls init() before each data row too, not just once for each test function.
    void init() { m_fixture.reset(); }
    void cleanupTestCase() { m_fixture.stop(); }

    void english_everyWindowWholeAndWithoutChinese();
    void english_menusAndMessages();
    void english_notesWholeAtTheirLongest();
    void english_failureReasons();
    void english_aboutPage();

private:
    test::MainWindowFixture m_fixture;
};

// Each row gives the user's languages, most wanted first, and whether the window must speak
// Chinese. An empty list, "C" and "POSIX" name no language and end in Chinese.
void LanguageTest::choice_data()
{
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<bool>("chinese");
    QTest::newRow("none set") << QStringList() << true;
    QTest::newRow("C") << QStringList{u"C"_s} << true;
    QTest::newRow("POSIX") << QStringList{u"POSIX"_s} << true;
    QTest::newRow("zh_CN") << QStringList{u"zh-CN"_s, u"zh-Hans-CN"_s, u"zh"_s} << true;
    QTest::newRow("zh_TW") << QStringList{u"zh-TW"_s, u"zh-Hant-TW"_s} << true;
    QTest::newRow("en_US") << QStringList{u"en-US"_s, u"en"_s} << false;
    // Neither Chinese nor English is wanted here, and English is the answer: a named language
    // other than Chinese does not fall back to Chinese.
    QTest::newRow("de_DE") << QStringList{u"de-DE"_s, u"de"_s} << false;
    // The first language decides, as LANGUAGE=en:zh_CN puts English first.
    QTest::newRow("English, then Chinese") << QStringList{u"en"_s, u"zh-CN"_s} << false;
    QTest::newRow("Chinese, then English") << QStringList{u"zh-CN"_s, u"en"_s} << true;
}

void LanguageTest::choice()
{
    QFETCH(QStringList, uiLanguages);
    QFETCH(bool, chinese);
    // Only Chinese or not Chinese is compared, so the data column can be a plain bool.
    QCOMPARE(ChooseInterfaceLanguage(uiLanguages) == InterfaceLanguage::Chinese, chinese);
}

// All windows are opened first and inspected together at the end. The findings of every window are
// then in the lists before the first check can end the test.
void LanguageTest::english_everyWindowWholeAndWithoutChinese()
{
    // A pale run, whose note shows in the title bar, for the fitting window too; the picker with
    // its custom panel open; the naming window.
    m_fixture.choose(1, MakeColor(255, 255, 200));
    m_fixture.choose(2, MakeColor(200, 255, 255));
    m_fixture.input()->setText(u"Hello there, a long line of text"_s);
    m_fixture.click(MainWindowNames::GenerateButton);
    // Guards the inspection below: without the note in the title bar, its text would go unexamined
    // and the test would still pass.
    QVERIFY2(m_fixture.window()->contrastNote().startsWith(u"Low contrast"_s),
             qPrintable(m_fixture.window()->contrastNote()));
    // The caption is read through the property system because the control is fetched as a plain
    // QWidget, whose class has no text() of its own. It also proves that English texts are really
    // in use.
    QCOMPARE(m_fixture.child<QWidget>(MainWindowNames::GenerateButton)->property("text").toString(),
             u"Generate code + preview"_s);

    FitDialog *fit = FitWindow();
    fit->open(FadeInputs{{MakeColor(255, 0, 0), MakeColor(0, 0, 255)}, u"Hello"_s, {}, StartupOptions()},
              nullptr);
    OptionsDialog *options = OptionsWindow();
    options->show();
    ColorPicker *picker = PickerWindow();
    picker->show();
    test::Click(picker, ColorPickerNames::PanelButton);
    // Proves that the click opened the panel, whose texts are among those to be inspected.
    QCOMPARE(picker->width(), ColorPicker::OpenWidth);
    // The window's longest messages: the preview file's path and the reason it cannot be shown.
    ShowMessageBox(MainWindow::tr("提示"),
                   MainWindow::tr("预览窗格无法显示 %1：%2")
                       .arg(u"/home/someone/a rather long folder name/"_s.repeated(4) + u"review.htm"_s,
                            u"the preview pane module tintwell-pane.so was not found"_s));
    // The reason is handed over already in English, so only the box's own words are tested here.
    // The engine's reasons have their own test, english_failureReasons.
    ShowErrorBox(Failure{9, u"Text too long"_s});
    // The callback is there because ask() takes one; nothing in this test confirms the name.
    NameWindow()->ask(u"Save the gradient"_s, u"My gradient 1"_s,
                      [](const QString &, bool) { return NameAnswer{}; });

    test::WindowTexts findings;
    // The list type is spelled out because the windows have different classes, from which a bare
    // braced list could not deduce a common pointer type.
    for (QWidget *window : std::initializer_list<QWidget *>{
             m_fixture.window(), fit, options, picker, MessageBoxWindow(), ErrorBoxWindow(), NameWindow()}) {
        const test::WindowTexts found = test::InspectWindowTexts(window);
        findings.chinese << found.chinese;
        findings.cut << found.cut;
    }
    // QVERIFY2 leaves the function when it fails, so cut texts are reported only once no Chinese
    // is left.
    QVERIFY2(findings.chinese.isEmpty(), qPrintable(findings.chinese.join(u" || "_s)));
    QVERIFY2(findings.cut.isEmpty(), qPrintable(findings.cut.join(u" || "_s)));
}

void LanguageTest::english_menusAndMessages()
{
    // Too few colours: the message box, in English.
    m_fixture.input()->setText(u"Hi"_s);
    m_fixture.click(MainWindowNames::GenerateButton);
    QVERIFY(MessageBoxWindow()->isVisible());
    // Inspected while the box is still visible; the findings about the menus are added to the same
    // lists further down.
    test::WindowTexts findings = test::InspectWindowTexts(MessageBoxWindow());
    MessageBoxWindow()->hide();

    m_fixture.chooseRedAndBlue();
    m_fixture.click(MainWindowNames::GenerateButton);
    auto *box = m_fixture.child<QPlainTextEdit>(MainWindowNames::MarkupBox);
    QMenu *markupMenu = test::OpenContextMenu(box, MainWindowNames::MarkupMenu);
    QVERIFY(markupMenu);
    const QStringList markupItems = test::MenuItemTexts(markupMenu);
    // An empty menu would pass the search for Chinese, so one expected English item is required
    // first.
    QVERIFY2(markupItems.contains(u"Live preview"_s), qPrintable(markupItems.join(u'|')));
    markupMenu->close();
    QWidget *slot = m_fixture.child<QWidget>(MainWindowNames::Slot(1));
    QMenu *slotMenu = test::OpenContextMenu(slot, MainWindowNames::SlotMenu);
    QVERIFY(slotMenu);
    const QStringList slotItems = test::MenuItemTexts(slotMenu);
    slotMenu->close();
    // Closed menus may wait for a deferred deletion, which normally happens only when control
    // returns to the event loop. This delivers it at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    for (const QString &text : markupItems + slotItems) {
        if (test::HasChinese(text))
            findings.chinese << text;
    }
    QVERIFY2(findings.chinese.isEmpty(), qPrintable(findings.chinese.join(u" || "_s)));
    QVERIFY2(findings.cut.isEmpty(), qPrintable(findings.cut.join(u" || "_s)));
}

// The title bar's notes at their longest, in English: whole, in their place, named in English, and
// their menus too.
void LanguageTest::english_notesWholeAtTheirLongest()
{
    for (const QString &run : test::MainWindowFixture::LongestNoteRuns()) {
        // init() runs once for this function, not once for each run of the loop, so the loop
        // resets the fixture itself.
        m_fixture.reset();
        m_fixture.runLongestNotes(run);
        const test::WindowTexts found = test::InspectWindowTexts(m_fixture.window());
        QVERIFY2(found.chinese.isEmpty(), qPrintable(run + u": "_s + found.chinese.join(u" || "_s)));
        QVERIFY2(found.cut.isEmpty(), qPrintable(run + u": "_s + found.cut.join(u" || "_s)));
        QVERIFY2(found.overlapping.isEmpty(), qPrintable(run + u": "_s + found.overlapping.join(u" || "_s)));
        const QStringList wrong = m_fixture.notesOutOfPlace();
        QVERIFY2(wrong.isEmpty(), qPrintable(run + u": "_s + wrong.join(u" || "_s)));
        const QString contrast = m_fixture.window()->contrastNote();
        const QString flat = m_fixture.window()->flatNote();
        // The run "flat" must show no contrast note and the run "contrast" no flat note; any other
        // run must show both. For "lift" both sides of each comparison are false, so both notes
        // have to be there.
        QVERIFY2(contrast.isEmpty() == (run == u"flat"), qPrintable(run + u": "_s + contrast));
        QVERIFY2(flat.isEmpty() == (run == u"contrast"), qPrintable(run + u": "_s + flat));
        QVERIFY2(contrast.startsWith(run == u"lift" ? u"Contrast raised"_s : u"Low contrast"_s) ||
                     contrast.isEmpty(),
                 qPrintable(contrast));
        QVERIFY2(flat.startsWith(u"Flat fade"_s) || flat.isEmpty(), qPrintable(flat));

        for (const auto &[note, menuName] :
             {std::pair{MainWindowNames::FlatNote, MainWindowNames::FlatNoteMenu},
              std::pair{MainWindowNames::ContrastNote, MainWindowNames::ContrastNoteMenu}}) {
            QWidget *control = m_fixture.child(note);
            // A hidden note cannot be clicked. Skipping it loses nothing, as the checks above have
            // settled which notes this run shows.
            if (!control->isVisible())
                continue;
            QMenu *menu = test::ClickOpenMenu(control, menuName);
            QVERIFY(menu);
            // The texts are copied out before the menu is closed, so the loop below does not need
            // the menu any more.
            const QStringList items = test::MenuItemTexts(menu);
            test::CloseMenu(menu);
            for (const QString &item : items)
                QVERIFY2(!test::HasChinese(item), qPrintable(item));
        }
    }
}

void LanguageTest::english_failureReasons()
{
    // The engine's reasons reach the error box in English too.
    QString output;
    try {
        FadeEngine engine;
        const std::array<Color, 2> stops{MakeColor(255, 0, 0), MakeColor(0, 0, 255)};
        engine.Build(stops, QString(), {}, StartupOptions(), output);
        // Reached only when Build() returns normally; a thrown Failure goes straight to the
        // handler, where its text is checked.
        QFAIL("an empty text ran");
    } catch (const Failure &failure) {
        QVERIFY2(failure.description.startsWith(u"No text"_s) && !test::HasChinese(failure.description),
                 qPrintable(failure.description));
    }
}

void LanguageTest::english_aboutPage()
{
    // The build tree holds both pages where an installed copy has them.
    const QString about = AboutPagePath();
    // The file name carries the language, so this shows that the path follows the English
    // interface.
    QVERIFY2(about.endsWith(u"/about.en.html"_s), qPrintable(about));
    QFile page(about);
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    // The page must declare itself English and name the button with the caption that the main
    // window shows in English.
    QVERIFY(text.contains(u"lang=\"en\""_s) && text.contains(u"Generate code + preview"_s));
}

QTEST_MAIN(LanguageTest)
#include "tst_language.moc"
