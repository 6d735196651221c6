#include "webpane.h"

#include "benchtrace.h"
#include "openparser.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

// Stands in for a window the preview asks to open (a link with a target): its first navigation
// goes to the user's browser, then it goes away.
class ExternalWindowPage final : public QWebEnginePage
{
public:
    ExternalWindowPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        if (url.isValid() && !url.isEmpty() && url != QUrl(u"about:blank"_s))
            QDesktopServices::openUrl(url);
        deleteLater();
        return false;
    }
};

// `text` as a script's string literal, in ASCII: every other unit (a lone surrogate too) as \uXXXX,
// so the page gets exactly the units the program has.
QString ScriptString(QStringView text)
{
    QString literal;
    literal.reserve(text.size() + text.size() / 4 + 2);
    literal += u'"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7f && u != u'"' && u != u'\\') {
            literal += c;
        } else {
            literal += u"\\u"_s;
            literal += QString::number(u, 16).rightJustified(4, u'0');
        }
    }
    literal += u'"';
    return literal;
}

// A script that marks the page as showing `state` and reports the state on the console at the
// second animation frame after now: by then the page has drawn it.
QString ReportWhenDrawn(quint64 state, const QString &word)
{
    return uR"(window.tintwellState=%1;
requestAnimationFrame(function(){requestAnimationFrame(function(){console.log("%2%1");});});)"_s.arg(
        QString::number(state), word);
}

} // namespace

PreviewPage::PreviewPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent),
      m_reportWord(u"tintwell-"_s + QString::number(QRandomGenerator::system()->generate64(), 36) + u':')
{
    connect(this, &QWebEnginePage::renderProcessTerminated, this,
            [this](RenderProcessTerminationStatus status, int) { rendererGone(status); });
    connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus)
            return;
        // Chromium's "file not found" (-6) is the one a user meets: the file went away.
        const QString reason = info.errorCode() == -6
                                   ? QCoreApplication::translate("tintwell::WebPane", "预览文件不存在")
                                   : info.errorString();
        emit loadFailed(info.url(), reason);
    });
}

bool PreviewPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (type == NavigationTypeLinkClicked && isMainFrame) {
        QDesktopServices::openUrl(url);
        return false;
    }
    // A new preview asked for by the program: its renderer gets its own tries again.
    if (type == NavigationTypeTyped && isMainFrame)
        m_restarts = 0;
    return true;
}

void PreviewPage::rendererGone(RenderProcessTerminationStatus status)
{
    if (status == NormalTerminationStatus || m_restarts >= MaxRestarts)
        return;
    ++m_restarts;
    // Not from inside the signal: the page is still tearing the dead renderer down.
    QTimer::singleShot(0, this, [this] {
        if (m_restart)
            m_restart();
        else
            triggerAction(Reload);
    });
}

void PreviewPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int,
                                           const QString &)
{
    if (!message.startsWith(m_reportWord))
        return;
    bool ok = false;
    const quint64 number = QStringView(message).sliced(m_reportWord.size()).toULongLong(&ok);
    if (ok)
        emit reported(number);
}

QWebEnginePage *PreviewPage::createWindow(WebWindowType)
{
    return new ExternalWindowPage(profile(), this);
}

WebPane::WebPane(QWidget *window) : QWebEngineView(window)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (m_focusBeforeRestart && now && (now == this || isAncestorOf(now)))
            m_focusBeforeRestart->setFocus();
    });
    // Every load, from its start to its end: a page that moves to a renderer of its own does so
    // partway, and the renderer restarted after one died draws the page again from the start.
    connect(this, &QWebEngineView::loadStarted, this, [this] {
        m_kept = Kept::None; // whoever started it: the page the markup was applied in is going
        applyBackground();
    });
    connect(this, &QWebEngineView::loadProgress, this, [this] { applyBackground(); });
    connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
        applyBackground();
        loaded(ok);
    });
}

void WebPane::usePage(PreviewPage *page)
{
    setPage(page);
    connect(page, &PreviewPage::loadFailed, this, &WebPane::loadFailed);
    page->setRestart([this] { restart(); });
    connect(page, &PreviewPage::reported, this, [this](quint64 state) { drawn(state); });
    connect(page, &QWebEnginePage::renderProcessTerminated, this, [this] {
        m_kept = Kept::None;
        // The view that comes with the next renderer takes the keyboard when it is made: the user
        // typing elsewhere in the window would lose every key after it. It is given back.
        QWidget *focus = QApplication::focusWidget();
        m_focusBeforeRestart = focus && focus != this && !isAncestorOf(focus) ? focus : nullptr;
    });
}

void WebPane::setUrl(const QUrl &url)
{
    m_markup.reset();
    m_markupLoading = false;
    m_inPlaceDue = false;
    m_kept = Kept::None; // going: no markup may be applied in it while the new page is on its way
    m_expectedUrl = url;
    QWebEngineView::setUrl(url);
}

void WebPane::setMarkup(const QString &html, const QUrl &baseUrl)
{
    m_markup = Markup{html, baseUrl};
    m_inPlaceDue = false;
    if (m_update == MarkupUpdate::NewPage || m_kept == Kept::None || m_markupLoading ||
        m_keptUrl != baseUrl) {
        loadMarkupPage();
        return;
    }

    // The change, as a script run in the program's own world. It first makes sure the page still
    // shows the state this pane believes it does, and does nothing otherwise.
    QString change;
    Kept kept = Kept::Page;
    QString held;
    if (m_kept == Kept::OpenParser) {
        if (auto write = WriteIntoOpenParser(m_held, html)) {
            change = u"document.write("_s + ScriptString(write->piece) + u");"_s;
            kept = Kept::OpenParser;
            held = std::move(write->held);
        }
    } else if (m_keptHtml) {
        // Text that grows (the last state, less the end tags that close it, begins the new one):
        // parsed once more as a whole, into a parser kept open for what follows.
        const auto last = WriteIntoOpenParser(u"", *m_keptHtml);
        const auto write =
            last && html.startsWith(last->held) ? WriteIntoOpenParser(u"", html) : std::nullopt;
        if (write) {
            change = u"document.open();document.write("_s + ScriptString(write->piece) + u");"_s;
            kept = Kept::OpenParser;
            held = std::move(write->held);
        }
    }
    if (change.isEmpty()) {
        // A whole new state: parsed as a document and put in place of the old one, its doctype and
        // comments included. A markup whose rendering mode differs from the page's needs a page.
        change = uR"(var d=new DOMParser().parseFromString(%1,"text/html");
if(d.compatMode!==document.compatMode)return"mode";
%2while(document.firstChild)document.removeChild(document.firstChild);
for(var n of Array.from(d.childNodes))document.appendChild(document.adoptNode(n));)"_s.arg(
            ScriptString(html), m_kept == Kept::OpenParser ? u"document.close();"_s : QString());
    }

    const quint64 state = ++m_state;
    const QString script = uR"((function(){if((window.tintwellState||0)!==%1)return"stale";
%2
%3
return"ok";})())"_s.arg(QString::number(m_pageState), change,
                        ReportWhenDrawn(state, static_cast<PreviewPage *>(page())->reportWord()));
    m_pageState = state;
    m_kept = kept;
    m_held = std::move(held);
    m_keptHtml = html;
    m_inPlaceDue = true;
    ++m_statesInPlace;
    page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                          [this, state](const QVariant &result) { applied(state, result); });
}

void WebPane::applied(quint64 state, const QVariant &result)
{
    if (result.toString() == u"ok")
        return;
    // The page could not take it (another rendering mode, a page that changed under it, a renderer
    // gone): the newest state is loaded as a page.
    m_kept = Kept::None;
    if (state == m_state && m_inPlaceDue && m_markup)
        loadMarkupPage();
}

void WebPane::drawn(quint64 state)
{
    if (state != m_state || !m_inPlaceDue)
        return;
    m_inPlaceDue = false;
    emit markupShown(true);
}

void WebPane::loadMarkupPage()
{
    m_markupLoading = true;
    m_inPlaceDue = false;
    m_kept = Kept::None;
    m_expectedUrl = m_markup->baseUrl;
    ++m_markupPages;
    setHtml(m_markup->html, m_markup->baseUrl);
}

void WebPane::loaded(bool ok)
{
    // Until the page after a restart has loaded and the events it left have run, the keyboard
    // goes back where it was whenever the new view takes it.
    if (m_focusBeforeRestart)
        QTimer::singleShot(0, this, [this] { m_focusBeforeRestart = nullptr; });
    if (url() != m_expectedUrl) {
        // Not the page asked for: the blank page a new page starts on, or where the markup sent the
        // pane (a refresh). Nothing is applied in it, and the markup's report waits for its own page.
        m_kept = Kept::None;
        return;
    }
    m_kept = ok ? Kept::Page : Kept::None;
    m_keptUrl = url();
    m_pageState = 0; // a new document: the program's world starts again
    m_keptHtml.reset();
    if (!m_markupLoading)
        return;
    m_markupLoading = false;
    if (!ok || !m_markup) {
        emit markupShown(false);
        return;
    }
    m_keptHtml = m_markup->html;
    // Shown, as for a state applied in place, once the page has drawn it. A report that never comes
    // (the page went on to another load) leaves it to that load.
    const quint64 state = ++m_state;
    m_pageState = state;
    m_inPlaceDue = true;
    page()->runJavaScript(ReportWhenDrawn(state, static_cast<PreviewPage *>(page())->reportWord()),
                          QWebEngineScript::ApplicationWorld);
}

void WebPane::restart()
{
    m_kept = Kept::None;
    if (m_markup)
        loadMarkupPage();
    else
        triggerPageAction(QWebEnginePage::Reload);
}

void WebPane::setBackground(const QColor &color)
{
    m_background = color;
    applyBackground();
}

void WebPane::applyBackground()
{
    QWebEnginePage *shown = page();
    // A page that starts in a renderer of its own (markup from memory after a file, a file after
    // markup, a renderer started again) is drawn on the engine's white until it is given the colour
    // again, and the page takes the colour it already holds as nothing to do: it is given one a
    // step away first, which no one could tell from it should it ever reach the screen.
    QColor nextTo = m_background;
    nextTo.setBlue(m_background.blue() ^ 1);
    shown->setBackgroundColor(nextTo);
    shown->setBackgroundColor(m_background);
}

WebPane *CreateWebPane(QWidget *window, const PaneSettings &settings, const PaneListener &listener)
{
    TraceEvent("pane-creating");
    // The view is drawn by Qt Quick, here in software, as Chromium's compositor draws (the program
    // passes it --disable-gpu): a pane of static text gains nothing from the graphics card, and with
    // OpenGL the window would have to be created again for it, after it has shown. Read when the
    // first view is built.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

    // The view is created before the profile so that, as children of the window, the view and its
    // page are destroyed before the profile they use.
    auto *view = new WebPane(window);
    view->setObjectName(PreviewPaneName.toString());
    view->setGeometry(settings.geometry);
    auto *profile = new QWebEngineProfile(window); // no storage name: off the record
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    QWebEngineSettings *web = profile->settings();
    web->setDefaultTextEncoding(QString::fromLatin1(settings.textEncoding));
    // The preview is the user's own markup: a <script> typed into the text must not run, and the
    // page has no reason to fetch anything from the network.
    web->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    web->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    web->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    view->usePage(new PreviewPage(profile, view));

    QObject::connect(view, &QWebEngineView::loadFinished, view, [] { TraceEvent("preview-loaded"); });
    QObject *context = listener.context ? listener.context : view;
    if (listener.loadFinished)
        QObject::connect(view, &QWebEngineView::loadFinished, context, listener.loadFinished);
    if (listener.loadFailed)
        QObject::connect(view, &WebPane::loadFailed, context, listener.loadFailed);
    if (listener.markupShown)
        QObject::connect(view, &WebPane::markupShown, context, listener.markupShown);
    view->show();
    TraceEvent("pane-created");
    return view;
}

} // namespace tintwell
