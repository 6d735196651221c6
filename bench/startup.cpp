// Start-up of the real program, warm, as a user starts it, beside the floors it is judged against:
// from the launcher's clock just before it starts a program to the main window's first paint and
// to the preview pane's first page, then the memory of the whole process tree once it has settled.
// The floors (floor.cpp) are a bare window, the same window in a program that links the web engine,
// and a window holding a default web view. Every round starts each program once, one after the
// other, so that whatever else the machine does weighs on all of them alike; each figure is then
// also given as the median of the rounds' ratios to its floor.
//
//   xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bench_startup [rounds, default 10] [program...]
//
// Without a program it measures the tintwell of its own build; given programs (another build of
// tintwell, say) are each measured beside the floors in the same rounds.
//
// The programs write "<event> <monotonic ns>" lines to the file named by TINTWELL_BENCH_TRACE;
// the launcher reads the same clock (steady_clock, CLOCK_MONOTONIC on Linux).

#include "proctree.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
        char color[8];
        std::snprintf(color, sizeof color, "%02X%02X%02X", (i * 7) % 256, (i * 3) % 256, 255 - (i % 256));
        out << "<font color=" << color << '>' << char('A' + i % 26);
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
        static const char *replaced[] = {"HOME=",
                                         "XDG_",
                                         "TINTWELL_",
                                         "QT_QPA_PLATFORM=",
                                         "DBUS_SESSION_BUS_ADDRESS=",
                                         "QTWEBENGINE_DISABLE_SANDBOX="};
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
    // The web engine's sandbox cannot run for root (tintwell sees to this itself; the floors do not).
    if (geteuid() == 0)
        env.push_back("QTWEBENGINE_DISABLE_SANDBOX=1");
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

struct Program
{
    std::string label;
    std::string path;
    std::map<std::string, std::vector<double>> ms; // per event, one value per round
    bench::TreePss pss;
};

double LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

// The median over the rounds of program / floor for one event.
double MedianRatio(const Program &program, const Program &floor, const char *event)
{
    const auto mine = program.ms.find(event);
    const auto theirs = floor.ms.find(event);
    if (mine == program.ms.end() || theirs == floor.ms.end())
        return 0;
    std::vector<double> ratios;
    for (std::size_t i = 0; i < std::min(mine->second.size(), theirs->second.size()); ++i)
        ratios.push_back(mine->second[i] / theirs->second[i]);
    return bench::Median(ratios);
}

void PrintEvents(const Program &program, const std::vector<const char *> &events)
{
    std::printf("%s\n", program.label.c_str());
    for (const char *name : events) {
        const auto found = program.ms.find(name);
        if (found == program.ms.end())
            continue;
        std::vector<double> values = found->second;
        const double median = bench::Median(values);
        std::printf("  %-16s %8.1f %8.1f %8.1f\n", name, median, values.front(), values.back());
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (!std::getenv("DISPLAY")) {
        std::cerr << "usage: xvfb-run -a -s \"-screen 0 1024x768x24 -noreset\" " << argv[0]
                  << " [rounds, default 10] [program...]\n";
        return 2;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    std::vector<Program> measured;
    for (int i = 2; i < argc; ++i)
        measured.push_back({argv[i], fs::absolute(argv[i]).string(), {}, {}});
    if (measured.empty())
        measured.push_back({"tintwell", TINTWELL_PROGRAM, {}, {}});
    std::vector<Program> floors{{"bare window", FLOOR_WINDOW, {}, {}},
                                {"window, web engine linked", FLOOR_WINDOW_LINKED, {}, {}},
                                {"default web view", FLOOR_WEBVIEW, {}, {}}};
    std::vector<Program *> all;
    for (Program &program : measured)
        all.push_back(&program);
    for (Program &floor : floors)
        all.push_back(&floor);
    const Home home = MakeHome();
    const double loadBefore = LoadAverage();

    // One start of each to warm the disk cache and write the settings, not counted.
    for (Program *program : all)
        StartOnce(program->path, home, false);
    for (int round = 0; round < rounds; ++round) {
        for (Program *program : all) {
            const Run run = StartOnce(program->path, home, false);
            for (const auto &[name, ns] : run.events)
                program->ms[name].push_back(double(ns) / 1e6);
        }
    }
    // Memory once each, every program on its own.
    for (Program *program : all)
        program->pss = StartOnce(program->path, home, true).pss;
    const double loadAfter = LoadAverage();

    std::printf("%u processors; load average %.2f before, %.2f after\n", std::thread::hardware_concurrency(),
                loadBefore, loadAfter);
    std::printf("start-up, %d warm rounds, ms from launch (median / min / max)\n", rounds);
    for (const Program &program : measured)
        PrintEvents(program, {"main", "application", "window-painted", "loaded", "pane-creating",
                              "pane-created", "preview-loaded"});
    for (const Program &floor : floors)
        PrintEvents(floor, {"main", "application", "window-painted", "preview-loaded"});

    const Program &bare = floors[0];
    const Program &webView = floors[2];
    std::printf("against the floors (median of the rounds' ratios)\n");
    for (const Program &program : measured) {
        std::printf("  %s: window painted %.2f x the bare window's, %.2f x the linked window's; "
                    "preview page %.2f x the default web view's\n",
                    program.label.c_str(), MedianRatio(program, bare, "window-painted"),
                    MedianRatio(program, floors[1], "window-painted"),
                    MedianRatio(program, webView, "preview-loaded"));
    }

    std::printf("memory after start-up (PSS of the process tree, 3 s after the first page)\n");
    for (const Program *program : all) {
        std::printf("  %-28s %7.1f MiB", program->label.c_str(), double(program->pss.totalKiB) / 1024);
        if (program != &webView && webView.pss.totalKiB > 0)
            std::printf("  (%.2f x the default web view's)",
                        double(program->pss.totalKiB) / double(webView.pss.totalKiB));
        std::printf("\n");
        for (const auto &[process, kib] : program->pss.perProcess)
            std::printf("    %-40s %8.1f MiB\n", process.c_str(), double(kib) / 1024);
    }

    fs::remove_all(home.root);
    return 0;
}
