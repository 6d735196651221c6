#pragma once

#include "panemodule.h"

#include <QWebEnginePage>
#include <QWebEngineView>

namespace tintwell {

// The page of the preview pane: a link the user clicks in the preview opens in the user's
// browser, and the pane stays on the preview. When its renderer dies (killed, out of memory) the
// page loads the last preview again by itself; a renderer that dies again and again is restarted
// MaxRestarts times, then the pane stays empty until the next preview is shown.
class PreviewPage final : public QWebEnginePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreviewPage)
public:
    static constexpr int MaxRestarts = 3;

    PreviewPage(QWebEngineProfile *profile, QObject *parent);
    int restarts() const { return m_restarts; }

signals:
    // A page the program asked for could not be shown; `reason` in words a user understands.
    void loadFailed(const QUrl &url, const QString &reason);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    void rendererGone(RenderProcessTerminationStatus status);

    int m_restarts = 0;
};

// The preview pane: a web view on a PreviewPage. The page colour belongs to the pane: every page it
// loads (a file, markup from memory, the same page again after its renderer died) is shown on it.
class WebPane final : public QWebEngineView, public PreviewPane
{
public:
    explicit WebPane(QWidget *window);

    QWidget *widget() override { return this; }
    void setUrl(const QUrl &url) override { QWebEngineView::setUrl(url); }
    QUrl url() const override { return QWebEngineView::url(); }
    void setMarkup(const QString &html, const QUrl &baseUrl) override { setHtml(html, baseUrl); }
    void setBackground(const QColor &color) override;
    QColor background() const { return m_background; }

private:
    void applyBackground();

    QColor m_background = Qt::white;
};

// Builds the preview pane `webSHOW` in `window`: an off-the-record profile (nothing cached or kept
// on disk) that reads files in the preview file's character set, runs no scripts and lets local
// pages reach nothing on the network. A page that cannot be loaded (no preview file yet, at the
// first start) shows empty, not as the browser's error page: that is no failure. The pane is drawn
// in software (see webpane.cpp).
WebPane *CreateWebPane(QWidget *window, const PaneSettings &settings, const PaneListener &listener);

} // namespace tintwell
