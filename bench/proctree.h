#pragma once

// Process-tree helpers shared by the start-up and preview benchmarks (Linux /proc only).

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// `root` and every process descended from it, root first.
std::vector<pid_t> ProcessTree(pid_t root);

// Proportional set size of one process in KiB (the Pss line of /proc/PID/smaps_rollup); 0 when
// the process is gone.
std::int64_t PssKiB(pid_t pid);

struct TreePss
{
    std::int64_t totalKiB = 0;
    std::vector<std::pair<std::string, std::int64_t>> perProcess; // "pid name", KiB
};

// PSS of `root` and its descendants, summed: shared pages counted once across the tree.
TreePss TreePssOf(pid_t root);

// The median of `values` (sorted in place); 0 for none.
double Median(std::vector<double> &values);

} // namespace bench
