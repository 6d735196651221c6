#pragma once

// Opt-in timing for the benchmarks, shared by the program and the benchmarks' reference programs:
// when TINTWELL_BENCH_TRACE names a file, TraceEvent appends the line
// "<event> <monotonic nanoseconds>" (CLOCK_MONOTONIC on Linux, the clock the benchmark's launcher
// reads) to it; otherwise it does nothing.

#include <QByteArray>
#include <QtGlobal>

#include <chrono>
#include <cstdio>

namespace tintwell {

inline void TraceEvent(const char *event)
{
    static const QByteArray file = qgetenv("TINTWELL_BENCH_TRACE");
    if (file.isEmpty())
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    if (std::FILE *out = std::fopen(file.constData(), "a")) {
        std::fprintf(
            out, "%s %lld\n", event,
            static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fclose(out);
    }
}

} // namespace tintwell
