#pragma once

// A settings store in memory, and a way to make a theme current without touching any file.

#include "theme.h"

#include <QHash>
#include <QStringList>

namespace tintwell::test {

// Holds its values in memory; a write to a path in failingWrites fails and changes nothing.
class MemoryStore final : public SettingsStore
{
public:
    std::optional<QString> RegRead(const QString &path) override
    {
        if (!values.contains(path))
            return std::nullopt;
        return values.value(path);
    }
    bool RegWrite(const QString &path, const QString &value) override
    {
        writes.append(path);
        if (failingWrites.contains(path))
            return false;
        values.insert(path, value);
        return true;
    }
    QHash<QString, QString> values;
    QStringList failingWrites;
    QStringList writes;
};

inline void SetTheme(const ThemeValues &values)
{
    MemoryStore store;
    StoreTheme(store, values, {});
}

} // namespace tintwell::test
