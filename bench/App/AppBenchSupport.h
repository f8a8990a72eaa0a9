// What the benchmarks that run the app share: the process's CPU clock and its threads', a sleep,
// and their main.
#pragma once

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tonaro::bench {

/** The CPU time of all the process's threads so far. */
inline double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

/** The CPU time so far of each of the process's threads, by thread id: its name and clock ticks. */
inline std::map<int, std::pair<std::string, long>> threadCpuTicks() {
    std::map<int, std::pair<std::string, long>> threads;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream stat(task.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // "tid (name) state ..." with utime and stime the 14th and 15th fields; the name may hold spaces.
        const size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        std::string field;
        long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14) utime = std::atol(field.c_str());
            if (i == 15) stime = std::atol(field.c_str());
        }
        threads[std::atoi(task.path().filename().c_str())] = {line.substr(open + 1, close - open - 1),
                                                              utime + stime};
    }
    return threads;
}

/** Writes to stderr the share of a core each thread used between `before` and now, over `seconds`,
    the busiest first; threads under 0.01 % are left out. */
inline void printThreadCpu(const std::map<int, std::pair<std::string, long>>& before, double seconds) {
    const double tick = 1.0 / double(sysconf(_SC_CLK_TCK));
    std::vector<std::pair<double, std::string>> shares;
    for (const auto& [tid, thread] : threadCpuTicks()) {
        const auto was = before.find(tid);
        const long ticks = thread.second - (was == before.end() ? 0 : was->second.second);
        if (ticks > 0) shares.push_back({100 * double(ticks) * tick / seconds, thread.first});
    }
    std::sort(shares.rbegin(), shares.rend());
    for (const auto& [percent, name] : shares)
        if (percent >= 0.01) std::fprintf(stderr, "thread %-16s %6.2f %% of a core\n", name.c_str(), percent);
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
