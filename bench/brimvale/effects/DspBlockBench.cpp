// One block of 512 stereo frames through a power-of-two delay line per channel and through the
// gain ramp (while ramping and at a constant gain; the ramp's block is refilled each time, which
// the figures include). Built once per side.

#include <benchmark/benchmark.h>

#include <vector>

#include "brimvale/effects/dsp/DelayPow2.h"
#include "brimvale/effects/dsp/FadeObject.h"

namespace {

using namespace BRIMVALE_DSP_NAMESPACE;

constexpr int32_t kFrames = 512;
constexpr int32_t kChannels = 2;
constexpr double kRate = 44100.0;

struct StereoBlock {
    std::vector<float> samples[kChannels] = {std::vector<float>(kFrames, 0.25f),
                                             std::vector<float>(kFrames, -0.25f)};
};

void DelayPow2ProcessBlock(benchmark::State& state) {
    DelayPow2 left(kFrames, kRate, 100.0f), right(kFrames, kRate, 100.0f);
    DelayPow2* lines[] = {&left, &right};
    StereoBlock in, out;
    for (auto _ : state) {
        for (int32_t c = 0; c < kChannels; ++c)
            lines[c]->processBlock(in.samples[c].data(), out.samples[c].data(), kFrames);
        benchmark::DoNotOptimize(out.samples[0].data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kChannels);
}
BENCHMARK(DelayPow2ProcessBlock);

/** range(0): 1 while ramping (a new target every block), 0 at a constant gain. */
void FadeObjectApplyGain(benchmark::State& state) {
    const bool ramping = state.range(0) != 0;
    FadeObject fade[kChannels];
    for (FadeObject& f : fade) {
        f.setGain(0.5f);
        f.setEnabled(true);
    }
    const StereoBlock source;
    StereoBlock block;
    float target = 1.0f;
    for (auto _ : state) {
        for (int32_t c = 0; c < kChannels; ++c)
            block.samples[c] = source.samples[c]; // no decay to zero
        if (ramping) {
            for (FadeObject& f : fade) {
                f.finish();
                f.setTarget(target);
            }
            target = target == 1.0f ? 0.5f : 1.0f;
        }
        for (int32_t c = 0; c < kChannels; ++c) {
            float* samples = block.samples[c].data();
            fade[c].applyGain(samples, kFrames);
        }
        benchmark::DoNotOptimize(block.samples[0].data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kChannels);
}
BENCHMARK(FadeObjectApplyGain)->Arg(0)->Arg(1);

} // namespace
