#pragma once

// What every fuzz target does with a property that fails: say which, and end the process, so that
// the fuzzer keeps the input as a crash.

#include <cstdio>
#include <cstdlib>

namespace tintwell::fuzz {

inline void Check(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

} // namespace tintwell::fuzz
