// The quantize popup's apply over 10,000 notes in 20 regions, and the transpose popup's
// apply over 10,000 selected notes, each with the song's event recalculation.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Common/GuiConstants.h"
#include "View/Controllers/ViewTemplate.h"
#include "View/Popup/PopupQuantizeView.h"
#include "View/Popup/PopupTransposeView.h"

namespace {

using namespace tonaro;

constexpr int kRegions = 20;
constexpr int kNotesPerRegion = 500;

/** 20 regions of 500 notes each, off the grid, on one MIDI track of the shared song, which
    it deletes again when it ends: each run of a benchmark measures this one track, not the
    tracks of the runs before it. */
class RegionsOfNotes {
public:
    explicit RegionsOfNotes(bool selected);
    ~RegionsOfNotes() { SongTrackList(Project::sharedInstance().song()).deleteTrack(track_); }
    const PopupToolView::RegionList& regions() const { return regions_; }

private:
    std::shared_ptr<TrackTemplate> track_;
    PopupToolView::RegionList regions_;
};

RegionsOfNotes::RegionsOfNotes(bool selected) {
    Song& song = Project::sharedInstance().song();
    auto track = SongTrackList(song).addMidiTrackWithInstr(nullptr, false);
    track_ = track;
    for (int r = 0; r < kRegions; ++r) {
        auto region = std::make_shared<MidiRegion>();
        const uint32_t start = uint32_t(r) * 16 * song.ticksPerBar();
        region->setPos(start);
        region->setLength(16 * song.ticksPerBar());
        MidiRegion::NoteList notes;
        for (int n = 0; n < kNotesPerRegion; ++n) {
            auto note = std::make_shared<MidiNote>();
            note->setPos(start + uint32_t(n) * 6 + 1);
            note->setLength(5);
            note->setKey(uint8_t(40 + n % 40));
            note->setSelected(selected);
            notes.push_back(std::move(note));
        }
        region->addNotes(std::move(notes));
        track->addRegion(region);
        regions_.push_back(region);
    }
}

struct PopupBenchScene {
    PopupBenchScene() { GuiConstants::sharedInstance().loadConstantsForScreen(0, &pixwell.textureManager()); }
    /** The shared layout lets go of this root's textures while the root still lives. */
    ~PopupBenchScene() {
        GuiConstants::sharedInstance().loadConstantsForScreen(0);
        std::this_thread::sleep_for(std::chrono::duration<double>(ViewTemplate::kDeferredRemovalSeconds + 0.1));
    }
    PWThread thread;
    Pixwell pixwell{thread};
};

void BM_QuantizeTenThousandNotesInTwentyRegions(benchmark::State& state) {
    PopupBenchScene scene;
    auto popup = std::make_shared<PopupQuantizeView>(Project::sharedInstance(), scene.pixwell);
    const RegionsOfNotes notes(false);
    popup->setRegions(notes.regions());
    QuantParams q = Project::sharedInstance().quantization();
    for (auto _ : state) {
        state.PauseTiming();
        q.grid = q.grid == 16 ? 8 : 16; // a new grid each time, so every note moves
        q.tuplet = 1;
        Project::sharedInstance().setQuantization(q);
        popup->updateQuantizationFromProject();
        state.ResumeTiming();
        popup->apply();
    }
    state.counters["notes"] = kRegions * kNotesPerRegion;
}
BENCHMARK(BM_QuantizeTenThousandNotesInTwentyRegions)->Unit(benchmark::kMillisecond);

void BM_TransposeTenThousandSelectedNotes(benchmark::State& state) {
    PopupBenchScene scene;
    auto popup = std::make_shared<PopupTransposeView>(Project::sharedInstance(), scene.pixwell);
    const RegionsOfNotes notes(true);
    popup->setRegions(notes.regions());
    popup->setApplyToSelectedNotes(true);
    popup->setApplyImmediately(false);
    int direction = 1;
    for (auto _ : state) {
        state.PauseTiming();
        popup->semitoneSliderTouchedAt({direction > 0 ? 1e6 : -1e6, 0}); // +12, then -12
        direction = -direction;
        state.ResumeTiming();
        popup->apply();
    }
    state.counters["notes"] = kRegions * kNotesPerRegion;
}
BENCHMARK(BM_TransposeTenThousandSelectedNotes)->Unit(benchmark::kMillisecond);

} // namespace
