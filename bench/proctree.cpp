/*
 * Makes one pass over /proc to collect parent links, walks them down from a root process, and sums
 * the PSS of the processes found. TreePssOf goes back to /proc for each listed pid, so a process
 * that ended in between adds 0 KiB. Median is independent of the rest and works on plain numbers.
 */
#include "proctree.h"

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>

namespace bench {

namespace {

// The parent and the command name of `pid`, from /proc/PID/stat ("pid (comm) state ppid ...";
// the name may hold blanks and parentheses, so read from the last ')').
bool ReadStat(pid_t pid, pid_t &parent, std::string &name)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return false;
    const auto open = line.find('(');
    const auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    // "7 (a (b)) S 1" gives the name "a (b)" and leaves " S 1" to parse.
    name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    long ppid = 0;
    rest >> state >> ppid;
    parent = pid_t(ppid);
    return bool(rest);
}

} // namespace

std::vector<pid_t> ProcessTree(pid_t root)
{
    std::multimap<pid_t, pid_t> children;
    if (DIR *proc = opendir("/proc")) {
        while (const dirent *entry = readdir(proc)) {
            char *end = nullptr;
            const long pid = std::strtol(entry->d_name, &end, 10);
            // Skips entries that are not wholly a positive number, such as "self" or "..".
            if (pid <= 0 || *end != '\0')
                continue;
            pid_t parent = 0;
            std::string name;
            if (ReadStat(pid_t(pid), parent, name))
                children.emplace(parent, pid_t(pid));
        }
        closedir(proc);
    }
    std::vector<pid_t> tree{root};
    // The list grows while it is walked, so it is indexed: push_back may invalidate iterators.
    // Parents land before their children, which lets Stop signal in reverse.
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const auto [first, last] = children.equal_range(tree[i]);
        for (auto it = first; it != last; ++it)
            tree.push_back(it->second);
    }
    return tree;
}

std::int64_t PssKiB(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    std::int64_t value = 0;
    std::string unit;
    while (in >> key) {
        if (key == "Pss:") {
            in >> value;
            return value;
        }
        // Drops the rest of the line so that the next read starts at a key.
        std::getline(in, unit);
    }
    return 0;
}

TreePss TreePssOf(pid_t root)
{
    TreePss result;
    for (const pid_t pid : ProcessTree(root)) {
        pid_t parent = 0;
        std::string name;
        ReadStat(pid, parent, name);
        const std::int64_t kib = PssKiB(pid);
        result.totalKiB += kib;
        result.perProcess.emplace_back(std::to_string(pid) + " " + name, kib);
    }
    return result;
}

double Median(std::vector<double> &values)
{
    if (values.empty())
        return 0;
    // PrintEvents reads the minimum and maximum from the ends after this sort.
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    // 1, 2, 3, 10 has mid 2 and gives (2 + 3) / 2 = 2.5.
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

} // namespace bench
