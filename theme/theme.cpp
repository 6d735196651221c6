#include "theme.h"

namespace tintwell {
const ThemeValues &DefaultTheme()
{
    static const ThemeValues values{0x00C07800, 0x00FFFFFF, 0, 0x00FFFFFF, 0, 0x00FFFFFF, 0, 0x00FFFFFF};
    return values;
}
Color RoleColor(Role) { return 0; }
QColor RoleQColor(Role role) { return ToQColor(RoleColor(role)); }
bool ThemeIsSet() { return false; }
void ResetCurrentThemeForTests() {}
QColor ToQColor(Color c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }
Color FromQColor(const QColor &c) { return MakeColor(c.red(), c.green(), c.blue()); }
QString ThemeText(const ThemeValues &) { return {}; }
std::optional<QString> QSettingsStore::RegRead(const QString &) { return std::nullopt; }
bool QSettingsStore::RegWrite(const QString &, const QString &) { return false; }
void ReloadInterface(SettingsStore &, const ApplyThemeFn &) {}
void StoreTheme(SettingsStore &, const ThemeValues &, const ApplyThemeFn &) {}
} // namespace tintwell
