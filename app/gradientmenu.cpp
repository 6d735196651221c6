#include "gradientmenu.h"

#include "mainwindownames.h"

#include "colorbox.h"
#include "language.h"
#include "messagedialog.h"
#include "namedialog.h"
#include "picker.h"
#include "program.h"
#include "savedgradients.h"
#include "settings.h"
#include "state.h"
#include "theme.h"
#include "traps.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

// The menu's words, in the interface's language.
struct GradientMenu
{
    Q_DECLARE_TR_FUNCTIONS(tintwell::GradientMenu)
};

// A small picture of the gradient for its menu item.
QIcon GradientIcon(const NamedGradient &gradient)
{
    QPixmap picture(32, 12);
    QPainter painter(&picture);
    QLinearGradient fade(0, 0, 32, 0);
    for (qsizetype i = 0; i < gradient.colors.size(); ++i)
        fade.setColorAt(double(i) / double(gradient.colors.size() - 1), ToQColor(gradient.colors[i]));
    painter.fillRect(picture.rect(), fade);
    painter.setPen(Qt::gray);
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    return QIcon(picture);
}

QList<Color> ChosenOf(const QList<ColorBox *> &row)
{
    QList<Color> colors;
    for (const ColorBox *slot : row) {
        if (SlotChosen(slot))
            colors.append(slot->color());
    }
    return colors;
}

void Save(SettingsStore *store, QList<NamedGradient> gradients)
{
    if (store && !Settings(*store).writeSavedGradients(gradients))
        ShowMessageBox(GradientMenu::tr("错误发生"), GradientMenu::tr("无法保存渐变方案：设置无法写入。"));
}

// A change of the saved gradients as the naming window answers it; a change that is done is
// written to the store.
NameAnswer Answer(SettingsStore *store, const SavedGradients &saved, const GradientChange &change)
{
    switch (change.kind) {
    case GradientChange::Kind::Done:
        Save(store, saved.gradients());
        return {};
    case GradientChange::Kind::Refused:
        return {NameAnswer::Kind::Refused, change.reason};
    case GradientChange::Kind::AskFirst:
        return {NameAnswer::Kind::AskFirst, change.reason};
    }
    return {};
}

// The first "我的渐变 N" no saved gradient is called.
QString SuggestedName(const SavedGradients &saved)
{
    for (qsizetype n = saved.gradients().size() + 1;; ++n) {
        const QString name = GradientMenu::tr("我的渐变 %1").arg(n);
        if (saved.indexOf(name) < 0)
            return name;
    }
}

void SayWhatTheImportDid(const QString &path, const GradientImport &outcome)
{
    if (!outcome.failure.isEmpty())
        ShowMessageBox(GradientMenu::tr("无法导入"), GradientMenu::tr("%1 没有导入，什么都没有改变：%2")
                                                         .arg(QFileInfo(path).fileName(), outcome.failure));
    else
        ShowMessageBox(GradientMenu::tr("提示"),
                       GradientMenu::tr("已导入 %1 个渐变方案，替换了 %2 个同名的。")
                           .arg(outcome.added + outcome.replaced)
                           .arg(outcome.replaced));
}

// The file the user picks read into the store, asking first when it would replace saved
// gradients, with a message saying what came of it.
void ImportFromChosenFile(const std::function<SettingsStore *()> &store)
{
    SettingsStore *kept = store();
    const QString path =
        QFileDialog::getOpenFileName(nullptr, GradientMenu::tr("导入渐变方案"), FileDialogFolder(kept),
                                     GradientMenu::tr("渐变方案 (*.json);;所有文件 (*)"));
    if (path.isEmpty() || !kept)
        return;
    Settings(*kept).rememberFolderOf(path);
    const GradientImport outcome = ImportGradientFile(path, *kept, false);
    if (outcome.question.isEmpty()) {
        SayWhatTheImportDid(path, outcome);
        return;
    }
    NameWindow()->confirm(GradientMenu::tr("导入渐变方案"), outcome.question, [store, path] {
        if (SettingsStore *kept = store())
            SayWhatTheImportDid(path, ImportGradientFile(path, *kept, true));
    });
}

// The saved gradients written to the file the user names.
void ExportToChosenFile(const std::function<SettingsStore *()> &store)
{
    SettingsStore *kept = store();
    const QString path = QFileDialog::getSaveFileName(
        nullptr, GradientMenu::tr("导出渐变方案"), QDir(FileDialogFolder(kept)).filePath(u"gradients.json"_s),
        GradientMenu::tr("渐变方案 (*.json)"));
    if (path.isEmpty() || !kept)
        return;
    Settings(*kept).rememberFolderOf(path);
    if (const std::optional<QString> failure = ExportGradientFile(path, *kept))
        ShowMessageBox(GradientMenu::tr("错误发生"), GradientMenu::tr("无法写入 %1：%2").arg(path, *failure));
}

} // namespace

void ApplyGradient(const QList<ColorBox *> &row, const NamedGradient &gradient, SettingsStore *store)
{
    for (qsizetype i = 0; i < row.size(); ++i) {
        const bool used = i < gradient.colors.size();
        row[i]->setColor(used ? gradient.colors[i] : RoleColor(Role::ColorBoxBG));
        MarkSlotChosen(row[i], used);
    }
    State().preferences.mixing = gradient.mixing;
    if (store)
        Settings(*store).writeMixing(gradient.mixing);
}

QString FileDialogFolder(SettingsStore *store)
{
    if (store) {
        if (const std::optional<QString> last = Settings(*store).lastFolder())
            return *last;
    }
    return QDir::homePath();
}

GradientImport ImportGradientFile(const QString &path, SettingsStore &store, bool replace)
{
    GradientImport outcome;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        outcome.failure = file.errorString();
        return outcome;
    }
    // Read one byte past the limit, so that a larger file is refused without reading it all.
    const QByteArray json = file.read(GradientFileLimit + 1);
    auto read = ReadGradients(json);
    if (const auto *error = std::get_if<GradientError>(&read)) {
        outcome.failure = error->reason;
        return outcome;
    }
    SavedGradients saved(Settings(store).savedGradients());
    const SavedGradients::Import import = saved.import(std::get<QList<NamedGradient>>(read), replace);
    switch (import.change.kind) {
    case GradientChange::Kind::Refused:
        outcome.failure = import.change.reason;
        return outcome;
    case GradientChange::Kind::AskFirst:
        outcome.question = import.change.reason;
        return outcome;
    case GradientChange::Kind::Done:
        break;
    }
    if (!Settings(store).writeSavedGradients(saved.gradients())) {
        outcome.failure = GradientMenu::tr("设置无法写入。");
        return outcome;
    }
    outcome.added = import.added;
    outcome.replaced = import.replaced;
    return outcome;
}

std::optional<QString> ExportGradientFile(const QString &path, SettingsStore &store)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write(WriteGradients(Settings(store).savedGradients()));
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

void AddGradientMenu(QMenu *menu, const QList<ColorBox *> &row, std::function<SettingsStore *()> store,
                     std::function<void()> changed)
{
    QMenu *gradients = menu->addMenu(GradientMenu::tr("渐变方案"));
    gradients->setObjectName(MainWindowNames::GradientMenu.toString());
    SettingsStore *kept = store ? store() : nullptr;
    const QList<NamedGradient> saved = kept ? Settings(*kept).savedGradients() : QList<NamedGradient>();
    const auto apply = [row, store, changed](const NamedGradient &gradient) {
        return [row, store, changed, gradient] {
            TrapAndSkip([&] { ApplyGradient(row, gradient, store ? store() : nullptr); });
            if (changed)
                changed();
        };
    };
    const bool chinese = !InterfaceTranslated();
    for (const BuiltInGradient &builtIn : BuiltInGradients()) {
        const NamedGradient gradient = builtIn.gradient(chinese);
        gradients->addAction(GradientIcon(gradient), gradient.name, menu, apply(gradient));
    }
    gradients->addSeparator();
    for (const NamedGradient &gradient : saved)
        gradients->addAction(GradientIcon(gradient), gradient.name, menu, apply(gradient));
    if (saved.isEmpty())
        gradients->addAction(GradientMenu::tr("（还没有保存的渐变）"))->setEnabled(false);
    gradients->addSeparator();

    QAction *save = gradients->addAction(GradientMenu::tr("保存当前颜色…"));
    save->setObjectName(MainWindowNames::SaveGradientItem.toString());
    save->setEnabled(kept != nullptr);
    QObject::connect(save, &QAction::triggered, menu, [row, store] {
        const QList<Color> colors = ChosenOf(row);
        if (colors.size() < 2) {
            ShowMessageBox(GradientMenu::tr("提示"), GradientMenu::tr("至少选择两种颜色才能保存渐变方案。"));
            return;
        }
        SettingsStore *kept = store();
        if (!kept)
            return;
        NameWindow()->ask(GradientMenu::tr("保存渐变方案"),
                          SuggestedName(SavedGradients(Settings(*kept).savedGradients())),
                          [store, colors](const QString &name, bool confirmed) -> NameAnswer {
                              SettingsStore *kept = store();
                              if (!kept)
                                  return {};
                              SavedGradients saved(Settings(*kept).savedGradients());
                              const GradientChange change =
                                  saved.save({name, colors, State().preferences.mixing}, confirmed);
                              return Answer(kept, saved, change);
                          });
    });

    QMenu *rename = gradients->addMenu(GradientMenu::tr("重命名"));
    QMenu *remove = gradients->addMenu(GradientMenu::tr("删除"));
    rename->setEnabled(!saved.isEmpty());
    remove->setEnabled(!saved.isEmpty());
    for (qsizetype i = 0; i < saved.size(); ++i) {
        const QString name = saved[i].name;
        QObject::connect(rename->addAction(name), &QAction::triggered, menu, [store, name] {
            NameWindow()->ask(GradientMenu::tr("重命名渐变方案"), name,
                              [store, name](const QString &newName, bool confirmed) -> NameAnswer {
                                  SettingsStore *kept = store();
                                  if (!kept)
                                      return {};
                                  SavedGradients saved(Settings(*kept).savedGradients());
                                  const GradientChange change = saved.rename(name, newName, confirmed);
                                  return Answer(kept, saved, change);
                              });
        });
        QObject::connect(remove->addAction(name), &QAction::triggered, menu, [store, name] {
            SettingsStore *kept = store();
            if (!kept)
                return;
            SavedGradients saved(Settings(*kept).savedGradients());
            if (saved.remove(name))
                Save(kept, saved.gradients());
        });
    }
    gradients->addSeparator();

    QAction *import = gradients->addAction(GradientMenu::tr("导入…"));
    import->setEnabled(kept != nullptr);
    QObject::connect(import, &QAction::triggered, menu,
                     [store] { AfterThisEvent(qApp, [store] { ImportFromChosenFile(store); }); });
    QAction *exportItem = gradients->addAction(GradientMenu::tr("导出…"));
    exportItem->setEnabled(!saved.isEmpty());
    QObject::connect(exportItem, &QAction::triggered, menu,
                     [store] { AfterThisEvent(qApp, [store] { ExportToChosenFile(store); }); });
}

} // namespace tintwell
