/*
 * Builds the preview pane after the window's first paint, or earlier if pane() is called, and
 * controls what it shows. The setters and navigate store their value and pass it on only if the
 * pane exists; pane() applies the stored values once it is built. Markup moves through two slots,
 * from m_waiting to m_loading, and the markupShown callback frees the second for the next state.
 */
#include "panehost.h"

#include "messagedialog.h"
#include "paneloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QTimer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace tintwell {

PaneHost::PaneHost(QWidget *window, const QRect &geometry)
    : QObject(window), m_window(window), m_geometry(geometry)
{
    window->installEventFilter(this);
}

PreviewPane *PaneHost::pane()
{
    // The QPointer becomes null if the widget is destroyed, so the next call builds a new pane; a
    // failed build is likewise tried again.
    if (!m_paneWidget) {
        PaneListener listener;
        listener.context = this;
        listener.loadFinished = [this](bool ok) {
            if (ok)
                m_awaited.clear();
        };
        listener.markupShown = [this](bool ok) {
            // Empty after navigate() dropped the markup, so a late report about it changes
            // nothing.
            if (m_loading) {
                if (ok)
                    m_shownMarkup = m_loading->html;
                m_loading.reset();
                if (m_waiting)
                    sendMarkup();
            }
        };
        listener.loadFailed = [this](const QUrl &url, const QString &reason) {
            if (m_awaited.isEmpty() || url != m_awaited)
                return;
            m_awaited.clear();
            ShowMessageBox(QCoreApplication::translate("tintwell::PaneHost", "错误发生"),
                           QCoreApplication::translate("tintwell::PaneHost", "预览窗格无法显示 %1：%2")
                               .arg(QDir::toNativeSeparators(url.toLocalFile()), reason));
        };
        m_pane = CreatePreviewPane(m_window, m_geometry, listener, &m_failure);
        if (!m_pane)
            return nullptr;
        m_paneWidget = m_pane->widget();
        m_pane->setBackground(m_background);
        m_pane->setMarkupUpdate(m_markupUpdate);
        // Waiting markup is newer than m_url, since navigate() clears it.
        if (m_waiting)
            sendMarkup();
        else if (!m_url.isEmpty())
            m_pane->setUrl(m_url);
    }
    return m_pane;
}

void PaneHost::navigate(const QUrl &url)
{
    m_url = url;
    m_loading.reset();
    m_waiting.reset();
    m_shownMarkup.clear();
    if (m_paneWidget)
        m_pane->setUrl(url);
}

void PaneHost::showMarkup(const QString &html, const QUrl &baseUrl)
{
    // Overwrites any state still waiting: with A loading, B and then C arriving, C replaces B and
    // is sent when A is reported.
    m_waiting = Markup{html, baseUrl};
    // A load that never ends (a renderer that died and did not come back) holds nothing up for
    // longer than a second.
    if (m_paneWidget && (!m_loading || m_loadingSince.hasExpired(1000)))
        sendMarkup();
}

void PaneHost::sendMarkup()
{
    m_loading = std::move(m_waiting);
    // Moving from an optional leaves it holding a value; without the reset the emptied markup
    // would be sent again.
    m_waiting.reset();
    m_loadingSince.start();
    ++m_markupLoads;
    m_pane->setMarkup(m_loading->html, m_loading->baseUrl);
}

void PaneHost::setMarkupUpdate(MarkupUpdate update)
{
    m_markupUpdate = update;
    if (m_paneWidget)
        m_pane->setMarkupUpdate(update);
}

void PaneHost::setBackground(const QColor &color)
{
    m_background = color;
    if (m_paneWidget)
        m_pane->setBackground(color);
}

void PaneHost::navigateAndReport(const QUrl &url)
{
    m_awaited = url;
    navigate(url);
}

bool PaneHost::eventFilter(QObject *watched, QEvent *event)
{
    // Building the web view takes a moment: let the window paint first, then build the pane.
    if (watched == m_window && event->type() == QEvent::Paint && !m_scheduled) {
        // Set at once, so further paints before the timer fires schedule no second build.
        m_scheduled = true;
        QTimer::singleShot(0, this, [this] { pane(); });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tintwell
