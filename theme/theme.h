#pragma once

// The interface's theme: its default, the current one, the stored text it is kept as, and loading
// and storing it.

#include "colorcode.h"
#include "roles.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

namespace tintwell {

const ThemeValues &DefaultTheme();
// The colour a role has in the default theme: what every control wears before the theme paints it.
QColor DefaultRoleColor(Role role);

// The current theme (kept with the rest of the program's state): unset from launch until StoreTheme
// runs; an unset role reads as 0 (black).
Color RoleColor(Role role);
QColor RoleQColor(Role role);
bool ThemeIsSet();

QColor ToQColor(Color color);
Color FromQColor(const QColor &color);

// "v1:v2:...:v8:" in decimal.
QString ThemeText(const ThemeValues &values);

// One part of a stored theme text as a colour: decimal digits (blanks around them allowed) for a
// value from 0 to 0xFFFFFF; anything else (empty, letters, a sign, a fraction, too large) is nothing.
std::optional<Color> ThemePartValue(QStringView part);

// The eight roles of a stored theme text split at every ":". Parts after the eighth are dropped;
// a role whose part is missing or not a colour keeps its default.
ThemeValues ParseThemeText(const QString &text);
// True when the text has at least eight parts and each of the first eight is a colour: a text the
// program can write back without losing anything the user put there.
bool IsCompleteThemeText(const QString &text);

class Settings;
class SettingsStore;

using ApplyThemeFn = std::function<void()>;

// Reads the stored theme and makes it current. Without the marker "zarv" (exactly) the default
// theme goes through StoreTheme, which writes it. With the marker, a complete theme text goes
// through StoreTheme too (written back the way the program writes it); a text that is missing,
// unreadable, short or has a part that is not a colour is used as far as it goes, the other roles
// taking their defaults, and the store is left exactly as it is: it may be another version's
// theme, or one the user is part-way through editing. Never throws, never reports; whatever the
// store holds, a sound theme becomes current and is painted.
void ReloadInterface(Settings &settings, const ApplyThemeFn &applyTheme);

// Writes the theme text and then, when that worked, the marker; makes the values current and calls
// applyTheme. A store that cannot be written is ignored quietly: the theme is used all the same.
void StoreTheme(Settings &settings, const ThemeValues &values, const ApplyThemeFn &applyTheme);

// The same over a bare store, for code that holds no Settings of its own (tests, fuzz targets).
void ReloadInterface(SettingsStore &store, const ApplyThemeFn &applyTheme);
void StoreTheme(SettingsStore &store, const ThemeValues &values, const ApplyThemeFn &applyTheme);

} // namespace tintwell
