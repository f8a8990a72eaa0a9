// The EQ panels: the shelving EQ's sliders, texts, pictures and resets; the four-band EQ's
// logarithmic frequency axis and its clamps, handle drags, the label slides and their steps,
// pinching the nearest handle's Q, the type cycle of bands 1 and 4, bands switched on by any
// edit but off only by their power button or number, double-tap defaults per band, and the
// latest-wins steps that never lose the last handle position or a refresh.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Model/Effects/SNBrimvaleVeritone.h"
#include "Model/Effects/SNDravikShelfEQ.h"
#include "Pixwell/Nodes/PWGraph.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectLatestStep.h"
#include "View/Effects/EffectShelfEqView.h"
#include "View/Effects/EffectVeritoneView.h"
#include "tests/View/Effects/EffectPanelGestures.h"
#include "tests/support/SongBeingRebuilt.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;
using Calls = std::vector<std::string>;
using test::centre;
using test::hasCall;
using Shelf = test::ShownPanel<EffectShelfEqView, SNDravikShelfEQ>;
using Eq = test::ShownPanel<EffectVeritoneView, SNBrimvaleVeritone>;

/** Waits for the panel's background steps. */
void settle(EffectVeritoneView& panel) {
    // Polls about once a millisecond for at most 2000 rounds, so a step that hangs fails the test
    // instead of blocking it. The ASSERT leaves just this helper; a test that must stop with it
    // wraps the call in ASSERT_NO_FATAL_FAILURE.
    for (int i = 0; i < 2000 && !panel.stepsIdle(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(panel.stepsIdle());
}

// The panel counts its handles from 0, while the effect's getters and setters count bands from 1:
// handle 1 here belongs to getEqGain(2).
CGPoint handleCentre(EffectVeritoneView& panel, int i) {
    return centre(panel.groupHandle(i)->frame());
}

// Shelving EQ

TEST(EffectShelfEqPanel, SlidersTextsAndPictures) {
    Shelf rig;
    const double full = GuiConstants::sharedInstance().getSize(936).height;
    // The stored value runs from 0 to 1 and the text shows (value - 0.5) * 24 dB, so 0.75 gives
    // 6dB. The picture's height has two scales: a cut grows to the full height at -12dB, while a
    // boost goes negative and reaches 0.198 of it at 12dB, so 6dB gives -0.099 of the full height.
    const struct {
        float value;
        const char* text;
        double height;
    } cases[] = {{0.75f, "6dB", -6 * full * 0.198 / 12}, {0, "-12dB", full}, {1, "12dB", -full * 0.198}, {0.5f, "0dB", 0}};
    for (const auto& c : cases) {
        rig.effect->setBass(c.value);
        rig.panel->update();
        EXPECT_EQ(rig.panel->bassValueLabel()->getText(), c.text) << c.value;
        EXPECT_NEAR(rig.panel->displayBass()->size().height, c.height, 1e-6) << c.value;
        EXPECT_FLOAT_EQ(rig.panel->bassSlider()->value(), c.value);
    }
    const CGRect treble = rig.panel->trebleSlider()->frame();
    // Slider values grow with y: the edge at origin.y + height is the top of the range, hence
    // 1.000 in the call below.
    rig.tap({centre(treble).x, treble.origin.y + treble.size.height});
    const Calls calls = rig.calls();
    EXPECT_EQ(calls[1], "set 201 9 1.000 write");
    EXPECT_EQ(calls.back(), "undo 14 2");
}

// The tap point sits at a tenth of the slider's height, far from its middle. A value of 0.5 can
// therefore come from the double tap alone, not from where the finger landed.
TEST(EffectShelfEqPanel, AQuickSecondTapPutsTheGainAtZero) {
    test::SteppedClock clock;
    Shelf rig;
    const CGRect treble = rig.panel->trebleSlider()->frame();
    const CGPoint low{centre(treble).x, treble.origin.y + treble.size.height * 0.1};
    rig.tap(low);
    clock.advanceSeconds(0.4);
    rig.tap(low);
    EXPECT_TRUE(hasCall(rig.calls(), "set 201 9 0.500"));
    EXPECT_FLOAT_EQ(rig.effect->treble(), 0.5f);
    EXPECT_EQ(rig.panel->trebleValueLabel()->getText(), "0dB");
}

// Four-band EQ: geometry

TEST(EffectVeritonePanel, TheFrequencyAxisIsLogarithmicOverThreeDecades) {
    Eq rig;
    EffectVeritoneView& p = *rig.panel;
    const CGRect graph = p.graph()->frame();
    const double w = graph.size.width, h = p.graph()->canvasRect().size.height;
    // Expected x is w * log10(f / 20) / 3, so 200 Hz lies one decade along, at w / 3. Expected y
    // is h * (gain + 24) / 48, so 12 dB gives 36 / 48 = 0.75 of the height. Width comes from the
    // graph's frame but height from its canvas rectangle.
    const struct {
        float frequency, gain;
        double x, y;
    } cases[] = {{20, -24, 0, 0}, {200, 0, w / 3, h / 2}, {2000, 12, 2 * w / 3, 0.75 * h}, {20000, 24, w, h}};
    for (const auto& c : cases) {
        const CGPoint at = p.getPointForFrequency(c.frequency, c.gain);
        EXPECT_NEAR(at.x - graph.origin.x, c.x, 1e-3) << c.frequency;
        EXPECT_NEAR(at.y - graph.origin.y, c.y, 1e-3) << c.gain;
        // The way back has to land on the same values, because drags turn finger positions into
        // parameters through it. The frequency tolerance is relative, as one unit of x spans far
        // more hertz at the upper end.
        const CGPoint back = p.getFrequencyAndGainForPoint(at);
        EXPECT_NEAR(back.x, c.frequency, c.frequency * 1e-4);
        EXPECT_NEAR(back.y, c.gain, 1e-4);
    }
    // The curve has one sample per unit of width plus one for the far end: a width of 300 gives
    // 301, and 300.5 rounds up to 302.
    EXPECT_EQ(p.graph()->dataCount(), uint32_t(std::ceil(w + 1)));
}

TEST(EffectVeritonePanel, HandleDragsClampToTheAxesAndSwitchTheBandOn) {
    Eq rig;
    const CGRect graph = rig.panel->graph()->frame();
    // The passes share one rig, so a drag starts where the previous one left the handle. The first
    // two overshoot the graph by 300 units on both axes to reach the limits; the third lands
    // inside, a decade along and at three quarters of the height.
    const struct {
        CGPoint to;
        float frequency, gain;
    } cases[] = {{{graph.origin.x + graph.size.width + 300, graph.origin.y + graph.size.height + 300}, 20000, 24},
                 {{graph.origin.x - 300, graph.origin.y - 300}, 20, -24},
                 {{graph.origin.x + graph.size.width / 3, graph.origin.y + graph.size.height * 0.75}, 200, 12}};
    for (const auto& c : cases) {
        // Moves the handle to the effect's current values before its centre is read; with a stale
        // position the drag would miss its target or the handle itself.
        rig.panel->update();
        const CGPoint from = handleCentre(*rig.panel, 1);
        rig.drag(from, {c.to.x - from.x, c.to.y - from.y}, 5);
        EXPECT_NEAR(rig.effect->getEqFrequency(2), c.frequency, c.frequency * 1e-3);
        EXPECT_NEAR(rig.effect->getEqGain(2), c.gain, 1e-3);
        EXPECT_TRUE(rig.effect->getEqEnabled(2));
        const Calls calls = rig.calls();
        EXPECT_EQ(calls[0], "current 201 109");
        EXPECT_EQ(calls[1], "current 201 110");
        EXPECT_TRUE(hasCall(calls, "end 201 1109"));
        EXPECT_TRUE(hasCall(calls, "end 201 1110"));
        EXPECT_EQ(calls.back(), "undo 14 2");
        // A count of one in each of the three passes relies on rig.calls() emptying the log when
        // it is read.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "undo 14 2"), 1) << "one undo step per drag";
    }
    // The labels and icons are checked after one more refresh and show the last case, 200 Hz and
    // 12 dB.
    rig.panel->update();
    EXPECT_EQ(rig.panel->handleIcon(1)->state(), 1);
    EXPECT_EQ(rig.panel->powerBtn(1)->state(), 1);
    EXPECT_EQ(rig.panel->gainLabel(1)->getText(), "12.0 dB");
    EXPECT_EQ(rig.panel->frequencyLabel(1)->getText(), "200 Hz");
    EXPECT_FLOAT_EQ(rig.panel->gainLabel(0)->getAlpha(), 0.5f) << "band 1 is still off";
    EXPECT_FLOAT_EQ(rig.panel->gainLabel(1)->getAlpha(), 1.0f);
}

// Label slides

TEST(EffectVeritonePanel, LabelSlidesStepByTheirLaws) {
    test::SteppedClock clock;
    Eq rig;
    EffectVeritoneView& p = *rig.panel;
    // Steps are relative and add up: {0, 10} then {0, 40} leaves the finger 50 units from the
    // label's centre. Both axes count towards a slide.
    const auto slide = [&](PWLabel* label, const std::vector<CGPoint>& steps) {
        clock.advanceSeconds(1); // short slides end as taps: no double taps here
        const CGPoint at = centre(label->frame());
        rig.down(at);
        CGPoint now = at;
        for (const CGPoint& s : steps) {
            now = {now.x + s.x, now.y + s.y};
            rig.move(now);
        }
        rig.up(now);
    };
    // Gain: 0.025 dB per unit below 4.8 dB, then 0.05; an overshoot must be undone first.
    rig.effect->setEqGain(1, 4);
    // The rate is chosen from the value before the step. From 4, ten units add 0.25; at 4.25 the
    // next forty still run at 0.025 and add 1, though they end above 4.8; at 5.25 ten horizontal
    // units run at 0.05 and add 0.5, giving 5.75.
    slide(p.gainLabel(0), {{0, 10}, {0, 40}, {10, 0}});
    EXPECT_NEAR(rig.effect->getEqGain(1), 4 + 0.25 + 1 + 0.5, 1e-4);
    EXPECT_TRUE(rig.effect->getEqEnabled(1)) << "a slide switches the band on";
    rig.effect->setEqGain(1, 23);
    slide(p.gainLabel(0), {{0, 80}, {0, -40}});
    EXPECT_FLOAT_EQ(rig.effect->getEqGain(1), 24) << "27, then 25: still above the limit";
    rig.effect->setEqGain(1, 23);
    // The slide keeps its own running value without a limit and clamps just what it writes: 23 + 4
    // = 27, then 25, then 23. The effect sees 24, 24 and 23.
    slide(p.gainLabel(0), {{0, 80}, {0, -40}, {0, -40}});
    EXPECT_NEAR(rig.effect->getEqGain(1), 23, 1e-4);

    // The step depends on the starting frequency: 50 Hz per unit at 1000, 10 at 150 and 0.5 at 50.
    // The last two rows run past the ends: 25 - 20 * 0.5 would be 15 and stops at 20.
    const struct {
        float from;
        CGPoint by;
        float to;
    } frequencies[] = {{1000, {0, 2}, 1100}, {150, {1, 0}, 160}, {50, {0, 1}, 50.5f}, {19900, {0, 10}, 20000},
                       {25, {-20, 0}, 20}};
    for (const auto& c : frequencies) {
        rig.effect->setEqFrequency(3, c.from);
        slide(p.frequencyLabel(2), {c.by});
        EXPECT_NEAR(rig.effect->getEqFrequency(3), c.to, 1e-3) << c.from;
    }
    const Calls calls = rig.calls();
    EXPECT_TRUE(hasCall(calls, "current 201 115"));
    EXPECT_TRUE(hasCall(calls, "end 201 1115"));
    EXPECT_EQ(calls.back(), "undo 14 2");

    // Q moves 0.02 per unit here, so ten units add 0.2. From 0.3 the same slide adds 0.02.
    rig.effect->setEqQ(4, 6);
    slide(p.qLabel(3), {{0, 10}});
    EXPECT_NEAR(rig.effect->getEqQ(4), 6.2f, 1e-4);
    rig.effect->setEqQ(4, 0.3f);
    slide(p.qLabel(3), {{0, 10}});
    EXPECT_NEAR(rig.effect->getEqQ(4), 0.32f, 1e-4) << "below 0.6 the rate is a tenth";
    // The number of decimals follows the value before rounding: 0.999 is below 1 and keeps two
    // decimals, so it reads 1.00, while 1 itself reads 1.0.
    const struct {
        float q;
        const char* text;
    } texts[] = {{0.35f, "0.35"}, {1, "1.0"}, {12, "12.0"}, {0.999f, "1.00"}};
    for (const auto& c : texts) EXPECT_EQ(EffectVeritoneView::qText(c.q), c.text);
}

// Pinch

TEST(EffectVeritonePanel, TwoFingersPinchTheNearestHandlesQ) {
    // Spreading the fingers lowers Q and closing them raises it, by 0.07 per unit from 6 and 0.007
    // from 0.3: ten units apart take 6 to 5.3 and 0.3 to 0.23.
    const struct {
        float q;
        double spread;
        float expected;
    } cases[] = {{6, 10, 5.3f}, {0.3f, 10, 0.23f}, {6, -10, 6.7f}};
    for (const auto& c : cases) {
        Eq rig;
        rig.effect->setEqQ(2, c.q);
        rig.panel->update();
        test::Fingers<Eq> fingers(rig);
        const CGPoint h = handleCentre(*rig.panel, 1);
        fingers.down(1, {h.x - 60, h.y});
        fingers.down(2, {h.x + 60, h.y});
        // pinchedEq() gives the band number counted from 1, which leaves 0 free to mean that no
        // pinch is under way.
        EXPECT_EQ(rig.panel->pinchedEq(), 2);
        fingers.move(2, {h.x + 60 + c.spread, h.y});
        // The new Q is written by a background step, so reading it without waiting could still
        // find the old value.
        settle(*rig.panel);
        EXPECT_NEAR(rig.effect->getEqQ(2), c.expected, 1e-4) << c.q;
        EXPECT_TRUE(rig.effect->getEqEnabled(2));
        // Lifting one finger ends the pinch. The finger still down must not turn into a handle
        // drag or add a second undo step, which the count and the frequency check below cover.
        fingers.up(2, {h.x + 60 + c.spread, h.y});
        EXPECT_EQ(rig.panel->pinchedEq(), 0);
        fingers.up(1, {h.x - 60, h.y});
        const Calls calls = rig.calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "undo 14 2"), 1) << "a pinch is one undo step";
        EXPECT_DOUBLE_EQ(rig.effect->getEqFrequency(2), 1000) << "the pinch moved no handle";
    }
}

// The song's rebuilds

TEST(EffectVeritonePanel, DragsSlidesAndPinchesThatARebuildMeetsWriteNothingFromThereAndAreToldOnce) {
    struct Gesture {
        const char* what;
        bool pinch;
        // A function rather than a point, because the panel is built anew for each combination and
        // the position can be read only once it exists.
        std::function<CGPoint(EffectVeritoneView&)> from;
        CGPoint by;
    };
    const Gesture gestures[] = {
        {"a handle drag", false, [](EffectVeritoneView& p) { return handleCentre(p, 1); }, {40, 30}},
        {"a gain label slide",
         false,
         [](EffectVeritoneView& p) { return centre(p.gainLabel(1)->frame()); },
         {0, 40}},
        {"a frequency label slide",
         false,
         [](EffectVeritoneView& p) { return centre(p.frequencyLabel(1)->frame()); },
         {0, 40}},
        {"a Q label slide",
         false,
         [](EffectVeritoneView& p) { return centre(p.qLabel(1)->frame()); },
         {0, 40}},
        {"a pinch", true, [](EffectVeritoneView& p) { return handleCentre(p, 1); }, {30, 0}},
    };
    // Packs all that these gestures can change in band 2 into one string, so a single comparison
    // catches a stray write to frequency, gain, Q or the switch.
    const auto band = [](SNBrimvaleVeritone& eq) {
        return std::to_string(eq.getEqFrequency(2)) + " " + std::to_string(eq.getEqGain(2)) + " " +
               std::to_string(eq.getEqQ(2)) + (eq.getEqEnabled(2) ? " on" : " off");
    };
    for (const Gesture& g : gestures) {
        for (const testing::RebuildState& c : testing::kRebuildStates) {
            for (const bool early : {true, false}) {
                SCOPED_TRACE(std::string(g.what) + ": " + c.what +
                             (early ? " from its start" : " from its middle"));
                Eq rig;
                rig.panel->update();
                // The state under test picks which of the scene's two flags stands for the
                // rebuild. Holding a reference lets the code below raise and lower it without
                // asking again.
                std::atomic<bool>& rebuilding =
                    c.undoTapped ? rig.scene.services.undoRedo : rig.scene.services.loading;
                test::Fingers<Eq> fingers(rig);
                const CGPoint from = g.from(*rig.panel);
                const CGPoint other{from.x - 60, from.y};
                // For a pinch the two fingers stand 60 units either side of the handle and finger
                // 1 does the moving: with a travel of 30 the distance goes from 120 to 135 at half
                // way. Other gestures start right on their target.
                const CGPoint start = g.pinch ? CGPoint{from.x + 60, from.y} : from;
                const auto moved = [&](double part) {
                    return CGPoint{start.x + g.by.x * part, start.y + g.by.y * part};
                };
                if (early) rebuilding = true;
                if (g.pinch) fingers.down(2, other);
                fingers.down(1, start);
                fingers.move(1, moved(0.5));
                // Steps posted so far must finish before the band is read as the reference. One
                // that landed later would look like a write made during the rebuild.
                ASSERT_NO_FATAL_FAILURE(settle(*rig.panel));
                if (!early) {
                    // Drops the calls the first half of the gesture was entitled to make, so the
                    // checks at the end see just what followed the flag.
                    rig.calls();
                    rebuilding = true;
                }
                const std::string before = band(*rig.effect);
                // Two moves follow the reference, the second going back a little, so a message
                // shown per move would be counted twice.
                fingers.move(1, moved(1));
                fingers.move(1, moved(0.75));
                ASSERT_NO_FATAL_FAILURE(settle(*rig.panel));
                fingers.up(1, moved(0.75));
                if (g.pinch) fingers.up(2, other);
                // Lowered after the fingers are up, so the lift, which normally saves the undo
                // step, also falls within the rebuild.
                rebuilding = false;
                EXPECT_EQ(band(*rig.effect), before)
                    << "the effect of the song being replaced took the gesture";
                const Calls calls = rig.calls();
                EXPECT_EQ(std::count(calls.begin(), calls.end(), "popup Please Wait"), 1) << "told once";
                // rfind with position 0 tests whether the call starts with the given word. Calls
                // that begin with "end" are not ruled out here.
                for (const std::string& call : calls)
                    EXPECT_TRUE(call.rfind("set ", 0) != 0 && call.rfind("current ", 0) != 0 &&
                                call.rfind("undo ", 0) != 0)
                        << "written or saved while the song is rebuilt: " << call;
            }
        }
    }
}

// Buttons and double taps

TEST(EffectVeritonePanel, TheTypeCyclesOnBandsOneAndFourOnly) {
    test::SteppedClock clock;
    Eq rig;
    rig.effect->setEqType(1, 0);
    for (const int expected : {1, 2, 0}) {
        // A full second between taps keeps them from pairing up as a double tap.
        clock.advanceSeconds(1);
        rig.tap(centre(rig.panel->typeIcon(0)->frame()));
        EXPECT_EQ(rig.effect->getEqType(1), expected);
        EXPECT_EQ(rig.calls().back(), "undo 14 2");
    }
    EXPECT_TRUE(rig.effect->getEqEnabled(1));
    clock.advanceSeconds(1);
    rig.tap(centre(rig.panel->typeIcon(1)->frame()));
    // The loop has already emptied the log, so comparing with an empty list shows that this tap
    // made no call at all.
    EXPECT_EQ(rig.calls(), Calls{}) << "band 2 has no type";
    clock.advanceSeconds(1);
    rig.tap(centre(rig.panel->typeIcon(3)->frame()));
    EXPECT_EQ(rig.effect->getEqType(4), 0) << "low pass to parametric";
}

TEST(EffectVeritonePanel, OnlyThePowerButtonAndTheNumberSwitchABandOff) {
    test::SteppedClock clock;
    Eq rig;
    rig.tap(centre(rig.panel->powerBtn(2)->frame()));
    // Compares the whole log, so switching a band on is exactly one write followed by one undo
    // step.
    EXPECT_EQ(rig.calls(), (Calls{"set 201 113 1.000 write", "undo 14 2"}));
    EXPECT_TRUE(rig.effect->getEqEnabled(3));
    clock.advanceSeconds(1);
    rig.tap(centre(rig.panel->numberLabel(2)->frame()));
    EXPECT_FALSE(rig.effect->getEqEnabled(3));
    clock.advanceSeconds(1);
    // The button acts on release: pressing it and lifting 200 units away leaves the band as it
    // was.
    const CGPoint power = centre(rig.panel->powerBtn(2)->frame());
    rig.down(power);
    rig.up({power.x, power.y + 200});
    EXPECT_FALSE(rig.effect->getEqEnabled(3)) << "lifted outside the doubled frame";
    // A double tap on the handle switches it on again and no gesture switches it off.
    rig.calls();
    clock.advanceSeconds(1);
    rig.tap(handleCentre(*rig.panel, 2));
    clock.advanceSeconds(0.2);
    rig.tap(handleCentre(*rig.panel, 2));
    EXPECT_TRUE(rig.effect->getEqEnabled(3));
    // The pause makes this a single tap on a handle whose band is on; it must not act as a toggle.
    clock.advanceSeconds(1);
    rig.tap(handleCentre(*rig.panel, 2));
    EXPECT_TRUE(rig.effect->getEqEnabled(3));
}

TEST(EffectVeritonePanel, DoubleTapsResetEachBandToItsDefaults) {
    // Bands 1 and 4 go back to type 2 with a Q of 1.0, bands 2 and 3 to type 0 with 0.1. The gain
    // goes to 0 in all four.
    const struct {
        int band;
        int type;
        float frequency, q;
    } cases[] = {{0, 2, 100, 1.0f}, {1, 0, 1000, 0.1f}, {2, 0, 5000, 0.1f}, {3, 2, 18000, 1.0f}};
    for (const auto& c : cases) {
        test::SteppedClock clock;
        Eq rig;
        const int band = c.band + 1;
        // Gain, frequency and Q start away from the defaults, so a reset that skipped one would
        // show. Type is changed just on the two bands that have a choice.
        rig.effect->setEqGain(band, 9);
        rig.effect->setEqFrequency(band, 3000);
        rig.effect->setEqQ(band, 7);
        if (c.band == 0 || c.band == 3) rig.effect->setEqType(band, 1);
        // Brings the handle to 3000 Hz and 9 dB before its centre is taken. Both taps use that one
        // point, so the first must leave the handle in place for the second to hit it.
        rig.panel->update();
        rig.calls();
        const CGPoint h = handleCentre(*rig.panel, c.band);
        rig.tap(h);
        clock.advanceSeconds(0.3);
        rig.tap(h);
        EXPECT_EQ(rig.effect->getEqType(band), c.type) << band;
        EXPECT_FLOAT_EQ(rig.effect->getEqFrequency(band), c.frequency) << band;
        EXPECT_FLOAT_EQ(rig.effect->getEqQ(band), c.q) << band;
        EXPECT_FLOAT_EQ(rig.effect->getEqGain(band), 0) << band;
        EXPECT_TRUE(rig.effect->getEqEnabled(band)) << band;
        const Calls calls = rig.calls();
        EXPECT_TRUE(hasCall(calls, "set 201 " + std::to_string(EffectVeritoneView::gainParam(c.band)) + " 0.000"))
            << "reset through the mediator without automation";
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "undo 14 2"), 2) << "one per tap";
    }
    // The labels' double taps reset only their own value.
    test::SteppedClock clock;
    Eq rig;
    rig.effect->setEqQ(3, 4);
    rig.effect->setEqGain(3, 5);
    const CGPoint q = centre(rig.panel->qLabel(2)->frame());
    rig.tap(q);
    clock.advanceSeconds(0.3);
    rig.tap(q);
    // 0.1 is band 3's own default Q, as in the table above; the gain of 5 has to survive.
    EXPECT_FLOAT_EQ(rig.effect->getEqQ(3), 0.1f);
    EXPECT_FLOAT_EQ(rig.effect->getEqGain(3), 5);
}

TEST(EffectVeritonePanel, AnUpdateWithoutTheEffectChangesNothingAndBlocksNothing) {
    Eq rig;
    rig.effect->setEqGain(2, 6);
    rig.panel->update();
    const std::string shown = rig.panel->gainLabel(1)->getText();
    // With the effect gone the refresh has nothing to read and keeps the old text. Adding it back
    // and changing the gain to -3 then shows that the empty refresh did not leave later ones shut
    // out.
    rig.scene.services.remove(test::kPanelTarget);
    rig.panel->update();
    EXPECT_EQ(rig.panel->gainLabel(1)->getText(), shown);
    rig.scene.services.add(test::kPanelTarget, rig.effect);
    rig.effect->setEqGain(2, -3);
    rig.panel->update();
    EXPECT_EQ(rig.panel->gainLabel(1)->getText(), "-3.0 dB");
}

// Latest wins

TEST(EffectLatestStep, ValuesArrivingDuringAStepEndWithTheLastOneApplied) {
    std::atomic<bool> release{false};
    std::vector<uint64_t> applied;
    std::mutex appliedLock;
    // Holds the first step until the flag is set, so the values posted meanwhile have to wait.
    // post() must return while the step is held, or the release below would not be reached.
    EffectLatestStep step([&](uint64_t v) {
        while (!release.load()) std::this_thread::yield();
        std::lock_guard guard(appliedLock);
        applied.push_back(v);
    });
    step.post(1);
    for (uint64_t v = 2; v <= 100; ++v) step.post(v);
    release.store(true);
    // Must come before the lock is taken: the step needs the same lock to record its value, so
    // waiting while holding it would deadlock.
    step.waitIdle();
    std::lock_guard guard(appliedLock);
    ASSERT_FALSE(applied.empty());
    EXPECT_EQ(applied.back(), 100u) << "the newest value is never dropped";
    EXPECT_LE(applied.size(), 2u) << "the waiting values collapse into one more step";
    // Two floats travel as one 64-bit value, so a frequency and its gain can be replaced together.
    // The comparison is exact because packing must keep the bits, sign included.
    float a, b;
    EffectLatestStep::unpack(EffectLatestStep::pack(-1.5f, 2e4f), a, b);
    EXPECT_EQ(a, -1.5f);
    EXPECT_EQ(b, 2e4f);
}

TEST(EffectLatestStep, ARefreshAskedForWhileOneRunsRunsOnceMore) {
    EffectRerunGate gate;
    std::atomic<int> runs{0};
    std::atomic<bool> inside{false}, release{false};
    std::thread owner([&] {
        gate.run([&] {
            // fetch_add returns the old count, so just the first run stops here and the repeat
            // passes straight through.
            if (runs.fetch_add(1) == 0) {
                inside.store(true);
                while (!release.load()) std::this_thread::yield();
            }
        });
    });
    while (!inside.load()) std::this_thread::yield();
    // The two functions add different amounts to tell who ran: the owner repeating its own gives
    // 2, whereas running this one would give 101.
    gate.run([&] { runs.fetch_add(100); }); // returns at once: the owner runs again
    EXPECT_EQ(runs.load(), 1);
    // Released after the second request has returned, which guarantees that the request fell
    // inside the first run.
    release.store(true);
    owner.join();
    EXPECT_EQ(runs.load(), 2) << "the request made while the first ran was served";
    EXPECT_FALSE(gate.running());
}

TEST(EffectVeritonePanel, AFastDragWritesItsFinalPosition) {
    Eq rig;
    rig.panel->update();
    const CGPoint from = handleCentre(*rig.panel, 2);
    rig.down(from);
    CGPoint to = from;
    // 300 moves arrive with no pause for the background steps, so many positions can be overtaken.
    // The last is 150 units left of the start and 90 further along y.
    for (int i = 1; i <= 300; ++i) {
        to = {from.x - 0.5 * i, from.y + 0.3 * i};
        rig.move(to);
    }
    rig.up(to);
    // Read straight after the lift without settle(), so the lift itself has to see the last
    // position written. The gain is clamped because the finger may end beyond the graph's range.
    const CGPoint expected = rig.panel->getFrequencyAndGainForPoint(to);
    EXPECT_NEAR(rig.effect->getEqFrequency(3), expected.x, expected.x * 1e-4) << "written before the undo step";
    EXPECT_NEAR(rig.effect->getEqGain(3), std::clamp(expected.y, -24.0, 24.0), 1e-3);
}

} // namespace
} // namespace tonaro
