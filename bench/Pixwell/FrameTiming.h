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

/** The time of drawn frames in two parts: the drawing thread's tick, and the wait for the
    rasteriser after it. */
struct FrameTimes {
    double tickSeconds = 0, finishSeconds = 0;

    /** One tick of `thread`, timed. */
    void draw(PWThread& thread) {
        const auto start = std::chrono::steady_clock::now();
        thread.render();
        const auto rendered = std::chrono::steady_clock::now();
        thread.runBlock([] { glFinish(); }); // the rasteriser's work belongs to the frame
        tickSeconds += std::chrono::duration<double>(rendered - start).count();
        finishSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - rendered).count();
    }
};

/** One frame of `thread` per iteration after `beforeFrame()`: the drawing thread's tick
    ("tick_ms"), the wait for the rasteriser after it ("finish_ms") and the process's CPU
    ("process_cpu_ms"), per frame. */
template <typename BeforeFrame>
void timeFrames(benchmark::State& state, PWThread& thread, BeforeFrame beforeFrame) {
    FrameTimes times;
    const double processStart = processCpuSeconds();
    for (auto _ : state) {
        beforeFrame();
        times.draw(thread);
    }
    state.counters["process_cpu_ms"] =
        benchmark::Counter((processCpuSeconds() - processStart) * 1000, benchmark::Counter::kAvgIterations);
    state.counters["tick_ms"] = benchmark::Counter(times.tickSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["finish_ms"] =
        benchmark::Counter(times.finishSeconds * 1000, benchmark::Counter::kAvgIterations);
}

} // namespace tonaro::bench
