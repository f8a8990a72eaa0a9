// The shown mixer with 128 track strips and 12 output strips: one "levelMetering" notice
// (every strip draws its meters; no texture may be made), a frame of the whole window while
// the song plays, and a track-list rebuild whose strips all exist already.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Sonnery.h"
#include "View/Common/GuiConstants.h"
#include "View/Controllers/GuiController.h"
#include "View/Inspector/InspectorView.h"
#include "View/MenuBars/MenuBarView.h"
#include "View/MenuBars/ToolBarView.h"
#include "View/Mixer/ChannelView.h"
#include "View/Mixer/MixerView.h"
#include "View/Mixer/OutputChannelView.h"
#include "View/Popup/PopupController.h"
#include "View/TrackList/TrackListView.h"
#include "bench/Pixwell/FrameTiming.h"
#include "platform/GLContext.h"
#include "platform/NotificationCenter.h"
#include "platform/Screen.h"

namespace tonaro {
namespace {

constexpr int kTracks = 128;
constexpr uint8_t kOutputs = 12;
constexpr double kScreenW = 1024, kMixerH = 385;

struct MixerRig {
    MixerRig() {
        GuiConstants::sharedInstance().loadConstantsForScreen(0);
        Song& song = Project::sharedInstance().song();
        song.clear();
        Sonnery::sharedInstance().router().setOutputBusCount(kOutputs);
        for (int i = 0; i < kTracks; ++i) {
            auto track = SongTrackList(song).addMidiTrackWithInstr(nullptr, false);
            if (track && track->bus()) track->bus()->setLevelMetering(true);
        }
        mixer = std::make_unique<MixerView>(pixwell);
        mixer->setFrame({{0, 0}, {kScreenW, kMixerH}});
        mixer->setVisible(true);
        mixer->rootGroup()->finishAnimations();
        mixer->updateTrackList();
        for (const auto& strip : mixer->outputChannels())
            if (const auto bus = strip->bus()) bus->setLevelMetering(true);
    }
    ~MixerRig() {
        mixer->rootGroup()->setVisible(false);
        mixer.reset();
        Project::sharedInstance().song().clear();
    }
    PWThread thread;
    Pixwell pixwell{thread};
    std::unique_ptr<MixerView> mixer;
};

void BM_LevelMeteringNotice(benchmark::State& state) {
    MixerRig rig;
    // Full bars fall on the next notice of silent buses: the strips that draw are counted.
    const float full[2] = {1, 1};
    const bool clear[2] = {false, false};
    for (const auto& strip : rig.mixer->channels())
        strip->drawLevels(full, clear);
    platform::post("levelMetering");
    int drawn = 0;
    for (const auto& strip : rig.mixer->channels())
        drawn += strip->levelBar(0)->size().height < strip->levelBarSizeMax().height ? 1 : 0;
    const int32_t textureBytes = rig.pixwell.textureManager().textureMemoryByteCount();
    for (auto _ : state)
        platform::post("levelMetering");
    state.counters["trackStrips"] = double(rig.mixer->channels().size());
    state.counters["trackStripsDrawn"] = drawn;
    state.counters["outputStrips"] = double(rig.mixer->outputChannels().size());
    state.counters["textureBytesMade"] =
        double(rig.pixwell.textureManager().textureMemoryByteCount() - textureBytes);
}
BENCHMARK(BM_LevelMeteringNotice)->Unit(benchmark::kMicrosecond);

/** The app's window with the mixer of 128 track strips open while the song plays, drawn into
    an off-screen drawable of the window's pixels (argument: the screen's scale), the benchmark
    making the ticks: the menu bar, tool bar, inspector and arrange behind the mixer, every
    frame the playhead moves and every strip's meters move. Counters: the render thread's tick
    ("tick_ms"), the wait for the rasteriser after it ("finish_ms"), the process's CPU per
    frame ("process_cpu_ms") and the share of the window drawn again ("drawn_share"); goal: a
    frame in 16.7 ms on four cores. */
void BM_FrameOfThePlayingMixer(benchmark::State& state) {
    const float scale = float(state.range(0));
    const platform::ScreenInfo screen{1024, 768, scale, 60};
    platform::Screen::setMainForTesting(screen);
    {
        PWThread thread;
        Pixwell pixwell(thread);
        platform::Drawable drawable(int(screen.width * scale), int(screen.height * scale));
        pixwell.setViewLayer(&drawable);
        while (pixwell.frameBuffer() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        GuiConstants& constants = GuiConstants::sharedInstance();
        constants.loadConstantsForScreen(
            GuiConstants::screenTypeForSize(screen.width, screen.height, scale > 1),
            &pixwell.textureManager());
        Song& song = Project::sharedInstance().song();
        song.clear();
        Sonnery::sharedInstance().router().setOutputBusCount(kOutputs);
        for (int i = 0; i < kTracks; ++i)
            SongTrackList(song).addMidiTrackWithInstr(nullptr, false);
        PopupController popups;
        GuiController::Views views;
        views.menuBarView = std::make_shared<MenuBarView>(pixwell);
        views.toolBarView = std::make_shared<ToolBarView>(pixwell);
        views.inspectorView = std::make_shared<InspectorView>(pixwell);
        views.trackListView = std::make_shared<TrackListView>(pixwell);
        auto mixer = std::make_shared<MixerView>(pixwell);
        views.mixerView = mixer;
        GuiController controller(views, pixwell, popups, constants, nullptr);
        pixwell.setDelegate(&controller);
        views.trackListView->updateTrackList();
        platform::post("toggleMixer");
        mixer->rootGroup()->finishAnimations();
        controller.updateLayout();
        pixwell.setRunning(true); // the root becomes the thread's target
        pixwell.setRunning(false);
        const bool clear[2] = {false, false};
        int frame = 0;
        const auto play = [&] {
            ++frame;
            for (size_t i = 0; i < mixer->channels().size(); ++i) {
                const float level = 0.3f + 0.3f * float((frame + int(i)) % 7) / 7.0f;
                const float levels[2] = {level, level * 0.9f};
                mixer->channels()[i]->drawLevels(levels, clear);
            }
            song.setCursor(frame * 16); // the playhead moves
            views.trackListView->updatePlayhead();
        };
        for (int i = 0; i < 8; ++i) { // layout, buffers and textures settle
            play();
            thread.setRequireRendering(true);
            thread.render();
        }
        int64_t drawnArea = 0;
        bench::timeFrames(state, thread, [&] {
            play();
            drawnArea += pixwell.frameDamage().damagedArea();
        });
        state.counters["trackStrips"] = double(mixer->channels().size());
        state.counters["drawn_share"] =
            benchmark::Counter(double(drawnArea) / (double(drawable.pixelWidth()) * drawable.pixelHeight()),
                               benchmark::Counter::kAvgIterations);
        pixwell.setDelegate(nullptr);
        song.clear();
        constants.loadConstantsForScreen(0); // lets go of this root's textures
    }
    platform::Screen::setMainForTesting(std::nullopt);
}
BENCHMARK(BM_FrameOfThePlayingMixer)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UpdateTrackListReusingStrips(benchmark::State& state) {
    MixerRig rig;
    const int32_t textureBytes = rig.pixwell.textureManager().textureMemoryByteCount();
    for (auto _ : state) {
        rig.mixer->updateTrackList();
        benchmark::DoNotOptimize(rig.mixer->channels().size());
    }
    state.counters["trackStrips"] = double(rig.mixer->channels().size());
    state.counters["textureBytesMade"] =
        double(rig.pixwell.textureManager().textureMemoryByteCount() - textureBytes);
}
BENCHMARK(BM_UpdateTrackListReusingStrips)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tonaro
