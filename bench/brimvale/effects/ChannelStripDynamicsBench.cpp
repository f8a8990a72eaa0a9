// 512 stereo frames at 48 kHz through the input filter (both cuts at 48 dB/oct, and idle),
// noise gate (side-chain filter on) and compressor (look-ahead and soft knee), and the
// compressor and gate on a 10 s decay to silence, which must not slow down at denormal levels.
// "RealTimePercent" is the time per block as a share of the block's 10.7 ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <span>
#include <vector>

#include "bench/brimvale/effects/PrimeStereo.h"
#include "bench/brimvale/effects/RealTimePercent.h"
#include "brimvale/effects/pluginset/ChannelGateAlgo.h"
#include "brimvale/effects/pluginset/ChannelGateTable.h"
#include "brimvale/effects/pluginset/ChannelInput.h"
#include "brimvale/effects/pluginset/CompressorAlgo.h"
#include "brimvale/effects/pluginset/CompressorTable.h"

namespace {

using Brimvale::PluginSet::ChannelInputPlugin::ChannelInput;
using Brimvale::PluginSet::DynamicsPlugin::ChannelGateAlgo;
using Brimvale::PluginSet::DynamicsPlugin::CompressorAlgo;

constexpr int32_t kFrames = 512;
constexpr double kRate = 48000.0;
constexpr double kBlockSeconds = kFrames / kRate;

/** A stereo signal: a 220 Hz tone with a little noise, `amplitude` times `decay` per block. */
struct Signal {
    std::vector<float> left = std::vector<float>(kFrames), right = std::vector<float>(kFrames);
    float* channels[2] = {left.data(), right.data()};
    int64_t t = 0;
    uint32_t seed = 12345;
    double amplitude = 0.5;

    void next(double decay = 1.0) {
        for (int32_t k = 0; k < kFrames; ++k, ++t) {
            seed = seed * 1664525u + 1013904223u;
            const double noise = double(seed >> 8) / double(1u << 24) - 0.5;
            const double x =
                amplitude * (std::sin(2.0 * std::numbers::pi * 220.0 * double(t) / kRate) + 0.1 * noise);
            left[size_t(k)] = float(x);
            right[size_t(k)] = float(0.7 * x);
        }
        amplitude *= decay;
    }
};

void reportRealTime(benchmark::State& state, double seconds = kBlockSeconds) {
    reportRealTimePercent(state, seconds);
}

void InputFilterBothCuts48dB(benchmark::State& state) {
    ChannelInput input(kFrames, kRate);
    primeStereo(input);
    input.setParameter(ChannelInput::kLowCutSlope, 4.0);
    input.setParameter(ChannelInput::kHighCutSlope, 4.0);
    input.setParameter(ChannelInput::kLowCutFrequency, 80.0);
    input.setParameter(ChannelInput::kHighCutFrequency, 12000.0);
    input.setParameter(ChannelInput::kLowCutOn, 1.0);
    input.setParameter(ChannelInput::kHighCutOn, 1.0);
    Signal signal;
    for (int32_t i = 0; i < 40; ++i) { // past the switching fades
        signal.next();
        input.process(signal.channels, signal.channels, kFrames);
    }
    for (auto _ : state) {
        signal.next();
        input.process(signal.channels, signal.channels, kFrames);
        benchmark::DoNotOptimize(signal.left.data());
    }
    reportRealTime(state);
}
BENCHMARK(InputFilterBothCuts48dB);

/** Nothing to do: the block is one copy per channel. */
void InputFilterIdle(benchmark::State& state) {
    ChannelInput input(kFrames, kRate);
    primeStereo(input);
    input.setParameter(ChannelInput::kGain, 0.0);
    Signal signal;
    std::vector<float> left(kFrames), right(kFrames);
    float* outputs[] = {left.data(), right.data()};
    for (auto _ : state) {
        input.process(signal.channels, outputs, kFrames);
        benchmark::DoNotOptimize(left.data());
    }
    reportRealTime(state);
}
BENCHMARK(InputFilterIdle);

template <class Algorithm, class Table> void setDefaults(Algorithm& algorithm, const Table& table) {
    for (const auto& row : table)
        algorithm.setParameter(int32_t(row.id), row.defaultValue);
}

/** The compressor plug-in's rows of this build. */
std::span<const Brimvale::Param::ParameterDescriptor> compressorRows() {
    using namespace Brimvale::PluginSet::DynamicsPlugin;
    return {kCompressorPluginTable, size_t(kCompressorPluginRows)};
}

void NoiseGateWithSideChainFilter(benchmark::State& state) {
    ChannelGateAlgo gate(kFrames, kRate);
    primeStereo(gate);
    setDefaults(gate, Brimvale::PluginSet::DynamicsPlugin::kChannelGateAccessorTable);
    gate.setParameter(ChannelGateAlgo::kSideChainOn, 1.0);
    Signal signal;
    for (auto _ : state) {
        signal.next();
        gate.process(signal.channels, signal.channels, kFrames);
        benchmark::DoNotOptimize(signal.left.data());
    }
    reportRealTime(state);
}
BENCHMARK(NoiseGateWithSideChainFilter);

void CompressorLookAheadSoftKnee(benchmark::State& state) {
    CompressorAlgo compressor(kFrames, kRate);
    primeStereo(compressor);
    setDefaults(compressor, compressorRows());
    compressor.setParameter(CompressorAlgo::kSoftKnee, 1.0);
    Signal signal;
    for (auto _ : state) {
        signal.next();
        compressor.process(signal.channels, signal.channels, kFrames);
        benchmark::DoNotOptimize(signal.left.data());
    }
    reportRealTime(state);
}
BENCHMARK(CompressorLookAheadSoftKnee);

/** range(0): 0 compressor, 1 gate. Each iteration is a 10 s decay (about -6 dB per 100 ms) into
    silence; the time per block must stay that of a loud block. */
void DecayToSilence(benchmark::State& state) {
    constexpr int32_t kBlocks = int32_t(10.0 / kBlockSeconds);
    const double decay = std::pow(0.5, kBlockSeconds / 0.1);
    auto compressor = std::make_unique<CompressorAlgo>(kFrames, kRate);
    auto gate = std::make_unique<ChannelGateAlgo>(kFrames, kRate);
    primeStereo(*compressor);
    primeStereo(*gate);
    setDefaults(*compressor, compressorRows());
    setDefaults(*gate, Brimvale::PluginSet::DynamicsPlugin::kChannelGateAccessorTable);
    for (auto _ : state) {
        Signal signal;
        for (int32_t i = 0; i < kBlocks; ++i) {
            signal.next(decay);
            if (state.range(0) == 0)
                compressor->process(signal.channels, signal.channels, kFrames);
            else
                gate->process(signal.channels, signal.channels, kFrames);
        }
        benchmark::DoNotOptimize(signal.left.data());
    }
    reportRealTime(state, kBlockSeconds * kBlocks);
}
BENCHMARK(DecayToSilence)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
