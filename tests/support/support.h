#pragma once

// What the window tests share: a settings store in memory, a theme made current without a file,
// the colour a control shows, a control finder that fails loudly, the mouse and the keyboard as a
// user uses them, and the reset every fixture runs between cases.

#include "paintmap.h"
#include "settings.h"
#include "theme.h"

#include <QHash>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace tintwell {

// The store's names and the theme marker, as a memory store keys them.
inline const QString MarkerKey = Settings::ThemeMarkerKey.toString();
inline const QString InfoKey = Settings::ThemeKey.toString();
inline const QString MixKey = Settings::MixingKey.toString();
inline const QString Marker = Settings::ThemeMarker.toString();

} // namespace tintwell

namespace tintwell::test {

// Holds its values in memory; a write to a key in failingWrites fails and changes nothing.
class MemoryStore final : public SettingsStore
{
public:
    std::optional<QString> read(QStringView key) override;
    bool write(QStringView key, const QString &value) override;

    QHash<QString, QString> values;
    QStringList failingWrites;
    QStringList writes;
};

// What a window test sets before its application object exists (its initMain): the web engine's
// shared graphics contexts, and the test mode of the standard folders.
void BeforeTheApplication();

// Makes `values` the current theme without touching any file or painting anything.
void SetTheme(const ThemeValues &values);

// The colour a painted property shows, read the way a user sees it: from the property a widget
// declares (shapes, colour boxes), otherwise from the palette role the widget paints with.
QColor ShownColor(QWidget *widget, ColorProperty property);

// The control of that name on that window (the window itself for its own name). A missing control
// ends the test run at once with its name: a test never goes on with a null control.
QWidget *FindControl(QWidget *window, QStringView name);
template <typename T = QWidget> T *Control(QWidget *window, QStringView name)
{
    QWidget *found = FindControl(window, name);
    auto *typed = qobject_cast<T *>(found);
    if (!typed)
        qFatal("control %s on %s is not a %s", qPrintable(name.toString()), qPrintable(window->objectName()),
               T::staticMetaObject.className());
    return typed;
}

// A left click (or another button) in the middle of the named control.
void Click(QWidget *window, QStringView name, Qt::MouseButton button = Qt::LeftButton);

// Replaces the text of a one-line box by typing, as a user who selects all and types does.
void TypeInto(QWidget *window, QStringView box, const QString &text);

// Types text the way a keyboard (or an input method committing a word) does, Chinese included.
void TypeText(QWidget *widget, const QString &text);

// Runs `answer` once `window` shows, from the event loop: a window that waits in a loop of its own
// (the picker) cannot be answered from the line that opens it.
void WhenShown(QWidget *window, std::function<void()> answer);

// Back to a fresh launch between cases: the program's state reset, every dialog hidden (none is
// created by this).
void ResetProgram();

} // namespace tintwell::test
