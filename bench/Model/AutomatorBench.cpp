// The automation store: applying 200 lanes of 5,000 points at a tick (the playback thread
// does this at every tick), and reducing a lane of 10,000 points.

#include <benchmark/benchmark.h>

#include <cmath>

#include "Model/Audio/Automator.h"
#include "Model/Audio/Mixdown.h"
#include "Model/Project/Song.h"

namespace tonaro {
namespace {

constexpr int kLanes = 200;
constexpr uint32_t kPointsPerLane = 5000;
constexpr uint32_t kSpacing = 4; // ticks between points

/** Lanes of effect parameters (applied to nothing), so that the cost is the store's own. */
void fill(Automator& automator, int lanes, uint32_t points) {
    for (int l = 0; l < lanes; ++l)
        for (uint32_t i = 0; i < points; ++i)
            automator.writeValue(0.5f + 0.5f * std::sin(float(i) * 0.01f), i * kSpacing, 2, 10000 + uint32_t(l % 24),
                                 -10100 - 100 * (l / 24), false, false);
}

void applyPlayback(benchmark::State& state) {
    Mixdown mixdown;
    Song song;
    Automator automator(&song, &mixdown);
    fill(automator, kLanes, kPointsPerLane);
    uint32_t tick = 0;
    for (auto _ : state) {
        automator.applyPlayback(tick);
        tick = (tick + 1) % (kPointsPerLane * kSpacing);
    }
    state.counters["lanes"] = kLanes;
}
BENCHMARK(applyPlayback)->Unit(benchmark::kMicrosecond);

void reduceByFactor(benchmark::State& state) {
    constexpr uint32_t kPoints = 10000;
    for (auto _ : state) {
        state.PauseTiming();
        Mixdown mixdown;
        Automator automator(nullptr, &mixdown);
        for (uint32_t i = 0; i < kPoints; ++i)
            automator.writeValue(0.5f + 0.4f * std::sin(float(i) * 0.005f), i * kSpacing, 2, 2, 100, false, false);
        state.ResumeTiming();
        benchmark::DoNotOptimize(automator.reduceByFactor(0.05f, 0, kPoints * kSpacing, 2, 100));
    }
}
BENCHMARK(reduceByFactor)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tonaro
