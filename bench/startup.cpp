// Start-up of the real program, warm, as a user starts it: from the launcher's clock just before
// it starts the program to the main window's first paint and to the preview pane's first page,
// then the memory of the whole process tree once it has settled.
//
//   xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bench_startup <path to tintwell> [runs]
//
// The program writes "<event> <monotonic ns>" lines to the file named by TINTWELL_BENCH_TRACE;
// the launcher reads the same clock (steady_clock, CLOCK_MONOTONIC on Linux).

#include "proctree.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The last preview a user left: 1000 characters in eleven colours, as the program writes it.
void WritePreview(const fs::path &file)
{
    std::ofstream out(file, std::ios::binary);
    out << "<font color=FF0000 size=4>";
    for (int i = 0; i < 1000; ++i) {
        char colour[8];
        std::snprintf(colour, sizeof colour, "%02X%02X%02X", (i * 7) % 256, (i * 3) % 256, 255 - (i % 256));
        out << "<font color=" << colour << '>' << char('A' + i % 26);
    }
    out << "</font>\r\n";
}

std::map<std::string, std::int64_t> ReadTrace(const fs::path &file)
{
    std::map<std::string, std::int64_t> events;
    std::ifstream in(file);
    std::string name;
    std::int64_t ns = 0;
    while (in >> name >> ns)
        events.emplace(name, ns); // the first of each kind
    return events;
}

struct Home
{
    fs::path root;
    fs::path sub(const char *name) const { return root / name; }
};

Home MakeHome()
{
    char pattern[] = "/tmp/tintwell-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    Home home{pattern};
    for (const char *name : {"home", "config", "data", "cache", "runtime", "preview"})
        fs::create_directories(home.sub(name));
    fs::permissions(home.sub("runtime"), fs::perms::owner_all, fs::perm_options::replace);
    WritePreview(home.sub("preview") / "review.htm");
    return home;
}

void Stop(pid_t pid)
{
    // The helpers first by their ids, then the program; what is left after a grace gets SIGKILL.
    const std::vector<pid_t> tree = bench::ProcessTree(pid);
    for (auto it = tree.rbegin(); it != tree.rend(); ++it)
        kill(*it, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            break;
        std::this_thread::sleep_for(10ms);
        if (i == 199) {
            for (const pid_t p : tree)
                kill(p, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // Helpers whose parent is gone are reaped by init; give them a moment to go.
    for (int i = 0; i < 100; ++i) {
        bool alive = false;
        for (const pid_t p : tree)
            alive = alive || (p != pid && kill(p, 0) == 0);
        if (!alive)
            break;
        std::this_thread::sleep_for(10ms);
    }
}

struct Run
{
    std::map<std::string, std::int64_t> events; // ns after the launch
    bench::TreePss pss;
};

Run StartOnce(const std::string &program, const Home &home, bool measureMemory)
{
    const fs::path trace = home.sub("trace.txt");
    fs::remove(trace);
    fs::remove(home.sub("runtime") / "tintwell.lock");

    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        static const char *replaced[] = {"HOME=", "XDG_", "TINTWELL_",
                                         "QT_QPA_PLATFORM=", "DBUS_SESSION_BUS_ADDRESS="};
        bool keep = true;
        for (const char *prefix : replaced)
            keep = keep && entry.rfind(prefix, 0) != 0;
        if (keep)
            env.push_back(entry);
    }
    env.push_back("HOME=" + home.sub("home").string());
    env.push_back("XDG_CONFIG_HOME=" + home.sub("config").string());
    env.push_back("XDG_DATA_HOME=" + home.sub("data").string());
    env.push_back("XDG_CACHE_HOME=" + home.sub("cache").string());
    env.push_back("XDG_RUNTIME_DIR=" + home.sub("runtime").string());
    env.push_back("TINTWELL_PREVIEW_DIR=" + home.sub("preview").string());
    env.push_back("TINTWELL_BENCH_TRACE=" + trace.string());
    env.push_back("QT_QPA_PLATFORM=xcb");
    // No session bus: the launch notice then costs nothing and waits for nothing.
    env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + home.sub("no-bus").string());
    std::vector<char *> envp;
    for (std::string &entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string programCopy = program;
    char *argv[] = {programCopy.data(), nullptr};

    const std::int64_t launched = NowNs();
    const pid_t pid = fork();
    if (pid == 0) {
        execve(argv[0], argv, envp.data());
        _exit(127);
    }
    Run run;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(2ms);
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::cerr << "the program ended before its preview was loaded\n";
            std::exit(1);
        }
        const auto events = ReadTrace(trace);
        if (events.count("preview-loaded")) {
            for (const auto &[name, ns] : events)
                run.events[name] = ns - launched;
            break;
        }
    }
    if (run.events.empty()) {
        Stop(pid);
        std::cerr << "no preview within 30 s\n";
        std::exit(1);
    }
    if (measureMemory) {
        // Let the helpers finish starting and the first page settle before reading.
        std::this_thread::sleep_for(3s);
        run.pss = bench::TreePssOf(pid);
    }
    Stop(pid);
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2 || !std::getenv("DISPLAY")) {
        std::cerr << "usage: xvfb-run -a -s \"-screen 0 1024x768x24 -noreset\" " << argv[0]
                  << " <path to tintwell> [runs, default 10]\n";
        return 2;
    }
    const std::string program = fs::absolute(argv[1]).string();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    const Home home = MakeHome();

    // One start to warm the disk cache and write the settings, not counted.
    StartOnce(program, home, false);

    std::map<std::string, std::vector<double>> ms;
    for (int i = 0; i < runs; ++i) {
        const Run run = StartOnce(program, home, false);
        for (const auto &[name, ns] : run.events)
            ms[name].push_back(double(ns) / 1e6);
    }
    std::printf("start-up, %d warm runs, ms from launch (median / min / max)\n", runs);
    for (const char *name : {"main", "application", "window-painted", "loaded", "pane-creating",
                             "pane-created", "preview-loaded"}) {
        auto &values = ms[name];
        if (values.empty())
            continue;
        const double median = bench::Median(values);
        std::printf("  %-16s %8.1f %8.1f %8.1f\n", name, median, values.front(), values.back());
    }

    const Run memory = StartOnce(program, home, true);
    std::printf("memory after start-up (PSS of the process tree, 3 s after the first preview): %.1f MiB\n",
                double(memory.pss.totalKiB) / 1024);
    for (const auto &[process, kib] : memory.pss.perProcess)
        std::printf("  %-40s %8.1f MiB\n", process.c_str(), double(kib) / 1024);

    fs::remove_all(home.root);
    return 0;
}
