// The processor tree's audio paths.
// Goals: a bus mixing 2 × 1024 samples with gain and pan ramps in 5 us; ordering 64 busses in
// 20 us; a 1024-sample block through engine, instance, one slot and four busses (no voices) in
// 30 us, with no allocation after warm-up.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "sonvar/core/BlockContext.h"
#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/InstanceProcessor.h"
#include "sonvar/core/ModuleContainerProcessor.h"
#include "sonvar/core/SlotProcessor.h"
#include "tests/support/AllocationCounter.h"

namespace {

constexpr int32_t kTreeBenchBlock = 1024;

/** Two host channels of one block. */
struct TreeBenchOutput {
    std::vector<float> left = std::vector<float>(kTreeBenchBlock);
    std::vector<float> right = std::vector<float>(kTreeBenchBlock);
    float* channels[2] = {left.data(), right.data()};
    Brimvale::Kmx::BusBuffers bus{2, 0, channels};
};

void BM_BusMixWithGainAndPanRamps(benchmark::State& state) {
    auto* bus = new Sonvar::BusProcessor;
    for (int32_t c = 0; c < 2; ++c) std::fill_n(bus->mixBuffers().channelBuffers32[c], kTreeBenchBlock, 0.25f);
    TreeBenchOutput out;
    Sonvar::BlockContext context;
    context.processData.numSamples = kTreeBenchBlock;
    context.processData.outputs = &out.bus;
    context.processData.numOutputs = 1;
    int64_t iteration = 0;
    tonaro::testing::ThreadAllocationCount allocations;
    for (auto _ : state) {
        const bool even = (iteration & 1) == 0;
        bus->setParameterValue(10, even ? 0.45 : 0.5); // "Level": a gain ramp every block
        bus->setParameterValue(11, even ? 0.25 : 0.75); // "Pan": the pan glides all the time
        bus->mixBuffers().silenceFlags = 0;
        context.blockStart = iteration * kTreeBenchBlock;
        benchmark::DoNotOptimize(bus->process(context));
        ++iteration;
    }
    state.counters["allocations"] = double(allocations.total());
    bus->release();
}

/** A container whose own content is empty. */
class BenchContainer final : public Sonvar::ModuleProcessor, public Sonvar::ModuleContainerProcessor {
public:
    BenchContainer() : ModuleContainerProcessor(*this, false) {}

protected:
    int32_t processChildren(Sonvar::BlockContext&) override { return 0; }
};

void BM_BusOrderOf64Busses(benchmark::State& state) {
    auto* container = new BenchContainer;
    std::vector<Sonvar::BusProcessor*> busses;
    for (int32_t i = 0; i < 64; ++i) {
        busses.push_back(new Sonvar::BusProcessor);
        container->insertBus(i, busses.back());
    }
    // Entry i feeds entry i - 1 for most, so the order reverses the entries; some busses share a target.
    for (int32_t i = 1; i < 64; ++i) busses[size_t(i)]->setAudioDestination(busses[size_t(i % 7 == 0 ? 0 : i - 1)]);
    container->commitContainerChanges();
    container->collectContainerGarbage(0);
    Sonvar::BusProcessor* toggled = busses[63];
    bool near = false;
    for (auto _ : state) {
        // A destination change is what makes the audio thread rebuild the order.
        state.PauseTiming();
        toggled->setAudioDestination(busses[near ? 62 : 10]);
        near = !near;
        toggled->collectGarbage(0);
        state.ResumeTiming();
        container->commitContainerChanges();
        benchmark::DoNotOptimize(container->getOrderedBus(0));
    }
    for (Sonvar::BusProcessor* bus : busses) bus->setAudioDestination(nullptr);
    container->commitContainerChanges();
    container->collectContainerGarbage(0);
    for (Sonvar::BusProcessor* bus : busses) bus->release();
    container->release();
}

/** A program that adds a constant into the first output: busses get something to mix. */
class ConstantProgram final : public Sonvar::ModuleProcessor {
public:
    int32_t process(Sonvar::BlockContext& context) override {
        Brimvale::Kmx::ProcessData& data = context.processData;
        if (data.numOutputs < 1 || data.outputs == nullptr) return 0;
        for (int32_t c = 0; c < data.outputs[0].numChannels; ++c) {
            float* channel = data.outputs[0].channelBuffers32[c] + context.nestedOffset;
            for (int32_t i = 0; i < data.numSamples; ++i) channel[i] += 0.125f;
        }
        data.outputs[0].silenceFlags = 0;
        return 0;
    }
};

void BM_InstanceSlotFourBussesBlock(benchmark::State& state) {
    auto* engine = new Sonvar::Engine(nullptr);
    engine->initialize();
    engine->setupProcessing(Brimvale::Kmx::ProcessSetup{}, false);
    engine->setProcessing(true);
    auto* instance = new Sonvar::InstanceProcessor;
    instance->setSingleOutput(true);
    auto* slot = new Sonvar::SlotProcessor;
    auto* program = new ConstantProgram;
    slot->setProgramProcessor(program);
    instance->insertChildProcessor(0, slot);
    Sonvar::BusProcessor* busses[4] = {new Sonvar::BusProcessor, new Sonvar::BusProcessor, new Sonvar::BusProcessor,
                                       new Sonvar::BusProcessor};
    slot->insertBus(0, busses[0]);
    slot->insertBus(1, busses[1]);
    instance->insertBus(0, busses[2]);
    instance->insertBus(1, busses[3]);
    busses[0]->setAudioDestination(busses[1]);
    busses[1]->setAudioDestination(busses[2]);
    busses[2]->setAudioDestination(busses[3]);
    instance->collectGarbage(0);
    engine->setRootProcessor(instance);

    TreeBenchOutput out;
    Brimvale::Kmx::ProcessData data;
    data.numSamples = kTreeBenchBlock;
    data.numOutputs = 1;
    data.outputs = &out.bus;
    for (int i = 0; i < 16; ++i) engine->process(data);
    engine->onIdle();
    tonaro::testing::ThreadAllocationCount allocations;
    for (auto _ : state) benchmark::DoNotOptimize(engine->process(data));
    state.counters["allocations"] = double(allocations.total());

    engine->setProcessing(false);
    engine->setRootProcessor(nullptr);
    engine->onIdle();
    for (Sonvar::BusProcessor* bus : busses) bus->setAudioDestination(nullptr);
    for (Sonvar::BusProcessor* bus : busses) bus->release();
    instance->removeChildProcessor(0);
    slot->setProgramProcessor(nullptr);
    program->release();
    slot->release();
    instance->release();
    engine->reset();
    engine->release();
}

} // namespace

BENCHMARK(BM_BusMixWithGainAndPanRamps);
BENCHMARK(BM_BusOrderOf64Busses);
BENCHMARK(BM_InstanceSlotFourBussesBlock);
