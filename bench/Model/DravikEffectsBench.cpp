// Every built-in effect on a 512-frame stereo block at 48 kHz at its default mix.
// "rt_percent" is the time per block in percent of the block's duration (printed with an
// "s" suffix; goal: 2, the reverbs, the rotary speaker and the amp simulator 4); "allocs"
// counts heap allocations per block on the rendering thread. The "/silence" runs render a
// block after 60 s of silence that followed a loud signal: a denormal slow-down would show
// there.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Model/Effects/SNDravikAmpSim.h"
#include "Model/Effects/SNDravikBitReduction.h"
#include "Model/Effects/SNDravikChorus.h"
#include "Model/Effects/SNDravikCompressor.h"
#include "Model/Effects/SNDravikEarlyReflections.h"
#include "Model/Effects/SNDravikEnhancer.h"
#include "Model/Effects/SNDravikFlanger.h"
#include "Model/Effects/SNDravikGate.h"
#include "Model/Effects/SNDravikHallReverb.h"
#include "Model/Effects/SNDravikLimiter.h"
#include "Model/Effects/SNDravikLongDelay.h"
#include "Model/Effects/SNDravikNonLinearReverb.h"
#include "Model/Effects/SNDravikOverdrive.h"
#include "Model/Effects/SNDravikPanTremolo.h"
#include "Model/Effects/SNDravikPhaser.h"
#include "Model/Effects/SNDravikRotarySpeaker.h"
#include "Model/Effects/SNDravikShelfEQ.h"
#include "Model/Effects/SNDravikStereoDelay.h"
#include "Model/Effects/SNDravikStereoWidth.h"
#include "Model/Effects/SNDravikTalkBox.h"
#include "Model/Effects/SNDravikTapeDelay.h"
#include "Model/Effects/SNDravikWahPedal.h"
#include "tests/support/AllocationCounter.h"

namespace tonaro {
namespace {

// Registers two benchmarks for each entry of one table of effect factories, a loud run and a
// silent one. Each run builds its own effect, feeds it loud blocks until its internal state is
// filled, optionally follows with a long stretch of silence, and then times one render call per
// iteration. Input is copied into the working buffers before every render, since rendering works
// on those same buffers. Time and allocations end up as two counters scaled per block.
constexpr float kRate = 48000.0f;
constexpr uint32_t kFrames = 512;
// 512 / 48000 is about 10.67 ms, the time a block has to be rendered in.
constexpr double kBlockSeconds = double(kFrames) / kRate;
constexpr float kSilenceSeconds = 60.0f;

using Factory = std::function<std::shared_ptr<SNEffectTemplate>()>;

// Effect needs a default constructor and SNEffectTemplate as a base, so that the returned pointer
// converts and one table can hold all the types.
template <typename Effect> Factory make() {
    return [] { return std::make_shared<Effect>(); };
}

// The list is built on the first call, so it is ready when the static initializer below walks it.
// The names become part of the benchmark names and should stay unique.
const std::vector<std::pair<std::string, Factory>>& effects() {
    static const std::vector<std::pair<std::string, Factory>> list = {
        {"HallReverb", make<SNDravikHallReverb>()},
        {"ShelfEQ", make<SNDravikShelfEQ>()},
        {"Chorus", make<SNDravikChorus>()},
        {"Compressor", make<SNDravikCompressor>()},
        {"Overdrive", make<SNDravikOverdrive>()},
        {"AmpSim", make<SNDravikAmpSim>()},
        {"Phaser", make<SNDravikPhaser>()},
        {"Flanger", make<SNDravikFlanger>()},
        {"Gate", make<SNDravikGate>()},
        {"TapeDelay", make<SNDravikTapeDelay>()},
        {"StereoDelay", make<SNDravikStereoDelay>()},
        {"LongDelay", make<SNDravikLongDelay>()},
        {"StereoWidth", make<SNDravikStereoWidth>()},
        {"NonLinearReverb", make<SNDravikNonLinearReverb>()},
        {"EarlyReflections", make<SNDravikEarlyReflections>()},
        {"PanTremolo", make<SNDravikPanTremolo>()},
        {"RotarySpeaker", make<SNDravikRotarySpeaker>()},
        {"BitReduction", make<SNDravikBitReduction>()},
        {"TalkBox", make<SNDravikTalkBox>()},
        {"WahPedal", make<SNDravikWahPedal>()},
        {"Enhancer", make<SNDravikEnhancer>()},
        {"Limiter", make<SNDravikLimiter>()},
    };
    return list;
}

/** A block of noise with a 220 Hz tone, fixed seed. */
std::vector<float> loudBlock(uint32_t seed) {
    // The tone is the same for every seed and only the noise differs, so seeds 1 and 2 give two
    // unlike channels. The peak stays within 0.3 + 0.4 = 0.7.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
    std::vector<float> block(kFrames);
    for (uint32_t i = 0; i < kFrames; ++i)
        block[i] = noise(random) + 0.4f * std::sin(6.2831853f * 220.0f * float(i) / kRate);
    return block;
}

// Every call makes a new instance, so no run inherits delay lines or envelopes from another.
std::shared_ptr<SNEffectTemplate> prepared(const Factory& factory) {
    auto e = factory();
    e->setSampleRate(kRate);
    e->setChannels(2);
    e->setEnabled(true);
    e->setTempo(120.0f);
    return e;
}

// Both vectors must hold at least kFrames samples.
void render(SNEffectTemplate& e, std::vector<float>& left, std::vector<float>& right) {
    float* buffers[2] = {left.data(), right.data()};
    e.renderBuffer(buffers, kFrames);
}

void BM_Effect(benchmark::State& state, const Factory& factory, bool afterSilence) {
    auto e = prepared(factory);
    const std::vector<float> loudL = loudBlock(1), loudR = loudBlock(2);
    std::vector<float> left = loudL, right = loudR;
    // 200 blocks are about 2.1 s of signal.
    for (int i = 0; i < 200; ++i) { // signal, so that every state holds something
        left = loudL;
        right = loudR;
        render(*e, left, right);
    }
    const std::vector<float> silent(kFrames, 0.0f);
    if (afterSilence) {
        // 60 * 48000 / 512 = 5625 blocks.
        const int blocks = int(kSilenceSeconds * kRate / kFrames);
        for (int i = 0; i < blocks; ++i) {
            // Zeros go in again before each block; otherwise the effect's own tail would be fed
            // back as input.
            left = silent;
            right = silent;
            render(*e, left, right);
        }
    }
    const std::vector<float>& inL = afterSilence ? silent : loudL;
    const std::vector<float>& inR = afterSilence ? silent : loudR;
    size_t allocations = 0;
    for (auto _ : state) {
        std::copy(inL.begin(), inL.end(), left.begin()); // 2 x 2 KB, small beside a block
        std::copy(inR.begin(), inR.end(), right.begin());
        // Starts after the copies and is read right after the render, so that only the render is
        // counted.
        testing::ThreadAllocationCount count;
        render(*e, left, right);
        allocations += count.total();
        benchmark::DoNotOptimize(left.data());
    }
    // The inverted rate is time / (iterations * value). With a value of about 0.000107 s, a block
    // that takes 0.213 ms reads as 2.
    state.counters["rt_percent"] = benchmark::Counter(
        kBlockSeconds / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // Averaged over iterations: one allocation in every fourth block shows as 0.25.
    state.counters["allocs"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
}

// The initializer runs for its side effect, registering the benchmarks during static
// initialization; the bool only gives it something to initialize.
const bool registered = [] {
    for (const auto& [name, factory] : effects()) {
        benchmark::RegisterBenchmark(("DravikEffect/" + name).c_str(), BM_Effect, factory, false);
        benchmark::RegisterBenchmark(("DravikEffect/" + name + "/silence").c_str(), BM_Effect, factory, true);
    }
    return true;
}();

} // namespace
} // namespace tonaro
