// Feeds arbitrary stored theme texts to the theme loader: whatever the store holds, the program
// keeps running with a current theme of sound colours.
#include "settings.h"
#include "state.h"
#include "theme.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tintwell;

namespace {
class FuzzStore final : public SettingsStore
{
public:
    QString info;
    std::optional<QString> read(QStringView key) override
    {
        if (key == Settings::ThemeMarkerKey)
            return Settings::ThemeMarker.toString();
        if (key == Settings::ThemeKey)
            return info;
        return std::nullopt;
    }
    bool write(QStringView key, const QString &value) override
    {
        if (key == Settings::ThemeKey)
            info = value;
        return true;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzStore store;
    store.info = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    ResetProgramState();
    int applied = 0;
    ReloadInterface(store, [&] { ++applied; });
    if (!ThemeIsSet() || applied != 1)
        std::abort();
    for (int role = 0; role < RoleCount; ++role)
        if (RoleColor(Role(role)) > 0xFFFFFFu)
            std::abort();
    // What was written back reads back as the same theme.
    const QString written = store.info;
    ResetProgramState();
    ReloadInterface(store, [] {});
    if (store.info != written)
        std::abort();
    return 0;
}
