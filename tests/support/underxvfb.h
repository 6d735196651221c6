#pragma once

// For tests that need a real X display: without one, a test runs itself again under xvfb-run on a
// private display, with `marker` set in its environment so that the second run goes ahead.

#include <QtGlobal>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace tintwell::test {

// Returns only when the test should go ahead (the marker is set); otherwise replaces the process
// with xvfb-run, or returns 1 when even that could not start. `settings` go into the environment
// of the second run besides the marker ("NAME=value").
inline int RunUnderXvfb(const char *marker, const char *screen, int argc, char **argv,
                        std::vector<const char *> settings = {})
{
    if (!qEnvironmentVariableIsEmpty(marker))
        return 0;
    static char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    static std::string markerSetting;
    markerSetting = std::string(marker) + "=1";
    std::vector<char *> arguments{const_cast<char *>("xvfb-run"), const_cast<char *>("-a"),
                                  const_cast<char *>("-s"),       const_cast<char *>(screen),
                                  const_cast<char *>("env"),      markerSetting.data()};
    for (const char *setting : settings)
        arguments.push_back(const_cast<char *>(setting));
    arguments.push_back(length > 0 ? self : argv[0]);
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    execvp("xvfb-run", arguments.data());
    std::perror("xvfb-run");
    return 1;
}

} // namespace tintwell::test
