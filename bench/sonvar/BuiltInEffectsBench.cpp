// The built-in reverb (stereo, goal 250 us; quad, goal 500 us), chorus/flanger (goal 60 us),
// resonator (goal 150 us) and vintage ensemble (goal 60 us) at 48 kHz on 512-frame blocks, and
// the synth's seven inserts in one bus (goal 1 ms). Each reports its allocations per block
// (goal 0); the "AfterBurst" cases run silence after a loud burst and 30 s of silence, to be
// compared with the plain-silence cases.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "brimvale/sdk/host/AudioHost.h"
#include "sonvar/core/BlockContext.h"
#include "sonvar/core/BusProcessor.h"
#include "sonvar/effects/ChorusFlangerModule.h"
#include "sonvar/effects/ResonatorModule.h"
#include "sonvar/effects/ReverbModule.h"
#include "sonvar/effects/VintageEnsembleModule.h"
#include "sonvar/effects/WrappedEffectModules.h"
#include "sonvar/registry/EffectModuleTables.h"
#include "sonvar/voice/VoiceSampleRate.h"
#include "tests/support/AllocationCounter.h"

namespace {

namespace Kmx = Brimvale::Kmx;

constexpr int32_t kFrames = 512;
constexpr double kRate = 48000.0;
// 30 * 48000 / 512 is 2812.5, cut to 2812 blocks, which is just under 30 seconds.
constexpr int32_t kThirtySeconds = int32_t(30.0 * kRate / kFrames);

Kmx::ProcessSetup benchSetup() {
    Kmx::ProcessSetup setup{};
    setup.sampleRate = kRate;
    setup.maxSamplesPerBlock = kFrames;
    return setup;
}

/** A module made by `create`, set up and running, with its table's defaults. */
Sonvar::EffectModuleProcessor* newModule(Brimvale::FUnknown* (*create)(void*), const Sonvar::ParameterTable* table,
                                         Kmx::AudioHost* host) {
    Sonvar::setVoiceSampleRate(kRate);
    auto* processor = static_cast<Kmx::IAudioProcessor*>(create(nullptr));
    void* found = nullptr;
    // The interface query gives a second reference, so the one from create can be dropped at once.
    // The returned module carries the remaining reference, which the caller gives up through
    // dispose.
    processor->findInterface(Sonvar::EffectModuleProcessor::iid, &found);
    processor->release();
    // The pointer comes back as void*, so this cast is valid only for the type whose iid was asked
    // for.
    auto* module = static_cast<Sonvar::EffectModuleProcessor*>(found);
    module->initialize(static_cast<Kmx::IHostApplication*>(host));
    // Setup goes from initialize through setupProcessing and setActive to setProcessing; the rate
    // and block size must be known before the module is activated.
    Kmx::ProcessSetup setup = benchSetup();
    module->setupProcessing(setup);
    module->setActive(true);
    module->setProcessing(true);
    // Modules passed without a table keep the values they start with.
    if (table != nullptr)
        for (int32_t i = 0; i < table->count; ++i) module->setParameterValue(table->rows[i].id, table->rows[i].defaultNormalized);
    return module;
}

// Undoes newModule in reverse order: processing stops before the module is deactivated, and
// terminate comes before the last step, which drops the reference. The pointer must not be used
// afterwards.
void dispose(Sonvar::EffectModuleProcessor* module) {
    module->setProcessing(false);
    module->setActive(false);
    module->terminate();
    module->release();
}

/** A block of `channels` channels processed in place. */
struct BenchBlock {
    // pointers has room for eight channels, so channels must be from 1 to 8. The bus points into
    // this object's own array, so a block must not be copied or moved.
    explicit BenchBlock(int32_t channels)
        : data(size_t(channels), std::vector<float>(kFrames, 0.0f)), tone(size_t(channels), std::vector<float>(kFrames)) {
        for (int32_t c = 0; c < channels; ++c) {
            pointers[c] = data[size_t(c)].data();
            // Twelve periods in 512 frames make 1125 Hz at 48 kHz. Adding c shifts each channel by
            // one radian, so the channels do not carry identical samples.
            for (int32_t i = 0; i < kFrames; ++i) // a whole number of periods: blocks join smoothly
                tone[size_t(c)][size_t(i)] = 0.3f * float(std::sin(2.0 * M_PI * 12.0 * i / kFrames + c));
        }
        bus.numChannels = channels;
        bus.channelBuffers32 = pointers;
    }
    /** The prepared tone or silence, so that the measurement holds only the module's work. */
    void signal(bool loud) {
        // Processing in place overwrites data, so the input has to be restored before each block;
        // tone itself stays untouched.
        for (size_t c = 0; c < data.size(); ++c) {
            if (loud) std::copy(tone[c].begin(), tone[c].end(), data[c].begin());
            else std::fill(data[c].begin(), data[c].end(), 0.0f);
        }
        // One bit per channel marks silence: two channels give 0x3 and four give 0xF. With no
        // channel at all the shift would be by 64 bits, which is undefined.
        bus.silenceFlags = loud ? 0 : ~uint64_t(0) >> (64 - data.size());
    }
    void run(Sonvar::EffectModuleProcessor& module, bool loud) {
        signal(loud);
        // The start advances by 512 frames per call, so the module sees one unbroken timeline over
        // warm-up and measurement.
        context.blockStart = position;
        position += kFrames;
        Kmx::ProcessData& d = context.processData;
        d.numSamples = kFrames;
        d.numInputs = d.numOutputs = 1;
        // Input and output are the same bus, so the module writes its result over its input and
        // may also change the silence flags, which signal sets again.
        d.inputs = d.outputs = &bus;
        d.inputParameterChanges = &module.scheduledChanges();
        d.outputParameterChanges = &module.outputChanges();
        // Pending parameter changes are committed before the block that should use them, after the
        // change lists have been attached.
        module.commitChanges();
        module.processBlock(context);
    }
    std::vector<std::vector<float>> data;
    std::vector<std::vector<float>> tone;
    float* pointers[8] = {};
    Kmx::BusBuffers bus;
    Sonvar::BlockContext context;
    int64_t position = 0;
};

enum class Input { kLoud, kSilence, kSilenceAfterBurst };

void runModule(benchmark::State& state, Brimvale::FUnknown* (*create)(void*), const Sonvar::ParameterTable* table,
               int32_t channels, Input input) {
    Kmx::AudioHost* host = new Kmx::AudioHost;
    Sonvar::EffectModuleProcessor* module = newModule(create, table, host);
    // The mask has four bits set, one for each channel of the quad bus. It is set before the first
    // block runs.
    if (channels == 4) module->setChannelMask(0x33, 0x33);
    BenchBlock block(channels);
    if (input == Input::kSilenceAfterBurst) {
        // 94 blocks of 512 frames are about one second of tone, followed by almost 30 seconds of
        // silence, so that any tail has had time to decay before the measurement.
        for (int32_t b = 0; b < 94; ++b) block.run(*module, true);
        for (int32_t b = 0; b < kThirtySeconds; ++b) block.run(*module, false);
    }
    // Eight unmeasured blocks of the same kind of input let first-block work and parameter
    // defaults settle.
    for (int32_t b = 0; b < 8; ++b) block.run(*module, input == Input::kLoud);
    // Counting starts after the warm-up, so allocations made by the setup or the first blocks do
    // not appear in the per-block figure.
    tonaro::testing::ThreadAllocationCount allocations;
    for (auto _ : state) block.run(*module, input == Input::kLoud);
    state.counters["allocs/block"] = double(allocations.total()) / double(state.iterations());
    // The module goes before the host it was initialized with.
    dispose(module);
    host->release();
}

// The benchmark argument is the Input value as an integer, as registered by inputs() below; the
// last arguments of runModule are the channel count and that input.
void BM_ReverbStereo(benchmark::State& s) {
    runModule(s, Sonvar::AlgorithmicReverbProcessor::createInstance, &Sonvar::reverbParameterTable(), 2, Input(s.range(0)));
}
void BM_ReverbQuad(benchmark::State& s) {
    runModule(s, Sonvar::AlgorithmicReverbProcessor::createInstance, &Sonvar::reverbParameterTable(), 4, Input(s.range(0)));
}
void BM_ChorusFlanger(benchmark::State& s) {
    runModule(s, Sonvar::ChorusFlangerProcessor::createInstance, &Sonvar::chorusFlangerParameterTable(), 2, Input(s.range(0)));
}
void BM_Resonator(benchmark::State& s) {
    runModule(s, Sonvar::ResonatorProcessor::createInstance, &Sonvar::resonatorParameterTable(), 2, Input(s.range(0)));
}
void BM_VintageEnsemble(benchmark::State& s) {
    runModule(s, Sonvar::VintageEnsembleProcessor::createInstance, &Sonvar::vintageEnsembleParameterTable(), 2,
              Input(s.range(0)));
}

/** The seven inserts in a bus, as the synth builds its effect bus. */
void BM_SevenInsertChain(benchmark::State& state) {
    // The returned factories are released at once and not used, so these three calls matter just
    // for what they do on the way. They come before the modules of those kinds are created.
    Sonvar::createEQModuleFactory()->release();
    Sonvar::createPhaserModuleFactory()->release();
    Sonvar::createMultiDelayModuleFactory()->release();
    Kmx::AudioHost* host = new Kmx::AudioHost;
    auto* bus = new Sonvar::BusProcessor;
    Kmx::ProcessSetup setup = benchSetup();
    bus->setupProcessing(setup);
    // The order in this list is the order in the chain, because the index becomes the insert
    // position. The phaser, the delay and the equalizer come without a table and keep their own
    // starting values.
    std::vector<Sonvar::EffectModuleProcessor*> inserts = {
        newModule(Sonvar::ChorusFlangerProcessor::createInstance, &Sonvar::chorusFlangerParameterTable(), host),
        newModule(Sonvar::VintageEnsembleProcessor::createInstance, &Sonvar::vintageEnsembleParameterTable(), host),
        newModule(Sonvar::HPhaserKmx::createInstance, nullptr, host),
        newModule(Sonvar::ResonatorProcessor::createInstance, &Sonvar::resonatorParameterTable(), host),
        newModule(Sonvar::HMultiDelay::createInstance, nullptr, host),
        newModule(Sonvar::AlgorithmicReverbProcessor::createInstance, &Sonvar::reverbParameterTable(), host),
        newModule(Sonvar::HHighEndEQKmx::createInstance, nullptr, host),
    };
    for (size_t i = 0; i < inserts.size(); ++i) bus->insertModuleProcessor(int32_t(i), inserts[i]);
    const Input input = Input(state.range(0));
    BenchBlock out(2);
    int64_t position = 0;
    // Runs one block through the bus. Unlike the single-module case, the signal is first copied
    // into the bus's own mix buffers, so this copy is part of the measured time.
    const auto block = [&](bool loud) {
        Kmx::BusBuffers& mix = bus->mixBuffers();
        out.signal(loud);
        for (int32_t c = 0; c < 2; ++c) std::copy(out.data[size_t(c)].begin(), out.data[size_t(c)].end(), mix.channelBuffers32[c]);
        // The flags have to be taken over before process runs, because out.bus is also the output
        // and may have its flags changed there.
        mix.silenceFlags = out.bus.silenceFlags;
        Sonvar::BlockContext context;
        context.blockStart = position;
        context.processData.numSamples = kFrames;
        context.processData.numOutputs = 1;
        context.processData.outputs = &out.bus;
        // The order is fixed: changes are committed, the block is processed, then endBlock closes
        // it with the same context.
        bus->commitChanges();
        bus->process(context);
        bus->endBlock(context);
        position += kFrames;
    };
    if (input == Input::kSilenceAfterBurst) {
        for (int32_t b = 0; b < 94; ++b) block(true);
        for (int32_t b = 0; b < kThirtySeconds; ++b) block(false);
    }
    for (int32_t b = 0; b < 8; ++b) block(input == Input::kLoud);
    tonaro::testing::ThreadAllocationCount allocations;
    for (auto _ : state) block(input == Input::kLoud);
    state.counters["allocs/block"] = double(allocations.total()) / double(state.iterations());
    for (Sonvar::EffectModuleProcessor* insert : inserts) dispose(insert);
    bus->release();
    host->release();
}

// Registers three runs per benchmark, one for each Input value, with loud input first. With six
// benchmarks this gives 18 cases.
void inputs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"input"})->Arg(int(Input::kLoud))->Arg(int(Input::kSilence))->Arg(int(Input::kSilenceAfterBurst));
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_ReverbStereo)->Apply(inputs);
BENCHMARK(BM_ReverbQuad)->Apply(inputs);
BENCHMARK(BM_ChorusFlanger)->Apply(inputs);
BENCHMARK(BM_Resonator)->Apply(inputs);
BENCHMARK(BM_VintageEnsemble)->Apply(inputs);
BENCHMARK(BM_SevenInsertChain)->Apply(inputs);

} // namespace
