// A frame of the arrange view with the whole song in view, drawn at 1280x720, batched and
// one draw at a time; GL draw calls, state changes, flushes, vertex uploads and quads cut
// around the pixels later opaque quads cover, of a frame, and
// the frame's render tick and rasteriser wait, as counters. Also the rows
// of a song built from nothing with the drawing context in place, as the app builds them.

#include <benchmark/benchmark.h>

#include <GLES/gl.h>

#include <chrono>
#include <memory>
#include <thread>

#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWRenderBatch.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Common/GuiConstants.h"
#include "View/TrackList/SongRulerGridNode.h"
#include "View/TrackList/SongRulerNode.h"
#include "View/TrackList/TrackListView.h"
#include "View/TrackList/TrackTimelineView.h"
#include "bench/Pixwell/FrameTiming.h"
#include "platform/GLContext.h"
#include "platform/RunLoop.h"
#include "platform/Screen.h"
#include "tests/support/AllocationCounter.h"

namespace tonaro {
namespace {

constexpr platform::ScreenInfo kArrangeScreen{1280, 720, 1.0f, 60};
constexpr uint32_t kArrangeRegionTicks = 192;
constexpr uint32_t kArrangeNotesPerRegion = 4;
constexpr uint32_t kArrangeRowEntry = 210, kArrangeMinRowEntry = 211; // the view's row heights
constexpr int kArrangeFramesToRest = 20;

void fillArrangeSong(Song& song, uint16_t tracks, uint32_t regionsPerTrack, uint32_t notesPerRegion) {
    song.setLength(regionsPerTrack * kArrangeRegionTicks);
    platform::MonitorGuard guard(song.tracksLock());
    song.tracks().clear();
    for (uint16_t t = 0; t < tracks; ++t) {
        auto track = std::make_shared<MidiTrack>();
        track->setTrackNumber(uint16_t(t + 1));
        for (uint32_t r = 0; r < regionsPerTrack; ++r) {
            auto region = std::make_shared<MidiRegion>();
            region->setPos(r * kArrangeRegionTicks);
            region->setLength(kArrangeRegionTicks);
            MidiRegion::NoteList notes;
            for (uint32_t n = 0; n < notesPerRegion; ++n) {
                auto note = std::make_shared<MidiNote>();
                note->setPos(n * kArrangeRegionTicks / notesPerRegion);
                note->setLength(kArrangeRegionTicks / notesPerRegion / 2);
                note->setKey(uint8_t(48 + (n * 5 + t) % 24));
                notes.push_back(note);
            }
            region->addNotes(notes);
            track->addRegion(region);
        }
        song.tracks().push_back(std::move(track));
    }
}

/** The arrange view in a root of its own drawing into an off-screen drawable; the benchmark
    makes the ticks. */
struct ArrangeFrameRig {
    ArrangeFrameRig(uint16_t tracks, uint32_t regionsPerTrack, uint32_t notesPerRegion = kArrangeNotesPerRegion)
        : drawable(int(kArrangeScreen.width), int(kArrangeScreen.height)) {
        platform::Screen::setMainForTesting(kArrangeScreen);
        GuiConstants::sharedInstance().loadConstantsForScreen(0);
        fillArrangeSong(Project::sharedInstance().song(), tracks, regionsPerTrack, notesPerRegion);
        root = std::make_unique<Pixwell>(thread);
        root->setViewLayer(&drawable);
        while (root->frameBuffer() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        makeView();
        view->updateTrackList();
        const GuiConstants& gc = GuiConstants::sharedInstance();
        // The smallest rows a pinch reaches, so that as many tracks as fit are in view.
        view->setVerticalZoom(
            float(gc.getSize(kArrangeMinRowEntry).height / gc.getSize(kArrangeRowEntry).height));
        view->timelineZoomAll();
        view->layoutTrackList();
        root->setRunning(true); // the root becomes the thread's target
        root->setRunning(false);
    }
    void makeView() {
        view = std::make_unique<TrackListView>(*root);
        TrackListView::Actions actions;
        actions.playing = actions.precounting = actions.mixdownRunning = [] { return false; };
        actions.save = [](int32_t, uint16_t) {};
        actions.showPopup = [](std::shared_ptr<PopupView>) {};
        view->setActions(std::move(actions));
        view->setVisible(true);
        view->setFrame({{0, 0}, {double(kArrangeScreen.width), double(kArrangeScreen.height)}});
    }
    ~ArrangeFrameRig() {
        view.reset();
        root.reset();
        platform::Screen::setMainForTesting(std::nullopt);
    }
    /** A frame, timed in two parts: the render thread's tick, and the wait for the rasteriser. */
    void drawFrame() {
        thread.setRequireRendering(true);
        times.draw(thread);
    }
    bench::FrameTimes times;
    platform::Drawable drawable;
    PWThread thread;
    std::unique_ptr<Pixwell> root;
    std::unique_ptr<TrackListView> view;
};

void BM_ArrangeFrameWholeSong(benchmark::State& state) {
    ArrangeFrameRig rig(uint16_t(state.range(0)), uint32_t(state.range(1)));
    rig.thread.runBlock([&] { rig.thread.renderBatch().setEnabled(state.range(2) != 0); });
    for (int i = 0; i < 3; ++i) { // frames, sorting and buffers settle; labels draw text on the main queue
        rig.drawFrame();
        platform::RunLoop::main().runUntil([] { return false; }, platform::Seconds(0.2));
    }
    for (int i = 0; i < kArrangeFramesToRest; ++i) // kept pictures find their parts
        rig.drawFrame();
    testing::ThreadAllocationCount allocations;
    rig.times = {};
    for (auto _ : state)
        rig.drawFrame();
    state.counters["allocations_per_frame"] =
        benchmark::Counter(double(allocations.total()), benchmark::Counter::kAvgIterations);
    PWRenderBatch::FrameStats stats;
    rig.thread.runBlock([&] { stats = rig.thread.renderBatch().lastFrameStats(); });
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["state_changes"] = stats.stateChanges;
    state.counters["flushes"] = stats.flushes;
    state.counters["uploads"] = stats.uploads;
    state.counters["cut_quads"] = stats.cutQuads;
    state.counters["regions"] = double(state.range(0) * state.range(1));
    state.counters["tick_ms"] = benchmark::Counter(rig.times.tickSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["finish_ms"] =
        benchmark::Counter(rig.times.finishSeconds * 1000, benchmark::Counter::kAvgIterations);
    // Rows, grid and ruler drawn from their kept pictures in the last frame.
    int kept = int(rig.view->ruler()->picture().drewCached()) + int(rig.view->timelineGrid().picture().drewCached());
    for (const auto& timeline : rig.view->timelines())
        kept += int(timeline->rootGroup()->picture() && timeline->rootGroup()->picture()->drewCached());
    state.counters["kept_pictures"] = kept;
}
BENCHMARK(BM_ArrangeFrameWholeSong)
    ->ArgNames({"tracks", "regions", "batched"})
    ->Args({8, 8, 1})
    ->Args({32, 8, 1})
    ->Args({32, 64, 0})
    ->Args({32, 64, 1})
    ->Args({32, 256, 1})
    ->Args({128, 256, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/** `updateTrackList` making every row and region view of a song of 100 tracks with 50 regions
    each (no notes, as a song just loaded), the render thread and its GL context running. */
void BM_ArrangeBuildTrackList(benchmark::State& state) {
    ArrangeFrameRig rig(uint16_t(state.range(0)), uint32_t(state.range(1)), 0);
    rig.drawFrame();
    for (auto _ : state) {
        state.PauseTiming();
        rig.view.reset();
        rig.drawFrame(); // the old rows' nodes and buffers go
        rig.makeView();
        state.ResumeTiming();
        rig.view->updateTrackList();
        benchmark::DoNotOptimize(rig.view->timelines().size());
    }
    state.counters["region_views"] = double(state.range(0) * state.range(1));
}
BENCHMARK(BM_ArrangeBuildTrackList)
    ->ArgNames({"tracks", "regions"})
    ->Args({100, 50})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tonaro
