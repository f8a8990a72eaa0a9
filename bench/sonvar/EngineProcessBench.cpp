// One host call of 512 samples with 64 note events through an engine with an empty root.
// Goal: 20 us per call, no allocation after warm-up.

#include <benchmark/benchmark.h>

#include <vector>

#include "sonvar/core/Engine.h"
#include "sonvar/core/EngineEventTypes.h"
#include "sonvar/core/EventList.h"
#include "tests/support/AllocationCounter.h"

namespace {

// Builds an engine around a root processor with no code of its own, then calls process over and
// over with one ProcessData, so the input list, the output list and the two channel buffers are
// reused by every call. The warm-up calls and onIdle run before the allocation count begins. At
// the end the root is taken out of the engine before its last local reference is dropped.
class EmptyRoot final : public Sonvar::ModuleProcessor {};

void BM_EngineProcess512With64Events(benchmark::State& state) {
    auto* engine = new Sonvar::Engine(nullptr);
    engine->initialize();
    engine->setupProcessing(Brimvale::Kmx::ProcessSetup{}, false);
    engine->setProcessing(true);
    auto* root = new EmptyRoot;
    engine->setRootProcessor(root);
    engine->onIdle();

    auto* input = new Sonvar::EventList(LockFree::NodePool::Growth::whenEmpty);
    // Events come in on/off pairs that share a pitch: i = 0 and 1 use 36, i = 62 and 63 use 67.
    // Offsets step by 8, so the last is 63 * 8 = 504, still inside the 512-sample block.
    for (int32_t i = 0; i < 64; ++i) {
        Brimvale::Kmx::Event event;
        event.type = i % 2 == 0 ? Sonvar::EngineEventType::kNoteOn : Sonvar::EngineEventType::kNoteOff;
        event.sampleOffset = i * 8;
        event.noteOn = {0, int16_t(36 + i / 2), 0.0f, 0.5f, 0, -1};
        input->addEvent(event);
    }
    auto* output = new Sonvar::EventList(LockFree::NodePool::Growth::whenEmpty);
    std::vector<float> left(512), right(512);
    float* channels[2] = {left.data(), right.data()};
    Brimvale::Kmx::BusBuffers bus;
    bus.numChannels = 2;
    bus.channelBuffers32 = channels;
    Brimvale::Kmx::ProcessData data;
    data.numSamples = 512;
    data.numOutputs = 1;
    data.outputs = &bus;
    data.inputEvents = input;
    data.outputEvents = output;

    for (int i = 0; i < 16; ++i) engine->process(data);
    engine->onIdle();
    // Counting starts here so that allocations made by the setup and the 16 warm-up calls stay out
    // of the result.
    tonaro::testing::ThreadAllocationCount allocations;
    for (auto _ : state) benchmark::DoNotOptimize(engine->process(data));
    state.counters["allocations"] = double(allocations.total());
    state.SetItemsProcessed(state.iterations());

    engine->setProcessing(false);
    engine->setRootProcessor(nullptr);
    root->release();
    input->release();
    output->release();
    engine->release();
}
BENCHMARK(BM_EngineProcess512With64Events);

} // namespace
