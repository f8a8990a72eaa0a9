// The synth bridge's cost per block without the synth's own processing: the transport
// hand-over and the hop onto the synth's audio queue and back, with the library's silent
// stand-in instance. Reports the median and the 99th percentile of a block.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "Libraries/Synthelle/Synthelle.h"

namespace tonaro {
namespace {

constexpr uint32_t kFrames = 256;

void BM_SynthelleBlockOverhead(benchmark::State& state) {
    Synthelle synth;
    std::vector<float> left(kFrames), right(kFrames);
    float* buffers[] = {left.data(), right.data()};
    std::vector<int64_t> nanoseconds;
    nanoseconds.reserve(1 << 20);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        synth.calculateStereoBuffer(buffers, kFrames);
        const auto end = std::chrono::steady_clock::now();
        nanoseconds.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count());
        benchmark::DoNotOptimize(left.data());
    }
    std::sort(nanoseconds.begin(), nanoseconds.end());
    if (!nanoseconds.empty()) {
        state.counters["median_us"] = double(nanoseconds[nanoseconds.size() / 2]) * 1e-3;
        state.counters["p99_us"] = double(nanoseconds[nanoseconds.size() * 99 / 100]) * 1e-3;
    }
}
BENCHMARK(BM_SynthelleBlockOverhead)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace
} // namespace tonaro
