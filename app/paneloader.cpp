#include "paneloader.h"

#include "previewfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

const QString ModuleFileName = QStringLiteral(TINTWELL_PANE_FILE);

// The module's pane builder, or null with the reason.
PaneModule *LoadPaneModule(const QString &path, QString &whyNot)
{
    const QString shownPath = QDir::toNativeSeparators(path);
    // Loading it would load the web engine and run whatever the file holds: the metadata is read
    // from the file first.
    QPluginLoader loader(path);
    const QJsonObject metaData = loader.metaData();
    if (metaData.isEmpty()) {
        whyNot = QCoreApplication::translate("tintwell::PaneLoader", "预览组件 %1 无法载入：%2")
                     .arg(shownPath, loader.errorString());
        return nullptr;
    }
    if (metaData.value(u"IID"_s).toString() != QLatin1StringView(TINTWELL_PANE_MODULE_IID) ||
        metaData.value(u"MetaData"_s).toObject().value(u"version"_s).toString() !=
            QLatin1StringView(TINTWELL_VERSION)) {
        whyNot = QCoreApplication::translate("tintwell::PaneLoader", "预览组件 %1 不属于这个版本的程序")
                     .arg(shownPath);
        return nullptr;
    }
    // Never unloaded: the web engine cannot be, and the pane lives as long as the window. A module
    // already loaded gives its root object again.
    auto *module = qobject_cast<PaneModule *>(loader.instance());
    if (!module)
        whyNot = QCoreApplication::translate("tintwell::PaneLoader", "预览组件 %1 无法载入：%2")
                     .arg(shownPath, loader.errorString());
    return module;
}

} // namespace

QStringList PaneModuleCandidates()
{
    const QString chosen = qEnvironmentVariable("TINTWELL_PANE_MODULE");
    if (!chosen.isEmpty())
        return {chosen};
    const QDir programFolder(QCoreApplication::applicationDirPath());
    QStringList candidates{
        programFolder.filePath(ModuleFileName),
        QDir::cleanPath(programFolder.filePath(QStringLiteral(TINTWELL_PANE_RELATIVE_DIR)) + u'/' +
                        ModuleFileName),
        QStringLiteral(TINTWELL_PANE_INSTALL_DIR) + u'/' + ModuleFileName};
    candidates.removeDuplicates();
    return candidates;
}

PreviewPane *CreatePreviewPane(QWidget *window, const QRect &geometry, const PaneListener &listener,
                               QString *whyNot)
{
    QString reason;
    for (const QString &candidate : PaneModuleCandidates()) {
        if (!QFileInfo(candidate).isFile())
            continue;
        // The first that loads; the reason of the first that does not, if none does.
        QString failure;
        if (PaneModule *module = LoadPaneModule(candidate, failure)) {
            if (PreviewPane *pane = module->createPane(window, {geometry, PreviewCharsetName()}, listener))
                return pane;
            failure = QCoreApplication::translate("tintwell::PaneLoader", "预览组件 %1 没有建成预览窗格")
                          .arg(QDir::toNativeSeparators(candidate));
        }
        if (reason.isEmpty())
            reason = failure;
    }
    if (reason.isEmpty())
        reason = QCoreApplication::translate("tintwell::PaneLoader", "找不到预览组件 %1").arg(ModuleFileName);
    if (whyNot)
        *whyNot = reason;
    return nullptr;
}

} // namespace tintwell
