#pragma once

#include <QString>

#include <vector>

namespace tintwell {

// Ends this start when another instance of the program runs; otherwise tells the launch notifier
// that the program started. Fails silently in every way.
void CheckInstanceAndNotify(const QString &productTag);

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
