// The main of a benchmark that runs the app: the app's services live until the process ends, as
// in the app (no static destruction), and the benchmark's home goes once the runs are done.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace tonaro::bench {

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
