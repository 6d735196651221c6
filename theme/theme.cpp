#include "theme.h"

#include "state.h"

#include <QSettings>

using namespace Qt::StringLiterals;

namespace tintwell {

namespace {

// A value name of the store is the last segment of its path; the rest names the key, which the
// settings file stands for.
QString ValueName(const QString &path)
{
    return path.section(u'\\', -1);
}

QSettings OpenStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, u"quenwick"_s, u"glint"_s);
}

// Only a file that cannot be read or written fails the store. A line the format cannot read
// (binary junk, an unclosed section) is left out and the rest of the file still counts: one bad
// line must not cost the theme beside it. Writing then rewrites the file without that line.
bool Reachable(const QSettings &settings)
{
    return settings.status() != QSettings::AccessError;
}

} // namespace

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
    const auto &theme = State().theme;
    return theme ? (*theme)[static_cast<int>(role)] : 0;
}

QColor RoleQColor(Role role)
{
    return ToQColor(RoleColor(role));
}

bool ThemeIsSet()
{
    return State().theme.has_value();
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
    return text;
}

std::optional<Color> ThemePartValue(QStringView part)
{
    part = part.trimmed();
    // Eight digits are enough for 0xFFFFFF (16777215) and keep the conversion from overflowing.
    if (part.isEmpty() || part.size() > 8)
        return std::nullopt;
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
    for (int role = 0; role < RoleCount && role < parts.size(); ++role) {
        if (const auto value = ThemePartValue(parts[role]))
            values[role] = *value;
    }
    return values;
}

bool IsCompleteThemeText(const QString &text)
{
    const QList<QStringView> parts = QStringView(text).split(u':');
    if (parts.size() < RoleCount)
        return false;
    for (int role = 0; role < RoleCount; ++role) {
        if (!ThemePartValue(parts[role]))
            return false;
    }
    return true;
}

std::optional<QString> QSettingsStore::RegRead(const QString &path)
{
    const QSettings settings = OpenStore();
    if (!Reachable(settings))
        return std::nullopt;
    const QVariant value = settings.value(ValueName(path));
    // A value the program did not write as text (a list, where a hand-edited file holds a comma
    // outside quotes; a typed @Variant) cannot be a marker or a theme text.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

bool QSettingsStore::RegWrite(const QString &path, const QString &value)
{
    QSettings settings = OpenStore();
    if (!Reachable(settings) || !settings.isWritable())
        return false;
    settings.setValue(ValueName(path), value);
    settings.sync();
    return Reachable(settings);
}

void ReloadInterface(SettingsStore &store, const ApplyThemeFn &applyTheme)
{
    try {
        if (store.RegRead(MarkerPath) != Marker) {
            StoreTheme(store, DefaultTheme(), applyTheme);
            return;
        }
        const std::optional<QString> info = store.RegRead(InfoPath);
        if (info && IsCompleteThemeText(*info)) {
            StoreTheme(store, ParseThemeText(*info), applyTheme);
            return;
        }
        // Never unpainted, never overwritten.
        State().theme = info ? ParseThemeText(*info) : DefaultTheme();
        if (applyTheme)
            applyTheme();
    } catch (...) {
        // The theme is never worth stopping the program for; the windows keep their colours.
    }
}

void StoreTheme(SettingsStore &store, const ThemeValues &values, const ApplyThemeFn &applyTheme)
{
    // The marker only ever vouches for a theme text that was written. A store that cannot be
    // written still lets the theme be used for this run.
    if (store.RegWrite(InfoPath, ThemeText(values)))
        store.RegWrite(MarkerPath, Marker);
    State().theme = values;
    if (applyTheme)
        applyTheme();
}

} // namespace tintwell
