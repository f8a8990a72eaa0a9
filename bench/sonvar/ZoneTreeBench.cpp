// One program's block through slot, program, zone manager and zones.
// Goals: 8 zones with 16 held notes and silent voices, per 512-sample block, in 15 us with no
// allocation; a layer of 8 idle zones per 1024-sample block in 10 us.

#include <benchmark/benchmark.h>

#include "tests/support/AllocationCounter.h"
// The tree the tests play, compiled into this program.
#include "tests/sonvar/voice/ZoneTreeTesting.cpp"

namespace {

/** 8 zones of 16 keys each. */
void addEightZones(zonetest::ZoneTree& tree) {
    for (int32_t i = 0; i < 8; ++i) tree.addZone(i * 16, i * 16 + 15);
}

void BM_ProgramWithSixteenHeldNotes(benchmark::State& state) {
    zonetest::ZoneTree tree;
    addEightZones(tree);
    std::vector<Brimvale::Kmx::Event> notes;
    for (int16_t i = 0; i < 16; ++i) notes.push_back(zonetest::noteOn(0, int16_t(i * 8), 0.5f, i + 1));
    tree.run(notes, 512);
    tree.run({}, 512);
    tree.hostInput->clear();
    tonaro::testing::ThreadAllocationCount allocations;
    for (auto _ : state) tree.process(512);
    state.counters["allocations"] = double(allocations.allocations());
    state.counters["voices"] = double(tree.voicesOf(tree.zones[0]) * 8);
}
BENCHMARK(BM_ProgramWithSixteenHeldNotes);

void BM_LayerWithEightIdleZones(benchmark::State& state) {
    zonetest::ZoneTree tree;
    addEightZones(tree);
    tree.run({}, 1024);
    tree.hostInput->clear();
    tonaro::testing::ThreadAllocationCount allocations;
    for (auto _ : state) tree.process(1024);
    state.counters["allocations"] = double(allocations.allocations());
}
BENCHMARK(BM_LayerWithEightIdleZones);

} // namespace
