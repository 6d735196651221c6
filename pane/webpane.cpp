#include "webpane.h"

#include "benchtrace.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QQuickWindow>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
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

} // namespace

PreviewPage::PreviewPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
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
    QTimer::singleShot(0, this, [this] { triggerAction(Reload); });
}

QWebEnginePage *PreviewPage::createWindow(WebWindowType)
{
    return new ExternalWindowPage(profile(), this);
}

WebPane::WebPane(QWidget *window) : QWebEngineView(window)
{
    // Every load, from its start to its end: a page that moves to a renderer of its own does so
    // partway, and the renderer restarted after one died draws the page again from the start.
    connect(this, &QWebEngineView::loadStarted, this, [this] { applyBackground(); });
    connect(this, &QWebEngineView::loadProgress, this, [this] { applyBackground(); });
    connect(this, &QWebEngineView::loadFinished, this, [this] { applyBackground(); });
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
    auto *page = new PreviewPage(profile, view);
    view->setPage(page);

    QObject::connect(view, &QWebEngineView::loadFinished, view, [] { TraceEvent("preview-loaded"); });
    QObject *context = listener.context ? listener.context : view;
    if (listener.loadFinished)
        QObject::connect(view, &QWebEngineView::loadFinished, context, listener.loadFinished);
    if (listener.loadFailed)
        QObject::connect(page, &PreviewPage::loadFailed, context, listener.loadFailed);
    view->show();
    TraceEvent("pane-created");
    return view;
}

} // namespace tintwell
