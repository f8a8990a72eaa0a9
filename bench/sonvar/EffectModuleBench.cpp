// The engine effect modules at 48 kHz on 512-frame stereo blocks: the gain ramp (goal: 3 us),
// the unity pass-through (goal: 0.5 us) and the plug-in wrapper's own work around a plug-in
// that does nothing (goal: 2 us); each reports its allocations per block (goal: 0).

#include <benchmark/benchmark.h>

#include <vector>

#include "brimvale/sdk/host/AudioHost.h"
#include "sonvar/core/BlockContext.h"
#include "sonvar/effects/GainModule.h"
#include "sonvar/effects/InternalKMX3AlgoWrapper.h"
#include "sonvar/voice/VoiceSampleRate.h"
#include "tests/support/AllocationCounter.h"

namespace {

namespace Kmx = Brimvale::Kmx;

constexpr int32_t kFrames = 512;
constexpr double kRate = 48000.0;

/** A stereo block processed in place, with the module's own changes. */
struct BenchBlock {
    BenchBlock() {
        bus.numChannels = 2;
        bus.channelBuffers32 = channels;
    }
    // Processes the two channels in place and moves the timeline on by 512 frames. The module's
    // own change lists are attached for each call, so one block object can serve any of the
    // modules here.
    void run(Sonvar::EffectModuleProcessor& module) {
        context.blockStart = position;
        position += kFrames;
        Kmx::ProcessData& data = context.processData;
        data.numSamples = kFrames;
        data.numInputs = data.numOutputs = 1;
        data.inputs = data.outputs = &bus;
        data.inputParameterChanges = &module.scheduledChanges();
        data.outputParameterChanges = &module.outputChanges();
        // The bus is also the output, so the module may have changed the flags in the previous
        // block; clearing them presents the input as not silent.
        bus.silenceFlags = 0;
        module.processBlock(context);
    }
    std::vector<float> left = std::vector<float>(kFrames, 0.25f);
    std::vector<float> right = std::vector<float>(kFrames, 0.25f);
    // Must stay below left and right: members are initialized in declaration order, and these
    // pointers are taken from the finished vectors.
    float* channels[2] = {left.data(), right.data()};
    Kmx::BusBuffers bus;
    Sonvar::BlockContext context;
    int64_t position = 0;
};

// Returns a gain with one reference, which the caller releases. The voice rate is set before the
// module is created, and to the same 48 kHz as in its setup.
Sonvar::GainProcessor* newGain() {
    Sonvar::setVoiceSampleRate(kRate);
    auto* gain = new Sonvar::GainProcessor;
    Kmx::ProcessSetup setup{};
    setup.sampleRate = kRate;
    setup.maxSamplesPerBlock = kFrames;
    gain->setupProcessing(setup);
    return gain;
}

void BM_GainRamp(benchmark::State& state) {
    Sonvar::GainProcessor* gain = newGain();
    BenchBlock block;
    // The targets alternate between 0.0 and 0.5, starting with 0.0, so each block asks for a value
    // other than the one before.
    bool down = true;
    tonaro::testing::ThreadAllocationCount allocations;
    for (auto _ : state) {
        // A target across the range each block: the gain is always on its way.
        gain->setParameterValue(Sonvar::GainProcessor::kInputId, down ? 0.0 : 0.5);
        down = !down;
        // The gain is applied in place, so without a refill the ramps would multiply up and the
        // samples would fade towards zero. The two fills are inside the timed loop and count
        // towards the result.
        std::fill(block.left.begin(), block.left.end(), 0.25f);
        std::fill(block.right.begin(), block.right.end(), 0.25f);
        block.run(*gain);
        benchmark::DoNotOptimize(block.left.data());
    }
    state.counters["allocations_per_block"] = double(allocations.total()) / double(state.iterations());
    gain->release();
}
BENCHMARK(BM_GainRamp)->Unit(benchmark::kMicrosecond);

// No target is set here and the buffers are not refilled: at unity gain the samples stay at 0.25,
// so the input is the same in each iteration and the time holds no filling.
void BM_GainUnityPassThrough(benchmark::State& state) {
    Sonvar::GainProcessor* gain = newGain();
    BenchBlock block;
    tonaro::testing::ThreadAllocationCount allocations;
    for (auto _ : state) {
        block.run(*gain);
        benchmark::DoNotOptimize(block.left.data());
    }
    state.counters["allocations_per_block"] = double(allocations.total()) / double(state.iterations());
    gain->release();
}
BENCHMARK(BM_GainUnityPassThrough)->Unit(benchmark::kMicrosecond);

/** A stereo plug-in whose processing does nothing. */
class NullPlugin final : public Kmx::PluginKmx {
public:
    // The count of 1 must match the number of rows in kTable. The table is a compile-time
    // constant, so it is ready when the base constructor receives it.
    NullPlugin() : PluginKmx(kTable, 1) {}
    Brimvale::tresult initialize(Brimvale::FUnknown* context) override {
        // The base class is initialized before the buses are added, and its result is what the
        // caller gets.
        const Brimvale::tresult result = PluginKmx::initialize(context);
        addAudioInput(u"Stereo In", 3);
        addAudioOutput(u"Stereo Out", 3);
        return result;
    }
    Brimvale::tresult setBusArrangements(Kmx::SpeakerArrangement* inputs, int32_t numIns,
                                         Kmx::SpeakerArrangement* outputs, int32_t numOuts) override {
        // The qualified call goes straight to AudioEffect and passes over any version in
        // PluginKmx, so the arrangement is decided there.
        return AudioEffect::setBusArrangements(inputs, numIns, outputs, numOuts);
    }
    uint32_t getTailSamples() override { return 0; }
    Brimvale::tresult process(Kmx::ProcessData& data) override {
        // Just marks the output as not silent and leaves the samples alone, so next to no time is
        // spent in the plug-in. It relies on there being at least one output bus.
        data.outputs[0].silenceFlags = 0;
        return Brimvale::kResultOk;
    }

private:
    static constexpr Brimvale::Param::ParameterDescriptor kTable[1] = {
        {0, "level", "Level", "", 0, 1, 0.5, 0, 1, 1, "%.2f", 2, 0}};
};

// Names the template for this plug-in as a concrete class that the benchmark can create.
class NullWrapper final : public Sonvar::InternalKMX3AlgoWrapper<NullPlugin> {};

// Since the plug-in clears one flag and returns, nearly all the time measured is the wrapper's
// own. The samples need no refill, as the plug-in does not change them.
void BM_PluginWrapperOverhead(benchmark::State& state) {
    auto* host = new Kmx::AudioHost;
    auto* wrapper = new NullWrapper;
    // The wrapper gets its host first, then rate and block size, and is activated before
    // processing is switched on.
    wrapper->initialize(static_cast<Kmx::IHostApplication*>(host));
    Kmx::ProcessSetup setup{};
    setup.sampleRate = kRate;
    setup.maxSamplesPerBlock = kFrames;
    wrapper->setupProcessing(setup);
    wrapper->setActive(true);
    wrapper->setProcessing(true);
    BenchBlock block;
    // Starts after the setup, so allocations made while creating and activating the wrapper are
    // not counted.
    tonaro::testing::ThreadAllocationCount allocations;
    for (auto _ : state) {
        block.run(*wrapper);
        benchmark::DoNotOptimize(block.left.data());
    }
    state.counters["allocations_per_block"] = double(allocations.total()) / double(state.iterations());
    // The setup is undone in reverse order, and the host is released last because the wrapper was
    // initialized with it.
    wrapper->setProcessing(false);
    wrapper->setActive(false);
    wrapper->terminate();
    wrapper->release();
    host->release();
}
BENCHMARK(BM_PluginWrapperOverhead)->Unit(benchmark::kMicrosecond);

} // namespace
