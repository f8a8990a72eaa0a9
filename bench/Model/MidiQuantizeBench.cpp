// Quantising the notes of a large MIDI region: 100,000 notes on a straight sixteenth grid
// with swing and half strength, and with note ends.

#include <benchmark/benchmark.h>

#include <memory>

#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"

namespace tonaro {
namespace {

constexpr int kNotes = 100'000;

QuantParams sixteenths(bool ends) {
    QuantParams q;
    q.grid = 16;
    q.tuplet = 1;
    q.swing = 0.5f;
    q.hardness = 0.5f;
    q.ends = ends;
    q.ticksPerBar = 192;
    q.ticksPerBeat = 48;
    return q;
}

/** Notes every 7 ticks with varying lengths, so that every note moves. */
MidiRegion::NoteList makeNotes() {
    MidiRegion::NoteList notes;
    notes.reserve(kNotes);
    for (int i = 0; i < kNotes; ++i) {
        auto n = std::make_shared<MidiNote>();
        n->setPos(uint32_t(i) * 7 + 1);
        n->setLength(uint32_t(5 + i % 40));
        n->setKey(uint8_t(36 + i % 48));
        notes.push_back(std::move(n));
    }
    return notes;
}

void quantizeNotes(benchmark::State& state) {
    const bool ends = state.range(0) != 0;
    MidiRegion region;
    region.setLength(kNotes * 7 + 192);
    for (auto _ : state) {
        state.PauseTiming();
        const auto notes = makeNotes();
        state.ResumeTiming();
        region.quantizeNotes(notes, sixteenths(ends), false);
        benchmark::DoNotOptimize(notes.back()->pos());
    }
    state.SetItemsProcessed(state.iterations() * kNotes);
}
BENCHMARK(quantizeNotes)->Arg(0)->Arg(1)->ArgName("ends")->Unit(benchmark::kMillisecond);

void quantizeTick(benchmark::State& state) {
    const QuantParams q = sixteenths(false);
    uint32_t tick = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MidiNote::quantizeTick(tick, q));
        tick = (tick + 7) & 0xFFFFF;
    }
}
BENCHMARK(quantizeTick);

} // namespace
} // namespace tonaro
