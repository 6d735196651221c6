#pragma once

// The colour slots' "渐变方案" menu: the built-in gradients and the user's own, applied to the
// slots at once; saving the chosen colours under a name, with the mixing, hue path and positions;
// renaming, deleting, and sharing them as a JSON file.

#include "gradients.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QMenu;
class QWidget;

namespace tintwell {

class ColorBox;
class Settings;

// The slots take the gradient's colours from slot 1 on, chosen, with its positions; the rest are
// cleared. The mixing becomes the gradient's and is kept in `settings` (when there are any), and so
// does its hue path when the mixing has a hue.
void ApplyGradient(const QList<ColorBox *> &row, const NamedGradient &gradient, Settings *settings);

// What an import did: how many gradients it added or replaced, or why it changed nothing, or the
// question to ask before it replaces saved gradients.
struct GradientImport
{
    int added = 0;
    int replaced = 0;
    QString failure;  // empty when it worked
    QString question; // not empty: nothing changed until the user agrees
};

// Reads the gradient file at `path` into the saved gradients by SavedGradients' rules: a gradient
// of a name already saved replaces it when `replace` says the user agreed (otherwise the import
// asks first), the others are added after them. A file that cannot be read, is larger than a
// gradient file can be, is not exactly the gradient JSON, takes a built-in's name or would take the
// saved ones past GradientCountLimit changes nothing and says why.
GradientImport ImportGradientFile(const QString &path, Settings &settings, bool replace = true);

// The folder the import and export dialogs open in: the last one used (kept in `settings`), else
// the user's home folder; never the working directory.
QString FileDialogFolder(Settings *settings);
// Writes every saved gradient to `path` (whole, or not at all); the reason when it could not.
std::optional<QString> ExportGradientFile(const QString &path, Settings &settings);

// Adds "渐变方案" to a slot's menu. `settings` gives where the gradients are kept (null: the
// built-ins only, nothing saved); `changed` is called after the slots or the mixing changed.
void AddGradientMenu(QMenu *menu, const QList<ColorBox *> &row, std::function<Settings *()> settings,
                     std::function<void()> changed);

} // namespace tintwell
