// The on-screen keyboard at class 0, 874 pixels wide at zoom 1.2: one hit test with its
// velocity, one glissando move with its two note events into a mediator that only counts
// them, and one minimap update as the render thread runs it while the keys glide.

#include <benchmark/benchmark.h>

#include <atomic>
#include <deque>
#include <memory>

#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/TrackMediator.h"
#include "Model/ViewModels/Keyboard.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "View/Common/GuiConstants.h"
#include "View/Input/KeyboardView.h"
#include "platform/Touch.h"
#include "platform/View.h"

namespace tonaro {
namespace {

// Drives the on-screen keyboard with made-up touches and counts the note events that result. The
// rig selects a MIDI track in the shared song, sizes and scrolls the keyboard, and diverts the
// track mediator's events into a counter. A touch is created as a platform touch, turned into the
// renderer's own touch by the touch handler, and then passed to the keyboard by the benchmark.
// Each move has to update the handler before the keyboard is told of it.
constexpr double kKeysBenchWidth = 874, kKeysBenchHeight = 342, kKeysBenchScreenHeight = 768;

struct KeyboardRig {
    KeyboardRig() {
        GuiConstants::sharedInstance().loadConstantsForScreen(0);
        Song& song = Project::sharedInstance().song();
        song.clear();
        song.setSelectedTrack(SongTrackList(song).addMidiTrackWithInstr(nullptr, false));
        Keyboard::sharedInstance().setVelocityEnabled(true);
        keyboard = std::make_unique<KeyboardView>(pixwell, nullptr, 1);
        keyboard->setFrame({{0, 0}, {kKeysBenchWidth, kKeysBenchHeight}});
        keyboard->setVisible(true);
        keyboard->scrollToKey(30, false);
        screen.setFrame(platform::CGRectMake(0, 0, 1024, kKeysBenchScreenHeight));
        screen.setContentScaleFactor(1);
        // The handler captures this rig, so the destructor removes it before anything else, and no
        // event can reach a counter that is gone.
        TrackMediator::setEventHandlerForTesting(
            [this](MidiTrack&, const std::shared_ptr<MidiEvent>&, int32_t) { events.fetch_add(1); });
    }
    ~KeyboardRig() {
        TrackMediator::setEventHandlerForTesting({});
        keyboard.reset();
        Project::sharedInstance().song().clear();
    }
    /** A finger of the scene at p (scene pixels from the lower left). */
    std::shared_ptr<PWTouch> finger(platform::CGPoint p) {
        // A deque keeps its elements in place when it grows at the end, so references to earlier
        // touches stay valid.
        platform::Touch& t = touches.emplace_back();
        // The size after the insertion, so the first finger gets 1 and later ones get different
        // numbers, since none is ever removed.
        t.hash = touches.size();
        t.view = &screen;
        t.phase = platform::TouchPhase::Began;
        // The scene counts upwards from the bottom and the platform downwards from the top: a
        // scene height of 40 becomes 768 - 40 = 728.
        t.location = t.previousLocation = {p.x, kKeysBenchScreenHeight - p.y};
        return pixwell.touchHandler().createTouchForUITouch(t);
    }
    void moveTo(platform::CGPoint p) {
        platform::Touch& t = touches.back();
        // Saved before the location is overwritten; the other way round, the move would have no
        // length.
        t.previousLocation = t.location;
        t.location = {p.x, kKeysBenchScreenHeight - p.y};
        t.phase = platform::TouchPhase::Moved;
        pixwell.touchHandler().updateTouchWithUITouch(t);
    }

    PWThread thread;
    Pixwell pixwell{thread};
    platform::View screen;
    std::deque<platform::Touch> touches;
    std::unique_ptr<KeyboardView> keyboard;
    std::atomic<int64_t> events{0};
};

void BM_KeyboardHitTestWithVelocity(benchmark::State& state) {
    KeyboardRig rig;
    const platform::CGPoint points[] = {{100, 40}, {133, 250}, {410, 180}, {700, 20}, {861, 290}};
    size_t i = 0;
    for (auto _ : state) {
        const platform::CGPoint p = points[i++ % std::size(points)];
        const int16_t key = rig.keyboard->getKeyIndexFromPoint(p);
        benchmark::DoNotOptimize(key);
        benchmark::DoNotOptimize(rig.keyboard->getVelocityFromPoint(p, key % 2 == 0));
    }
}
BENCHMARK(BM_KeyboardHitTestWithVelocity);

void BM_KeyboardGlissandoMove(benchmark::State& state) {
    KeyboardRig rig;
    const platform::CGPoint keys[] = {{100, 40}, {160, 40}};
    std::shared_ptr<PWTouch> touch = rig.finger(keys[0]);
    rig.keyboard->touchBegan(*touch);
    // The finger already rests on the first key, so the first move must go to the second. From
    // then on each move changes the key position.
    size_t i = 1;
    for (auto _ : state) {
        rig.moveTo(keys[i++ % 2]);
        rig.keyboard->touchMoved(*touch);
    }
    // Takes off the one event of the initial touch. For 1,000 moves with two events each the count
    // is 2,001, and (2,001 - 1) / 1,000 gives 2.
    state.counters["events/move"] = double(rig.events.load() - 1) / double(state.iterations());
}
BENCHMARK(BM_KeyboardGlissandoMove);

// Nothing in the loop scrolls or resizes the keyboard, so each pass works from the position the
// rig left.
void BM_KeyboardUpdateMinimap(benchmark::State& state) {
    KeyboardRig rig;
    for (auto _ : state)
        rig.keyboard->updateMinimap();
}
BENCHMARK(BM_KeyboardUpdateMinimap);

} // namespace
} // namespace tonaro
