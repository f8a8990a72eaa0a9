#pragma once

#include <benchmark/benchmark.h>

/** Reports "RealTimePercent": the time an iteration takes as a percentage of `audioSeconds`,
    the length of the audio it processes (shown with a time unit by the library). */
inline void reportRealTimePercent(benchmark::State& state, double audioSeconds) {
    state.counters["RealTimePercent"] = benchmark::Counter(double(state.iterations()) * audioSeconds / 100.0,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
