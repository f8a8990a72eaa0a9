// The tempo popup's auto-repeat while plus is held (the 2 ms main-loop timer and the steps it
// queues), as a share of one core; and one repeat step's costly part, the song's tempo change
// with 100 audio tracks of 1,000 automatically stretched regions.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <thread>

#include "Model/Project/AudioRegion.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/Common/GuiConstants.h"
#include "View/Controllers/ViewTemplate.h"
#include "View/Popup/PopupTempoView.h"
#include "platform/Dispatch.h"
#include "platform/RunLoop.h"
#include "platform/Sync.h"
#include "platform/Touch.h"
#include "platform/View.h"

namespace {

// Measures what holding the tempo popup's plus button costs, from two sides. The first benchmark
// puts a simulated finger on the button, runs the real main loop for the hold time and compares
// the CPU time used with the time passed; its results are the counters, not the reported duration.
// The second calls setTempo directly on a separate song full of stretched regions, which is built
// once and kept for later runs.
constexpr double kHoldSeconds = 3.0;
constexpr int kTracks = 100, kRegionsPerTrack = 10;

// Counts the CPU time of all threads in the process, so work on the popup's own queue is included.
// A share computed from it can exceed 1 when several threads are busy.
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

/** A finger on a node's centre (window points at scale 1, y down). */
platform::Touch fingerOn(tonaro::PWNodeTemplate& node, platform::TouchPhase phase, platform::View& view, double height) {
    const platform::CGRect f = node.getAbsoluteFrame();
    platform::Touch t;
    // Began and Ended carry the same hash, so both describe one finger.
    t.hash = 1;
    t.phase = phase;
    // Node frames count y upwards and the window counts it downwards, hence the subtraction: with
    // a height of 768, a node at y 100 that is 40 high has its centre at 768 - 120 = 648. Equal
    // current and previous locations mean no movement.
    t.location = t.previousLocation = {f.origin.x + f.size.width / 2, height - (f.origin.y + f.size.height / 2)};
    t.view = &view;
    return t;
}

void BM_TempoPlusHeldCpuShare(benchmark::State& state) {
    tonaro::PWThread thread;
    tonaro::Pixwell pixwell(thread);
    tonaro::GuiConstants::sharedInstance().loadConstantsForScreen(0, &pixwell.textureManager());
    platform::View view;
    view.setFrame(platform::CGRectMake(0, 0, pixwell.screenSize().width, pixwell.screenSize().height));
    view.setContentScaleFactor(1.0f);
    tonaro::ToolPopupServices services;
    services.playing = [] { return false; };
    services.setPlaying = [](bool) {};
    services.saveWithUndoType = [](int32_t, uint16_t) {};
    auto popup = std::make_shared<tonaro::PopupTempoView>(pixwell, services);
    popup->setVisible(true);
    tonaro::Song& song = tonaro::Project::sharedInstance().song();
    platform::DispatchQueue touches("bench.touches");
    double cpuShare = 0;
    float reached = 0;
    for (auto _ : state) {
        // Each hold starts from the lowest tempo, which leaves room to rise and makes tempoReached
        // comparable between runs.
        song.setTempo(tonaro::PopupTempoView::kMinTempo);
        const double height = pixwell.screenSize().height;
        // The touch is handled on a queue of its own, not on the main thread. sync returns only
        // when touchBegan is done, so the button is already held when the main loop starts.
        touches.sync([&] {
            popup->touchBegan(*pixwell.touchHandler().createTouchForUITouch(
                fingerOn(*popup->btnTempoPlus(), platform::TouchPhase::Began, view, height)));
        });
        // The main loop runs as the app runs it, until a timer stops it.
        platform::RunLoop& loop = platform::RunLoop::main();
        auto stop = loop.addTimer(platform::Seconds(kHoldSeconds), platform::Seconds(0), [&loop] { loop.stop(); });
        const double cpu = processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        loop.run();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Taken before the finger is lifted, so only the hold counts: 0.06 CPU seconds over 3
        // seconds give 0.02, shown as 2 percent.
        cpuShare = (processCpuSeconds() - cpu) / wall;
        reached = song.tempo();
        touches.sync([&] {
            popup->touchEnded(tonaro::PWTouch(fingerOn(*popup->btnTempoPlus(), platform::TouchPhase::Ended, view, height)));
            pixwell.touchHandler().removeAllTouches();
        });
        // The empty block waits for the tempo steps still queued, so that none is left running
        // when the tempo is set again or the popup is released.
        popup->tempoChangeQueue().sync([] {});
    }
    state.counters["cpuPercentOfOneCore"] = 100 * cpuShare;
    state.counters["tempoReached"] = reached;
    popup->setVisible(false);
    popup.reset();
    std::this_thread::sleep_for(std::chrono::duration<double>(tonaro::ViewTemplate::kDeferredRemovalSeconds + 0.1));
    tonaro::GuiConstants::sharedInstance().loadConstantsForScreen(0);
}
// One pass already lasts three seconds, and the counters keep only the values of the last pass.
BENCHMARK(BM_TempoPlusHeldCpuShare)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

/** 100 audio tracks of 10 automatically stretched regions each; built once, since each
    region's set-up makes its stretcher. */
tonaro::Song& thousandRegionSong() {
    // The benchmark function can be entered several times while the library looks for an iteration
    // count; the static makes the costly set-up happen on the first call only. The song is never
    // deleted.
    static tonaro::Song* song = [] {
        auto* made = new tonaro::Song;
        const float secPerTick = made->convertTicksToSeconds(1);
        for (int t = 0; t < kTracks; ++t) {
            auto lane = std::make_shared<tonaro::SoundLane>();
            for (int r = 0; r < kRegionsPerTrack; ++r) {
                auto sound = std::make_shared<tonaro::SNSound>();
                sound->setSampleRate(44100);
                sound->setBufferLength(10 * 44100);
                sound->setTempo(100);
                auto region = std::make_shared<tonaro::AudioRegion>();
                region->setSound(sound);
                // Each region covers 480 ticks and is followed by a gap of 480, so the ten of a
                // track end at tick 9120 without overlapping.
                region->setPos(uint32_t(r * 960));
                region->setLength(480);
                region->setLengthExact(480);
                // Called after sound, position and length are set, with the song's tempo and the
                // seconds per tick read from that same song.
                region->setAutoStretch(true, false, true, made->tempo(), secPerTick);
                lane->addRegion(region);
            }
            // The lock covers only the change to the track list and is released at the end of each
            // pass. The number is the size after the push, so tracks count from 1 to 100.
            platform::MonitorGuard guard(made->tracksLock());
            made->tracks().push_back(lane);
            lane->setTrackNumber(uint16_t(made->tracks().size()));
        }
        return made;
    }();
    return *song;
}

void BM_TempoStepWithThousandStretchedRegions(benchmark::State& state) {
    tonaro::Song& song = thousandRegionSong();
    float tempo = 120;
    for (auto _ : state) {
        // 120 is exact in a float, so the comparison is reliable and each pass sets a tempo other
        // than the last one.
        tempo = tempo == 120 ? 120.1f : 120;
        song.setTempo(tempo);
    }
    // The song is kept between runs. After an odd number of passes it would stay at 120.1, and the
    // next run's first step would change nothing.
    song.setTempo(120);
    state.counters["regions"] = kTracks * kRegionsPerTrack;
}
BENCHMARK(BM_TempoStepWithThousandStretchedRegions)->Unit(benchmark::kMicrosecond);

} // namespace
