// The preview pane on its own: what it shows for a file that is not there yet, and what a page the
// user typed may not do in it (run scripts, reach the network). Then the pane as the main window
// gets it, from the pane module: built from the module the program was built with, and a window
// that still shows and works when the module is missing or unusable.

#include "colorbox.h"
#include "errordialog.h"
#include "mainwindow.h"
#include "mainwindownames.h"
#include "messagedialog.h"
#include "messagedialognames.h"
#include "panehost.h"
#include "paneloader.h"
#include "previewfile.h"
#include "state.h"
#include "support.h"
#include "webpane.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QWebEngineProfile>

#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <csignal>
#include <memory>

using namespace Qt::StringLiterals;
using namespace tintwell;

// Drives real web views with small pages written to a temporary folder and watches what comes of
// them: load signals, page text, network connections and renderer processes. The first tests share
// one pane, made in initTestCase() and reached through load() and evaluate(); others build a
// window of their own so that they start from a fresh pane. The last three go through the pane
// module, whose path is taken from an environment variable, so the tests that point it elsewhere
// put it back when they end. Since pages load and answer asynchronously, results are waited for
// with a time limit.
class PreviewPaneTest : public QObject
{
    Q_OBJECT

public:
    // Qt Test calls this before it creates the application object, which is the last moment for
    // settings that must be in place by then.
    static void initMain() { test::BeforeTheApplication(); }

private slots:
    void initTestCase();
    void missingFile_showsEmptyPageAtItsAddress();
    void typedScript_doesNotRun();
    void localPage_reachesNoNetwork();
    void rendererKilled_pageComesBackByItself();
    void rendererDyingAgainAndAgain_isNotRestartedForever();
    void markupThatLeavesThePage_nextStateLoadsItAgain();
    void builtModule_buildsThePaneAndReportsItsLoads();
    void unusableModule_noPaneAndWhy_data();
    void unusableModule_noPaneAndWhy();
    void noModule_windowShowsAndGenerateSaysWhy();

private:
    // Returns the full path of the written file, or an empty string if it could not be opened or
    // written completely.
    QString writePage(const QString &name, const QByteArray &content);
    // Points the pane at `url`; the load's success flag.
    bool load(const QUrl &url);
    // Evaluated in the program's own script world, which the page's settings do not govern.
    QVariant evaluate(const QString &script);

    // Declared before the window, so it is destroyed after it and the folder outlives the pane
    // that shows pages from it.
    QTemporaryDir m_folder;
    QWidget m_window;
    QWebEngineView *m_pane = nullptr;
};

void PreviewPaneTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_window.resize(337, 447);
    // The pane is a child of m_window, which deletes it, so m_pane is never deleted by hand. The
    // empty listener means this pane reports nothing back, and the tests watch its signals
    // instead.
    m_pane = CreateWebPane(&m_window, {QRect(6, 118, 325, 63), PreviewCharsetName()}, {});
    m_window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_window));
}

QString PreviewPaneTest::writePage(const QString &name, const QByteArray &content)
{
    QFile file(m_folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    // The file is closed when it goes out of scope on return, which also writes out what is still
    // buffered, so the page is complete on disk before a caller loads it.
    return file.fileName();
}

bool PreviewPaneTest::load(const QUrl &url)
{
    // The spy has to exist before setUrl(), or a load that finishes quickly could go unnoticed.
    QSignalSpy loads(m_pane, &QWebEngineView::loadFinished);
    m_pane->setUrl(url);
    // wait() looks for a new signal from now on and returns false if one came earlier, so the
    // spy's own list is checked as well before the load is given up.
    if (!loads.wait(20000) && loads.isEmpty())
        return false;
    return loads.last().at(0).toBool();
}

QVariant PreviewPaneTest::evaluate(const QString &script)
{
    QVariant result;
    bool done = false;
    // The answer arrives later through the event loop, so the result is stored by the callback and
    // the wait below keeps the loop running until it is there.
    m_pane->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    // The text returned after ten seconds without an answer is not empty, so a comparison shows it
    // as different from a script that returned an empty string.
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return u"<no answer>"_s;
    return result;
}

void PreviewPaneTest::missingFile_showsEmptyPageAtItsAddress()
{
    // The first start: a new pane pointed at a preview file that has never been written.
    QWidget window;
    window.resize(337, 447);
    QWebEngineView *pane = CreateWebPane(&window, {QRect(6, 118, 325, 63), PreviewCharsetName()}, {});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QUrl missing = QUrl::fromLocalFile(m_folder.filePath(u"review.htm"_s));
    QSignalSpy loads(pane, &QWebEngineView::loadFinished);
    pane->setUrl(missing);
    // The load's success flag is not looked at, because the file does not exist. What matters is
    // that loading ends, that the address stays and that the page is empty.
    QVERIFY(loads.wait(20000) || !loads.isEmpty());
    QCOMPARE(pane->url(), missing);
    // An empty page is the expected outcome, so the variable starts with a text no empty page
    // gives. Otherwise a callback that never ran would pass as an empty page.
    QString shown = u"<no answer>"_s;
    pane->page()->toPlainText([&shown](const QString &text) { shown = text; });
    QTRY_VERIFY_WITH_TIMEOUT(shown != u"<no answer>"_s, 10000);
    QCOMPARE(shown.trimmed(), QString());
}

void PreviewPaneTest::typedScript_doesNotRun()
{
    // Two ways of running a script are tried: a script element, which would also write into the
    // page, and the error handler of an image that cannot be loaded. Either would change the
    // title, and the first would add to the text after the A.
    const QString page = writePage(
        u"script.htm"_s, "<font color=FF0000>A<script>document.title='ran';document.write('ran')</script>"
                         "<img src=x onerror=\"document.title='ran'\"></font>");
    QVERIFY(load(QUrl::fromLocalFile(page)));
    QCOMPARE(evaluate(u"document.body.innerText"_s).toString(), u"A"_s);
    QVERIFY(m_pane->title() != u"ran"_s);
    QVERIFY(evaluate(u"document.title"_s).toString() != u"ran"_s);
}

void PreviewPaneTest::localPage_reachesNoNetwork()
{
    // A server on this machine, on a port the system picks, stands for the network. Any request
    // the page makes for its image or style sheet would show up as a connection.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QByteArray address = "http://127.0.0.1:" + QByteArray::number(server.serverPort());
    const QString page = writePage(u"remote.htm"_s, "<font color=FF0000>A</font><img src=\"" + address +
                                                        "/pixel.png\"><link rel=stylesheet href=\"" +
                                                        address + "/style.css\">");
    // The page has loaded once every image and style sheet was fetched, refused or failed.
    QVERIFY(load(QUrl::fromLocalFile(page)));
    // An image counts as complete once its fetch has ended, even in failure, so this shows the
    // request was settled before the server is checked.
    QCOMPARE(evaluate(u"document.images[0].complete"_s).toBool(), true);
    QVERIFY(!server.hasPendingConnections());
    // Polls once without waiting, to catch a connection that has reached the socket but has not
    // yet been handled by the event loop.
    QVERIFY(!server.waitForNewConnection(0));
}

void PreviewPaneTest::rendererKilled_pageComesBackByItself()
{
    const QString page = writePage(u"shown.htm"_s, "<font color=FF0000>A</font>B");
    QVERIFY(load(QUrl::fromLocalFile(page)));
    const qint64 renderer = m_pane->page()->renderProcessPid();
    // Must hold before the kill below: kill() with 0 or a negative number signals a whole group of
    // processes, which could include this test.
    QVERIFY(renderer > 0);

    // Created after the first load has ended, so a signal in it can only come from the reload that
    // follows the renderer's death.
    QSignalSpy loads(m_pane, &QWebEngineView::loadFinished);
    QVERIFY(::kill(pid_t(renderer), SIGKILL) == 0);
    QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 20000);
    QVERIFY(loads.last().at(0).toBool());
    // A different process number proves that the page is shown by a new renderer, not by one that
    // survived.
    QVERIFY(m_pane->page()->renderProcessPid() != renderer);
    QCOMPARE(m_pane->url(), QUrl::fromLocalFile(page));
    QCOMPARE(evaluate(u"document.body.innerText"_s).toString(), u"AB"_s);
}

// Markup shown in the kept page may send the pane elsewhere (a refresh to another page). The next
// state must not be applied in that other page: it loads the preview page again.
void PreviewPaneTest::markupThatLeavesThePage_nextStateLoadsItAgain()
{
    QWidget window;
    window.resize(337, 447);
    // Counts the states reported as shown successfully; a state that failed adds nothing.
    int shown = 0;
    PaneListener listener;
    listener.context = &window;
    listener.markupShown = [&shown](bool ok) {
        shown += ok ? 1 : 0;
    };
    WebPane *pane = CreateWebPane(&window, {QRect(6, 118, 325, 63), PreviewCharsetName()}, listener);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QUrl other = QUrl::fromLocalFile(writePage(u"other.htm"_s, "elsewhere"));
    const QUrl base = QUrl::fromLocalFile(m_folder.filePath(u"review.htm"_s));
    // Reads the page's text as the user would see it, waiting for the answer. It can be called
    // again after each state.
    const auto text = [pane] {
        QString shownText = u"<no answer>"_s;
        bool done = false;
        pane->page()->toPlainText([&](const QString &value) {
            shownText = value;
            done = true;
        });
        return QTest::qWaitFor([&] { return done; }, 10000) ? shownText : u"<no answer>"_s;
    };

    pane->setMarkup(u"<b>one</b>"_s, base);
    QTRY_COMPARE_WITH_TIMEOUT(shown, 1, 20000);
    pane->setMarkup(u"<b>two</b><font color=FF0000>2</font>"_s, base);
    QTRY_COMPARE_WITH_TIMEOUT(shown, 2, 20000);
    // One page was loaded for the first state, and the count would be 2 if the second had caused
    // another load.
    QCOMPARE(pane->markupPages(), 1); // the second state went in place
    pane->setMarkup(u"<meta http-equiv=refresh content=\"0;url=%1\"><b>away</b>"_s.arg(other.toString()),
                    base);
    QTRY_COMPARE_WITH_TIMEOUT(pane->url(), other, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(text(), u"elsewhere"_s, 20000);

    pane->setMarkup(u"<b>three</b>"_s, base);
    // The state that led away counts too, as it was shown before its refresh took effect: one,
    // two, away and three make 4.
    QTRY_COMPARE_WITH_TIMEOUT(shown, 4, 20000);
    QCOMPARE(pane->url(), base);
    QCOMPARE(text(), u"three"_s);
    // The pages were loaded for the first and the last state. The two states between them went
    // into the page that was already there.
    QCOMPARE(pane->markupPages(), 2);
}

void PreviewPaneTest::rendererDyingAgainAndAgain_isNotRestartedForever()
{
    const QUrl page = QUrl::fromLocalFile(writePage(u"again.htm"_s, "<font color=FF0000>A</font>"));
    QVERIFY(load(page));
    auto *preview = qobject_cast<PreviewPage *>(m_pane->page());
    QVERIFY(preview);
    QSignalSpy deaths(preview, &QWebEnginePage::renderProcessTerminated);
    // Runs one round more than the page may restart. In each round but the last, the reload must
    // finish before the next kill, so that there is a new renderer to end; in the last, no load is
    // waited for.
    for (int round = 1; round <= PreviewPage::MaxRestarts + 1; ++round) {
        QSignalSpy loads(m_pane, &QWebEngineView::loadFinished);
        const qint64 renderer = preview->renderProcessPid();
        QVERIFY2(renderer > 0, qPrintable(u"round %1"_s.arg(round)));
        QVERIFY(::kill(pid_t(renderer), SIGKILL) == 0);
        // The spy on deaths covers all rounds, so its size equals the round number, while the spy
        // on loads is new in each round.
        QTRY_COMPARE_WITH_TIMEOUT(deaths.size(), round, 20000);
        if (round <= PreviewPage::MaxRestarts)
            QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 20000);
    }
    // The tries are used up: nothing more is loaded until the program shows a new preview. A reload
    // would have been asked for on the event loop's next turn.
    const auto turned = std::make_shared<bool>(false);
    // The flag is shared with the timer's function, so it stays alive even if the check below
    // gives up and the test returns first.
    QTimer::singleShot(0, [turned] { *turned = true; });
    QTRY_VERIFY(*turned);
    QCOMPARE(preview->restarts(), PreviewPage::MaxRestarts);
    QVERIFY(load(page));
    // Showing a page at the program's request sets the count back to zero, so the pane gets its
    // full number of restarts again.
    QCOMPARE(preview->restarts(), 0);
}

void PreviewPaneTest::builtModule_buildsThePaneAndReportsItsLoads()
{
    // The module the build made, as ctest names it (TINTWELL_PANE_MODULE).
    QWidget window;
    window.resize(337, 447);
    QList<bool> finished;
    QList<QPair<QUrl, QString>> failed;
    PaneListener listener;
    listener.context = &window;
    listener.loadFinished = [&](bool ok) {
        finished.append(ok);
    };
    listener.loadFailed = [&](const QUrl &url, const QString &reason) {
        failed.append({url, reason});
    };
    QString whyNot;
    // On failure the result is null and the reason is in whyNot, which the check below prints.
    PreviewPane *pane = CreatePreviewPane(&window, QRect(6, 118, 325, 63), listener, &whyNot);
    QVERIFY2(pane, qPrintable(whyNot));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget *view = pane->widget();
    QCOMPARE(view->objectName(), MainWindowNames::PreviewPane.toString());
    QCOMPARE(view->parentWidget(), &window);
    QCOMPARE(view->geometry(), QRect(6, 118, 325, 63));
    QVERIFY(view->isVisible());

    const QUrl shown = QUrl::fromLocalFile(writePage(u"module.htm"_s, "<font color=FF0000>A</font>"));
    pane->setUrl(shown);
    // Compares the whole list, so a second finished signal or a failed one would not match.
    QTRY_COMPARE_WITH_TIMEOUT(finished, QList<bool>{true}, 20000);
    QCOMPARE(pane->url(), shown);
    QVERIFY(failed.isEmpty());

    const QUrl missing = QUrl::fromLocalFile(m_folder.filePath(u"gone.htm"_s));
    // The same pane is now sent to a file that does not exist. This has to arrive through
    // loadFailed, with the address asked for and a reason that can be shown to the user.
    pane->setUrl(missing);
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 20000);
    QCOMPARE(failed.first().first, missing);
    QCOMPARE(failed.first().second, u"预览文件不存在"_s);
}

void PreviewPaneTest::unusableModule_noPaneAndWhy_data()
{
    // A relative path is taken from the temporary folder and an absolute one as it stands. The
    // reason is a part of the expected message, not all of it.
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << u"absent/tintwell-pane.so"_s << u"找不到预览组件"_s;
    QTest::newRow("not a library") << u"garbage/tintwell-pane.so"_s << u"无法载入"_s;
    // A module an older installation left behind: same interface name, other types perhaps.
    QTest::newRow("another version") << QStringLiteral(STALE_PANE_MODULE) << u"不属于这个版本的程序"_s;
}

void PreviewPaneTest::unusableModule_noPaneAndWhy()
{
    QFETCH(QString, module);
    QFETCH(QString, reason);
    QVERIFY(QDir().mkpath(m_folder.filePath(u"garbage"_s)));
    QFile garbage(m_folder.filePath(u"garbage/tintwell-pane.so"_s));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    // The file exists and can be read, but its content is one byte repeated, so loading it as a
    // library has to fail. It is written for every row, including those that do not use it.
    garbage.write(QByteArray(4096, '\x7f'));
    garbage.close();

    const QByteArray built = qgetenv("TINTWELL_PANE_MODULE");
    // A failed check returns from the test at once, so restoring the variable is left to a guard
    // that runs on every way out. Otherwise later tests would look for the wrong module.
    const auto restore = qScopeGuard([&] { qputenv("TINTWELL_PANE_MODULE", built); });
    const QString path = QDir::isAbsolutePath(module) ? module : m_folder.filePath(module);
    qputenv("TINTWELL_PANE_MODULE", QFile::encodeName(path));

    QWidget window;
    QString whyNot;
    QVERIFY(!CreatePreviewPane(&window, QRect(6, 118, 325, 63), {}, &whyNot));
    QVERIFY2(whyNot.contains(reason), qPrintable(whyNot));
    // A failed creation must leave no half-built widget behind in the window.
    QVERIFY(window.findChildren<QWidget *>().isEmpty());
}

void PreviewPaneTest::noModule_windowShowsAndGenerateSaysWhy()
{
    const QByteArray built = qgetenv("TINTWELL_PANE_MODULE");
    const auto restore = qScopeGuard([&] {
        qputenv("TINTWELL_PANE_MODULE", built);
        test::ResetProgram();
    });
    qputenv("TINTWELL_PANE_MODULE", QFile::encodeName(m_folder.filePath(u"absent/tintwell-pane.so"_s)));
    qputenv("TINTWELL_PREVIEW_DIR", QFile::encodeName(m_folder.path()));
    // The reset comes after both variables are set, so the window created below starts in a fresh
    // program state that sees them.
    test::ResetProgram();
    State().hooks.beepHandler = [] {
    };

    MainWindow window;
    test::MemoryStore store;
    window.Load(store, [] {});
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // After the first paint, once the pane was tried: nothing to tell yet, as at a first start
    // without a preview.
    QTRY_VERIFY_WITH_TIMEOUT(!window.paneHost()->failure().isEmpty(), 20000);
    QVERIFY(window.isVisible());
    QVERIFY(!window.previewPane());
    QVERIFY(!MessageBoxWindow()->isVisible());
    QVERIFY(!ErrorBoxWindow()->isVisible());

    // Fills two slots, red in the first and blue in the second, and tags them, so there are
    // colours to generate from.
    for (int n : {1, 2}) {
        auto *slot = test::Control<ColorBox>(&window, MainWindowNames::Slot(n));
        slot->setColor(n == 1 ? MakeColor(255, 0, 0) : MakeColor(0, 0, 255));
        slot->setTag(u"t"_s);
    }
    test::Click(&window, MainWindowNames::GenerateButton);
    // The preview file is written although there is no pane to show it, and the click is also the
    // moment at which the user is told why.
    QVERIFY(QFile::exists(PreviewFilePath()));
    QVERIFY(MessageBoxWindow()->isVisible());
    QCOMPARE(test::Control<QLabel>(MessageBoxWindow(), MessageDialogNames::Title)->text(), u"错误发生"_s);
    const QString message = test::Control<QLabel>(MessageBoxWindow(), MessageDialogNames::Message)->text();
    // The message has to name the file first and contain the loader's reason as well, so the two
    // are checked separately.
    QVERIFY2(message.startsWith(u"预览窗格无法显示 "_s + QDir::toNativeSeparators(PreviewFilePath())),
             qPrintable(message));
    QVERIFY2(message.contains(u"找不到预览组件"_s), qPrintable(message));
    QVERIFY(!ErrorBoxWindow()->isVisible());
    QVERIFY(window.isVisible());
}

QTEST_MAIN(PreviewPaneTest)
#include "tst_previewpane.moc"
