// The delay panels: the note-value table both ways (and against what the effects play), the
// tempo delay's beat slider and mix reset, free and synced time readings, the sync switch's
// write-back, the tape heads' writes without automation, the long and stereo delays'
// texts and their short double-tap window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Model/Effects/SNDravikDelayTiming.h"
#include "Model/Effects/SNDravikLongDelay.h"
#include "Model/Effects/SNDravikStereoDelay.h"
#include "Model/Effects/SNDravikTapeDelay.h"
#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Sonnery/Effects/SNDelay.h"
#include "View/Effects/EffectDelayView.h"
#include "View/Effects/EffectLongDelayView.h"
#include "View/Effects/EffectNoteValues.h"
#include "View/Effects/EffectStereoDelayView.h"
#include "View/Effects/EffectTapeDelayView.h"
#include "tests/View/Effects/EffectPanelGestures.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;
using Calls = std::vector<std::string>;
using test::centre;
using test::hasCall;
using test::ShownPanel;

/** A point at a share of a frame's width and height. */
CGPoint delayPointIn(const CGRect& f, double x, double y) {
    // The shares are not clamped: 0 and 1 give the frame's edges and anything beyond lies outside
    // it. As y grows upward, a height share of 0.95 lands near the high end of a vertical slider.
    return {f.origin.x + f.size.width * x, f.origin.y + f.size.height * y};
}

// Both scales cut 0 to 1 into steps of 0.05, with 8/4 at index 1. A time counts down from 1 and a
// rate counts up from 0: 0.7 as a time is (1 - 0.7) / 0.05 = 6 steps, index 7, but as a rate it is
// 14 steps, index 15. The rows for 0.95 and 0.05 therefore swap their texts.
TEST(EffectNoteValues, TimesPutLongNotesHighAndRatesStartAtTheLongest) {
    const struct {
        float value;
        const char* asTime;
        const char* asRate;
    } cases[] = {{1, "8/4", "1/64"},   {0.95f, "7/4", "1/32"}, {0.5f, "1/4", "1/4"},
                 {0.05f, "1/32", "7/4"}, {0, "1/64", "8/4"},  {0.7f, "4/4T", "1/16D"}};
    for (const auto& c : cases) {
        EXPECT_EQ(EffectNoteValues::label(EffectNoteValues::indexForTime(c.value)), c.asTime) << c.value;
        EXPECT_EQ(EffectNoteValues::label(EffectNoteValues::indexForRate(c.value)), c.asRate) << c.value;
    }
    // Indexes start at 1, so 0 and 22 lie just outside the notes and must give an empty text.
    EXPECT_EQ(EffectNoteValues::label(0), "");
    EXPECT_EQ(EffectNoteValues::label(22), "");
    // Going from an index to its value and back must land on the same index for each note. A
    // conversion that cut where it has to round could be off by one through float error.
    for (int i = 1; i <= EffectNoteValues::kCount; ++i) {
        EXPECT_EQ(EffectNoteValues::indexForTime(EffectNoteValues::timeForIndex(i)), i);
        EXPECT_EQ(EffectNoteValues::indexForRate(EffectNoteValues::rateForIndex(i)), i);
        // The reading names what the delays play: beats per repeat.
        EXPECT_NEAR(1.0 / SNDravikDelayTiming::noteValue(EffectNoteValues::timeForIndex(i)),
                    EffectNoteValues::quarterNotes(i), 1e-4)
            << EffectNoteValues::label(i);
    }
}

// The milliseconds are cut, not rounded, before the unit is chosen: 0.9999 s stays "999 ms" and
// does not turn into "1.000 s". The row for 4.01, which has no exact binary form, also fails if
// the cut loses a millisecond to float error.
TEST(EffectNoteValues, FreeTimesAreCutToWholeMilliseconds) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0.0015, "1 ms"}, {0.9999, "999 ms"}, {1.0, "1.000 s"}, {1.4955, "1.495 s"}, {4.01, "4.010 s"}};
    for (const auto& c : cases)
        EXPECT_EQ(EffectNoteValues::freeTimeText(c.seconds), c.text) << c.seconds;
}

// Tempo delay

TEST(EffectDelayPanel, TheBeatSliderWritesPowersOfTwoAndShowsTheirNotes) {
    ShownPanel<EffectDelayView, SNDelay> rig;
    const CGRect f = rig.panel->beatSlider()->frame();
    const float expected[] = {4, 8, 16, 32, 64};
    for (int k = 0; k < 5; ++k) {
        // The five taps spread from 2% to 98% of the width, staying just inside both ends. The
        // slider counts exponents, so k = 3 taps at 0.74, puts the slider at 5 and has to write 2
        // to the 5th, 32, which reads "1/32".
        rig.tap(delayPointIn(f, 0.02 + 0.96 * k / 4, 0.5));
        const Calls calls = rig.calls();
        char set[48];
        // The trailing "write" marks a value that is set with automation; the same call without it
        // is a plain set.
        std::snprintf(set, sizeof set, "set 201 101 %.3f write", double(expected[k]));
        EXPECT_TRUE(hasCall(calls, set)) << ::testing::PrintToString(calls);
        EXPECT_EQ(rig.effect->time(), uint8_t(expected[k]));
        EXPECT_EQ(rig.panel->beatValueLabel()->getText(), "1/" + std::to_string(int(expected[k])));
        EXPECT_EQ(rig.panel->beatSlider()->value(), 2 + k);
    }
    EXPECT_EQ(EffectDelayView::beatOfDenominator(12), 2) << "an unknown note sits at the first position";
}

TEST(EffectDelayPanel, AQuickSecondTapOnTheMixPutsItInTheMiddleAndStillSavesUndo) {
    test::SteppedClock clock;
    auto delay = std::make_shared<SNDelay>();
    // Starting at 0.9 and tapping near the top keeps the mix away from the middle, so a value of
    // 0.5 can come only from the reset.
    delay->setDryWet(0.9f);
    ShownPanel<EffectDelayView, SNDelay> rig(delay);
    const CGPoint top = delayPointIn(rig.panel->mixSlider()->frame(), 0.5, 0.95);
    rig.tap(top);
    // Reading the calls also empties the record, so the list read after the second tap holds
    // nothing from the first.
    EXPECT_FALSE(hasCall(rig.calls(), "set 201 0 0.500"));
    // The tempo delay still takes 0.3 s as a double tap, whereas the long and stereo delays
    // further down already treat 0.25 s as two separate taps.
    clock.advanceSeconds(0.3);
    rig.tap(top);
    const Calls calls = rig.calls();
    EXPECT_TRUE(hasCall(calls, "set 201 0 0.500")) << "a reset through the mediator, without automation";
    EXPECT_EQ(calls.back(), "undo 14 2");
    EXPECT_FLOAT_EQ(delay->dryWet(), 0.5f);
    EXPECT_EQ(rig.panel->mixValueLabel()->getText(), "50%");
}

// Time readings

TEST(EffectDelayPanels, TimeReadingsAreFreeOrNoteValues) {
    struct Case {
        float time;
        bool synced;
        const char* tape;
        const char* longDelay;
        const char* stereo;
    };
    // The free readings grow with the square of the time. The tape column fits 50 ms + 2950 ms *
    // time²: 0.5 gives 787.5, cut to "787 ms", and 0.7 gives 1495.5, read as "1.495 s". With sync
    // on, the three delays share one note table, and 0.52 rounds to the same note as 0.5.
    const Case cases[] = {
        {0, false, "50 ms", "4 ms", "1 ms"},        {0.5f, false, "787 ms", "1.005 s", "376 ms"},
        {0.7f, false, "1.495 s", "1.966 s", "735 ms"}, {1, false, "3.000 s", "4.010 s", "1.500 s"},
        {0.5f, true, "1/4", "1/4", "1/4"},          {0.52f, true, "1/4", "1/4", "1/4"},
        {0.95f, true, "7/4", "7/4", "7/4"},         {0.05f, true, "1/32", "1/32", "1/32"},
    };
    ShownPanel<EffectTapeDelayView, SNDravikTapeDelay> tape;
    ShownPanel<EffectLongDelayView, SNDravikLongDelay> longDelay;
    ShownPanel<EffectStereoDelayView, SNDravikStereoDelay> stereo;
    for (const Case& c : cases) {
        for (SNEffectTemplate* e :
             {(SNEffectTemplate*)tape.effect.get(), (SNEffectTemplate*)longDelay.effect.get(),
              (SNEffectTemplate*)stereo.effect.get()}) {
            // The tape delay gets its own cast, and the long and stereo delays are reached through
            // the echo template. A failed dynamic_cast gives null, which is what passes an effect
            // on to the second branch.
            if (auto* t = dynamic_cast<SNDravikTapeDelay*>(e)) {
                t->setSync(c.synced);
                t->setTime(c.time);
            } else if (auto* d = dynamic_cast<SNDravikEchoTemplate*>(e)) {
                d->setSync(c.synced);
                d->setTime(c.time);
            }
        }
        // The effects were changed directly and not through a gesture, so each panel has to be
        // updated before its labels are read.
        tape.panel->update();
        longDelay.panel->update();
        stereo.panel->update();
        EXPECT_EQ(tape.panel->valueLabel(EffectTapeDelayView::kTime)->getText(), c.tape) << c.time;
        EXPECT_EQ(longDelay.panel->timeValueLabel()->getText(), c.longDelay) << c.time;
        EXPECT_EQ(stereo.panel->timeValueLabel()->getText(), c.stereo) << c.time;
        // A synced stereo knob has 21 stops, one for each note; 0 steps means that it turns
        // freely.
        EXPECT_EQ(stereo.panel->timeKnob()->steps(), c.synced ? 21 : 0);
    }
}

TEST(EffectDelayPanels, SwitchingSyncWritesTheTimeTheKnobHolds) {
    ShownPanel<EffectTapeDelayView, SNDravikTapeDelay> rig;
    rig.effect->setSync(true);
    rig.effect->setTime(0.52f);
    rig.panel->update();
    // 0.52 lies (1 - 0.52) / 0.05 = 9.6 steps from the top. The knob rounds that to 10 steps and
    // so holds 0.5, although the effect was given 0.52.
    EXPECT_FLOAT_EQ(rig.panel->knob(EffectTapeDelayView::kTime)->value(), 0.5f);
    const CGPoint sw = centre(rig.panel->syncBtn()->frame());
    rig.tap(sw);
    // The whole list is compared, so the order counts too: sync goes off first, then the knob's
    // time is written, then a single undo step closes the tap. Neither set carries "write", so
    // switching sync leaves no automation.
    EXPECT_EQ(rig.calls(), (Calls{"set 201 12 0.000", "set 201 11 0.500", "undo 14 2"}))
        << "leaving sync writes the snapped time back as a free time";
    rig.panel->update();
    EXPECT_EQ(rig.panel->knob(EffectTapeDelayView::kTime)->steps(), 0);
    // This reading proves that the snapped time reached the effect: 0.5 gives 787 ms, while the
    // earlier 0.52 would read 847 ms by the same law.
    EXPECT_EQ(rig.panel->valueLabel(EffectTapeDelayView::kTime)->getText(), "787 ms");

    // Sync is off by now, so a wrong toggle would show up as a set to 1.000. The touch starts on
    // the switch and lifts 200 points to its right.
    rig.down(centre(rig.panel->syncBtn()->frame()));
    rig.up({sw.x + 200, sw.y});
    EXPECT_FALSE(hasCall(rig.calls(), "set 201 12 1.000")) << "a touch that left the switch toggled it";
}

TEST(EffectDelayPanels, SwitchingSyncOnWritesTheTimeOfTheNoteShown) {
    // Between two notes the panel rounds and the delay truncates: 0.97 reads "7/4" but would
    // play 8/4 unless the time is snapped as the switch goes on.
    ShownPanel<EffectStereoDelayView, SNDravikStereoDelay> rig;
    rig.effect->setSync(false);
    // 0.97 is (1 - 0.97) / 0.05 = 0.6 steps from the top: rounding gives one step, 7/4, and
    // truncating gives none, 8/4. The value is picked so that the two rules disagree.
    rig.effect->setTime(0.97f);
    rig.panel->update();
    rig.tap(centre(rig.panel->syncBtn()->frame()));
    rig.panel->update();
    EXPECT_EQ(rig.panel->timeValueLabel()->getText(), "7/4");
    // The label alone would pass even without the write-back, as it is rounded anyway. The
    // effect's own time must have moved to the note's exact value, and the timing it yields must
    // be 7 quarter notes per repeat.
    EXPECT_FLOAT_EQ(rig.effect->time(), EffectNoteValues::timeForIndex(2));
    EXPECT_NEAR(1.0f / SNDravikDelayTiming::noteValue(rig.effect->time()), 7.0f, 1e-4);
}

TEST(EffectDelayPanels, TapeHeadsAreNeverAutomatedButAlwaysUndone) {
    // The field ends lists the calls that must close the gesture, in order, and recorded tells
    // whether the knob takes part in automation. An end call carries the parameter number plus
    // 1000, so the mix, parameter 0, ends with 1000.
    struct Case {
        EffectTapeDelayView::Knob knob;
        Calls ends;
        bool recorded;
    };
    const Case cases[] = {
        {EffectTapeDelayView::kHead1, {"undo 14 2"}, false},
        {EffectTapeDelayView::kVintage, {"undo 14 2"}, false},
        {EffectTapeDelayView::kMix, {"current 201 0", "end 201 1000", "undo 14 2"}, true},
    };
    for (const Case& c : cases) {
        // A cancelled touch has to close in the same way as a lifted one. Each round builds a new
        // rig, so no calls carry over from the round before.
        for (const bool cancelled : {false, true}) {
            ShownPanel<EffectTapeDelayView, SNDravikTapeDelay> rig;
            const uint32_t param = EffectTapeDelayView::paramOf(c.knob);
            const CGPoint k = centre(rig.panel->knob(c.knob)->frame());
            rig.down(k);
            rig.move({k.x + 10, k.y + 10});
            rig.up({k.x + 10, k.y + 10}, cancelled);
            const Calls calls = rig.calls();
            // The next line steps back from the end of the list by the length of ends, so a
            // shorter list has to stop the test here.
            ASSERT_GE(calls.size(), c.ends.size());
            EXPECT_EQ(Calls(calls.end() - long(c.ends.size()), calls.end()), c.ends) << param;
            EXPECT_EQ(hasCall(calls, "current 201 " + std::to_string(param)), c.recorded) << param;
            const std::string set = "set 201 " + std::to_string(param);
            for (const std::string& call : calls) {
                // Looking for the prefix at position 0 only picks out this parameter's set calls
                // and passes over the current, end and undo calls.
                if (call.rfind(set, 0) != 0) continue;
                EXPECT_EQ(call.find(" write") != std::string::npos, c.recorded) << call;
            }
        }
    }
    EXPECT_EQ(EffectTapeDelayView::headText(0), "12 %") << "12.5 rounds to even";
    EXPECT_EQ(EffectTapeDelayView::headText(1), "100 %");
}

// Long and stereo delay

TEST(EffectDelayPanels, BalanceAndFeedbackTexts) {
    // Below 0.5 the balance reads L with a factor of 0.5 + value, and from 0.5 on it reads R with
    // 1.5 - value, so 0.1 gives 0.60 and 0.75 gives 0.75. The feedback is twice the distance from
    // the middle: 0.9 gives 0.4 * 2 = 80 %. The exact middle belongs to the upper half in both
    // texts.
    const struct {
        float value;
        const char* balance;
        const char* feedback;
    } cases[] = {{0, "L x 0.50", "R/L 100 %"},  {0.1f, "L x 0.60", "R/L 80 %"}, {0.25f, "L x 0.75", "R/L 50 %"},
                 {0.5f, "R x 1.00", "L/R 0 %"}, {0.75f, "R x 0.75", "L/R 50 %"}, {0.9f, "R x 0.60", "L/R 80 %"},
                 {1, "R x 0.50", "L/R 100 %"}};
    for (const auto& c : cases) {
        EXPECT_EQ(EffectEchoView::balanceText(c.value), c.balance);
        EXPECT_EQ(EffectStereoDelayView::feedbackTextOf(c.value), c.feedback);
    }
    ShownPanel<EffectStereoDelayView, SNDravikStereoDelay> rig;
    // 0.95 would read 90 % if it were taken as it is. The expected 80 % belongs to 0.9, where the
    // slider stops.
    rig.effect->setFeedback(0.95f);
    rig.panel->update();
    EXPECT_EQ(rig.panel->valueLabel(EffectEchoView::kFeedback)->getText(), "L/R 80 %")
        << "the text follows the slider's clamped value";
}

// One body serves both echo panels. Each block builds its own rig, so no touch time is left over
// from the block before, while the stepped clock runs on through all three.
template <typename Panel, typename Effect> void expectShortDoubleTapWindow() {
    test::SteppedClock clock;
    const auto sliderTop = [](ShownPanel<Panel, Effect>& rig, EffectEchoView::Slider s) {
        return delayPointIn(rig.panel->slider(s)->getFrameIncludingHandle(), 0.5, 0.9);
    };
    {
        ShownPanel<Panel, Effect> rig;
        rig.tap(sliderTop(rig, EffectEchoView::kMix));
        // Drops the calls of the first tap, so that the indexes and counts below refer to the
        // second tap alone.
        rig.calls();
        clock.advanceSeconds(0.15);
        rig.tap(sliderTop(rig, EffectEchoView::kMix));
        const Calls calls = rig.calls();
        // Two calls come before the reset, the reset sits at index 2 and three calls close the
        // gesture. The count is asserted because the lines below index into the list; a failure
        // leaves only this function, so the other panel's run still takes place.
        ASSERT_EQ(calls.size(), 6u) << ::testing::PrintToString(calls);
        EXPECT_EQ(calls[2], "set 201 0 0.500") << "the reset, without automation";
        // The touch's gesture still ends, so no automation lane is left being overwritten.
        EXPECT_EQ(Calls(calls.begin() + 3, calls.end()), (Calls{"current 201 0", "end 201 1000", "undo 14 2"}));
        EXPECT_FLOAT_EQ(rig.effect->dryWet(), 0.5f);
        // The reset also clears the stored touch time, so the tap just used cannot count as the
        // first of another pair.
        EXPECT_EQ(rig.panel->lastTouchTime(), 0u);
    }
    {
        ShownPanel<Panel, Effect> rig;
        rig.tap(sliderTop(rig, EffectEchoView::kMix));
        rig.calls();
        clock.advanceSeconds(0.25);
        rig.tap(sliderTop(rig, EffectEchoView::kMix));
        const Calls calls = rig.calls();
        EXPECT_FALSE(hasCall(calls, "set 201 0 0.500")) << "taps 0.25 s apart are two taps";
        EXPECT_EQ(calls.back(), "undo 14 2");
    }
    {
        // 0.1 s is well inside the window, so the missing reset comes from the slider and not from
        // the timing: the damp has no double tap.
        ShownPanel<Panel, Effect> rig;
        rig.tap(sliderTop(rig, EffectEchoView::kDamp));
        rig.calls();
        clock.advanceSeconds(0.1);
        rig.tap(sliderTop(rig, EffectEchoView::kDamp));
        const Calls calls = rig.calls();
        EXPECT_FALSE(hasCall(calls, "set 201 14 0.500")) << "a quick second tap reset the damp";
        EXPECT_EQ(Calls(calls.end() - 3, calls.end()), (Calls{"current 201 14", "end 201 1014", "undo 14 2"}));
    }
}

// The mix checks bracket the window from both sides: 0.15 s must reset and 0.25 s must not.
TEST(EffectDelayPanels, LongAndStereoDelaysResetOnlyWithinTheirShortWindow) {
    expectShortDoubleTapWindow<EffectLongDelayView, SNDravikLongDelay>();
    expectShortDoubleTapWindow<EffectStereoDelayView, SNDravikStereoDelay>();
}

TEST(EffectDelayPanels, TheTimeKnobEndsItsGestureAlsoWhenCancelled) {
    ShownPanel<EffectStereoDelayView, SNDravikStereoDelay> rig;
    rig.effect->setSync(false);
    rig.effect->setTime(0.2f);
    rig.panel->update();
    const CGPoint k = centre(rig.panel->timeKnob()->frame());
    rig.down(k);
    // The second move ends 900 points to the side, far outside the knob, and the touch is then
    // cancelled. The time must still reach the top of its range and the gesture must still close
    // with its end and undo calls.
    rig.move({k.x + 40, k.y + 300});
    rig.move({k.x + 900, k.y + 300});
    rig.up({k.x + 900, k.y + 300}, true);
    const Calls calls = rig.calls();
    EXPECT_EQ(Calls(calls.end() - 3, calls.end()), (Calls{"current 201 11", "end 201 1011", "undo 14 2"}));
    EXPECT_FLOAT_EQ(rig.effect->time(), 1.0f) << "a drag beyond the knob keeps turning it";
}

} // namespace
} // namespace tonaro
