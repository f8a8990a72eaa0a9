// The brick-wall limiter on a loud stereo block of 512 frames at 44.1 kHz, linked, with the
// sample-peak and with the true-peak (four-times oversampled) detector. Goal with true peak:
// 3 % of real time, that is under 348 us a block (a block lasts 11.6 ms). Then the limiter
// plug-in's accessor at 48 kHz with oversampling on (true-peak detection and output meters on
// the four-times upsampled output); "RealTimePercent" is the time per block as a share of the
// block's 10.7 ms (goal 3 %). Built once per side.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/brimvale/effects/RealTimePercent.h"
#include "brimvale/effects/dsp/BrickwallLimiter.h"
#include "brimvale/effects/pluginset/BWLimiterAcc.h"
#include "brimvale/effects/pluginset/BWLimiterTable.h"

namespace {

using namespace BRIMVALE_DSP_NAMESPACE;

constexpr double kRate = 44100.0;
constexpr int32_t kFrames = 512;
constexpr int32_t kChannels = 2;
constexpr int32_t kWindow = 350;

/** A stereo sine at +6 dB over full scale, restored before every block. */
struct LoudBlock {
    std::vector<float> source[kChannels], block[kChannels];
    float* pointers[kChannels];

    LoudBlock() {
        for (int32_t c = 0; c < kChannels; ++c) {
            source[c].resize(kFrames);
            for (int32_t i = 0; i < kFrames; ++i)
                source[c][size_t(i)] = 2.0f * float(std::sin(0.05 * double(i) + double(c)));
            block[c] = source[c];
            pointers[c] = block[c].data();
        }
    }
    void refill() {
        for (int32_t c = 0; c < kChannels; ++c)
            std::copy(source[c].begin(), source[c].end(), block[c].begin());
    }
};

/** range(0): 1 with the true-peak detector, 0 with the sample-peak detector. */
void BrickwallLimiterProcessBlock(benchmark::State& state) {
    BrickwallLimiter limiter(kFrames, kWindow, kRate);
    limiter.setChannelCounts(kChannels, kChannels, 0);
    limiter.initialize();
    limiter.reset();
    limiter.setProcessing(true);
    limiter.setParameter(BrickwallLimiter::kCeiling, -6.0);
    limiter.setParameter(BrickwallLimiter::kTruePeak, double(state.range(0)));
    LoudBlock loud;
    for (auto _ : state) {
        loud.refill(); // limit the loud block every time
        limiter.process(loud.pointers, loud.pointers, kFrames);
        benchmark::DoNotOptimize(loud.pointers[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kChannels);
}
BENCHMARK(BrickwallLimiterProcessBlock)->Arg(0)->Arg(1);

void BWLimiterAccOversampledMetering(benchmark::State& state) {
    using namespace Brimvale::PluginSet::DynamicsPlugin;
    constexpr double kPluginRate = 48000.0;
    BWLimiterAcc acc(kFrames, kPluginRate);
    acc.setChannelCounts(kChannels, kChannels, 0);
    acc.setProcessing(true);
    acc.setParameter(kLimiterThreshold, -6.0);
    acc.setParameter(kLimiterOversample, 1.0);
    LoudBlock loud;
    for (auto _ : state) {
        loud.refill();
        acc.process(loud.pointers, loud.pointers, kFrames);
        benchmark::DoNotOptimize(acc.getParameter(kLimiterFirstOutputMeter));
        benchmark::ClobberMemory();
    }
    reportRealTimePercent(state, kFrames / kPluginRate);
}
BENCHMARK(BWLimiterAccOversampledMetering);

} // namespace
