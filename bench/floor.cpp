// Reference programs for the start-up benchmark: what the platform itself costs, so the program's
// figures can be read against a floor. Each writes the same trace as tintwell (TINTWELL_BENCH_TRACE).
//   bench_floor_window         a bare 338 × 447 window, no web engine linked
//   bench_floor_window_linked  the same window in a program that links the web engine
//   bench_floor_webview        a window that holds a web view built before the first show
// The window programs report "preview-loaded" right after their first paint (they have no page).

#include "benchtrace.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

#if defined(FLOOR_LINK_WEBENGINE) || defined(FLOOR_WEBVIEW)
#include <QWebEngineProfile>
#include <QWebEngineView>
#endif

namespace {

class Window final : public QWidget
{
protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            tintwell::TraceEvent("window-painted");
#ifndef FLOOR_WEBVIEW
            tintwell::TraceEvent("preview-loaded");
#endif
        }
        return QWidget::event(event);
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char *argv[])
{
    tintwell::TraceEvent("main");
#ifdef FLOOR_WEBVIEW
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
    QApplication app(argc, argv);
    tintwell::TraceEvent("application");
    Window window;
    window.resize(338, 447);
#ifdef FLOOR_LINK_WEBENGINE
    // Referenced so the linker keeps the web engine; never called.
    volatile auto keep = &QWebEngineProfile::defaultProfile;
    (void)keep;
#endif
#ifdef FLOOR_WEBVIEW
    auto *view = new QWebEngineView(&window);
    view->setGeometry(6, 118, 325, 63);
    QObject::connect(view, &QWebEngineView::loadFinished, [] { tintwell::TraceEvent("preview-loaded"); });
    const QString preview = qEnvironmentVariable("TINTWELL_PREVIEW_DIR") + QStringLiteral("/review.htm");
    view->setUrl(QUrl::fromLocalFile(preview));
#endif
    window.show();
    tintwell::TraceEvent("loaded");
    return QApplication::exec();
}
