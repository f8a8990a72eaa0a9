// A designed biquad section over 1,000,000 samples in place (goal: under 3 ns a sample), and an
// 8x up- and down-sampling round trip of 512 frames. Built once per side.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "brimvale/effects/dsp/Downsampler8HQ.h"
#include "brimvale/effects/dsp/FilterFade.h"
#include "brimvale/effects/dsp/Upsampler8HQ.h"

namespace {

using namespace BRIMVALE_DSP_NAMESPACE;

constexpr double kRate = 44100.0;
constexpr int32_t kSamples = 1000000;
constexpr int32_t kFrames = 512;
constexpr int32_t kFactor = 8;

// The phase steps 0.031 rad a sample, so a cycle takes about 203 samples (218 Hz at 44.1 kHz); the
// peak is 0.5.
std::vector<float> sine(size_t n) {
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = float(0.5 * std::sin(0.031 * double(i)));
    return x;
}

void BiquadSectionProcessBlock(benchmark::State& state) {
    BiquadSection section(kRate);
    FilterFade::designSection(section, FilterFade::kPeakingBell, false, 1000.0, 1.0, 6.0);
    const std::vector<float> source = sine(kSamples);
    std::vector<float> buffer = source;
    for (auto _ : state) {
        section.processBlock(buffer.data(), buffer.data(), kSamples);
        // Letting the pointer escape and then clobbering memory forces the filtered samples to be
        // stored; without the pair the compiler could treat the work as dead.
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
    // The rate is samples per second over all iterations, and kInvert turns it into seconds per
    // sample: 3 ms for the 1,000,000 samples gives 3e-9, which the console shows with an n prefix.
    state.counters["ns_per_sample"] = benchmark::Counter(
        double(kSamples), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BiquadSectionProcessBlock)->Unit(benchmark::kMillisecond);

void Resample8xRoundTrip(benchmark::State& state) {
    Upsampler8HQ up(kFrames, kFactor, kRate);
    Downsampler8HQ down(kFrames, kFactor, kRate);
    // wide holds 512 * 8 = 4096 samples, yet both resample calls take the count at the low rate,
    // 512.
    std::vector<float> input = sine(kFrames), wide(kFrames * kFactor), output(kFrames);
    for (auto _ : state) {
        up.resample(input.data(), wide.data(), kFrames);
        down.resample(wide.data(), output.data(), kFrames);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(Resample8xRoundTrip);

} // namespace
