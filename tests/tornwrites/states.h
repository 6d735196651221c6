#pragma once

// The two states the torn-write test's writer goes back and forth between, for the preview file
// and for the settings store: each is complete, and they differ in every value, so that a file
// read after the writer was killed shows which one each value came from.

#include "gradients.h"
#include "settings.h"
#include "types.h"

#include <QByteArray>
#include <QString>

namespace tintwell::tornwrites {

// The preview file's text for state 0 or 1: a run of 1000 characters, every option on.
QString PreviewText(int state);

// Everything the window stores, for state 0 or 1.
struct StoreState
{
    QString theme;
    Mixing mixing = Mixing::Srgb;
    bool live = false;
    Color background = 0;
    bool lift = false;
    bool accessible = false;
    QList<NamedGradient> gradients;
    FitChoice fit;
};
StoreState StoreStateOf(int state);

// The settings file at `path` read as the program reads its store; it writes nothing.
class FileStore final : public SettingsStore
{
public:
    explicit FileStore(QString path) : m_path(std::move(path)) {}
    std::optional<QString> read(QStringView key) override;
    bool write(QStringView, const QString &) override { return false; }

private:
    QString m_path;
};

// Writes a state through the program's own settings, key by key, as the window does.
void WriteStoreState(Settings &settings, const StoreState &state);

// For each value of the store read back, which state it is: 0, 1, or -1 for neither (a torn or
// lost value). An empty list when the store could not be read at all.
QList<int> StatesOfStoredValues(Settings &settings);

} // namespace tintwell::tornwrites
