// Ten seconds of mono audio converted from 44.1 to 48 kHz frame by frame (goal: 100 ms, no
// allocation after Init).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "quarvilib/runtime/src/ZCOnTheFlySRC.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace qrQuarviV12_6_0_140;

void TenSecondsMonoFrom44To48(benchmark::State& state) {
    constexpr int kInputRate = 44100;
    constexpr int kSamples = 10 * kInputRate;
    std::vector<float> input(kSamples);
    for (int i = 0; i < kSamples; ++i) input[i] = static_cast<float>(0.5 * std::sin(i * 0.0627));
    ZCOnTheFlySRC converter(kInputRate, 48000, eSRCLongFilter, 1);
    std::vector<float> output(converter.RateConvertLength(kSamples));
    std::size_t allocations = 0;
    for (auto _ : state) {
        converter.Init(kInputRate, 48000, eSRCLongFilter, 1);
        const tonaro::testing::ThreadAllocationCount counted;
        benchmark::DoNotOptimize(converter.Convert(input.data(), output.data(), kSamples, nullptr));
        allocations += counted.total();
    }
    state.counters["allocations"] = double(allocations);
}
BENCHMARK(TenSecondsMonoFrom44To48)->Unit(benchmark::kMillisecond);

} // namespace
