// One program's block through slot, program, zone manager and zones.
// Goals: 8 zones with 16 held notes and voices that make no sound, per 512-sample block, in
// 15 us with no allocation; a layer of 8 idle zones per 1024-sample block in 10 us.

#include <benchmark/benchmark.h>

#include "tests/support/AllocationCounter.h"
// The tree the tests play, compiled into this program.
#include "tests/sonvar/voice/ZoneTreeTesting.cpp"

namespace {

/** Voices that render nothing: the block's cost of routing and voice handling alone. */
class SilentVoiceProcessor final : public Sonvar::VoiceProcessor {
public:
    explicit SilentVoiceProcessor(const Sonvar::VoiceStartInfo& record) : VoiceProcessor(record) {}
    int32_t getSize() const override { return int32_t(sizeof(SilentVoiceProcessor)); }
    void process(Sonvar::BlockContext&, int32_t, int32_t, Sonvar::Voice& voice) override {
        if (voice.state() == Sonvar::Voice::kStarting) voice.setState(Sonvar::Voice::kPlaying);
        if (voice.isReleased()) voice.setState(Sonvar::Voice::kFree);
    }
};

class SilentZone final : public Sonvar::ZoneProcessor {
public:
    int32_t getVoiceProcessorSize() const override { return int32_t(sizeof(SilentVoiceProcessor)); }
    Sonvar::VoiceProcessor* createVoiceProcessor(void* memory, Sonvar::Voice&, const Sonvar::VoiceStartInfo& record) override {
        return new (memory) SilentVoiceProcessor(record);
    }
};

/** 8 zones of 16 keys each. */
void addEightZones(zonetest::ZoneTree& tree, bool silent = false) {
    for (int32_t i = 0; i < 8; ++i) {
        if (silent)
            tree.insertZone(new SilentZone, i * 16, i * 16 + 15);
        else
            tree.addZone(i * 16, i * 16 + 15);
    }
}

/** 16 notes held over the 8 zones, then 512-sample blocks. */
void runSixteenHeldNotes(benchmark::State& state, bool silent) {
    zonetest::ZoneTree tree;
    addEightZones(tree, silent);
    std::vector<Brimvale::Kmx::Event> notes;
    for (int16_t i = 0; i < 16; ++i) notes.push_back(zonetest::noteOn(0, int16_t(i * 8), 0.5f, i + 1));
    tree.run(notes, 512);
    tree.run({}, 512);
    tree.hostInput->clear();
    tonaro::testing::ThreadAllocationCount allocations;
    for (auto _ : state) tree.process(512);
    state.counters["allocations"] = double(allocations.allocations());
    int32_t voices = 0;
    for (const Sonvar::ZoneProcessor* zone : tree.zones) voices += tree.voicesOf(zone);
    state.counters["voices"] = double(voices);
}

/** The goal's case: voices that make no sound. */
void BM_ProgramWithSixteenSilentHeldNotes(benchmark::State& state) {
    runSixteenHeldNotes(state, true);
}
BENCHMARK(BM_ProgramWithSixteenSilentHeldNotes);

/** The same with voices that add a constant into the output. */
void BM_ProgramWithSixteenHeldNotes(benchmark::State& state) {
    runSixteenHeldNotes(state, false);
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
