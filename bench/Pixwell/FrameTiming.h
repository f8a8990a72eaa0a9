#pragma once
// The timing of drawn frames that the scene benchmarks share.

#include <benchmark/benchmark.h>

#include <GLES/gl.h>
#include <time.h>

#include <chrono>

#include "Pixwell/Rendering/PWThread.h"

namespace tonaro::bench {

/** CPU seconds of every thread of the process, the rasteriser's included. */
inline double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

/** One frame of `thread` per iteration after `beforeFrame()`: the drawing thread's tick
    ("tick_ms"), the wait for the rasteriser after it ("finish_ms") and the process's CPU
    ("process_cpu_ms"), per frame. */
template <typename BeforeFrame>
void timeFrames(benchmark::State& state, PWThread& thread, BeforeFrame beforeFrame) {
    double tickSeconds = 0, finishSeconds = 0;
    const double processStart = processCpuSeconds();
    for (auto _ : state) {
        beforeFrame();
        const auto start = std::chrono::steady_clock::now();
        thread.render();
        const auto rendered = std::chrono::steady_clock::now();
        thread.runBlock([] { glFinish(); }); // the rasteriser's work belongs to the frame
        tickSeconds += std::chrono::duration<double>(rendered - start).count();
        finishSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - rendered).count();
    }
    state.counters["process_cpu_ms"] =
        benchmark::Counter((processCpuSeconds() - processStart) * 1000, benchmark::Counter::kAvgIterations);
    state.counters["tick_ms"] = benchmark::Counter(tickSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["finish_ms"] = benchmark::Counter(finishSeconds * 1000, benchmark::Counter::kAvgIterations);
}

} // namespace tonaro::bench
