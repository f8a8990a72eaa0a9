// 512 stereo frames at 48 kHz through the EQ (four bands on), the EQ's block that runs an
// auto-gain measurement, the phaser and the multi-delay. Real time for one block is
// 512 / 48000 s = 10.7 ms; the goal is 1 % of it (107 us) per effect, and the measuring block
// within 0.5 ms more than a plain one.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "brimvale/effects/pluginset/delays/MultiDelaysAlgo.h"
#include "brimvale/effects/pluginset/eq/HighendEQAlgo.h"
#include "brimvale/effects/pluginset/phaser/PhaserAlgo.h"

namespace {

namespace Eq = Brimvale::PluginSet::HighendEQPlugin::Algo32;
namespace Phaser = Brimvale::PluginSet::PhaserPlugin::Algo32;
namespace Delays = Brimvale::PluginSet::DelaysPlugin::Algo32;

constexpr int32_t kFrames = 512;
constexpr double kRate = 48000.0;

struct Stereo {
    Stereo() : in(2, std::vector<float>(kFrames)), out(2, std::vector<float>(kFrames)), side(kFrames, 0.001f) {
        for (int32_t i = 0; i < kFrames; ++i) {
            in[0][size_t(i)] = 0.5f * std::sin(0.031f * float(i));
            in[1][size_t(i)] = 0.4f * std::sin(0.017f * float(i));
        }
        inPtr[0] = in[0].data(), inPtr[1] = in[1].data(), outPtr[0] = out[0].data(), outPtr[1] = out[1].data();
        sidePtr[0] = sidePtr[1] = side.data();
    }
    std::vector<std::vector<float>> in, out;
    std::vector<float> side;
    float* inPtr[2];
    float* outPtr[2];
    float* sidePtr[2];
};

std::unique_ptr<Eq::HighendEQAlgo> fourBandEq() {
    auto eq = std::make_unique<Eq::HighendEQAlgo>(kFrames, 1, kRate);
    eq->setChannelCounts(2, 2, 0);
    const double bands[][4] = {{0, 1, 2, 6.0}, {4, 5, 6, -4.0}, {8, 9, 10, 3.0}, {12, 13, 14, -2.0}};
    const double hz[] = {120.0, 900.0, 4000.0, 9000.0};
    for (int b = 0; b < 4; ++b) {
        eq->setParameter(int32_t(bands[b][0]), 1.0);
        eq->setParameter(int32_t(bands[b][1]), hz[b]);
        eq->setParameter(int32_t(bands[b][2]), bands[b][3]);
    }
    eq->setProcessing(true);
    return eq;
}

void EqFourBands(benchmark::State& state) {
    auto eq = fourBandEq();
    Stereo b;
    for (auto _ : state) {
        eq->process(b.inPtr, b.outPtr, kFrames);
        benchmark::DoNotOptimize(b.out[0][0]);
    }
}
BENCHMARK(EqFourBands);

/** Every block is a measuring one: auto-gain is on and a gain changes before each block, and the
    timer is made due by processing a quarter second first (outside the timing). */
void EqFourBandsWithMeasurement(benchmark::State& state) {
    auto eq = fourBandEq();
    eq->setParameter(Eq::HighendEQAlgo::kAutoGainId, 1.0);
    Stereo b;
    double gain = 1.0;
    for (auto _ : state) {
        state.PauseTiming();
        gain = -gain;
        eq->setParameter(6, gain);
        for (int32_t done = 0; done + kFrames < 12000; done += kFrames)
            eq->process(b.inPtr, b.outPtr, kFrames);
        state.ResumeTiming();
        eq->process(b.inPtr, b.outPtr, kFrames);
        benchmark::DoNotOptimize(b.out[0][0]);
    }
}
BENCHMARK(EqFourBandsWithMeasurement);

void PhaserAuto(benchmark::State& state) {
    Phaser::PhaserAlgo phaser(kFrames, kRate);
    phaser.initialize();
    phaser.setChannelCounts(2, 2, 0);
    phaser.setParameter(Phaser::PhaserAlgo::kSpatial, 75);
    phaser.setProcessing(true);
    Stereo b;
    for (auto _ : state) {
        phaser.process(b.inPtr, b.outPtr, kFrames);
        benchmark::DoNotOptimize(b.out[0][0]);
    }
}
BENCHMARK(PhaserAuto);

void MultiDelayPingPongWithSideChain(benchmark::State& state) {
    Delays::MultiDelaysAlgo delays(kFrames, kRate);
    delays.setParameter(Delays::MultiDelaysAlgo::kRoutingSetup, 2);
    delays.setChannelCounts(2, 2, 1);
    delays.setParameter(Delays::MultiDelaysAlgo::kDelay, 375);
    delays.setParameter(Delays::MultiDelaysAlgo::kDelay + 8, 250);
    delays.setParameter(Delays::MultiDelaysAlgo::kFeedback, 50);
    delays.setRouting(Delays::MultiDelaysAlgo::kPingPong);
    delays.setProcessing(true);
    Stereo b;
    for (auto _ : state) {
        delays.processWithSideChain(b.inPtr, b.outPtr, b.sidePtr, kFrames);
        benchmark::DoNotOptimize(b.out[0][0]);
    }
}
BENCHMARK(MultiDelayPingPongWithSideChain);

} // namespace
