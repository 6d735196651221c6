// The preview pane module: the one part of the program that links the web engine, loaded by the
// main window after its first paint.

#include "panemodule.h"
#include "webpane.h"

namespace tintwell {
namespace {

class WebPaneModule final : public QObject, public PaneModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TINTWELL_PANE_MODULE_IID FILE "panemodule.json")
    Q_INTERFACES(tintwell::PaneModule)

public:
    PreviewPane *createPane(QWidget *window, const PaneSettings &settings,
                            const PaneListener &listener) override
    {
        return CreateWebPane(window, settings, listener);
    }
};

} // namespace
} // namespace tintwell

#include "module.moc"
