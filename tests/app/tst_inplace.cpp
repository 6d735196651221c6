// The preview pane keeps one page and applies each state of the markup inside it. What the user sees
// must be exactly what loading the preview file would show: after random typing, deleting, pasting
// and replacing with every option on, the kept page's document equals a fresh parse of the markup,
// and a state applied in place shows the same pixels, over the whole document, as the file loaded.
// Runs itself on a private X display, for real pixels.

#include "fade.h"
#include "mainwindowfixture.h"
#include "mainwindownames.h"
#include "panehost.h"
#include "previewfile.h"
#include "state.h"
#include "underxvfb.h"
#include "webpane.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QScreen>
#include <QSignalSpy>
#include <QSize>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <csignal>

using namespace Qt::StringLiterals;
using namespace tintwell;

namespace {

// `text` as a script's string literal.
QString Literal(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array) + u"[0]"_s;
}

// Runs `script` in the program's own script world of `view`'s page and gives its value.
QVariant Evaluate(QWebEngineView *view, const QString &script)
{
    QVariant result = u"<no answer>"_s;
    bool done = false;
    view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 20000))
        return u"<no answer>"_s;
    return result;
}

// "same" when the page's document equals a fresh parse of `markup` (rendering mode, and every node
// at the top level equal as the DOM compares nodes); otherwise where it differs.
QString CompareWithFreshParse(QWebEngineView *view, const QString &markup)
{
    return Evaluate(view, uR"((function(m){var d=new DOMParser().parseFromString(m,"text/html");
if(d.compatMode!==document.compatMode)return "rendering mode "+document.compatMode+", fresh "+d.compatMode;
var a=document.childNodes,b=d.childNodes;
if(a.length!==b.length)return "top-level nodes "+a.length+", fresh "+b.length;
for(var i=0;i<a.length;i++)if(!a[i].isEqualNode(b[i]))return "top-level node "+i+" differs: "+
 document.getElementsByTagName("*").length+" elements, fresh "+d.getElementsByTagName("*").length;
return "same";})()"_s + Literal(markup) +
                              u")"_s)
        .toString();
}

const Color Palette[] = {MakeColor(255, 0, 0), MakeColor(255, 160, 0), MakeColor(0, 170, 0),
                         MakeColor(0, 90, 255), MakeColor(140, 0, 200)};

} // namespace

class InPlaceTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { test::BeforeTheApplication(); }

private slots:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void cleanupTestCase() { m_fixture.stop(); }

    void randomEdits_keptPageEqualsAFreshParse_data();
    void randomEdits_keptPageEqualsAFreshParse();
    void pixelsEqualTheFileLoaded_data();
    void pixelsEqualTheFileLoaded();

private:
    PaneHost *host() const { return m_fixture.window()->paneHost(); }
    test::MainWindowFixture m_fixture;
};

void InPlaceTest::randomEdits_keptPageEqualsAFreshParse_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("startLength");
    QTest::newRow("short texts") << 7u << 12;
    // Past the parser's limit of nested elements, where a fragment parse would already differ.
    QTest::newRow("deeply nested") << 11u << 500;
    QTest::newRow("near the limit of 1000") << 13u << 960;
}

// Random edits of the text line, each shown live; after each, the kept page against a fresh parse of
// the markup shown. Along the way the renderer is killed once: the page that comes back shows the
// newest state. Characters the markup leaves unescaped ('<', '&') are typed too.
void InPlaceTest::randomEdits_keptPageEqualsAFreshParse()
{
    QFETCH(quint32, seed);
    QFETCH(int, startLength);
    m_fixture.reset();
    for (int slot = 1; slot <= 5; ++slot)
        m_fixture.choose(slot, Palette[slot - 1]);
    for (QStringView name : {MainWindowNames::WaveSwitch, MainWindowNames::BoldSwitch,
                             MainWindowNames::UnderlineSwitch, MainWindowNames::ItalicSwitch})
        m_fixture.child<QCheckBox>(name)->setChecked(true);
    State().session.options = LinkAndSize{u"+1"_s, true, u"https://example.org/?a=1&b=2"_s};
    QLineEdit *input = m_fixture.input();
    input->setText(QString(startLength, u'渐'));
    m_fixture.window()->setLivePreview(true);
    QWebEngineView *view = test::PaneView(m_fixture.window());
    QVERIFY(view);

    QRandomGenerator random(seed);
    // Keys are typed as keys (Latin ones); other letters come in by pastes.
    const QString keys = u"abcXYZ &<>;#"_s;
    const QString letters = keys + u"渐变é"_s;
    const auto someKeys = [&](int most) {
        QString text;
        for (int n = 1 + int(random.bounded(most)); n > 0; --n)
            text += keys[int(random.bounded(keys.size()))];
        return text;
    };
    const auto someLetters = [&](int most) {
        QString text;
        for (int n = 1 + int(random.bounded(most)); n > 0; --n)
            text += letters[int(random.bounded(letters.size()))];
        return text;
    };
    const int killAt = 5 + int(random.bounded(20));
    bool sawInPlace = false, sawOpenParser = false;
    for (int step = 0; step < 40; ++step) {
        if (step == killAt) { // between two keys: the renderer that comes back shows the state again
            m_fixture.window()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_fixture.window()));
            input->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), input);
            const qint64 renderer = view->page()->renderProcessPid();
            QVERIFY(renderer > 0);
            QVERIFY(::kill(pid_t(renderer), SIGKILL) == 0);
            QTRY_VERIFY_WITH_TIMEOUT(
                view->page()->renderProcessPid() > 0 && view->page()->renderProcessPid() != renderer, 30000);
            QTRY_VERIFY_WITH_TIMEOUT(CompareWithFreshParse(view, host()->shownMarkup()) == u"same", 30000);
            // The user was typing: the keys still go to the text line, not to the page that came back.
            QCOMPARE(QApplication::focusWidget(), input);
        }
        const QString before = input->text();
        const int kind = int(random.bounded(10));
        input->setFocus();
        if (kind < 5) { // typing at the end, the common case
            input->end(false);
            QTest::keyClicks(input, someKeys(3));
        } else if (kind < 7 && before.size() > 6) {
            input->end(false);
            QTest::keyClick(input, Qt::Key_Backspace);
        } else if (kind < 8) { // a paste somewhere
            input->setCursorPosition(int(random.bounded(before.size() + 1)));
            input->insert(someLetters(12));
        } else { // a stretch replaced
            const int from = int(random.bounded(before.size()));
            input->setSelection(from, 1 + int(random.bounded(qMin(8, int(before.size()) - from))));
            QTest::keyClicks(input, someKeys(4));
        }
        if (input->text().size() > 1000)
            input->setText(input->text().left(990));
        if (input->text().size() < 6)
            input->setText(input->text() + u"文字太短了"_s);
        QTRY_VERIFY_WITH_TIMEOUT(host()->showsNewestMarkup() && host()->shownMarkup() == m_fixture.markup(),
                                 30000);
        const QString compared = CompareWithFreshParse(view, host()->shownMarkup());
        QVERIFY2(compared == u"same",
                 qPrintable(u"step %1 (%2 characters, renderer killed at step %3): %4"_s.arg(step)
                                .arg(input->text().size())
                                .arg(killAt)
                                .arg(compared)));
        // A mark left in the last step's document is still there when the state went in place.
        const QStringList how =
            Evaluate(view, u"var r=document.readyState+\" \"+(window.testMark===1);window.testMark=1;r"_s)
                .toString()
                .split(u' ');
        sawOpenParser = sawOpenParser || how.value(0) == u"loading";
        sawInPlace = sawInPlace || how.value(1) == u"true";
    }
    // Both ways of applying a state in place were taken, not only page loads.
    QVERIFY(sawInPlace);
    QVERIFY(sawOpenParser);
    m_fixture.window()->setLivePreview(false);
}

// A tall pane that holds the whole document: states applied in place (whole states and text written
// on into the open parser) against the same markup written to a file and loaded, pixel for pixel.
void InPlaceTest::pixelsEqualTheFileLoaded_data()
{
    QTest::addColumn<QSize>("paneSize");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("wholeDocument");
    const QString base = u"渐变文字 Fade text 七彩 "_s.repeated(40);
    // Typing grows the text (written on into the open parser), a deletion and an edit in the middle
    // (whole states), and a long text deeper than the parser's nesting limit, all in a pane tall
    // enough for the whole document.
    QTest::newRow("whole document") << QSize(620, 1300)
                                    << QStringList{base.left(30),
                                                   base.left(31),
                                                   base.left(32),
                                                   base.left(31),
                                                   base.left(15) + u"X"_s + base.mid(16, 15),
                                                   base.left(600),
                                                   base.left(601)}
                                    << true;
    // The window's own pane, typed into until the text overflows it: where a scroll bar comes, the
    // page is laid out as a page loaded afresh would be, not as the last state was.
    QStringList growing;
    for (int length = 10; length <= 48; ++length)
        growing << base.left(length);
    for (int length = 47; length >= 10; length -= 3)
        growing << base.left(length);
    QTest::newRow("the window's pane") << QSize(325, 63) << growing << false;
}

// A state applied in place against the same markup written to a file and loaded, pixel for pixel.
void InPlaceTest::pixelsEqualTheFileLoaded()
{
    QFETCH(QSize, paneSize);
    QFETCH(QStringList, texts);
    QFETCH(bool, wholeDocument);
    const QRect paneRect(QPoint(0, 0), paneSize);
    QWidget fileWindow, keptWindow;
    for (QWidget *window : {&fileWindow, &keptWindow}) {
        window->setWindowFlag(Qt::FramelessWindowHint);
        window->resize(paneRect.size());
    }
    fileWindow.move(0, 0);
    keptWindow.move(660, 0);
    bool shown = false;
    PaneListener listener;
    listener.context = &keptWindow;
    listener.markupShown = [&shown](bool ok) {
        shown = ok;
    };
    WebPane *filePane = CreateWebPane(&fileWindow, {paneRect, PreviewCharsetName()}, {});
    WebPane *keptPane = CreateWebPane(&keptWindow, {paneRect, PreviewCharsetName()}, listener);
    fileWindow.show();
    keptWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fileWindow) && QTest::qWaitForWindowExposed(&keptWindow));

    const QString file = m_fixture.folder() + u"/pixels.htm"_s;
    const QUrl fileUrl = QUrl::fromLocalFile(file);
    FadeInputs inputs;
    inputs.stops = {Palette[0], Palette[2], Palette[3], Palette[4]};
    inputs.switches = {true, true, true, true};
    inputs.options = LinkAndSize{u"+2"_s, true, u"https://example.org/"_s};
    for (const QString &text : texts) {
        inputs.text = text;
        const QString markup = FadeText(inputs, Dialect::Font);
        shown = false;
        keptPane->setMarkup(markup, fileUrl);
        QTRY_VERIFY_WITH_TIMEOUT(shown, 30000);

        WritePreviewFile(file, markup);
        QSignalSpy loads(filePane, &QWebEngineView::loadFinished);
        filePane->setUrl(fileUrl);
        QVERIFY(loads.wait(30000) || !loads.isEmpty());
        QVERIFY(loads.last().at(0).toBool());

        const int height = Evaluate(keptPane, u"document.documentElement.scrollHeight"_s).toInt();
        QVERIFY2(height > 0 && (!wholeDocument || height <= paneRect.height()),
                 qPrintable(QString::number(height)));
        QCOMPARE(Evaluate(filePane, u"document.documentElement.scrollHeight"_s).toInt(), height);
        QImage fromFile, inPlace;
        const auto same = [&] {
            fromFile = fileWindow.screen()->grabWindow(fileWindow.winId()).toImage();
            inPlace = keptWindow.screen()->grabWindow(keptWindow.winId()).toImage();
            return !fromFile.isNull() && fromFile == inPlace;
        };
        if (!QTest::qWaitFor(same, 30000)) {
            fromFile.save(m_fixture.folder() + u"/from-file.png"_s);
            inPlace.save(m_fixture.folder() + u"/in-place.png"_s);
            QFAIL(qPrintable(u"%1 characters: the pixels differ (pictures in %2)"_s.arg(text.size())
                                 .arg(m_fixture.folder())));
        }
    }
    QVERIFY(keptPane->statesInPlace() >= int(texts.size()) - 1);
    QCOMPARE(keptPane->markupPages(), 1);
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("TINTWELL_INPLACE_UNDER_XVFB"))
        return test::RunUnderXvfb("TINTWELL_INPLACE_UNDER_XVFB", "-noreset -screen 0 1400x1400x24", argc,
                                  argv, {"QT_QPA_PLATFORM=xcb"});
    InPlaceTest::initMain();
    QApplication app(argc, argv);
    InPlaceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_inplace.moc"
