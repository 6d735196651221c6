#pragma once

#include "panemodule.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QUrl>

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QRect m_geometry;
    PreviewPane *m_pane = nullptr; // valid while m_paneWidget lives
    QPointer<QWidget> m_paneWidget;
    QString m_failure;
    QUrl m_url;
    // The preview file a generate-and-preview navigated to, until its page has loaded: a failure to
    // show it is reported; the start-up navigation to a file not yet written is not.
    QUrl m_awaited;
    bool m_scheduled = false;
};

} // namespace tintwell
