#include "gradientmenu.h"

#include "mainwindownames.h"

#include "colorbox.h"
#include "language.h"
#include "messagedialog.h"
#include "namedialog.h"
#include "picker.h"
#include "program.h"
#include "settings.h"
#include "state.h"
#include "theme.h"
#include "traps.h"

#include <QApplication>
#include <QCoreApplication>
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

// The file the user picks read into the store, with a message saying what came of it.
void ImportFromChosenFile(const std::function<SettingsStore *()> &store)
{
    SettingsStore *kept = store();
    const QString path = QFileDialog::getOpenFileName(nullptr, GradientMenu::tr("导入渐变方案"), QString(),
                                                      GradientMenu::tr("渐变方案 (*.json);;所有文件 (*)"));
    if (path.isEmpty() || !kept)
        return;
    const GradientImport outcome = ImportGradientFile(path, *kept);
    if (!outcome.failure.isEmpty())
        ShowMessageBox(GradientMenu::tr("无法导入"),
                       GradientMenu::tr("%1 不是可用的渐变方案文件，什么都没有改变：%2")
                           .arg(QFileInfo(path).fileName(), outcome.failure));
    else
        ShowMessageBox(GradientMenu::tr("提示"),
                       GradientMenu::tr("已导入 %1 个渐变方案，替换了 %2 个同名的。")
                           .arg(outcome.added + outcome.replaced)
                           .arg(outcome.replaced));
}

// The saved gradients written to the file the user names.
void ExportToChosenFile(const std::function<SettingsStore *()> &store)
{
    SettingsStore *kept = store();
    const QString path =
        QFileDialog::getSaveFileName(nullptr, GradientMenu::tr("导出渐变方案"), u"gradients.json"_s,
                                     GradientMenu::tr("渐变方案 (*.json)"));
    if (path.isEmpty() || !kept)
        return;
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

GradientImport ImportGradientFile(const QString &path, SettingsStore &store)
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
    QList<NamedGradient> saved = Settings(store).savedGradients();
    for (const NamedGradient &gradient : std::get<QList<NamedGradient>>(read)) {
        const auto same = std::find_if(saved.begin(), saved.end(),
                                       [&](const NamedGradient &kept) { return kept.name == gradient.name; });
        if (same != saved.end()) {
            *same = gradient;
            ++outcome.replaced;
        } else {
            saved.append(gradient);
            ++outcome.added;
        }
    }
    if (saved.size() > GradientCountLimit) {
        outcome = {};
        outcome.failure = u"more than %1 gradients together with the saved ones"_s.arg(GradientCountLimit);
        return outcome;
    }
    if (!Settings(store).writeSavedGradients(saved)) {
        outcome = {};
        outcome.failure = u"the settings cannot be written"_s;
    }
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
        const qsizetype count = store() ? Settings(*store()).savedGradients().size() : 0;
        NameWindow()->ask(GradientMenu::tr("保存渐变方案"), GradientMenu::tr("我的渐变 %1").arg(count + 1),
                          [store, colors](const QString &name) {
                              SettingsStore *kept = store();
                              if (!kept)
                                  return;
                              QList<NamedGradient> saved = Settings(*kept).savedGradients();
                              const NamedGradient gradient{name, colors, State().preferences.mixing};
                              const auto same = std::find_if(saved.begin(), saved.end(),
                                                             [&](const auto &g) { return g.name == name; });
                              if (same != saved.end())
                                  *same = gradient; // saved again under the same name
                              else if (saved.size() < GradientCountLimit)
                                  saved.append(gradient);
                              Save(kept, saved);
                          });
    });

    QMenu *rename = gradients->addMenu(GradientMenu::tr("重命名"));
    QMenu *remove = gradients->addMenu(GradientMenu::tr("删除"));
    rename->setEnabled(!saved.isEmpty());
    remove->setEnabled(!saved.isEmpty());
    for (qsizetype i = 0; i < saved.size(); ++i) {
        const QString name = saved[i].name;
        QObject::connect(rename->addAction(name), &QAction::triggered, menu, [store, name] {
            NameWindow()->ask(
                GradientMenu::tr("重命名渐变方案"), name, [store, name](const QString &newName) {
                    SettingsStore *kept = store();
                    if (!kept)
                        return;
                    QList<NamedGradient> saved = Settings(*kept).savedGradients();
                    if (newName != name &&
                        std::any_of(saved.begin(), saved.end(),
                                    [&](const NamedGradient &g) { return g.name == newName; })) {
                        ShowMessageBox(GradientMenu::tr("提示"),
                                       GradientMenu::tr("已有名为“%1”的渐变方案。").arg(newName));
                        return;
                    }
                    for (NamedGradient &gradient : saved) {
                        if (gradient.name == name)
                            gradient.name = newName;
                    }
                    Save(kept, saved);
                });
        });
        QObject::connect(remove->addAction(name), &QAction::triggered, menu, [store, name] {
            SettingsStore *kept = store();
            if (!kept)
                return;
            QList<NamedGradient> saved = Settings(*kept).savedGradients();
            saved.removeIf([&](const NamedGradient &gradient) { return gradient.name == name; });
            Save(kept, saved);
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
