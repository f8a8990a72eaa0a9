// The song ruler's grid on a 2,732-pixel ruler at the finest division, and the note layout
// of a MIDI region of 10,000 notes.

#include <benchmark/benchmark.h>

#include <memory>

#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Song.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "View/Common/GuiConstants.h"
#include "View/TrackList/MidiRegionView.h"
#include "View/TrackList/SongRulerNode.h"

namespace tonaro {
namespace {

// Each benchmark builds its view objects on a `PWThread` and texture manager of its own, then
// repeats one call on unchanged input. Setup stays outside the timed loop, and a result is read in
// each pass so that the compiler must keep the work.
constexpr double kRulerWidth = 2732;
constexpr uint32_t kNoteCount = 10000;

void BM_CalculateVisibleGridFinest(benchmark::State& state) {
    PWThread thread;
    PWTextureManager manager(thread);
    Song song;
    song.setLength(1000 * song.ticksPerBar());
    SongRulerNode ruler(&manager, song);
    ruler.setSize({kRulerWidth, 40});
    // Four bars over the width: every division down to 3 ticks is far enough apart.
    ruler.setStartTick(0, 4.0f * song.ticksPerBar(), false);
    for (auto _ : state) {
        ruler.calculateVisibleGrid();
        benchmark::DoNotOptimize(ruler.lastCalculatedDivision());
    }
    // Reported so that a reader can check which division the timing really covered.
    state.counters["division"] = ruler.lastCalculatedDivision();
}
BENCHMARK(BM_CalculateVisibleGridFinest);

void BM_MidiRegionLayout10000Notes(benchmark::State& state) {
    PWThread thread;
    PWTextureManager manager(thread);
    GuiConstants::sharedInstance().loadConstantsForScreen(0);
    auto track = std::make_shared<MidiTrack>();
    auto region = std::make_shared<MidiRegion>();
    // 120,000 ticks: the last note starts at 119,988 and ends at 119,998, still inside the region.
    region->setLength(kNoteCount * 12);
    MidiRegion::NoteList notes;
    for (uint32_t i = 0; i < kNoteCount; ++i) {
        auto note = std::make_shared<MidiNote>();
        note->setPos(i * 12);
        note->setLength(10);
        // Keys climb from 36 to 83 and start over every 48 notes, which spreads the notes over
        // many heights.
        note->setKey(uint8_t(36 + i % 48));
        notes.push_back(note);
    }
    region->addNotes(notes);
    track->addRegion(region);
    // Runs once the region has its notes and the track its region, and before the view is given
    // either.
    track->calculateEventsAndNotify(false);
    MidiRegionView view(&manager);
    view.setTrack(track);
    view.setRegion(region);
    view.setMaxNoteHeight(12);
    view.setSize({kRulerWidth, 120});
    for (auto _ : state) {
        view.updateFrame();
        benchmark::DoNotOptimize(view.noteVBO().count);
    }
}
BENCHMARK(BM_MidiRegionLayout10000Notes);

} // namespace
} // namespace tonaro
