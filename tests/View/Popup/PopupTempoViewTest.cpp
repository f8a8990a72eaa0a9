// The tempo popup on a hand-driven clock: the step buttons' repeat timeline and bounds,
// dragging on the display, tap tempo, beats per bar, the recording modes, playback around a
// held change, closing by a touch outside, and a tempo the song refuses.

#include "View/Popup/PopupTempoView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <future>
#include <optional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Model/Audio/Metronome.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/Popup/PopupController.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/Sync.h"
#include "tests/View/Popup/ToolPopupTestSupport.h"
#include "tests/support/SongBeingRebuilt.h"
#include "tests/support/SongTimingKept.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using test::PopupFinger;

// Runs a real tempo popup on a clock the tests move by hand, so a held button's repeats can be
// checked to the tick. A press starts a repeat timer on the main loop; its ticks queue steps on
// the popup's tempo queue, the steps change the shared song, and the display follows in a later
// turn of the main loop. After moving the clock a test therefore drains the loop, waits for the
// queue and drains again, in that order. Playback, undo steps and refusals go to recording
// services.
constexpr uint64_t kMillisecond = 1'000'000;

// Members are destroyed from last to first: the popup before the recorder and scene it uses, the
// installed clock before the clock itself, and the kept timing at the very end, once no step can
// change the tempo any more.
struct TempoRig {
    /** `adjust` changes the services before the popup takes them. */
    explicit TempoRig(const std::function<void(ToolPopupServices&)>& adjust = {}) {
        song().setTempo(120);
        ToolPopupServices services = recorder.services(&metronome);
        if (adjust) adjust(services);
        popup = std::make_shared<PopupTempoView>(scene.root(), std::move(services));
        popup->setAnimateFadeIn(false);
        popup->setAnimateFadeOut(false);
        popup->setVisible(true);
    }
    ~TempoRig() {
        // Order matters: the popup leaves the shared controller and is hidden, which ends a held
        // change; the queue is then waited for, the rig's reference dropped, and the main loop
        // drained so that nothing posted for this rig is left for the next one.
        test::takeOffSharedController(popup);
        popup->setVisible(false);
        popup->tempoChangeQueue().sync([] {});
        popup.reset();
        platform::MainLoop::drain();
    }

    static Song& song() { return Project::sharedInstance().song(); }
    /** Moves the clock in steps of the repeat timer, turning the main loop and waiting for
        the steps each time. */
    void runFor(double seconds) {
        // One tick is 2 ms, so 0.498 s gives 249 ticks. Rounding is needed because the product may
        // fall just under the whole number; a time of 0 runs none.
        const auto ticks = uint64_t(std::llround(seconds * 1000 / 2));
        for (uint64_t i = 0; i < ticks; ++i) {
            // The drain lets a due timer queue its step, and settle then waits for that step and
            // shows it before the clock moves again. Moving the whole time in one jump would be
            // one late tick instead.
            clock.advanceNanos(2 * kMillisecond);
            platform::MainLoop::drain();
            settle();
        }
    }
    /** The tempo queue's steps have run and the main thread has shown them. */
    void settle() {
        // The empty task runs after the steps queued before it, so its return means they are done;
        // the drain then runs what they handed to the main thread.
        popup->tempoChangeQueue().sync([] {});
        platform::MainLoop::drain();
    }
    CGPoint centre(PWNodeTemplate* node) const { return PopupFinger::centreOf(node); }
    std::string shown() const { return popup->tempoValueLabel()->getText(); }

    testing::SongTimingKept timing; // the popup's steps change the shared song's tempo
    platform::ManualClock clock;
    test::ClockInstall clockInstall{&clock};
    test::PopupScene scene;
    Metronome metronome;
    test::RecordingServices recorder;
    std::shared_ptr<PopupTempoView> popup;
};

TEST(PopupTempoView, HeldStepButtonsRepeatOnTheirTimelineAndStopAtTheirBounds) {
    struct Point {
        double at; // seconds since the press
        float tempo;
    };
    struct Case {
        bool plus;
        float start;
        // Held for 1.48 s, plus takes 1 step on the press, 1 at 0.5 s and 49 more at 20 ms apart:
        // 51 steps of 0.1 make 125.1. Ten ticks of 2 ms later it is 126.1, and after 5 s the bound
        // holds it at 240.
        std::vector<Point> timeline;
    };
    // One step on the press, one after 0.5 s, then every 20 ms for 49 steps, then every tick.
    const Case cases[] = {
        {true, 120, {{0, 120.1f}, {0.498, 120.1f}, {0.5, 120.2f}, {0.518, 120.2f}, {0.52, 120.3f},
                     {1.48, 125.1f}, {1.5, 126.1f}, {5, 240}}},
        {false, 120, {{0, 119.9f}, {0.5, 119.8f}, {1.48, 114.9f}, {1.5, 113.9f}, {5, 20}}},
    };
    for (const Case& c : cases) {
        TempoRig rig;
        TempoRig::song().setTempo(c.start);
        PopupFinger finger(rig.scene, *rig.popup);
        finger.down(rig.centre(c.plus ? rig.popup->btnTempoPlus() : rig.popup->btnTempoMinus()));
        double now = 0;
        for (const Point& p : c.timeline) {
            // The points are times since the press, so the clock moves by the difference to the
            // previous one.
            rig.runFor(p.at - now);
            now = p.at;
            EXPECT_NEAR(TempoRig::song().tempo(), p.tempo, 0.01) << (c.plus ? "plus" : "minus") << " at " << p.at;
        }
        EXPECT_EQ(rig.shown(), c.plus ? "240.0" : "20.0");
        finger.up();
        rig.settle();
        EXPECT_FALSE(rig.popup->tempoPlusTimerRunning() || rig.popup->tempoMinusTimerRunning());
        EXPECT_EQ(rig.popup->btnTempoPlus()->state(), 0);
        EXPECT_EQ(rig.popup->btnTempoMinus()->state(), 0);
    }
}

TEST(PopupTempoView, ARepeatStepShowsItsTempoOnTheMainThread) {
    TempoRig rig;
    PopupFinger finger(rig.scene, *rig.popup);
    finger.down(rig.centre(rig.popup->btnTempoPlus()));
    rig.runFor(0.498); // just before the first repeat
    ASSERT_EQ(rig.shown(), "120.1");
    // The popup's queue held until the tick's drain has ended: the step's hand-over to the main
    // thread cannot be drained with the tick.
    std::promise<void> gate;
    rig.popup->tempoChangeQueue().async([wait = gate.get_future().share()] { wait.wait(); });
    rig.clock.advanceNanos(2 * kMillisecond);
    platform::MainLoop::drain(); // the tick queues the step
    gate.set_value();
    // The step has now changed the song, but its display work still sits in the main loop, which
    // does not turn before the next drain.
    rig.popup->tempoChangeQueue().sync([] {});
    ASSERT_NEAR(TempoRig::song().tempo(), 120.2f, 0.01);
    EXPECT_EQ(rig.shown(), "120.1") << "shown off the main thread";
    platform::MainLoop::drain();
    EXPECT_EQ(rig.shown(), "120.2");
    finger.up();
    rig.settle();
}

TEST(PopupTempoView, StepsWaitingForASlowSongAreNotPiledUp) {
    TempoRig rig;
    PopupFinger finger(rig.scene, *rig.popup);
    finger.down(rig.centre(rig.popup->btnTempoPlus()));
    rig.runFor(1.0); // into the steps every 20 ms
    const float before = TempoRig::song().tempo();
    // The tempo queue busy for 100 ms of ticks, as with a song slow to take a tempo.
    std::promise<void> gate;
    rig.popup->tempoChangeQueue().async([wait = gate.get_future().share()] { wait.wait(); });
    // Calling settle in here would wait for ever on the held queue, so the loop is only drained.
    // Steps fall due every 20 ms, five in these 100 ms, and they must end up as one.
    for (int tick = 0; tick < 50; ++tick) {
        rig.clock.advanceNanos(2 * kMillisecond);
        platform::MainLoop::drain();
    }
    gate.set_value();
    rig.settle();
    EXPECT_NEAR(TempoRig::song().tempo(), before + PopupTempoView::kTempoStep, 0.01) << "one step, not five";
    finger.up();
    rig.settle();
}

TEST(PopupTempoView, AHeldButtonFiresOnlyTicksThatMayStepAndItsDisplayFollowsEachFrame) {
    TempoRig rig;
    PopupFinger finger(rig.scene, *rig.popup);
    finger.down(rig.centre(rig.popup->btnTempoPlus()));
    // The phases follow one another in a single hold, so each starts where the last one ended.
    struct Phase {
        const char* what;
        double seconds;
        int maxFirings;
        float tempo; // at the end of the phase
    };
    // Only the ticks just before and at a due step fire, besides the one that begins the
    // change; from step 50 on every tick fires.
    const Phase phases[] = {
        {"waiting for the first repeat", 0.5, 3, 120.2f},
        {"ten slow repeats", 0.2, 21, 121.2f},
        {"into the fast repeats", 1.0, 200, 136.1f},
    };
    // The last phase runs from 0.7 s to 1.7 s: 39 steps up to 1.48 s, then one on each of 110
    // ticks, 149 in all, which lifts 121.2 to 136.1.
    for (const Phase& p : phases) {
        int fired = 0;
        for (int tick = 0; tick < int(std::lround(p.seconds * 500)); ++tick) {
            rig.clock.advanceNanos(2 * kMillisecond);
            fired += platform::MainLoop::drain();
            rig.settle();
        }
        EXPECT_LE(fired, p.maxFirings) << p.what;
        EXPECT_NEAR(TempoRig::song().tempo(), p.tempo, 0.01) << p.what;
        // The display is at most one screen frame of steps behind.
        const float shown = std::stof(rig.shown());
        EXPECT_LE(shown, TempoRig::song().tempo() + 0.01f) << p.what;
        // Once every tick steps, nine steps are 18 ms, so the label may trail the song by that
        // much but may not run ahead of it.
        EXPECT_GE(shown, TempoRig::song().tempo() - 0.01f - 9 * PopupTempoView::kTempoStep) << p.what;
    }
    finger.up();
    rig.settle();
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", double(TempoRig::song().tempo()));
    EXPECT_EQ(rig.shown(), text) << "the release shows the last step";
}

TEST(PopupTempoView, ALateTickTakesTheStepsOnTheTimelineSinceThePreviousOneInOneSongChange) {
    struct Case {
        const char* what;
        double heldBefore; // seconds of regular ticks after the press
        uint64_t late;     // ms until the next tick
        int steps;
        int stepsIn4msAfter;
    };
    // After 0.6 s a tick 45 ms late finds the steps of 0.62 and 0.64 due, and the next at 0.66
    // lies beyond the 4 ms that follow. After 1.46 s, 30 ms reach 1.49: one step at 1.48 and five
    // at 2 ms apart, six together. The stalled case has 200 steps due, takes the most one tick may
    // and forgets the rest.
    const Case cases[] = {
        {"slow repeats, two waits passed", 0.6, 45, 2, 0},
        {"slow into fast repeats", 1.46, 30, 6, 2}, // one step 20 ms on, then one every 2 ms
        {"fast repeats, a frame late", 1.6, 16, 8, 2},
        {"a stalled loop drops what is past a tick's most", 1.6, 400, PopupTempoView::kMaxStepsPerTick, 2},
    };
    for (const Case& c : cases) {
        TempoRig rig;
        PopupFinger finger(rig.scene, *rig.popup);
        finger.down(rig.centre(rig.popup->btnTempoPlus()));
        rig.runFor(c.heldBefore);
        const float before = TempoRig::song().tempo();
        int changes = 0;
        platform::NotificationCenter::defaultCenter().addObserver(
            &changes, "tempoChanged", nullptr, [&](const platform::Notification&) { ++changes; });
        rig.clock.advanceNanos(c.late * kMillisecond);
        // The one late tick, and the tempo label's hand-over when the popup's queue came first.
        EXPECT_GE(platform::MainLoop::drain(), 1) << c.what;
        rig.settle();
        // Taken off once the queue has settled, so only the late tick's change is counted and the
        // observer does not outlive the counter it writes to.
        platform::NotificationCenter::defaultCenter().removeObserver(&changes);
        EXPECT_NEAR(TempoRig::song().tempo(), before + float(c.steps) * PopupTempoView::kTempoStep, 0.01) << c.what;
        EXPECT_EQ(changes, 1) << c.what;
        // The timeline goes on from the last step taken.
        rig.runFor(0.004);
        EXPECT_NEAR(TempoRig::song().tempo(), before + float(c.steps + c.stepsIn4msAfter) * PopupTempoView::kTempoStep,
                    0.01)
            << c.what;
        finger.up();
        rig.settle();
    }
}

// Both starts lie one step from the bound. The press leaves the tempo, the label, the button's
// state and the timers alone; lifting the finger is what sets 20 or 240.
TEST(PopupTempoView, APressOverTheBoundChangesNothingAndItsReleaseSetsTheBound) {
    struct Case {
        bool plus;
        float start, released;
        const char* shown;
    };
    for (const Case& c : {Case{false, 20.1f, 20, "20.1"}, Case{true, 239.9f, 240, "239.9"}}) {
        TempoRig rig;
        TempoRig::song().setTempo(c.start);
        PopupFinger finger(rig.scene, *rig.popup);
        PWNode* button = c.plus ? rig.popup->btnTempoPlus() : rig.popup->btnTempoMinus();
        finger.down(rig.centre(button));
        EXPECT_FLOAT_EQ(TempoRig::song().tempo(), c.start);
        EXPECT_EQ(rig.shown(), c.shown);
        EXPECT_EQ(button->state(), 0);
        EXPECT_FALSE(rig.popup->tempoPlusTimerRunning() || rig.popup->tempoMinusTimerRunning());
        finger.up();
        rig.settle();
        EXPECT_FLOAT_EQ(TempoRig::song().tempo(), c.released);
    }
}

TEST(PopupTempoView, AHeldChangeStopsPlaybackAfterItsFirstRepeatAndRestartsItOnRelease) {
    struct Case {
        double held;
        bool stopped;
    };
    // The first repeat comes at 0.5 s: a hold of 0.1 s leaves playback running, one of 0.51 s
    // stops it, and one of 1.2 s with many more steps still makes a single stop and a single
    // start.
    for (const Case& c : {Case{0.1, false}, Case{0.51, true}, Case{1.2, true}}) {
        TempoRig rig;
        rig.recorder.playing = true;
        PopupFinger finger(rig.scene, *rig.popup);
        finger.down(rig.centre(rig.popup->btnTempoPlus()));
        rig.runFor(c.held);
        EXPECT_EQ(!rig.recorder.playing.load(), c.stopped) << c.held;
        finger.up();
        rig.settle();
        EXPECT_TRUE(rig.recorder.playing.load()) << c.held;
        EXPECT_EQ(rig.recorder.stops.load(), c.stopped ? 1 : 0) << c.held;
        EXPECT_EQ(rig.recorder.starts.load(), c.stopped ? 1 : 0) << c.held;
        EXPECT_FALSE(rig.popup->continuousTempoChange());
    }
}

TEST(PopupTempoView, DraggingOnTheDisplaySetsWholeBeatsFromBothAxes) {
    struct Case {
        bool fromDisplay;
        CGPoint move;
        float tempo;
    };
    // 0.15 per pixel of x plus y, rounded to a whole tempo from the first move on.
    const Case cases[] = {
        {true, {10, 10}, 123}, {true, {10, -10}, 120}, {true, {100, 0}, 135}, {true, {-1000, 0}, 20},
        {true, {1000, 1000}, 240}, {false, {10, 10}, 120.3f},
    };
    // From 120.3, a move of (10, 10) adds 0.15 x 20 = 3 and 123.3 rounds to 123; (10, -10) adds
    // nothing but still rounds to 120. Moves far out stop at 20 and 240. A finger that went down
    // off the display leaves 120.3 as it is.
    for (const Case& c : cases) {
        TempoRig rig;
        TempoRig::song().setTempo(120.3f);
        rig.popup->update();
        PopupFinger finger(rig.scene, *rig.popup);
        const CGPoint lcd = rig.centre(rig.popup->tempoLcd());
        const CGPoint start = c.fromDisplay ? lcd : CGPoint{lcd.x, lcd.y - 100};
        finger.down(start);
        finger.move({start.x + c.move.x, start.y + c.move.y});
        EXPECT_FLOAT_EQ(TempoRig::song().tempo(), c.tempo) << c.move.x << ", " << c.move.y;
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", double(c.tempo));
        EXPECT_EQ(rig.shown(), text);
        finger.up();
        rig.settle();
        EXPECT_FLOAT_EQ(TempoRig::song().tempo(), c.tempo);
    }
}

TEST(PopupTempoView, TapTempoFollowsItsLastFourTapsAndStartsOverAfterAPause) {
    struct Case {
        const char* what;
        std::vector<double> gaps; // seconds between taps
        float tempo;
    };
    // The tempo is 60 divided by the average gap of the taps kept. With gaps of 1.0, 0.5, 0.5 and
    // 0.5 s the last four taps give 60 / 0.5 = 120, where all five would give 96. A gap of 2.5 s
    // throws the earlier taps away, so 0.4 s alone gives 150, while exactly 2.0 s still counts and
    // gives 30.
    const Case cases[] = {
        {"one tap", {}, 100},
        {"two taps 0.5 s apart", {0.5}, 120},
        {"four taps 0.5 s apart", {0.5, 0.5, 0.5}, 120},
        {"a fifth tap drops the first", {1.0, 0.5, 0.5, 0.5}, 120},
        {"0.3 s apart", {0.3}, 200},
        {"0.2 s apart is 300, the song takes 240", {0.2}, 240},
        {"a pause of more than 2 s starts over", {0.5, 2.5, 0.4}, 150},
        {"a pause of exactly 2 s does not", {2.0}, 30},
    };
    for (const Case& c : cases) {
        TempoRig rig;
        // 100 rather than the rig's 120, so that a lone tap, which has no gap to measure, can be
        // told from two taps half a second apart.
        TempoRig::song().setTempo(100);
        PopupFinger finger(rig.scene, *rig.popup);
        const CGPoint tap = rig.centre(rig.popup->btnTapTempo());
        finger.tap(tap);
        for (double gap : c.gaps) {
            rig.clock.advanceNanos(uint64_t(std::llround(gap * 1e9)));
            finger.down(tap);
            EXPECT_EQ(rig.popup->btnTapTempo()->state(), 1);
            finger.up();
            EXPECT_EQ(rig.popup->btnTapTempo()->state(), 0);
        }
        EXPECT_FLOAT_EQ(TempoRig::song().tempo(), c.tempo) << c.what;
    }
}

TEST(PopupTempoView, BeatsPerBarStayFromTwoToSevenOverAFixedFour) {
    struct Case {
        bool plus;
        int presses;
        int beats;
    };
    // From 4 beats, five presses of minus would reach -1 and six of plus 10; the count stops at 2
    // and 7 instead.
    for (const Case& c : {Case{false, 1, 3}, Case{false, 5, 2}, Case{true, 3, 7}, Case{true, 6, 7}}) {
        TempoRig rig;
        TempoRig::song().setSignature(4);
        PopupFinger finger(rig.scene, *rig.popup);
        PWNode* button = c.plus ? rig.popup->btnSignaturePlus() : rig.popup->btnSignatureMinus();
        for (int i = 0; i < c.presses; ++i) {
            finger.down(rig.centre(button));
            EXPECT_EQ(button->state(), 1);
            finger.up();
            EXPECT_EQ(button->state(), 0);
        }
        EXPECT_EQ(TempoRig::song().signature(), c.beats);
        EXPECT_EQ(rig.popup->signatureNumeratorLabel()->getText(), std::to_string(c.beats));
        EXPECT_EQ(rig.popup->signatureDenominatorLabel()->getText(), "4");
    }
    TempoRig::song().setSignature(4);
}

TEST(PopupTempoView, RecordingModeButtonsSwitchTheMetronomeAndShowItsState) {
    TempoRig rig;
    struct Case {
        PWButton* button;
        bool (Metronome::*flag)() const;
    };
    const Case cases[] = {{rig.popup->punchInBtn(), &Metronome::punchIn},
                          {rig.popup->punchOutBtn(), &Metronome::punchOut},
                          {rig.popup->rollInBtn(), &Metronome::preRoll},
                          {rig.popup->countInBtn(), &Metronome::countInEnabled}};
    PopupFinger finger(rig.scene, *rig.popup);
    for (const Case& c : cases) {
        // The starting value is read, not assumed, so the check holds whether a mode begins on or
        // off.
        const bool before = (rig.metronome.*c.flag)();
        EXPECT_EQ(c.button->state(), before ? 1 : 0);
        finger.tap(rig.centre(c.button));
        EXPECT_EQ((rig.metronome.*c.flag)(), !before);
        EXPECT_EQ(c.button->state(), before ? 0 : 1);
    }
}

TEST(PopupTempoView, ASignatureAndRecordingModesChangedOnAnotherThreadShowOnTheMainThread) {
    struct Case {
        const char* where;
        bool onTempoQueue; // as a held button's steps post; else a thread of its own
    };
    struct Mode {
        PWButton* button;
        bool (Metronome::*flag)() const;
        void (Metronome::*set)(bool);
        // The button's state before the change, needed twice: it must be unchanged once the other
        // thread is done, and flipped after the drain.
        uint16_t before;
    };
    for (const Case& c : {Case{"a thread of its own", false}, Case{"the popup's tempo queue", true}}) {
        TempoRig rig;
        TempoRig::song().setSignature(4);
        Metronome& click = rig.metronome;
        std::vector<Mode> modes = {
            {rig.popup->punchInBtn(), &Metronome::punchIn, &Metronome::setPunchIn},
            {rig.popup->punchOutBtn(), &Metronome::punchOut, &Metronome::setPunchOut},
            {rig.popup->rollInBtn(), &Metronome::preRoll, &Metronome::setPreRoll},
            {rig.popup->countInBtn(), &Metronome::countInEnabled, &Metronome::setCountInEnabled}};
        for (Mode& m : modes)
            m.before = m.button->state();
        // Each setter posts its notice on the thread that calls it.
        const auto change = [&] {
            for (const Mode& m : modes)
                (click.*m.set)(!(click.*m.flag)());
            TempoRig::song().setSignature(3);
        };
        // Either way the change has finished before the checks begin, so a button still showing
        // its old state is waiting for the main loop and not for the other thread.
        if (c.onTempoQueue)
            rig.popup->tempoChangeQueue().sync(change);
        else
            std::thread(change).join();
        for (const Mode& m : modes)
            EXPECT_EQ(m.button->state(), m.before) << c.where << ": shown off the main thread";
        EXPECT_EQ(rig.popup->signatureNumeratorLabel()->getText(), "4")
            << c.where << ": shown off the main thread";
        platform::MainLoop::drain();
        for (const Mode& m : modes)
            EXPECT_EQ(m.button->state(), m.before ? 0 : 1) << c.where;
        EXPECT_EQ(rig.popup->signatureNumeratorLabel()->getText(), "3") << c.where;
        TempoRig::song().setSignature(4);
    }
}

TEST(PopupTempoView, TempoAndSignatureChangesWhileTheSongIsRebuiltAreRefusedAndTold) {
    struct Edit {
        const char* what;
        std::function<void(TempoRig&, PopupFinger&)> make;
        size_t tells = 1; // each refused touch is told
    };
    // Takes the button as a pointer to its getter because each case builds a popup of its own
    // later. A hold of 0 s moves no clock and makes a plain tap.
    const auto press = [](PWNode* (PopupTempoView::*button)() const, double heldSeconds) {
        return [button, heldSeconds](TempoRig& rig, PopupFinger& finger) {
            finger.down(rig.centre(((*rig.popup).*button)()));
            rig.runFor(heldSeconds);
            finger.up();
        };
    };
    const Edit edits[] = {
        {"plus held", press(&PopupTempoView::btnTempoPlus, 0.6)},
        {"minus tapped", press(&PopupTempoView::btnTempoMinus, 0)},
        {"signature plus", press(&PopupTempoView::btnSignaturePlus, 0)},
        {"signature minus", press(&PopupTempoView::btnSignatureMinus, 0)},
        {"tap tempo", [](TempoRig& rig, PopupFinger& finger) {
             const CGPoint tap = rig.centre(rig.popup->btnTapTempo());
             finger.tap(tap);
             rig.clock.advanceNanos(500 * kMillisecond);
             finger.tap(tap);
         }, 2},
        {"a drag on the display", [](TempoRig& rig, PopupFinger& finger) {
             const CGPoint lcd = rig.centre(rig.popup->tempoLcd());
             finger.down(lcd);
             finger.move({lcd.x + 40, lcd.y});
             finger.move({lcd.x + 80, lcd.y});
             finger.up();
         }},
    };
    const auto& cases = testing::kRebuildStates;
    Project& project = Project::sharedInstance();
    for (const testing::RebuildState& c : cases) {
        for (const Edit& edit : edits) {
            SCOPED_TRACE(std::string(c.what) + ": " + edit.what);
            // Declared before the rig, so the list still exists when the popup, which writes to it
            // through the replaced service, is torn down.
            std::vector<std::string> told; // the icons: the popups go with the rig's scene
            TempoRig rig([&](ToolPopupServices& services) {
                services.showPopup = [&](std::shared_ptr<PopupView> popup) { told.push_back(popup->icon()); };
            });
            TempoRig::song().setSignature(4);
            PopupFinger finger(rig.scene, *rig.popup);
            {
                // The rebuild lasts for this block. Settling inside it makes the queued steps meet
                // the song while it is being replaced, not afterwards.
                const testing::SongBeingRebuilt beingRebuilt(project, c.undoTapped);
                edit.make(rig, finger);
                rig.settle();
            }
            rig.settle();
            EXPECT_FLOAT_EQ(TempoRig::song().tempo(), 120) << "the song being replaced took the edit";
            EXPECT_EQ(TempoRig::song().signature(), 4);
            ASSERT_EQ(told.size(), edit.tells) << "each refused edit is told, a drag once";
            EXPECT_EQ(told.front(), "popup_icon_warning");
            EXPECT_FALSE(rig.popup->tempoPlusTimerRunning() || rig.popup->tempoMinusTimerRunning());
        }
    }
    // A fresh rig once the rebuild guards are gone: one tap of plus moves 120 to 120.1, so the
    // refusals leave nothing behind.
    TempoRig rig;
    PopupFinger finger(rig.scene, *rig.popup);
    finger.tap(rig.centre(rig.popup->btnTempoPlus()));
    rig.settle();
    EXPECT_FLOAT_EQ(TempoRig::song().tempo(), 120.1f) << "after the rebuild the edit is made";
}

TEST(PopupTempoView, AHeldButtonOrADragThatARebuildMeetsStopsThereToldOnce) {
    struct Gesture {
        const char* what;
        std::function<void(TempoRig&, PopupFinger&)> begin, goOn; // before and during the rebuild
    };
    // By 0.6 s the press, the repeat at 0.5 s and five more at 20 ms apart have taken the tempo 7
    // steps away, to 120.7 or 119.3.
    const auto hold = [](PWNode* (PopupTempoView::*button)() const) {
        return [button](TempoRig& rig, PopupFinger& finger) {
            finger.down(rig.centre(((*rig.popup).*button)()));
            rig.runFor(0.6); // past the first repeats
        };
    };
    // Each move is measured from the display's centre, so 20, 60 and 100 are places the one finger
    // passes through and not amounts to add up.
    const auto moveOnDisplay = [](double dx) {
        return [dx](TempoRig& rig, PopupFinger& finger) {
            const CGPoint lcd = rig.centre(rig.popup->tempoLcd());
            finger.move({lcd.x + dx, lcd.y});
        };
    };
    const Gesture gestures[] = {
        {"plus held", hold(&PopupTempoView::btnTempoPlus), [](TempoRig& rig, PopupFinger&) { rig.runFor(0.3); }},
        {"minus held", hold(&PopupTempoView::btnTempoMinus), [](TempoRig& rig, PopupFinger&) { rig.runFor(0.3); }},
        {"a drag on the display",
         [&](TempoRig& rig, PopupFinger& finger) {
             finger.down(rig.centre(rig.popup->tempoLcd()));
             moveOnDisplay(20)(rig, finger);
         },
         [&](TempoRig& rig, PopupFinger& finger) {
             moveOnDisplay(60)(rig, finger);
             moveOnDisplay(100)(rig, finger);
         }},
    };
    Project& project = Project::sharedInstance();
    for (const Gesture& gesture : gestures) {
        // Lifted during the rebuild, the finger meets a song that refuses changes; lifted after
        // it, the finger finds a song that accepts them again and must still change nothing.
        for (const bool liftedDuringRebuild : {true, false}) {
            SCOPED_TRACE(std::string(gesture.what) + (liftedDuringRebuild ? ", lifted during the rebuild" : ", lifted after it"));
            TempoRig rig;
            rig.recorder.playing = true;
            PopupFinger finger(rig.scene, *rig.popup);
            gesture.begin(rig, finger);
            rig.settle();
            const float before = TempoRig::song().tempo();
            // With the tempo still at 120 the later comparisons would pass without any change
            // having been interrupted.
            ASSERT_NE(before, 120) << "the gesture changed the tempo before the rebuild";
            {
                const testing::SongBeingRebuilt beingRebuilt(project, false);
                gesture.goOn(rig, finger);
                rig.settle();
                EXPECT_FALSE(rig.popup->tempoPlusTimerRunning() || rig.popup->tempoMinusTimerRunning())
                    << "the repeat stopped";
                if (liftedDuringRebuild) finger.up();
                rig.settle();
                EXPECT_FLOAT_EQ(TempoRig::song().tempo(), before) << "the song being replaced took a change";
            }
            if (!liftedDuringRebuild) {
                // The finger stays down for 50 more ticks with the song open to edits again, which
                // would show a repeat that had come back to life.
                rig.runFor(0.1);
                finger.up();
            }
            rig.settle();
            EXPECT_FLOAT_EQ(TempoRig::song().tempo(), before) << "no change after the refusal";
            EXPECT_EQ(rig.recorder.refusalsTold.load(), 1) << "told once";
            EXPECT_TRUE(rig.recorder.saves().empty());
            EXPECT_TRUE(rig.recorder.playing.load()) << "playback the change stopped starts again";
            EXPECT_FALSE(rig.popup->continuousTempoChange());
        }
    }
}

TEST(PopupTempoView, ATouchOutsideClosesItWithAnUndoStepEveryTime) {
    TempoRig rig;
    rig.popup->setVisible(false);
    PopupController& popups = PopupController::sharedInstance();
    for (size_t round = 1; round <= 2; ++round) {
        popups.showPopup(rig.popup, false);
        ASSERT_TRUE(rig.popup->visible());
        PopupFinger finger(rig.scene, *rig.popup);
        finger.tap({20, 20});
        // Closing and saving the undo step need not finish within the tap, so both are waited for.
        // The saves add up over the rounds: a second close that saved nothing would leave the
        // count at 1.
        EXPECT_TRUE(platform::MainLoop::runUntil(
            [&] { return !rig.popup->visible() && rig.recorder.saves().size() == round; }, platform::Seconds(5)));
        EXPECT_EQ(rig.recorder.saves().back(), (test::RecordingServices::Save{PopupTempoView::kUndoTypeTempo, 0}));
        EXPECT_FALSE(popups.isPopupVisible());
    }
}

TEST(PopupTempoView, TheLiftOfTheTapThatOpenedItIsNoTouchOutside) {
    TempoRig rig;
    rig.popup->setVisible(false);
    PopupController& popups = PopupController::sharedInstance();
    // The menu bar opens it as the finger goes down on the tempo display; the lift may
    // still reach the popup.
    PWTouchHandler& handler = rig.scene.root().touchHandler();
    const CGPoint display{742, 740};
    // The touch begins before the show, so the popup receives a lift whose beginning it was not
    // given.
    handler.createTouchForUITouch(rig.scene.platformTouch(9, display, platform::TouchPhase::Began));
    popups.showPopup(rig.popup, false);
    rig.popup->touchEnded(*handler.updateTouchWithUITouch(rig.scene.platformTouch(9, display, platform::TouchPhase::Ended)));
    handler.removeAllTouches();
    // A close could still arrive from another thread, so time is given before it is ruled out.
    test::settle();
    EXPECT_TRUE(rig.popup->visible());
    EXPECT_TRUE(rig.recorder.saves().empty());
    popups.closeAllPopups();
}

TEST(PopupTempoView, ATempoTheSongRefusesLeavesTheDisplayOnTheSongsTempo) {
    TempoRig rig;
    Song& song = TempoRig::song();
    // An automatically stretched region recorded at 12 bpm: above 120 its factor would
    // fall below 0.1, so the song keeps 120.
    auto sound = std::make_shared<SNSound>();
    sound->setSampleRate(44100);
    sound->setBufferLength(44100);
    // At 120 the factor is 12 / 120 = 0.1, just allowed; one step up it would be 12 / 120.1, about
    // 0.0999.
    sound->setTempo(12);
    auto region = std::make_shared<AudioRegion>();
    region->setSound(sound);
    region->setLength(96);
    region->setAutoStretch(true, false, false, 120, 0);
    auto lane = std::make_shared<SoundLane>();
    lane->addRegion(region);
    {
        platform::MonitorGuard guard(song.tracksLock());
        song.tracks().push_back(lane);
    }
    PopupFinger finger(rig.scene, *rig.popup);
    // The press asks for 120.1 and the song keeps 120; the label has to show what the song holds,
    // not what was asked.
    finger.down(rig.centre(rig.popup->btnTempoPlus()));
    EXPECT_FLOAT_EQ(song.tempo(), 120);
    EXPECT_EQ(rig.shown(), "120.0");
    finger.up();
    rig.settle();
    EXPECT_EQ(rig.shown(), "120.0");
    {
        platform::MonitorGuard guard(song.tracksLock());
        // Emptied before the rig goes, as the shared song would otherwise go on refusing higher
        // tempos.
        song.tracks().clear();
    }
}

TEST(PopupTempoView, HoldingAButtonWhilePopupsOpenAndCloseNeitherWaitsNorLeavesPlaybackStopped) {
    TempoRig rig;
    rig.popup->setVisible(false);
    PopupController& popups = PopupController::sharedInstance();
    popups.showPopup(rig.popup, false);
    rig.recorder.playing = true;
    // The finger holds plus on the touch queue's stand-in thread while the main thread
    // turns its loop, as the GUI does.
    platform::DispatchQueue touches("touches");
    PopupFinger finger(rig.scene, *rig.popup);
    touches.sync([&] { finger.down(PopupFinger::centreOf(rig.popup->btnTempoPlus())); });
    // 0.6 s is past the first repeat at 0.5 s, the point at which a held change stops playback.
    rig.runFor(0.6);
    ASSERT_FALSE(rig.recorder.playing.load()) << "the held change stopped playback";
    // A question on top hides the tempo popup from a background queue, then goes.
    auto question = std::make_shared<PopupView>(rig.scene.root());
    std::atomic<bool> shown{false};
    // Shown from a background queue while the button is held, so hiding the tempo popup has to end
    // the change without the touch thread's help. The flag is atomic, as it is written there and
    // polled here.
    platform::DispatchQueue::global().async([&] {
        popups.showPopup(question, true);
        shown = true;
    });
    // The show is made on the main thread, after the call returned.
    ASSERT_TRUE(platform::MainLoop::runUntil([&] { return shown.load() && popups.getTopPopup() == question; },
                                             platform::Seconds(5)));
    EXPECT_FALSE(rig.popup->visible());
    EXPECT_FALSE(rig.popup->tempoPlusTimerRunning());
    // Ending the held change may leave work on the tempo queue; playback is looked at once that is
    // done.
    rig.settle();
    EXPECT_TRUE(rig.recorder.playing.load()) << "hiding ended the held change";
    const float hidden = TempoRig::song().tempo();
    // At one step per 20 ms, 0.2 s would hold ten steps if the repeat had survived.
    rig.runFor(0.2);
    EXPECT_FLOAT_EQ(TempoRig::song().tempo(), hidden) << "no repeat while hidden";
    touches.sync([&] { finger.up(); });
    std::atomic<bool> closed{false};
    platform::DispatchQueue::global().async([&] {
        popups.closePopup(question);
        closed = true;
    });
    // Both conditions count: the call returning on its queue does not mean that the question is
    // gone, which may take further turns of the main loop.
    ASSERT_TRUE(platform::MainLoop::runUntil([&] { return closed.load() && !popups.isShown(question); },
                                             platform::Seconds(5)));
    EXPECT_TRUE(rig.popup->visible());
    popups.closeAllPopups();
}

} // namespace
} // namespace tonaro
