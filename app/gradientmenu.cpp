/*
 * Fills a gradient submenu and carries out its items: applying a gradient to a row of colour
 * slots, saving, renaming, deleting, importing and exporting. The lists and enabled states are
 * read while the menu is built, but the actions ask the `settings` function again when they run. A
 * change is tried on a SavedGradients object made from the stored list and written back once its
 * rules accept it; refusals and questions travel back as text for the naming window or a message
 * box.
 */
#include "gradientmenu.h"

#include "mainwindownames.h"

#include "colorbox.h"
#include "fademenus.h"
#include "infer/infer.h"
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
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>

#include <memory>

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

// The menu's words, in the interface's language.
struct GradientMenu
{
    // Gives the free functions below a static tr() with one translation context. The name in the
    // macro is the key the translation is looked up by, so changing it here alone would lose the
    // translated texts.
    Q_DECLARE_TR_FUNCTIONS(tintwell::GradientMenu)
};

// A small picture of the gradient for its menu item: a column for each colour a run of its width
// gets, so that a fade round the hue circle or with uneven stops looks as it comes out.
QIcon GradientIcon(const NamedGradient &gradient)
{
    constexpr int Width = 32;
    QPixmap picture(Width, 12);
    QPainter painter(&picture);
    // One colour for each pixel column; the loop below indexes 0 to 31 and relies on getting that
    // many.
    const std::vector<Color> columns =
        FadeColors(gradient.colors, gradient.mixing, Width, gradient.hue, gradient.positions);
    for (int x = 0; x < Width; ++x)
        painter.fillRect(x, 0, 1, picture.height(), ToQColor(columns[std::size_t(x)]));
    painter.setPen(Qt::gray);
    // A one-pixel pen draws the right and bottom edges just outside the rectangle's size, so it is
    // shrunk by one each way: 31 by 11 puts the frame on the edge of the 32 by 12 picture.
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    return QIcon(picture);
}

// Keeps the row's order and closes the gaps: with slots 1 and 3 chosen the result has two colours,
// and the second is slot 3's.
QList<Color> ChosenOf(const QList<ColorBox *> &row)
{
    QList<Color> colors;
    for (const ColorBox *slot : row) {
        if (SlotChosen(slot))
            colors.append(slot->color());
    }
    return colors;
}

void Save(Settings &settings, const SavedGradients &saved)
{
    if (!settings.writeSavedGradients(saved.gradients()))
        ShowMessageBox(GradientMenu::tr("错误发生"), GradientMenu::tr("无法保存渐变方案：设置无法写入。"));
}

// A change of the saved gradients, asked of SavedGradients and answered as the naming window shows
// it; a change that is done is kept in the settings.
NameAnswer ChangeSaved(Settings *settings, const std::function<GradientChange(SavedGradients &)> &change)
{
    // Without settings nothing is changed, and the answer is the same default one that a finished
    // change gives.
    if (!settings)
        return {};
    SavedGradients saved(settings->savedGradients());
    const GradientChange outcome = change(saved);
    // Only Done writes to the settings. For the other two the local `saved` is dropped, so the
    // stored list is as before while a refusal or a question is on show.
    switch (outcome.kind) {
    case GradientChange::Kind::Done:
        Save(*settings, saved);
        return {};
    case GradientChange::Kind::Refused:
        return {NameAnswer::Kind::Refused, outcome.reason};
    case GradientChange::Kind::AskFirst:
        return {NameAnswer::Kind::AskFirst, outcome.reason};
    }
    return {};
}

void SayWhatTheImportDid(const QString &path, const GradientImport &outcome)
{
    // Both texts go into a single arg() call, so a file name that itself contains %2 is not filled
    // in with the reason.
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
void ImportFromChosenFile(const std::function<Settings *()> &settings)
{
    Settings *kept = settings();
    const QString path =
        QFileDialog::getOpenFileName(nullptr, GradientMenu::tr("导入渐变方案"), FileDialogFolder(kept),
                                     GradientMenu::tr("渐变方案 (*.json);;所有文件 (*)"));
    if (path.isEmpty() || !kept)
        return;
    kept->rememberFolderOf(path);
    // The first pass may not replace anything: it imports, fails, or comes back with a question
    // and the store unchanged.
    const GradientImport outcome = ImportGradientFile(path, *kept, false);
    if (outcome.question.isEmpty()) {
        SayWhatTheImportDid(path, outcome);
        return;
    }
    // Once the user agrees, the file is read again from its path and the settings are fetched
    // anew. The captures are copies because this function may have returned by then.
    NameWindow()->confirm(GradientMenu::tr("导入渐变方案"), outcome.question, [settings, path] {
        if (Settings *kept = settings())
            SayWhatTheImportDid(path, ImportGradientFile(path, *kept, true));
    });
}

// The saved gradients written to the file the user names.
void ExportToChosenFile(const std::function<Settings *()> &settings)
{
    Settings *kept = settings();
    const QString path = QFileDialog::getSaveFileName(
        nullptr, GradientMenu::tr("导出渐变方案"), QDir(FileDialogFolder(kept)).filePath(u"gradients.json"_s),
        GradientMenu::tr("渐变方案 (*.json)"));
    if (path.isEmpty() || !kept)
        return;
    kept->rememberFolderOf(path);
    if (const std::optional<QString> failure = ExportGradientFile(path, *kept))
        ShowMessageBox(GradientMenu::tr("错误发生"), GradientMenu::tr("无法写入 %1：%2").arg(path, *failure));
}

} // namespace

// The row decides how many colours are used. Three colours on a row of five fill slots 1 to 3,
// while 4 and 5 get the empty-box colour and are marked unchosen; colours beyond the end of the
// row are not applied.
void ApplyGradient(const QList<ColorBox *> &row, const NamedGradient &gradient, Settings *settings)
{
    for (qsizetype i = 0; i < row.size(); ++i) {
        const bool used = i < gradient.colors.size();
        row[i]->setColor(used ? gradient.colors[i] : RoleColor(Role::ColorBoxBG));
        MarkSlotChosen(row[i], used);
        // The bound keeps a longer row from indexing past slotPositions. The gradient's positions
        // may be fewer than its colours; a slot without one gets nullopt, which also clears what
        // an earlier gradient left there.
        if (i < SlotCount)
            State().session.slotPositions[std::size_t(i)] =
                used && i < gradient.positions.size() ? gradient.positions[i] : std::nullopt;
    }
    // The running state changes even without settings; then the choice is just not kept.
    State().preferences.mixing = gradient.mixing;
    if (settings)
        settings->writeMixing(gradient.mixing);
    // A gradient without a hue says nothing of the path: the user's choice stays for the next one.
    if (IsPolar(gradient.mixing))
        SetHuePath(gradient.hue, settings);
}

QString FileDialogFolder(Settings *settings)
{
    if (settings) {
        if (const std::optional<QString> last = settings->lastFolder())
            return *last;
    }
    return QDir::homePath();
}

// The settings are written in one place, after the file has been parsed and the import rules have
// accepted it, so every return before that leaves the saved gradients alone.
GradientImport ImportGradientFile(const QString &path, Settings &settings, bool replace)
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
    // The std::get further down relies on this early return: past it, `read` holds the list of
    // gradients.
    if (const auto *error = std::get_if<GradientError>(&read)) {
        outcome.failure = error->reason;
        return outcome;
    }
    SavedGradients saved(settings.savedGradients());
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
    if (!settings.writeSavedGradients(saved.gradients())) {
        outcome.failure = GradientMenu::tr("设置无法写入。");
        return outcome;
    }
    // The counts are filled in after the write has succeeded, so an outcome with a failure or a
    // question reports zero for both.
    outcome.added = import.added;
    outcome.replaced = import.replaced;
    return outcome;
}

std::optional<QString> ExportGradientFile(const QString &path, Settings &settings)
{
    // QSaveFile writes to a temporary file and puts it in place of the target in commit(). An
    // error in write() makes commit() fail too, which is why the write's own result is not looked
    // at; an existing file survives a failed export.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write(WriteGradients(settings.savedGradients()));
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

void AddGradientMenu(QMenu *menu, const QList<ColorBox *> &row, std::function<Settings *()> settings,
                     std::function<void()> changed)
{
    QMenu *gradients = menu->addMenu(GradientMenu::tr("渐变方案"));
    gradients->setObjectName(MainWindowNames::GradientMenu.toString());
    // `settings` may be an empty function, so it is tested before the call, here and in `apply`.
    // The other actions call it untested: their items are enabled only when this call returned
    // settings.
    Settings *kept = settings ? settings() : nullptr;
    const QList<NamedGradient> saved = kept ? kept->savedGradients() : QList<NamedGradient>();
    // Makes the handler for one gradient item. It copies all it needs, since it runs after this
    // function has returned; the row's copy still points to the same slots, which must outlive the
    // menu.
    const auto apply = [row, settings, changed](const NamedGradient &gradient) {
        return [row, settings, changed, gradient] {
            TrapAndSkip([&] { ApplyGradient(row, gradient, settings ? settings() : nullptr); });
            // Called after the slots and the mixing are set, so the listener finds the new values.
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
    // A disabled line stands in for the empty list and has no handler.
    if (saved.isEmpty())
        gradients->addAction(GradientMenu::tr("（还没有保存的渐变）"))->setEnabled(false);
    gradients->addSeparator();

    QAction *save = gradients->addAction(GradientMenu::tr("保存当前颜色…"));
    save->setObjectName(MainWindowNames::SaveGradientItem.toString());
    save->setEnabled(kept != nullptr);
    QObject::connect(save, &QAction::triggered, menu, [row, settings] {
        // Colours and positions are taken before the naming window opens, so a slot changed while
        // the user thinks of a name does not alter what is saved.
        const QList<Color> colors = ChosenOf(row);
        const StopPositions positions = RunPositions({row.constData(), std::size_t(row.size())});
        if (!SavedGradients::HoldsColorCount(colors.size())) {
            ShowMessageBox(GradientMenu::tr("提示"), GradientMenu::tr("至少选择两种颜色才能保存渐变方案。"));
            return;
        }
        Settings *kept = settings();
        if (!kept)
            return;
        NameWindow()->ask(GradientMenu::tr("保存渐变方案"),
                          SavedGradients(kept->savedGradients()).unusedName(GradientMenu::tr("我的渐变 %1")),
                          [settings, colors, positions](const QString &name, bool confirmed) {
                              // A mixing without a hue stores Shorter rather than whatever path
                              // was last chosen for another mixing.
                              const Mixing mixing = State().preferences.mixing;
                              const HuePath hue =
                                  IsPolar(mixing) ? State().preferences.hue : HuePath::Shorter;
                              return ChangeSaved(settings(), [&](SavedGradients &saved) {
                                  return saved.save({name, colors, mixing, hue, positions}, confirmed);
                              });
                          });
    });

    QMenu *rename = gradients->addMenu(GradientMenu::tr("重命名"));
    QMenu *remove = gradients->addMenu(GradientMenu::tr("删除"));
    rename->setEnabled(!saved.isEmpty());
    remove->setEnabled(!saved.isEmpty());
    for (qsizetype i = 0; i < saved.size(); ++i) {
        // The handlers keep the name and not the index: the store is read again when they run, and
        // by then an index could mean another gradient.
        const QString name = saved[i].name;
        QObject::connect(rename->addAction(name), &QAction::triggered, menu, [settings, name] {
            NameWindow()->ask(GradientMenu::tr("重命名渐变方案"), name,
                              [settings, name](const QString &newName, bool confirmed) {
                                  return ChangeSaved(settings(), [&](SavedGradients &saved) {
                                      return saved.rename(name, newName, confirmed);
                                  });
                              });
        });
        QObject::connect(remove->addAction(name), &QAction::triggered, menu, [settings, name] {
            Settings *kept = settings();
            if (!kept)
                return;
            SavedGradients saved(kept->savedGradients());
            // Nothing is written when no gradient of that name was removed.
            if (saved.remove(name))
                Save(*kept, saved);
        });
    }
    gradients->addSeparator();

    QAction *import = gradients->addAction(GradientMenu::tr("导入…"));
    import->setEnabled(kept != nullptr);
    // The file dialog blocks in an event loop of its own, so it is handed to AfterThisEvent()
    // instead of being opened inside the menu's triggered handler. It is given qApp, which
    // outlives the menu.
    QObject::connect(import, &QAction::triggered, menu,
                     [settings] { AfterThisEvent(qApp, [settings] { ImportFromChosenFile(settings); }); });
    QAction *exportItem = gradients->addAction(GradientMenu::tr("导出…"));
    // Export needs at least one saved gradient, whereas import needs only settings to write to.
    exportItem->setEnabled(!saved.isEmpty());
    QObject::connect(exportItem, &QAction::triggered, menu,
                     [settings] { AfterThisEvent(qApp, [settings] { ExportToChosenFile(settings); }); });
}

} // namespace tintwell
