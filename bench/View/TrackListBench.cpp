// The arrange view's rows for a song of 100 tracks with 50 regions each: matched to rows that
// already show them, and built from nothing.

#include <benchmark/benchmark.h>

#include <memory>

#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Common/GuiConstants.h"
#include "View/TrackList/SongRulerNode.h"
#include "View/TrackList/TrackListView.h"

namespace tonaro {
namespace {

// Fills the shared song with 5,000 regions and times the arrange view's updateTrackList on it in
// two situations. ArrangeRig fills the song, and makeView then gives a new view without rows, so
// the caller decides whether the first, building update falls inside the timing. A view must be
// destroyed before the rig whose pixwell it was built with.
constexpr uint16_t kTracks = 100;
constexpr uint32_t kRegionsPerTrack = 50;
constexpr uint32_t kRegionTicks = 192;

void fillSong(Song& song) {
    song.setLength(kRegionsPerTrack * kRegionTicks);
    // Held until the function returns, so another thread that takes the lock never sees a
    // half-filled list. Clearing first keeps repeated runs at 100 tracks.
    platform::MonitorGuard guard(song.tracksLock());
    song.tracks().clear();
    for (uint16_t t = 0; t < kTracks; ++t) {
        auto track = std::make_shared<MidiTrack>();
        track->setTrackNumber(uint16_t(t + 1));
        for (uint32_t r = 0; r < kRegionsPerTrack; ++r) {
            auto region = std::make_shared<MidiRegion>();
            // The regions lie end to end: the last starts at 49 * 192 = 9408 and ends at 9600, the
            // length of the song.
            region->setPos(r * kRegionTicks);
            region->setLength(kRegionTicks);
            track->addRegion(region);
        }
        song.tracks().push_back(std::move(track));
    }
}

struct ArrangeRig {
    ArrangeRig() {
        GuiConstants::sharedInstance().loadConstantsForScreen(0);
        fillSong(Project::sharedInstance().song());
    }
    std::unique_ptr<TrackListView> makeView() {
        auto view = std::make_unique<TrackListView>(pixwell);
        view->setFrame({{0, 0}, {1024, 674}});
        // Shows 16 regions' worth of ticks, 3072 of the song's 9600.
        view->ruler()->setStartTick(0, 16.0f * kRegionTicks, false);
        return view;
    }
    PWThread thread;
    Pixwell pixwell{thread};
};

void BM_UpdateTrackListReusingRows(benchmark::State& state) {
    ArrangeRig rig;
    auto view = rig.makeView();
    // This first update builds the rows outside the timing, so the loop only meets rows that
    // exist.
    view->updateTrackList();
    for (auto _ : state) {
        view->updateTrackList();
        benchmark::DoNotOptimize(view->headers().size());
    }
    state.counters["rows"] = double(view->headers().size());
}
BENCHMARK(BM_UpdateTrackListReusingRows)->Unit(benchmark::kMillisecond);

void BM_UpdateTrackListBuildingRows(benchmark::State& state) {
    ArrangeRig rig;
    for (auto _ : state) {
        state.PauseTiming();
        auto view = rig.makeView();
        state.ResumeTiming();
        view->updateTrackList();
        benchmark::DoNotOptimize(view->timelines().size());
        state.PauseTiming();
        // Destroyed here while the timer is paused; left to the end of the scope, the teardown of
        // 100 rows would be counted.
        view.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UpdateTrackListBuildingRows)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tonaro
