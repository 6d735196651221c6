#pragma once

#include "panemodule.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>
#include <optional>

namespace tintwell {

// The page of the preview pane: a link the user clicks in the preview opens in the user's
// browser, and the pane stays on the preview. When its renderer dies (killed, out of memory) the
// page shows the last preview again by itself (by default it reloads; setRestart says otherwise); a
// renderer that dies again and again is restarted MaxRestarts times, then the pane stays empty until
// the next preview is shown.
class PreviewPage final : public QWebEnginePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreviewPage)
public:
    static constexpr int MaxRestarts = 3;

    PreviewPage(QWebEngineProfile *profile, QObject *parent);
    int restarts() const { return m_restarts; }
    // What shows the preview again in a renderer started after one died.
    void setRestart(std::function<void()> restart) { m_restart = std::move(restart); }
    // The program's own scripts report on the console with this word first; the page's scripts never
    // run, and could not know it.
    const QString &reportWord() const { return m_reportWord; }

signals:
    // A page the program asked for could not be shown; `reason` in words a user understands.
    void loadFailed(const QUrl &url, const QString &reason);
    // A script of the program reported `number` on the console.
    void reported(quint64 number);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceId) override;

private:
    void rendererGone(RenderProcessTerminationStatus status);

    int m_restarts = 0;
    std::function<void()> m_restart;
    QString m_reportWord;
};

// The preview pane: a web view on a PreviewPage. The page colour belongs to the pane: every page it
// loads (a file, markup from memory, the same page again after its renderer died) is shown on it.
//
// Markup from memory is applied inside the page already shown, from the program's own script world
// (the page's scripts stay off): parsed as a whole document and put in place of the old one, or,
// while the text only grows, written on into the page's parser left open (see openparser.h). Never
// as a fragment: the fragment parser nests elements differently from the document parser. A page is
// loaded when none can take the markup: none loaded yet, another page shown (a link, a refresh the
// markup asked for), another rendering mode, a renderer that died.
class WebPane final : public QWebEngineView, public PreviewPane
{
    Q_OBJECT
public:
    explicit WebPane(QWidget *window);
    // Shows the preview on `page` from now on.
    void usePage(PreviewPage *page);

    QWidget *widget() override { return this; }
    void setUrl(const QUrl &url) override;
    QUrl url() const override { return QWebEngineView::url(); }
    void setMarkup(const QString &html, const QUrl &baseUrl) override;
    void setMarkupUpdate(MarkupUpdate update) override { m_update = update; }
    void setBackground(const QColor &color) override;
    QColor background() const { return m_background; }
    // How many pages of markup were loaded, and how many states applied in place (for tests and the
    // benchmark).
    int markupPages() const { return m_markupPages; }
    int statesInPlace() const { return m_statesInPlace; }

signals:
    void markupShown(bool ok);
    // As PreviewPage::loadFailed, from whichever page the pane shows.
    void loadFailed(const QUrl &url, const QString &reason);

private:
    // What the page shown can take.
    enum class Kept {
        None,       // nothing: the next markup loads a page
        Page,       // a page of ours, its parser done
        OpenParser, // a page of ours, its parser open and holding m_held
    };
    struct Markup
    {
        QString html;
        QUrl baseUrl;
    };

    void applyBackground();
    void loadMarkupPage();
    void restart();
    void loaded(bool ok);
    void applied(quint64 state, const QVariant &result);
    void drawn(quint64 state);

    QColor m_background = Qt::white;
    MarkupUpdate m_update = MarkupUpdate::InPlace;
    std::optional<Markup> m_markup; // the newest markup, while no page was asked for since
    QUrl m_expectedUrl;             // the address of the last load asked for
    bool m_markupLoading = false;   // a page of m_markup loading, its report due
    Kept m_kept = Kept::None;
    QUrl m_keptUrl;
    std::optional<QString> m_keptHtml; // the markup the kept page shows, when it is ours
    QString m_held;
    quint64 m_state = 0;                    // the newest state applied in place
    quint64 m_pageState = 0;                // the state the kept page says it shows
    bool m_inPlaceDue = false;              // the newest state in place not yet reported drawn
    QPointer<QWidget> m_focusBeforeRestart; // where the keyboard was when the renderer died
    int m_markupPages = 0;
    int m_statesInPlace = 0;
};

// Builds the preview pane `webSHOW` in `window`: an off-the-record profile (nothing cached or kept
// on disk) that reads files in the preview file's character set, runs no scripts and lets local
// pages reach nothing on the network. A page that cannot be loaded (no preview file yet, at the
// first start) shows empty, not as the browser's error page: that is no failure. The pane is drawn
// in software (see webpane.cpp).
WebPane *CreateWebPane(QWidget *window, const PaneSettings &settings, const PaneListener &listener);

} // namespace tintwell
