// The preview pane on its own: what it shows for a file that is not there yet, and what a page the
// user typed may not do in it (run scripts, reach the network).

#include "previewpane.h"

#include <QFile>
#include <QWebEngineProfile>

#include <csignal>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

using namespace Qt::StringLiterals;
using namespace tintwell;

class PreviewPaneTest : public QObject
{
    Q_OBJECT

public:
    static void initMain()
    {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        QStandardPaths::setTestModeEnabled(true);
    }

private slots:
    void initTestCase();
    void missingFile_showsEmptyPageAtItsAddress();
    void typedScript_doesNotRun();
    void localPage_reachesNoNetwork();
    void rendererKilled_pageComesBackByItself();
    void rendererDyingAgainAndAgain_isNotRestartedForever();

private:
    QString writePage(const QString &name, const QByteArray &content);
    // Points the pane at `url`; the load's success flag.
    bool load(const QUrl &url);
    // Evaluated in the program's own script world, which the page's settings do not govern.
    QVariant evaluate(const QString &script);

    QTemporaryDir m_folder;
    QWidget m_window;
    QWebEngineView *m_pane = nullptr;
};

void PreviewPaneTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_window.resize(337, 447);
    m_pane = CreatePreviewPane(&m_window, QRect(6, 118, 325, 63));
    m_window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_window));
}

QString PreviewPaneTest::writePage(const QString &name, const QByteArray &content)
{
    QFile file(m_folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return file.fileName();
}

bool PreviewPaneTest::load(const QUrl &url)
{
    QSignalSpy loads(m_pane, &QWebEngineView::loadFinished);
    m_pane->setUrl(url);
    if (!loads.wait(20000) && loads.isEmpty())
        return false;
    return loads.last().at(0).toBool();
}

QVariant PreviewPaneTest::evaluate(const QString &script)
{
    QVariant result;
    bool done = false;
    m_pane->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return u"<no answer>"_s;
    return result;
}

void PreviewPaneTest::missingFile_showsEmptyPageAtItsAddress()
{
    // The first start: a new pane pointed at a preview file that has never been written.
    QWidget window;
    window.resize(337, 447);
    QWebEngineView *pane = CreatePreviewPane(&window, QRect(6, 118, 325, 63));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QUrl missing = QUrl::fromLocalFile(m_folder.filePath(u"review.htm"_s));
    QSignalSpy loads(pane, &QWebEngineView::loadFinished);
    pane->setUrl(missing);
    QVERIFY(loads.wait(20000) || !loads.isEmpty());
    QCOMPARE(pane->url(), missing);
    QString shown = u"<no answer>"_s;
    pane->page()->toPlainText([&shown](const QString &text) { shown = text; });
    QTRY_VERIFY_WITH_TIMEOUT(shown != u"<no answer>"_s, 10000);
    QCOMPARE(shown.trimmed(), QString());
}

void PreviewPaneTest::typedScript_doesNotRun()
{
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
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QByteArray address = "http://127.0.0.1:" + QByteArray::number(server.serverPort());
    const QString page = writePage(u"remote.htm"_s, "<font color=FF0000>A</font><img src=\"" + address +
                                                        "/pixel.png\"><link rel=stylesheet href=\"" +
                                                        address + "/style.css\">");
    load(QUrl::fromLocalFile(page));
    QTest::qWait(500);
    QVERIFY(!server.hasPendingConnections());
    QVERIFY(!server.waitForNewConnection(200));
}

void PreviewPaneTest::rendererKilled_pageComesBackByItself()
{
    const QString page = writePage(u"shown.htm"_s, "<font color=FF0000>A</font>B");
    QVERIFY(load(QUrl::fromLocalFile(page)));
    const qint64 renderer = m_pane->page()->renderProcessPid();
    QVERIFY(renderer > 0);

    QSignalSpy loads(m_pane, &QWebEngineView::loadFinished);
    QVERIFY(::kill(pid_t(renderer), SIGKILL) == 0);
    QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 20000);
    QVERIFY(loads.last().at(0).toBool());
    QVERIFY(m_pane->page()->renderProcessPid() != renderer);
    QCOMPARE(m_pane->url(), QUrl::fromLocalFile(page));
    QCOMPARE(evaluate(u"document.body.innerText"_s).toString(), u"AB"_s);
}

void PreviewPaneTest::rendererDyingAgainAndAgain_isNotRestartedForever()
{
    const QUrl page = QUrl::fromLocalFile(writePage(u"again.htm"_s, "<font color=FF0000>A</font>"));
    QVERIFY(load(page));
    auto *preview = qobject_cast<PreviewPage *>(m_pane->page());
    QVERIFY(preview);
    QSignalSpy deaths(preview, &QWebEnginePage::renderProcessTerminated);
    for (int round = 1; round <= PreviewPage::MaxRestarts + 1; ++round) {
        QSignalSpy loads(m_pane, &QWebEngineView::loadFinished);
        const qint64 renderer = preview->renderProcessPid();
        QVERIFY2(renderer > 0, qPrintable(u"round %1"_s.arg(round)));
        QVERIFY(::kill(pid_t(renderer), SIGKILL) == 0);
        QTRY_COMPARE_WITH_TIMEOUT(deaths.size(), round, 20000);
        if (round <= PreviewPage::MaxRestarts)
            QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 20000);
    }
    // The tries are used up: nothing more is loaded until the program shows a new preview.
    QTest::qWait(1000);
    QCOMPARE(preview->restarts(), PreviewPage::MaxRestarts);
    QVERIFY(load(page));
    QCOMPARE(preview->restarts(), 0);
}

QTEST_MAIN(PreviewPaneTest)
#include "tst_previewpane.moc"
