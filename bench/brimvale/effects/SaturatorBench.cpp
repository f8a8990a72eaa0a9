// The tape saturation in dual mode with 8x oversampling (goal 8 % of real time) and the tube
// saturation with 8x oversampling (goal 6 %), per 512-frame stereo block at 48 kHz.
// "RealTimePercent" is the time per block as a share of the block's 10.7 ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "bench/brimvale/effects/PrimeStereo.h"
#include "bench/brimvale/effects/RealTimePercent.h"
#include "brimvale/effects/pluginset/ChSaturatorTube.h"
#include "brimvale/effects/pluginset/ChannelSaturator.h"

namespace {

using namespace Brimvale::PluginSet::SaturatorPlugin;

constexpr int32_t kFrames = 512;
constexpr double kRate = 48000.0;

/** A stereo 220 Hz tone at -6 dB with its output buffers. */
struct Block {
    Block() {
        for (int32_t i = 0; i < kFrames; ++i)
            in[0][size_t(i)] = in[1][size_t(i)] =
                0.5f * float(std::sin(2.0 * std::numbers::pi * 220.0 * double(i) / kRate));
    }
    std::vector<float> in[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
    std::vector<float> out[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
};

void reportRealTime(benchmark::State& state) {
    reportRealTimePercent(state, kFrames / kRate);
}

void TapeDualOversampled8x(benchmark::State& state) {
    ChannelSaturator tape(kFrames, kRate);
    primeStereo(tape);
    tape.setParameter(ChannelSaturator::kMode, 1.0);
    tape.setParameter(ChannelSaturator::kOversampling, 1.0);
    tape.setParameter(ChannelSaturator::kDrive, 12.0);
    tape.setParameter(ChannelSaturator::kLowShelf, 1.5);
    tape.setParameter(ChannelSaturator::kHighCut, 15000.0);
    Block block;
    for (auto _ : state) {
        tape.process(block.inputs, block.outputs, kFrames);
        benchmark::DoNotOptimize(block.out[0].data());
    }
    reportRealTime(state);
}
BENCHMARK(TapeDualOversampled8x);

void TubeOversampled8x(benchmark::State& state) {
    ChSaturatorTube tube(kFrames, kRate);
    primeStereo(tube);
    tube.setParameter(ChSaturatorTube::kOversampling, 1.0);
    tube.setParameter(ChSaturatorTube::kDrive, 6.0);
    tube.setParameter(ChSaturatorTube::kLowFreq, -3.0);
    tube.setParameter(ChSaturatorTube::kHighFreq, 3.0);
    Block block;
    for (auto _ : state) {
        tube.process(block.inputs, block.outputs, kFrames);
        benchmark::DoNotOptimize(block.out[0].data());
    }
    reportRealTime(state);
}
BENCHMARK(TubeOversampled8x);

} // namespace
