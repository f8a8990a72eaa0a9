// The synth's plug controller and engine.
// Goals: pushAllToEngine 10 ms; writeState and readState together 20 ms; the synth at its
// defaults with 8 held notes, 44.1 kHz, 512-sample blocks: 20 % of real time (a block of 512
// samples lasts 11.6 ms) and no allocation after warm-up. At 48 kHz (a 512-sample block lasts
// 10.7 ms): one voice and 32 voices within real time; 40 held keys at Polyphony 6 cost what 6
// held keys cost.

// The synth library's build of the plug-in SDK comes first (see the entry header).
#include "sonvar/registry/SynthelleEntry.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "brimvale/base/FMemoryStream.h"
#include "sonvar/core/PlugProcessor.h"
#include "sonvar/registry/SynthModuleDescription.h"
#include "sonvar/registry/SynthellePlugController.h"
#include "sonvar/registry/VintarroDoc.h"
#include "tests/support/AllocationCounter.h"

namespace {

namespace Entry = Brimvale::Synthelle;

constexpr double kRate = 44100.0;
constexpr int32_t kBlock = 512;

/** The module starts once per process, as in the app. */
void startModule() {
    static const bool started = Entry::audioFxInit();
    (void)started;
}

/** A plug controller connected to a plug processor, the module started. */
struct ConnectedController {
    ConnectedController() {
        startModule();
        controller->initialize(nullptr);
        processor->initialize(nullptr);
        controller->connect(processor);
    }
    ~ConnectedController() {
        controller->disconnect(processor);
        controller->terminate();
        processor->terminate();
        processor->release();
        controller->release();
    }
    Sonvar::SynthellePlugController* controller = new Sonvar::SynthellePlugController;
    Sonvar::PlugProcessor* processor = new Sonvar::PlugProcessor(&Sonvar::synthModuleDescription());
};

void BM_PushAllToEngine(benchmark::State& state) {
    ConnectedController rig;
    for (auto _ : state) rig.controller->layerDoc()->pushAllToEngine();
}
BENCHMARK(BM_PushAllToEngine)->Unit(benchmark::kMillisecond);

void BM_WriteAndReadState(benchmark::State& state) {
    ConnectedController rig;
    for (auto _ : state) {
        Brimvale::FMemoryStream stream;
        rig.controller->writeState(&stream);
        stream.rewind();
        benchmark::DoNotOptimize(rig.controller->readState(&stream));
    }
}
BENCHMARK(BM_WriteAndReadState)->Unit(benchmark::kMillisecond);

void BM_SynthEightHeldNotes512(benchmark::State& state) {
    startModule();
    Entry::IAudioFx* fx = Entry::audioFxCreateEffect(Entry::kSynthClassName);
    fx->setSampleRate(kRate);
    fx->setMaxSamplesPerBlock(kBlock);
    fx->activate();
    std::vector<float> left(kBlock), right(kBlock);
    float* outputs[] = {left.data(), right.data()};
    for (int32_t key = 0; key < 8; ++key) fx->queueNoteEvent(48 + 3 * key, 1, 100, 0);
    for (int32_t i = 0; i < 64; ++i) {
        fx->process(outputs, 2, outputs, 2, kBlock);
        Entry::audioFxIdle();
    }
    tonaro::testing::ThreadAllocationCount allocations;
    for (auto _ : state) benchmark::DoNotOptimize(fx->process(outputs, 2, outputs, 2, kBlock));
    state.counters["allocations"] = double(allocations.total());
    state.SetItemsProcessed(state.iterations() * kBlock); // samples: real time is 44100 per second
    fx->shutdown();
    Entry::audioFxDeleteEffect(fx);
}
BENCHMARK(BM_SynthEightHeldNotes512)->Unit(benchmark::kMicrosecond);

/** The synth at 48 kHz with `keys` held keys (a fifth apart, wrapping) at polyphony `voices`. */
void renderHeldKeys(benchmark::State& state, int32_t keys, int32_t voices) {
    constexpr double kRate48k = 48000.0;
    constexpr uint32_t kPolyphony = 8;
    constexpr double kFewestVoices = 2.0, kMostVoices = 128.0;
    startModule();
    Entry::IAudioFx* fx = Entry::audioFxCreateEffect(Entry::kSynthClassName);
    fx->activate();
    fx->setSampleRate(kRate48k);
    fx->setMaxSamplesPerBlock(kBlock);
    fx->queueParameterChange(kPolyphony, -1, (voices - kFewestVoices) / (kMostVoices - kFewestVoices));
    std::vector<float> left(kBlock), right(kBlock);
    float* outputs[] = {left.data(), right.data()};
    fx->process(outputs, 2, outputs, 2, kBlock);
    for (int32_t k = 0; k < keys; ++k) {
        fx->queueNoteEvent(24 + (7 * k) % 72, 1, 100, 0);
        fx->process(outputs, 2, outputs, 2, kBlock);
    }
    for (int32_t i = 0; i < 64; ++i) { // stolen voices fade out
        fx->process(outputs, 2, outputs, 2, kBlock);
        Entry::audioFxIdle();
    }
    for (auto _ : state) benchmark::DoNotOptimize(fx->process(outputs, 2, outputs, 2, kBlock));
    state.SetItemsProcessed(state.iterations() * kBlock); // samples: real time is 48000 per second
    fx->shutdown();
    Entry::audioFxDeleteEffect(fx);
}

void BM_Synth48kOneVoice(benchmark::State& state) {
    renderHeldKeys(state, 1, 6);
}
BENCHMARK(BM_Synth48kOneVoice)->Unit(benchmark::kMicrosecond);

void BM_Synth48kThirtyTwoVoices(benchmark::State& state) {
    renderHeldKeys(state, 32, 32);
}
BENCHMARK(BM_Synth48kThirtyTwoVoices)->Unit(benchmark::kMicrosecond);

void BM_Synth48kSixHeldKeysPolyphonySix(benchmark::State& state) {
    renderHeldKeys(state, 6, 6);
}
BENCHMARK(BM_Synth48kSixHeldKeysPolyphonySix)->Unit(benchmark::kMicrosecond);

void BM_Synth48kFortyHeldKeysPolyphonySix(benchmark::State& state) {
    renderHeldKeys(state, 40, 6);
}
BENCHMARK(BM_Synth48kFortyHeldKeysPolyphonySix)->Unit(benchmark::kMicrosecond);

} // namespace
