// The effect-set processor base's share of one block: a copy-through algorithm behind a metering
// accessor, stereo, 512 frames, meters written whenever their 16 ms interval completes. Reports
// heap allocations per block, which must stay 0.

#include <benchmark/benchmark.h>

#include <cstring>

#include "brimvale/effects/dsp/AlgoAccessorVu.h"
#include "brimvale/sdk/pluginset/PluginKmxVu.h"
#include "tests/brimvale/sdk/pluginset/TestEffect.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace pktest;

constexpr int32_t kFrames = 512;

// Its only work per block is at most two copies of 512 floats, so what the benchmark times beyond
// that belongs to the classes around it.
class CopyAlgo final : public BRIMVALE_DSP_NAMESPACE::Algo<double> {
public:
    // Zero stands for an accepted layout: 2 in and 2 out gives 0, 2 in and 1 out gives 1. The
    // third count is ignored.
    int32_t setChannelCounts(int32_t in, int32_t out, int32_t) override { return in == out ? 0 : 1; }
    int32_t initialize() override { return 0; }
    int32_t terminate() override { return 0; }
    void reset() override {}
    void process(float** in, float** out, int32_t frames) override {
        // Both pointer arrays need at least two entries. A channel processed in place is skipped,
        // as memcpy must not be given overlapping buffers.
        for (int32_t c = 0; c < 2; ++c)
            if (in[c] != out[c]) std::memcpy(out[c], in[c], sizeof(float) * size_t(frames));
    }
};

class CopyAccessor final : public BRIMVALE_DSP_NAMESPACE::AlgoAccessorVu {
public:
    CopyAccessor() : AlgoAccessorVu(kRows, kTable) {
        algo = std::make_unique<CopyAlgo>();
        setupParameters(kTable);
    }
};

class CopyEffect final : public PluginKmxVu {
public:
    CopyEffect() : PluginKmxVu(kTable, kRows) {
        addAudioInput(u"In", kStereo);
        addAudioOutput(u"Out", kStereo);
        const int32_t in[] = {10, 11};
        const int32_t out[] = {20, 21};
        setInputMeterParameters(in, 2);
        setOutputMeterParameters(out, 2);
        inputMetersOn = outputMetersOn = true;
    }
    void createAlgorithm() override {
        // The accessor is stored first, so the arrangement and the default values are applied with
        // the new one in place.
        accessor = Accessor::forFloat(std::make_unique<CopyAccessor>());
        reapplyArrangement();
        applyDefaultValues();
    }
};

void ProcessCopyThroughWithMeters(benchmark::State& state) {
    auto* effect = new CopyEffect();
    ProcessSetup setup;
    setup.maxSamplesPerBlock = kFrames;
    effect->setupProcessing(setup);
    SpeakerArrangement in[] = {kStereo}, out[] = {kStereo};
    effect->setBusArrangements(in, 1, out, 1);
    effect->activateBus(kAudio, kInput, 0, true);
    effect->activateBus(kAudio, kOutput, 0, true);
    effect->setActive(true);
    effect->setProcessing(true);
    Block block(kFrames, 0.25f);
    auto* outputChanges = new ParameterChanges(8);
    block.data.outputParameterChanges = outputChanges;
    // Counting starts after the setup, so only what this thread allocates from here on is
    // reported.
    const size_t allocationsBefore = tonaro::testing::threadAllocations();
    for (auto _ : state) {
        // Drops the previous block's meter changes, so the one reused object does not gather
        // points from block to block.
        outputChanges->clearQueue();
        benchmark::DoNotOptimize(effect->process(block.data));
    }
    // This is an average: a single allocation in the 20000 iterations shows as 0.00005, not as 0.
    state.counters["allocationsPerBlock"] =
        double(tonaro::testing::threadAllocations() - allocationsBefore) / double(state.iterations());
    outputChanges->release();
    effect->terminate();
    effect->release();
}
BENCHMARK(ProcessCopyThroughWithMeters)->Iterations(20000);

} // namespace
