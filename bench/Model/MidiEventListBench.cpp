// Rebuilding the sequencer events of a MIDI track with 50 regions of 2,000 notes each, and
// refreshing their velocities after an edit.

#include <benchmark/benchmark.h>

#include <memory>

#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"

namespace tonaro {
namespace {

// Fills a track with a dense, repeatable set of notes and times two ways of bringing its events up
// to date. One benchmark recomputes the whole list on each pass; the other computes it once,
// untimed, and then times the velocity update alone. Both count notes as items, 100,000 a pass.
constexpr uint32_t kRegions = 50;
constexpr uint32_t kNotesPerRegion = 2000;
constexpr uint32_t kNoteSpacing = 6;
constexpr uint32_t kRegionLength = kNotesPerRegion * kNoteSpacing;

/** Overlapping notes of varying keys, lengths and velocities; every region fades. */
void fill(MidiTrack& track) {
    for (uint32_t r = 0; r < kRegions; ++r) {
        auto region = std::make_shared<MidiRegion>();
        // Regions lie end to end, 12,000 ticks each: region 1 starts at 12,000, region 49 at
        // 588,000.
        region->setPos(r * kRegionLength);
        region->setLength(kRegionLength);
        region->setAttackTicks(96);
        region->setReleaseTicks(96);
        MidiRegion::NoteList notes;
        notes.reserve(kNotesPerRegion);
        for (uint32_t i = 0; i < kNotesPerRegion; ++i) {
            auto n = std::make_shared<MidiNote>();
            n->setPos(region->pos() + i * kNoteSpacing);
            // Every fifth note has length 0; the others last 5 to 33 ticks against a spacing of 6.
            // The last note, 1999, starts at 11,994 and lasts 23, so it runs past the region's end
            // at 12,000.
            n->setLength(i % 5 == 0 ? 0 : 4 + i % 30);
            n->setKey(uint8_t(36 + i % 48));
            n->setVelocity(uint8_t(40 + i % 80));
            notes.push_back(std::move(n));
        }
        region->addNotes(notes);
        track.addRegion(std::move(region));
    }
}

void rebuildEventList(benchmark::State& state) {
    MidiTrack track;
    fill(track);
    for (auto _ : state) {
        track.calculateEventsAndNotify(false);
        benchmark::DoNotOptimize(track.events().data());
    }
    state.SetItemsProcessed(state.iterations() * kRegions * kNotesPerRegion);
}
BENCHMARK(rebuildEventList)->Unit(benchmark::kMillisecond);

void refreshVelocities(benchmark::State& state) {
    MidiTrack track;
    fill(track);
    // The events must exist before the loop, which reads the first one after each update.
    track.calculateEventsAndNotify(false);
    for (auto _ : state) {
        track.updateEventVelocity();
        benchmark::DoNotOptimize(track.events().front()->value());
    }
    state.SetItemsProcessed(state.iterations() * kRegions * kNotesPerRegion);
}
BENCHMARK(refreshVelocities)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tonaro
