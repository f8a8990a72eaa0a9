// What the benchmarks that run the app share: the process's CPU clock, a sleep, and their main.
#pragma once

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace tonaro::bench {

/** The CPU time of all the process's threads so far. */
inline double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

inline void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

/** The main: the app's services live until the process ends, as in the app (no static
    destruction), and the benchmark's home goes once the runs are done. */
inline int RunAppBenchmarks(int argc, char** argv, const std::filesystem::path& home) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(nullptr);
    std::error_code ignored;
    if (!home.empty()) std::filesystem::remove_all(home, ignored);
    std::_Exit(0);
}

} // namespace tonaro::bench
