// Synth zone voices of the default patch (three oscillators, filter, amp envelope) with two
// matrix rows (LFO 1 to pitch, velocity to cutoff), 44.1 kHz, 512-sample blocks.
// Goals: 32 voices in 2.9 ms per block (a quarter of one core) with no allocation after
// warm-up; one voice in 90 us.

#include <benchmark/benchmark.h>

#include "sonvar/core/ParameterType.h"
#include "sonvar/registry/ModulatorParameterTables.h"
#include "sonvar/voice/SynthZoneController.h"
#include "sonvar/voice/SynthZoneProcessor.h"
#include "tests/support/AllocationCounter.h"
// The tree the tests play, compiled into this program.
#include "tests/sonvar/voice/ZoneTreeTesting.cpp"

namespace {

using namespace Sonvar;

void setRow(OrbinZoneProcessor& zone, int32_t row, int32_t source, int32_t destination, double depth) {
    auto set = [&](int32_t id, const ParameterTable& table, int32_t tableId, double plain) {
        const int32_t full = 0x10000000 | row << 22 | id;
        const double value = table.find(tableId)->type->toNormalized(plain);
        zone.prepareParameterChange(full, value); // the control side's copies
        zone.setParameterValue(full, value);
    };
    set(0x10001, modulationSourceParameterTable(), 1, double(source));
    set(0xA0001, modulationDestinationParameterTable(), 1, double(destination));
    set(0xA0002, modulationDestinationParameterTable(), 2, depth);
}

void BM_SynthZoneVoices(benchmark::State& state) {
    const int32_t voices = int32_t(state.range(0));
    registerSynthZoneVoiceSize();
    zonetest::ZoneTree tree(44100.0);
    auto* zone = new OrbinZoneProcessor;
    tree.insertZone(zone, 0, 127);
    setRow(*zone, 0, kSourceLfo1, kDestinationPitch, 10.0);
    setRow(*zone, 1, kSourceVelocity, kDestinationCutoff, 30.0);
    tree.run({}, 512);
    std::vector<Brimvale::Kmx::Event> notes;
    for (int32_t i = 0; i < voices; ++i) notes.push_back(zonetest::noteOn(0, int16_t(36 + i), 0.8f, i + 1));
    tree.run(notes, 512);
    for (int32_t i = 0; i < 4; ++i) tree.run({}, 512);
    tree.hostInput->clear();
    tonaro::testing::ThreadAllocationCount allocations;
    for (auto _ : state) tree.process(512);
    state.counters["allocations"] = double(allocations.allocations());
    state.counters["voices"] = double(tree.voicesOf(zone));
}
BENCHMARK(BM_SynthZoneVoices)->Arg(1)->Arg(32)->Unit(benchmark::kMicrosecond);

} // namespace
