#pragma once

// The preview pane's place in the main window: built after the first paint, shown pages, reported
// failures.

#include "panemodule.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QUrl>

#include <optional>

namespace tintwell {

// The preview pane's place in a window: builds the pane from its module once the window has painted
// for the first time (the module's libraries take longer to load than the window takes to show),
// keeps the page to show until the pane is there, and reports a preview page that fails to load in
// the message box.
class PaneHost final : public QObject
{
public:
    PaneHost(QWidget *window, const QRect &geometry);

    // The pane, built on first use; null while the module cannot be loaded.
    PreviewPane *pane();
    // Why the pane could not be built, the last time it was tried.
    QString failure() const { return m_failure; }

    // Shows `url`, now or once the pane is built. A page that is not there yet shows nothing.
    void navigate(const QUrl &url);
    // The same, and a failure to show this page is reported until it has loaded once.
    void navigateAndReport(const QUrl &url);
    // Shows `html` from memory, as a page at `baseUrl`. While the pane is still showing the last
    // one, only the newest waits, and it is shown when the last is on the screen: a pane slower
    // than the changes never falls behind with a queue, and the last state is always the one it
    // ends on.
    void showMarkup(const QString &html, const QUrl &baseUrl);
    // The markup of the last showMarkup the pane has on the screen; empty after a navigate.
    const QString &shownMarkup() const { return m_shownMarkup; }
    // How many states of markup went to the pane: at most one for each the pane showed, plus the
    // one it is showing.
    int markupLoads() const { return m_markupLoads; }
    // True when the pane has the newest markup it was given on the screen.
    bool showsNewestMarkup() const { return !m_loading && !m_waiting; }
    // How the pane shows each state (in place by default).
    void setMarkupUpdate(MarkupUpdate update);
    // The colour the pane shows pages on, now or once it is built; white until set.
    void setBackground(const QColor &color);
    QColor background() const { return m_background; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QRect m_geometry;
    PreviewPane *m_pane = nullptr; // valid while m_paneWidget lives
    QPointer<QWidget> m_paneWidget;
    QString m_failure;
    QUrl m_url;
    QColor m_background = Qt::white;
    MarkupUpdate m_markupUpdate = MarkupUpdate::InPlace;
    // The preview file a generate-and-preview navigated to, until its page has loaded: a failure to
    // show it is reported; the start-up navigation to a file not yet written is not.
    QUrl m_awaited;
    bool m_scheduled = false;

    void sendMarkup();
    // Markup shown from memory: the one the pane is loading, the newest waiting, the last shown.
    struct Markup
    {
        QString html;
        QUrl baseUrl;
    };
    std::optional<Markup> m_loading;
    std::optional<Markup> m_waiting;
    QString m_shownMarkup;
    QElapsedTimer m_loadingSince;
    int m_markupLoads = 0;
};

} // namespace tintwell
