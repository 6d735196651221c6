#pragma once

// What the main window and the preview pane module know of each other. The window program does not
// link the web engine: it loads the module (pane/module.cpp) after its first paint, asks it for the
// pane and from then on talks to it through PreviewPane alone. Nothing here may use the web engine.

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <QtPlugin>

#include <functional>

class QWidget;

namespace tintwell {

// How the pane is built.
struct PaneSettings
{
    // Where the pane goes in its window.
    QRect geometry;
    // The character set the preview file is written in, for files that do not name one.
    QByteArray textEncoding;
};

// What the pane tells the window, on the window's thread, as long as `context` lives.
struct PaneListener
{
    QObject *context = nullptr;
    // Every page the pane finished loading, and whether it loaded.
    std::function<void(bool ok)> loadFinished;
    // A page the program asked for could not be shown; `reason` in words a user understands.
    std::function<void(const QUrl &url, const QString &reason)> loadFailed;
    // The markup of the last setMarkup is on the screen (true), or could not be shown (false). Once
    // for each setMarkup, unless a newer setMarkup or setUrl came first or the renderer died.
    std::function<void(bool ok)> markupShown;
};

// How the pane shows markup from memory.
enum class MarkupUpdate {
    // Each state is applied inside the page already shown, parsed as a whole document or, for text
    // that only grows, written on into the page's open parser; a page is loaded only when the page
    // shown cannot take it (none yet, another page, another rendering mode). The default.
    InPlace,
    // Each state is loaded as a page of its own (for comparing the two).
    NewPage,
};

// The object name of the pane's widget.
inline constexpr QStringView PreviewPaneName = u"webSHOW";

// The preview pane as the window uses it. Its widget is a child of the window, named PreviewPaneName, and
// goes with the window; the pane goes with its widget.
class PreviewPane
{
public:
    PreviewPane() = default;
    virtual ~PreviewPane() = default;
    Q_DISABLE_COPY_MOVE(PreviewPane)

    virtual QWidget *widget() = 0;
    // Shows the page at `url` (a local file); a file that is not there shows an empty pane.
    virtual void setUrl(const QUrl &url) = 0;
    virtual QUrl url() const = 0;
    // Shows `html` from memory, as if it were a page at `baseUrl` (links resolve from there), and
    // reports it shown through PaneListener::markupShown. Exactly as the page loaded from a file
    // holding `html` would show it, whichever way setMarkupUpdate chose.
    virtual void setMarkup(const QString &html, const QUrl &baseUrl) = 0;
    virtual void setMarkupUpdate(MarkupUpdate update) = 0;
    // The colour the page is shown on where it does not paint its own background: the page the
    // user's markup will be read on. The page itself is left as it is.
    virtual void setBackground(const QColor &color) = 0;
};

// The module's root object. The window uses a module only when it was built with the program, the
// same interface name and the same version in its metadata: the two share C++ types.
class PaneModule
{
public:
    PaneModule() = default;
    virtual ~PaneModule() = default;
    Q_DISABLE_COPY_MOVE(PaneModule)

    // Builds the pane in `window` and shows it.
    virtual PreviewPane *createPane(QWidget *window, const PaneSettings &settings,
                                    const PaneListener &listener) = 0;
};

} // namespace tintwell

#define TINTWELL_PANE_MODULE_IID "org.example.tintwell.PaneModule/4"
Q_DECLARE_INTERFACE(tintwell::PaneModule, TINTWELL_PANE_MODULE_IID)
