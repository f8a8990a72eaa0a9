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

#include "App/AppDelegate.h"
#include "Model/Project/Project.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Controllers/ViewController.h"
#include "bench/support/ProgramHome.h"
#include "platform/Application.h"

namespace tonaro::bench {

/** Gives the app a fresh home made from `pattern` (a mkdtemp pattern), its first start, and
    answers it (empty when it could not be made); the app then runs headless without sound when
    `headless`, else without sound in the window of the X display. */
inline std::filesystem::path useFreshHome(std::string pattern, bool headless) {
    if (headless) setenv("TONARO_VIDEO", "headless", 1);
    setenv("TONARO_AUDIO", "null", 1);
    if (!mkdtemp(pattern.data())) return {};
    setenv("TONARO_HOME", pattern.c_str(), 1);
    return pattern;
}

/** Returns once the app has loaded its start-up project and renders, or after `seconds`. */
inline void waitUntilLaunched(const AppDelegate& delegate, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        const ViewController* controller = delegate.viewController();
        if (controller && controller->initialized() && Pixwell::sharedInstance().running()) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

/** Waits until the app has built itself and loaded its start-up project; false after `seconds`. */
inline bool waitForTheLaunch(const AppDelegate& delegate, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    const auto launched = [&] {
        const ViewController* controller = delegate.viewController();
        return controller && controller->initialized() && !Project::sharedInstance().loading();
    };
    while (!launched()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

/** Runs the app's main loop on the calling thread until `driver` (the bench's own thread, which
    ends it with a terminate) has finished, and joins it. */
inline void runAppUntilDriverEnds(AppDelegate& delegate, std::thread& driver) {
    char name[] = "tonaro";
    char* argv[] = {name, nullptr};
    platform::Application::shared().run(1, argv, delegate);
    driver.join();
}

/** As the app's main does after its loop: the shutdown saves and stops the engine on a queue of
    its own, over the delegate's services. False when it did not finish within `seconds`. */
inline bool shutdownFinished(AppDelegate& delegate, double seconds) {
    ViewController* controller = delegate.viewController();
    return !controller || controller->waitUntilQuit(seconds);
}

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
    destruction), and the benchmark's homes go once the runs are done. */
inline int RunAppBenchmarks(int argc, char** argv, const std::filesystem::path& home) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(nullptr);
    std::error_code ignored;
    if (!home.empty()) std::filesystem::remove_all(home, ignored);
    removeProgramHome();
    std::_Exit(0);
}

} // namespace tonaro::bench
