#pragma once
// Deadlines of the tests' waits, stretched by the machine's load: a wait that an idle machine
// meets in a second may take several on two cores, or when every core is busy with other work.

#include <sched.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace tonaro::testing {

/** The cores this process may run on (its affinity mask, as `taskset` sets it). */
inline int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
    return int(std::max(std::thread::hardware_concurrency(), 1u));
}

/** How many times longer than on an idle machine a wait may take: the load average of the last
    minute per usable core (at least 1, at most 8), times TONARO_TEST_TIME_SCALE when that is set
    to a positive number. Read afresh at each call, as the load moves. */
inline double loadScale() {
    constexpr double kMostStretch = 8;
    double scale = 1;
    double load[1] = {0};
    if (getloadavg(load, 1) == 1) scale = std::clamp(load[0] / usableCores(), 1.0, kMostStretch);
    if (const char* extra = std::getenv("TONARO_TEST_TIME_SCALE")) {
        const double factor = std::atof(extra);
        if (factor > 0) scale *= factor;
    }
    return scale;
}

/** `seconds` on an idle machine, stretched by the load. */
inline std::chrono::duration<double> scaledSeconds(double seconds) {
    return std::chrono::duration<double>(seconds * loadScale());
}

/** The time point `seconds` of idle-machine time from now. */
inline std::chrono::steady_clock::time_point deadlineIn(double seconds) {
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(scaledSeconds(seconds));
}

} // namespace tonaro::testing
