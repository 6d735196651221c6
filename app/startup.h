#pragma once

// Start-up: one instance at a time, the window offered on the session bus to later starts, and the
// graphics set-up before the application object.

#include <QDBusConnection>
#include <QString>
#include <QStringView>

#include <vector>

class QWidget;

namespace tintwell {

// Ends this start when another instance of the program runs, after asking that one to bring its
// window to the front; otherwise tells the launch notifier that the program started and, once the
// session bus answers, offers `window` to later starts. Fails silently in every way.
void CheckInstanceAndNotify(const QString &productTag, QWidget *window = nullptr);

// Where the running instance answers a later start on the user's session bus: this name, and at
// this path an object of this interface with one method, "Raise", which brings the main window to
// the front and gives it the keyboard.
inline constexpr QStringView InstanceService = u"org.example.tintwell";
inline constexpr QStringView InstancePath = u"/org/example/tintwell/MainWindow";
inline constexpr QStringView InstanceInterface = u"org.example.tintwell.MainWindow";

// Registers the name and the object on `bus` for `window` (for as long as the window lives); false
// when the bus is not connected or another process has the name.
bool OfferToLaterStarts(QDBusConnection bus, QWidget *window);
// Asks the running instance on `bus` to raise its window, waiting at most `timeoutMs` for the
// answer; false when no instance answered, or there is no bus.
bool AskRunningInstanceToRaise(QDBusConnection bus, int timeoutMs);

// Takes the instance lock "tintwell.lock" in the user's runtime folder for the rest of the run.
// False only when another running instance holds it; a lock left by a crashed instance is taken
// over, and a folder where no lock can be made counts as no other instance.
bool TakeInstanceLock();

// How the program draws and what it tells the web engine, settled before the application object
// is built: no OpenGL, and the web engine's flags for when the pane module loads it; see
// startup.cpp for why.
// Build the application with `argumentCount` and `arguments`, then call `applicationBuilt()`.
class GraphicsSetup final
{
public:
    GraphicsSetup(int argc, char **argv);
    void applicationBuilt();

    int argumentCount = 0;
    std::vector<char *> arguments;

private:
    bool m_glChosen = false;
};

} // namespace tintwell
