// The automation editor on large lanes: one move of drawing over a lane of 10,000 points (the
// store's lock included), and the type list rebuilt for a track with five inserts and 100
// recorded lanes.

#include <benchmark/benchmark.h>

#include <memory>

#include "Model/Audio/Automator.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Effects/SNDravikChorus.h"
#include "Model/Effects/SNDravikCompressor.h"
#include "Model/Effects/SNDravikHallReverb.h"
#include "Model/Effects/SNDravikShelfEQ.h"
#include "Model/Effects/SNDravikStereoWidth.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Sonnery/Buses/SNBus.h"
#include "View/AutomationEditor/AutomationEditorView.h"
#include "View/AutomationEditor/AutomationNode.h"
#include "View/Common/GuiConstants.h"
#include "View/TrackList/SongRulerNode.h"
#include "platform/Screen.h"
#include "platform/Touch.h"
#include "platform/View.h"

namespace tonaro {
namespace {

// `LaneScene` fills the shared project and automation store with one track and one dense lane,
// then opens an editor on them; both benchmarks start from it. One feeds the editor synthetic
// touches, the other adds effects and lanes and rebuilds the type list. Since the project, store
// and screen setting are process-wide, the scene clears them on entry or exit, and two scenes must
// not be alive at once.
constexpr platform::ScreenInfo kLaneScreen{1024, 768, 1.0f, 60};
// Together they make a lane of 120,000 ticks, which is also the song's length.
constexpr uint32_t kLanePoints = 10000, kLaneSpacing = 12;

struct LaneScene {
    LaneScene() {
        // Set before the constants are loaded and the views are made.
        platform::Screen::setMainForTesting(kLaneScreen);
        GuiConstants::sharedInstance().loadConstantsForScreen(0);
        Song& song = Project::sharedInstance().song();
        song.clear();
        song.setLength(kLanePoints * kLaneSpacing);
        track = SongTrackList(song).addMidiTrackWithInstr(nullptr, false);
        song.setSelectedTrack(track);
        Automator& store = Automator::sharedInstance();
        store.deleteAllAutomations();
        AutomationLane::Points points;
        for (uint32_t i = 0; i < kLanePoints; ++i) {
            points.positions.push_back(i * kLaneSpacing);
            // A sawtooth from 0 to 1.98 that starts over every 100 points. The four vectors are
            // parallel, so each pass appends to all of them.
            points.values.push_back(float(i % 100) / 50.0f);
            points.curves.push_back(2);
            points.selected.push_back(0);
        }
        {
            // The guard covers both adding the lane and filling it; the braces release the lock
            // before the store and editor are used further.
            platform::SemaphoreGuard guard(store.storeLock());
            store.addAutomationWithType(1, 100)->setPoints(points);
        }
        store.setMode(Automator::kModeRead, 100);
        view.setFrame(platform::CGRectMake(0, 0, 1024, 768));
        editor = std::make_unique<AutomationEditorView>(pixwell);
        editor->setVisible(true);
        editor->setFrame({{0, 0}, {1024, 385}});
        editor->setAutomationType(1, 100);
        // Brings the whole lane into view. Across 1,024 pixels that is about ten points a pixel,
        // so even a short move spans many points.
        editor->ruler()->setStartTick(0, float(kLanePoints * kLaneSpacing), false);
        editor->setDrawMode(true);
    }
    // The editor goes first, while the lanes and the song it was showing still exist; the screen
    // override is lifted last.
    ~LaneScene() {
        editor->rootGroup()->setVisible(false);
        editor.reset();
        Automator::sharedInstance().deleteAllAutomations();
        Project::sharedInstance().song().clear();
        platform::Screen::setMainForTesting(std::nullopt);
    }
    /** A touch of the lane moving right by `dx` scene points at `x`. */
    PWTouch moveAt(double x, double dx) {
        platform::Touch t;
        t.hash = 1;
        t.phase = platform::TouchPhase::Moved;
        t.view = &view;
        // Every move also goes from y 618 to y 608, so the stroke is slanted and the value changes
        // along it.
        t.previousLocation = {x - dx, 768 - 150};
        t.location = {x, 768 - 160};
        return PWTouch(t);
    }

    platform::View view;
    PWThread thread;
    // Must be declared after `thread`, which it is built from. Members are destroyed in reverse,
    // so the editor goes before `pixwell`, and `pixwell` before the thread.
    Pixwell pixwell{thread};
    std::shared_ptr<MidiTrack> track;
    std::unique_ptr<AutomationEditorView> editor;
};

void BM_DrawMoveOverTenThousandPoints(benchmark::State& state) {
    LaneScene scene;
    double x = 200;
    for (auto _ : state) {
        const PWTouch touch = scene.moveAt(x, 3);
        scene.editor->drawModeTouched(touch);
        // Each move starts where the last one ended, as in a real stroke. `x` runs from 200 to 902
        // in steps of 3 and then jumps back, 235 moves a sweep.
        x = x > 900 ? 200 : x + 3;
    }
}
BENCHMARK(BM_DrawMoveOverTenThousandPoints)->Unit(benchmark::kMillisecond);

void BM_TypeListOfFiveInsertsAndAHundredLanes(benchmark::State& state) {
    LaneScene scene;
    SNBus& bus = *scene.track->bus();
    bus.addEffect(EffectMediator::getDefaultEffectOfType<SNDravikShelfEQ>());
    bus.addEffect(EffectMediator::getDefaultEffectOfType<SNDravikChorus>());
    bus.addEffect(EffectMediator::getDefaultEffectOfType<SNDravikCompressor>());
    bus.addEffect(EffectMediator::getDefaultEffectOfType<SNDravikHallReverb>());
    bus.addEffect(EffectMediator::getDefaultEffectOfType<SNDravikStereoWidth>());
    Automator& store = Automator::sharedInstance();
    {
        platform::SemaphoreGuard guard(store.storeLock());
        // Gives 100 different pairs: the first argument cycles through 100 to 129, and the second
        // steps up every 30 lanes from 100 to 400. For `i` = 95 the pair is 105 and 400.
        for (uint32_t i = 0; i < 100; ++i)
            store.addAutomationWithType(100 + i % 30, int32_t(100 * (1 + i / 30)))
                ->setPoints({{0, 96}, {0.5f, 0.7f}, {2, 2}, {0, 0}});
    }
    // Called once before the loop, so its cost isn't counted.
    scene.editor->typePulldownTouched();
    for (auto _ : state) scene.editor->updateTypeList();
}
BENCHMARK(BM_TypeListOfFiveInsertsAndAHundredLanes)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tonaro

// Defines `main` for every benchmark linked into the program, so only one source file may contain
// it.
BENCHMARK_MAIN();
