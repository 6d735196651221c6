/*
 * Turns a list of role colours into decimal text and back, and keeps one such list in the shared
 * program state as the current theme. Loading checks the marker and the stored text, then either
 * goes through StoreTheme, which writes the text before updating the state, or updates the state
 * alone. Both paths call the repaint callback last, so a callback that reads RoleColor gets the
 * new values.
 */
#include "theme.h"

#include "settings.h"
#include "state.h"

using namespace Qt::StringLiterals;

namespace tintwell {

const ThemeValues &DefaultTheme()
{
    static const ThemeValues values{0x00C07800, 0x00FFFFFF, 0, 0x00FFFFFF, 0, 0x00FFFFFF, 0, 0x00FFFFFF};
    return values;
}

QColor DefaultRoleColor(Role role)
{
    return ToQColor(DefaultTheme()[static_cast<int>(role)]);
}

Color RoleColor(Role role)
{
    const auto &theme = State().preferences.theme;
    // An unset theme gives 0 here, not the role's default; callers needing the default use
    // DefaultRoleColor.
    return theme ? (*theme)[static_cast<int>(role)] : 0;
}

QColor RoleQColor(Role role)
{
    return ToQColor(RoleColor(role));
}

bool ThemeIsSet()
{
    return State().preferences.theme.has_value();
}

QColor ToQColor(Color c)
{
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

Color FromQColor(const QColor &c)
{
    return MakeColor(c.red(), c.green(), c.blue());
}

QString ThemeText(const ThemeValues &values)
{
    QString text;
    for (const Color value : values)
        text += QString::number(value) + u':';
    // The text ends with a colon, so splitting it gives one extra, empty part after the last role.
    return text;
}

std::optional<Color> ThemePartValue(QStringView part)
{
    part = part.trimmed();
    // Eight digits are enough for 0xFFFFFF (16777215) and keep the conversion from overflowing.
    if (part.isEmpty() || part.size() > 8)
        return std::nullopt;
    // Accepting only ASCII digits rejects "+5" and "-1" before the conversion; 99999999, the
    // largest text that passes, still fits a uint and is refused by the range check.
    for (const QChar c : part) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const uint value = part.toUInt();
    if (value > 0xFFFFFF)
        return std::nullopt;
    return Color(value);
}

ThemeValues ParseThemeText(const QString &text)
{
    ThemeValues values = DefaultTheme();
    const QList<QStringView> parts = QStringView(text).split(u':');
    // Both bounds matter: "255::12" sets roles 0 and 2, while role 1 and those past the end keep
    // their defaults.
    for (int role = 0; role < RoleCount && role < parts.size(); ++role) {
        if (const auto value = ThemePartValue(parts[role]))
            values[role] = *value;
    }
    return values;
}

bool IsCompleteThemeText(const QString &text)
{
    const QList<QStringView> parts = QStringView(text).split(u':');
    // Extra parts must be accepted, because ThemeText's own output splits into one more than
    // RoleCount.
    if (parts.size() < RoleCount)
        return false;
    for (int role = 0; role < RoleCount; ++role) {
        if (!ThemePartValue(parts[role]))
            return false;
    }
    return true;
}

void ReloadInterface(Settings &settings, const ApplyThemeFn &applyTheme)
{
    try {
        if (!settings.themeMarked()) {
            StoreTheme(settings, DefaultTheme(), applyTheme);
            return;
        }
        const std::optional<QString> info = settings.themeText();
        if (info && IsCompleteThemeText(*info)) {
            StoreTheme(settings, ParseThemeText(*info), applyTheme);
            return;
        }
        // Never unpainted, never overwritten.
        State().preferences.theme = info ? ParseThemeText(*info) : DefaultTheme();
        if (applyTheme)
            applyTheme();
    } catch (...) {
        // The theme is never worth stopping the program for; the windows keep their colours.
    }
}

void StoreTheme(Settings &settings, const ThemeValues &values, const ApplyThemeFn &applyTheme)
{
    // A store that cannot be written still lets the theme be used for this run.
    settings.writeTheme(ThemeText(values));
    State().preferences.theme = values;
    // Calling an empty std::function would throw std::bad_function_call, so a caller may pass
    // none.
    if (applyTheme)
        applyTheme();
}

void ReloadInterface(SettingsStore &store, const ApplyThemeFn &applyTheme)
{
    Settings settings(store);
    ReloadInterface(settings, applyTheme);
}

void StoreTheme(SettingsStore &store, const ThemeValues &values, const ApplyThemeFn &applyTheme)
{
    Settings settings(store);
    StoreTheme(settings, values, applyTheme);
}

} // namespace tintwell
