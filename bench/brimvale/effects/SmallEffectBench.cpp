// The app's small effects on a stereo block of 512 frames at 44.1 kHz: the limiter on a loud
// signal and the four-band equaliser with every band active. Goal: 1 % of real time each, that
// is under 116 us a block (a block lasts 11.6 ms). Built once per side.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "brimvale/effects/dsp/Algo_4BandEQ.h"
#include "brimvale/effects/dsp/Algo_BrickwallLimiter.h"

namespace {

using namespace BRIMVALE_DSP_NAMESPACE;

constexpr float kRate = 44100.0f;
constexpr int64_t kFrames = 512;
constexpr int64_t kChannels = 2;

struct StereoBlock {
    explicit StereoBlock(float amplitude) {
        for (int64_t c = 0; c < kChannels; ++c) {
            samples[c].resize(size_t(kFrames));
            for (int64_t i = 0; i < kFrames; ++i)
                samples[c][size_t(i)] = amplitude * float(std::sin(0.05 * double(i) + double(c)));
            pointers[c] = samples[c].data();
        }
    }
    std::vector<float> samples[kChannels];
    float* pointers[kChannels];
};

void countFrames(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kFrames * kChannels);
}

void LimiterProcessBlock(benchmark::State& state) {
    Algo_BrickwallLimiter limiter;
    limiter.setup(kChannels, kRate);
    limiter.setParameter(Algo_BrickwallLimiter::kThreshold, -6.0f);
    const StereoBlock source(2.0f);
    StereoBlock block(2.0f);
    for (auto _ : state) {
        for (int64_t c = 0; c < kChannels; ++c)
            block.samples[c] = source.samples[c]; // limit the loud block every time
        limiter.process(block.pointers, kFrames);
        benchmark::DoNotOptimize(block.pointers[0]);
        benchmark::ClobberMemory();
    }
    countFrames(state);
}
BENCHMARK(LimiterProcessBlock);

void FourBandEQProcessBlock(benchmark::State& state) {
    Algo_4BandEQ eq;
    eq.setup(kChannels, kRate);
    // Low shelf, two bells, high shelf, all switched on with gains.
    const float settings[][2] = {{1, 1},   {2, 4},    {3, 120},  {0, 1},  {6, -3},  {7, 800},  {5, 1},
                                 {10, 5},  {11, 3000}, {9, 1},   {14, 1}, {15, -4}, {16, 8000}, {13, 1}};
    for (const auto& s : settings)
        eq.setParameter(int64_t(s[0]), s[1]);
    StereoBlock block(0.25f);
    for (auto _ : state) {
        eq.process(block.pointers, kFrames);
        benchmark::DoNotOptimize(block.pointers[0]);
        benchmark::ClobberMemory();
    }
    countFrames(state);
}
BENCHMARK(FourBandEQProcessBlock);

} // namespace
