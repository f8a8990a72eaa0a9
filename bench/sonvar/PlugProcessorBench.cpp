// The plug processor's cost over the engine's own block call (goal: 1 us per call, no
// allocation), and a component layout's parameter lookup (goal: 20 ns).

#include "sonvar/core/PlugProcessor.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "sonvar/core/ComponentLayout.h"
#include "sonvar/core/Engine.h"
#include "tests/support/AllocationCounter.h"

namespace {

/** A layer-sized layout: 34 own parameters and five groups. */
Sonvar::ComponentLayout* benchLayout() {
    auto* layout = new Sonvar::ComponentLayout(Brimvale::FUID{});
    // Ids restart at 0 in each table: table(9) holds ids 0 to 8. The groups therefore repeat ids
    // of the layout's own 34 parameters, and the group number passed along is what tells them
    // apart.
    auto table = [](int32_t count) {
        std::vector<Sonvar::ParameterDef> defs(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) defs[size_t(i)].id = i;
        return defs;
    };
    const auto own = table(34);
    layout->addParameters(own.data(), 34);
    // These add up to 87 entries, 121 with the layout's own 34.
    const int32_t groupSizes[] = {17, 34, 9, 17, 10};
    for (int32_t group = 1; group <= 5; ++group) {
        const auto entries = table(groupSizes[group - 1]);
        layout->addComponentGroup("Group", group, entries.data(), int32_t(entries.size()), "Group");
    }
    // Both lookup structures are built once the last group is in, so they cover the complete
    // layout.
    layout->buildGroupIndex();
    layout->buildIdHash();
    return layout;
}

void BM_LayoutFindParameterIndex(benchmark::State& state) {
    Sonvar::ComponentLayout* layout = benchLayout();
    std::vector<int32_t> ids;
    // Ids are taken from the layout itself, so the timed loop looks up ids that are present and
    // never measures a miss.
    for (const Sonvar::ParameterDef& def : layout->parameters()) ids.push_back(def.id);
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(layout->findParameterIndex(ids[next]));
        next = next + 1 == ids.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
    delete layout;
}
BENCHMARK(BM_LayoutFindParameterIndex);

// Overrides nothing, so the module tree adds as little as possible to either measurement.
class BenchEmptyRoot final : public Sonvar::ModuleProcessor {};

/** 512 silent samples into two channels. */
struct BenchBlock {
    // The bus and the process data point at this object's own members, so a copy would still refer
    // to the original's buffers. Use it in place.
    BenchBlock() {
        bus.numChannels = 2;
        bus.channelBuffers32 = channels;
        data.numSamples = 512;
        data.numOutputs = 1;
        data.outputs = &bus;
    }
    std::vector<float> left = std::vector<float>(512);
    std::vector<float> right = std::vector<float>(512);
    // Must stay below left and right: members are initialized in declaration order, and this reads
    // their data pointers.
    float* channels[2] = {left.data(), right.data()};
    Brimvale::Kmx::BusBuffers bus;
    Brimvale::Kmx::ProcessData data;
};

/** Arg 0: the engine called directly; 1: through the plug processor. */
void BM_PlugProcessorProcess512(benchmark::State& state) {
    const bool throughProcessor = state.range(0) == 1;
    auto* processor = new Sonvar::PlugProcessor(nullptr);
    processor->initialize(nullptr);
    auto* root = new BenchEmptyRoot;
    processor->setInstanceProcessor(root);
    Brimvale::Kmx::ProcessSetup setup;
    processor->setupProcessing(setup);
    processor->setActive(true);
    processor->setProcessing(true);
    Sonvar::Engine& engine = *processor->getEngine();
    engine.onIdle();
    BenchBlock block;
    // The warm-up goes through the processor for both arguments, so both start from the same state
    // and first-block allocations are not counted.
    for (int i = 0; i < 16; ++i) processor->process(block.data);
    tonaro::testing::ThreadAllocationCount allocations;
    // The choice is made outside the loops to keep the branch out of the timed work.
    if (throughProcessor)
        for (auto _ : state) benchmark::DoNotOptimize(processor->process(block.data));
    else
        for (auto _ : state) benchmark::DoNotOptimize(engine.process(block.data));
    state.counters["allocations"] = double(allocations.total());
    state.SetLabel(throughProcessor ? "plug processor" : "engine");
    processor->setProcessing(false);
    // The root is detached before its reference is dropped further down, and the processor that
    // supplied the engine reference goes last.
    processor->setInstanceProcessor(nullptr);
    processor->terminate();
    engine.onIdle();
    root->release();
    processor->release();
}
BENCHMARK(BM_PlugProcessorProcess512)->Arg(0)->Arg(1);

} // namespace
