/*
 * Drives a shown synth panel with taps and drags, or with values set straight on the synth, and
 * compares the two sides. A touch has to end as a parameter value of the synth, while a value set
 * on the synth reaches the controls through update() or a parameter notice. Cases that aim at a
 * page call showPage() first, because scene points are worked out for the page on display. The
 * last cases measure label texts against the room they have, with fonts loaded for that purpose.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "Model/ViewModels/Settings.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "platform/Font.h"
#include "platform/TextFit.h"
#include "tests/View/Instr/SynthelleTestSupport.h"
#include "tests/support/RefusalsTold.h"
#include "tests/support/SongBeingRebuilt.h"
#include "tests/support/SongTimingKept.h"

namespace tonaro {
namespace {

using test::centreOf;

// GoogleTest builds a new fixture for each case, so track, synth and panel start afresh. The
// layout constants, the settings and the project are shared instances that outlive a case: one
// that changes constants or settings has to put them back before it ends, as the high-resolution
// and label cases do.
class SynthelleViewTest : public test::SynthFixture {
    testing::SongTimingKept timing; // a case sets the tempo the arpeggiator follows
};

// Looks at a panel that was built but neither framed nor shown, unlike the fixture's own, so the
// values checked here come from construction alone.
TEST_F(SynthelleViewTest, StartsHiddenOnPageZeroWithItsButtonsKnobsAndSpotlights) {
    SynthelleView fresh(pixwell);
    EXPECT_FALSE(fresh.visible());
    EXPECT_FALSE(fresh.rootGroup()->visible());
    for (int k = 0; k < 4; ++k) EXPECT_EQ(fresh.btnPage(k)->state(), k == 0 ? 1 : 0);
    for (PWButton* b : {fresh.btnBrowser(), fresh.btnArpLock(), fresh.btnArpCopy(), fresh.btnArpPaste()})
        EXPECT_EQ(b->state(), 0);
    EXPECT_EQ(fresh.btnSave()->state(), 2);
    EXPECT_EQ(fresh.btnArpReset()->state(), 2);
    // Knob counts of pages 0 to 3, 33 together. Each knob has one spotlight, so both containers
    // must agree in size; the ASSERT on the second also keeps front() from being called on an
    // empty list.
    const size_t knobs[] = {11, 7, 12, 3};
    for (int page = 0; page < 4; ++page) {
        EXPECT_EQ(fresh.knobParams(page).size(), knobs[page]);
        ASSERT_EQ(fresh.spotlights(page).size(), knobs[page]);
        const PWNode& light = *fresh.spotlights(page).front();
        EXPECT_TRUE(light.applySpecialBlendFunction());
        EXPECT_EQ(light.blendFunctionSrc(), 771u);
        EXPECT_EQ(light.blendFunctionDst(), 1u);
        EXPECT_FLOAT_EQ(light.getAlpha(), 0.35f);
    }
    EXPECT_EQ(fresh.knobFor(999), nullptr);
    // Pairs of a parameter and its knob's number of stops. The stops divide 0 to 1 evenly, n of
    // them lying 1 / (n - 1) apart: the 6 of parameter 12 are 0, 0.2, 0.4, 0.6, 0.8 and 1. A count
    // of 0 means the knob turns without stops.
    for (const auto& [param, steps] : {std::pair{12, 6}, {20, 4}, {36, 4}, {17, 25}, {33, 25}, {1116, 7}, {66, 0}})
        EXPECT_EQ(fresh.knobFor(param)->steps(), float(steps)) << param;
    EXPECT_LT(fresh.switchFor(53)->btn->size().width, 0) << "the right-hand noise switch is mirrored";
    EXPECT_GT(fresh.switchFor(3)->btn->size().width, 0);
    EXPECT_NE(fresh.switchFor(261)->btn->getTextureForState(0)->filepath().find("synthelle_switch_middle_0"), std::string::npos);
    EXPECT_TRUE(fresh.switchFor(1100)->offLabel->multiline());
    EXPECT_FALSE(fresh.switchFor(3)->offLabel->multiline());
    EXPECT_TRUE(fresh.panelFor(8)->valueLabel->getText().empty());
    // Steps count from 0 in calls and parameters but from 1 on screen. The background shows under
    // even indices, so under the labels 1, 3, 5 and on to 15.
    for (int s = 0; s < 16; ++s) {
        EXPECT_EQ(fresh.arpStepNumberLabel(s)->getText(), std::to_string(s + 1));
        EXPECT_EQ(fresh.arpStepBg(s)->visible(), s % 2 == 0);
    }
}

TEST_F(SynthelleViewTest, TheLargePicturesLoadOnlyWhileShown) {
    panel.setVisible(false); // the panels share their pictures
    SynthelleView other(pixwell);
    // Counts the loaded pictures among five nodes, so 0 means none and 5 means the full set. The
    // texture objects stay attached to their nodes while the panel is hidden; it is their loaded()
    // state that changes, which is why they can be asked at either time.
    const auto loaded = [&] {
        int n = 0;
        for (PWNode* node : {other.pageBg(0), other.pageLogo(0), other.menuBg(), other.menuMiddleBg(), other.menuAutoBg()})
            n += node->getTextureForState(0)->loaded() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(loaded(), 0);
    other.setVisible(true);
    EXPECT_TRUE(other.visible());
    EXPECT_EQ(loaded(), 5);
    other.setVisible(false);
    EXPECT_EQ(loaded(), 0);
}

// Pages lie side by side, one panel width apart, so page 3 begins at 3072. The second setFrame,
// 960 wide, must move what is drawn and also the areas that take touches; a layout done once and
// kept would leave the page buttons answering at their old places.
TEST_F(SynthelleViewTest, LayoutGivesThePageScrollRangeAndIsRedoneForANewFrame) {
    EXPECT_EQ(panel.groupGui()->scrollMinPos().x, -4 * 1024.0);
    EXPECT_EQ(panel.groupGui()->scrollMaxPos().x, 0);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(panel.groupPage(k)->position().x, 1024.0 * k);
    const SynthelleView::MenuRects before = panel.menuRects();
    const CGRect stepBefore = panel.arpStepVelLengthFrame(15);
    panel.setFrame({{0, 0}, {960, GuiConstants::sharedInstance().getSize(295).height}});
    EXPECT_NE(panel.menuRects().pages[3].origin.x, before.pages[3].origin.x);
    EXPECT_NE(panel.arpStepVelLengthFrame(15).origin.x, stepBefore.origin.x);
    // The steps' total width is the panel's width less 1.3 * 20 = 26 on either side: 960 - 52 =
    // 908.
    EXPECT_FLOAT_EQ(panel.wAllSteps(), 960 - 2 * 1.3f * 20);
    // A tap on the new page-button area acts at once.
    tap(panel, sceneOfMenu(centreOf(panel.menuRects().pages[2])));
    EXPECT_EQ(panel.currentPage(), 2);
    // Each spotlight lies under its own knob.
    size_t k = 0;
    // Walks both containers together: the n-th spotlight belongs to the n-th entry of
    // knobParams(1), so a change in the order of either one breaks the pairing.
    for (const auto& [param, knob] : panel.knobParams(1)) EXPECT_EQ(panel.spotlights(1)[k++]->position(), knob->position());
}

// Measures positions twice with an identical frame, before and after the setting is switched on,
// so that the differences come from the setting alone.
TEST_F(SynthelleViewTest, TheHighResolutionSettingShiftsTheGlideSwitchAndEnvelopes) {
    GuiConstants& c = GuiConstants::sharedInstance();
    c.loadConstantsForScreen(2);
    const CGRect frame{{0, 0}, {1024, c.getSize(295).height}};
    panel.setFrame(frame);
    const double plainGlide = panel.switchFor(3)->btn->position().x;
    const double plainSlider = panel.envelopeSlider(true, 0)->position().x;
    const double plainKnob = panel.knobFor(4)->position().x;
    Settings::sharedInstance().setBool(true, "highDPI");
    // The frame is the same as before, yet the layout has to run again: a setFrame that returned
    // early on an unchanged frame would leave the shifts at 0.
    panel.setFrame(frame);
    const double glideShift = panel.switchFor(3)->btn->position().x - plainGlide;
    const double sliderShift = panel.envelopeSlider(true, 0)->position().x - plainSlider;
    const double knobShift = panel.knobFor(4)->position().x - plainKnob;
    // The setting and the constants are put back as soon as the shifts are held in local values,
    // since later cases share both.
    Settings::sharedInstance().setBool(false, "highDPI");
    c.loadConstantsForScreen(0);
    const double width = pixwell.screenSize().width; // narrower than 2048: a shift to the left
    // The shift is a fraction of the distance from 2048 to the screen's width. A screen 1024 wide,
    // for example, would give -1024 * 0.05 = -51.2 for the glide switch and -1024 * 0.15 = -153.6
    // for the envelope slider, while the knob keeps its place.
    EXPECT_NEAR(glideShift, (width - 2048) * 0.05, 1e-6);
    EXPECT_NEAR(sliderShift, (width - 2048) * 0.15, 1e-6);
    EXPECT_EQ(knobShift, 0);
}

TEST_F(SynthelleViewTest, TheFullRefreshShowsEveryControlFromTheSynth) {
    Synthelle& s = synth();
    s.setPresetName("Warm Pad");
    const std::pair<int32_t, double> values[] = {{4, 0.25}, {66, 0.75}, {114, 0.5}, {1113, 0.4}, {3, 1},
                                                 {53, 0.99}, {1106, 0.5}, {1100, 1}, {101, 0.3}, {98, 0.6},
                                                 {1109, 0}, {1110, 0.5}, {8, 0.0317}, {1101, 0.25}};
    for (const auto& [param, value] : values) s.setParameter(param, value);
    // The first argument of step() picks the kind of value: 1 is the step's on switch, 2 its
    // velocity and 3 its length. Step 2 is on and a little over two steps long, which the bar's
    // width is checked against further down.
    s.setParameter(step(1, 2), 1);
    s.setParameter(step(3, 2), 2 * SynthelleView::kOneStepLength + 0.0001f);
    s.setParameter(step(2, 2), 0.5);
    panel.update();
    EXPECT_EQ(panel.presetNameLabel()->getText(), "WARM PAD");
    for (const int32_t param : {4, 66, 114, 1113}) EXPECT_FLOAT_EQ(panel.knobFor(param)->value(), float(s.getParameter(param))) << param;
    EXPECT_EQ(panel.switchFor(3)->btn->state(), 1);
    EXPECT_EQ(panel.switchFor(53)->btn->state(), 0) << "on only at exactly 1";
    EXPECT_EQ(panel.switchFor(1106)->btn->state(), 1) << "hold is on at 0.5";
    EXPECT_FLOAT_EQ(panel.envelopeSlider(true, 1)->value(), 0.3f);
    EXPECT_FLOAT_EQ(panel.envelopeSlider(false, 2)->value(), 0.6f);
    // The text is rounded to three decimals, so 0.0317 reads 0.032.
    EXPECT_EQ(panel.panelFor(8)->valueLabel->getText(), "0.032");
    // Parameter 1109 decides whose tempo the field shows. At 0 it is the synth's own, from
    // parameter 1110, at full alpha; at 1 it is the song's, here 97, at half alpha to show that
    // the field can't be changed.
    EXPECT_EQ(panel.panelFor(1110)->valueLabel->getText(), "152 BPM");
    EXPECT_FLOAT_EQ(panel.panelFor(1110)->valueLabel->getAlpha(), 1.0f);
    const CGRect f = panel.arpStepVelLengthFrame(2);
    EXPECT_TRUE(panel.arpStepVelLengthRect(2)->visible());
    EXPECT_FALSE(panel.arpStepVelLengthRect(3)->visible());
    EXPECT_GT(panel.arpStepVelLengthRect(2)->size().width, 1.9 * f.size.width) << "a two-step bar";
    s.setParameter(1109, 1);
    song().setTempo(97);
    panel.update();
    EXPECT_EQ(panel.panelFor(1110)->valueLabel->getText(), "97 BPM");
    EXPECT_FLOAT_EQ(panel.panelFor(1110)->valueLabel->getAlpha(), 0.5f);
}

TEST_F(SynthelleViewTest,
       AParameterNoticeRefreshesTheCurrentPageOfTheSelectedTrackAndSeveralRefreshEveryControl) {
    // Brings the controls level with the synth first, so that the differences seen later come from
    // the notices.
    panel.update();
    const auto notify = [&](uint16_t number, int32_t param) {
        // Calls the handler directly, so its effect can be checked as soon as it returns, without
        // waiting for a delivery.
        panel.paramChanged({"synthelleParamChanged", nullptr,
                            {{"trackNumber", int64_t(number)}, {"param", int64_t(param)}}});
    };
    synth().setParameter(4, 0.8);   // page 0's glide
    synth().setParameter(66, 0.9);  // page 1's cutoff
    synth().setParameter(261, 1);   // page 2's chorus switch
    // Page 0 is current. Parameter 4 is in its knob map and is refreshed; 66 is in page 1's map
    // and is passed over; 261 is a switch, in no knob map, and follows although it sits on page 2.
    notify(track->trackNumber(), 4);
    notify(track->trackNumber(), 66);
    notify(track->trackNumber(), 261);
    EXPECT_FLOAT_EQ(panel.knobFor(4)->value(), 0.8f);
    EXPECT_FLOAT_EQ(panel.knobFor(66)->value(), 0.0f) << "another page waits for the full refresh";
    EXPECT_EQ(panel.switchFor(261)->btn->state(), 1) << "controls outside the maps follow at once";
    synth().setParameter(4, 0.1);
    notify(uint16_t(track->trackNumber() + 1), 4);
    EXPECT_FLOAT_EQ(panel.knobFor(4)->value(), 0.8f) << "another track's change";
    // The parameter -1 stands for several changes at once and leads to a full refresh, which also
    // catches up on 66, passed over above.
    notify(track->trackNumber(), -1);
    EXPECT_FLOAT_EQ(panel.knobFor(4)->value(), 0.1f) << "several parameters changed";
    EXPECT_FLOAT_EQ(panel.knobFor(66)->value(), 0.9f) << "several parameters changed: every page";
    synth().setParameter(4, 0.8);
    panel.update();
    panel.setVisible(false);
    notify(track->trackNumber(), 4);
    EXPECT_FLOAT_EQ(panel.knobFor(4)->value(), 0.8f) << "hidden";
}

// Follows the whole round trip: the drag changes the synth, and the change comes back to the knob
// as a notice. No update() is called after the drag, so a knob that ends at the synth's value was
// refreshed by that notice or by the drag itself.
TEST_F(SynthelleViewTest, AKnobDragWritesThroughTheMediatorAndTheNoticeRefreshesIt) {
    synth().setParameter(66, 0.5);
    showPage(1);
    panel.update();
    const CGPoint from = knobCentre(66);
    drag(panel, from, {from.x + 40, from.y + 40});
    EXPECT_GT(synth().getParameter(66), 0.5);
    Project::sharedInstance().waitForBackgroundSaves();
    // Polls, because the notice may arrive after the drag has returned. The synth's double is
    // narrowed to float before comparing, as the knob holds a float and an exact match would
    // otherwise fail on rounding.
    EXPECT_TRUE(eventually([&] { return panel.knobFor(66)->value() == float(synth().getParameter(66)); }));
}

// Runs both kinds of control through each rebuild state. A refused drag must leave three things as
// they should be: the parameter, the undo cursor, and a single message for the user although the
// drag brings several touch events.
TEST_F(SynthelleViewTest, DragsWhileTheSongIsRebuiltAreRefusedAndToldOnce) {
    Project::sharedInstance().saveWithUndoType(0, 0); // a project file to keep undo steps beside
    const struct {
        const char* what;
        int page;
        int32_t param;
        bool knob; // else a value panel swiped
    } controls[] = {{"a knob", 1, 66, true}, {"a value panel", 0, 8, false}};
    Project& project = Project::sharedInstance();
    for (const auto& control : controls) {
        for (const testing::RebuildState& c : testing::kRebuildStates) {
            SCOPED_TRACE(std::string(control.what) + " " + c.what);
            showPage(control.page);
            // The start value leaves room to rise, so an accepted drag would show. For the value
            // panel, 40 right and 40 up count as 80 points at 0.0005, which would lift 0.03 to its
            // maximum of 4 / 63, about 0.063.
            synth().setParameter(control.param, 0.03);
            panel.update();
            const CGPoint from = control.knob ? knobCentre(control.param)
                                              : sceneOfPage(panel.panelFor(control.param)->panel->position());
            // The cursor is read before the rebuild begins, and the inner block ends the rebuild
            // before the checks, so they look at the state left behind once the song is usable
            // again.
            const uint32_t steps = undoCursor();
            {
                const testing::SongBeingRebuilt beingRebuilt(project, c.undoTapped);
                drag(panel, from, {from.x + 40, from.y + 40});
            }
            EXPECT_DOUBLE_EQ(synth().getParameter(control.param), 0.03) << "the song being replaced took the drag";
            EXPECT_EQ(undoCursor(), steps) << "a step was kept of the song being replaced";
            EXPECT_EQ(testing::refusalsToldAndClosed(), 1u) << "the refused drag is told once";
        }
    }
}

TEST_F(SynthelleViewTest, ValuePanelSwipesStopAtTheirMaximaAndMoveAtTheirSpeeds) {
    struct Case {
        int page;
        int32_t param;
        double start, dx, expected;
    };
    // Large distances test the limits and small ones the speed. Parameter 8 stops at 4 / 63 and 10
    // stops at 0; 1101 moves by 0.007 a point, so 10 right and 10 up give 0.2 + 20 * 0.007 = 0.34.
    for (const Case& k : {Case{0, 8, 0.0, 2000, 4.0 / 63.0}, Case{0, 8, 0.03, 20, 0.03 + 40 * 0.0005},
                          Case{0, 10, 0.5, -2000, 0.0}, Case{3, 1104, 0.1, 400, 0.5},
                          Case{3, 1103, 0.1, 400, 2.0 / 3.0}, Case{3, 1101, 0.2, 10, 0.2 + 20 * 0.007},
                          Case{2, 519, 0.5, 50, 0.6}}) {
        showPage(k.page);
        synth().setParameter(k.param, k.start);
        const CGPoint from = sceneOfPage(panel.panelFor(k.param)->panel->position());
        // Both axes add up, so a drag of dx counts as 2 * dx points: 20 takes parameter 8 from
        // 0.03 to 0.05, still below its maximum.
        drag(panel, from, {from.x + k.dx, from.y + k.dx}, 2); // right and up both raise
        EXPECT_NEAR(synth().getParameter(k.param), k.expected, 1e-5) << k.param << " " << k.dx;
    }
    // While synced the tempo field ignores swipes.
    showPage(3);
    synth().setParameter(1109, 1);
    synth().setParameter(1110, 0.5);
    panel.update();
    const CGPoint tempo = sceneOfPage(panel.panelFor(1110)->panel->position());
    drag(panel, tempo, {tempo.x + 100, tempo.y});
    EXPECT_DOUBLE_EQ(synth().getParameter(1110), 0.5);
}

// A bar may reach as far as the next step that is on, or the end of the 16 steps. With 2, 6 and 15
// on, step 2 has 6 - 2 = 4 steps of room, step 6 has 9, and step 15 has 16 - 15 = 1.
TEST_F(SynthelleViewTest, StepBarsStopBeforeTheNextStepThatIsOn) {
    showPage(3);
    for (int s = 0; s < 16; ++s) synth().setParameter(step(1, s), 0);
    for (const int s : {2, 6, 15}) synth().setParameter(step(1, s), 1);
    panel.update();
    struct Case {
        int step, reach;
    };
    for (const Case& k : {Case{2, 4}, Case{6, 9}, Case{15, 1}}) {
        for (const int s : {2, 6, 15}) synth().setParameter(step(3, s), 0); // an earlier long bar would take the touch
        synth().setParameter(step(2, k.step), 0.5);
        panel.update();
        const CGPoint from = sceneOfPage(centreOf(panel.arpStepVelLengthFrame(k.step)));
        // Far more to the right than any bar can grow, so the length ends at its limit; the 40
        // points up change the velocity in the same drag.
        drag(panel, from, {from.x + 5000, from.y + 40});
        // A length of n steps is stored as (n - 0.01) / 31.99, just short of the next step's
        // start. For step 2 that is 3.99 / 31.99, about 0.1247.
        EXPECT_NEAR(synth().getParameter(step(3, k.step)), (k.reach - 0.01) / 31.99, 1e-6) << k.step;
        EXPECT_NEAR(synth().getParameter(step(2, k.step)), 0.5 + 40 * 0.007, 1e-6) << "up raises the velocity";
        EXPECT_EQ(panel.arpStepVelLengthTouchIndex(), -1);
    }
}

TEST_F(SynthelleViewTest, SwitchingAStepOnShortensTheEarlierOneOnly) {
    showPage(3);
    for (int s = 0; s < 16; ++s) {
        synth().setParameter(step(1, s), 0);
        // By the same formula 0.5 is a length of about 16 steps, so the bars of steps 0 and 1 run
        // well past step 5. Values set straight on the synth are not shortened; that happens when
        // a step is switched on by a tap.
        synth().setParameter(step(3, s), 0.5);
    }
    synth().setParameter(step(1, 1), 1);
    synth().setParameter(step(1, 0), 1);
    panel.update();
    tap(panel, sceneOfPage(panel.arpStepSwitch(5)->position()));
    EXPECT_EQ(synth().getParameter(step(1, 5)), 1);
    EXPECT_NEAR(synth().getParameter(step(3, 1)), (4 - 0.01) / 31.99, 1e-6) << "ends where step 5 begins";
    EXPECT_DOUBLE_EQ(synth().getParameter(step(3, 0)), 0.5) << "only the nearest earlier step";
    tap(panel, sceneOfPage(panel.arpStepSwitch(5)->position()));
    EXPECT_EQ(synth().getParameter(step(1, 5)), 0) << "switched off again";
    // Step 0 is turned off so that the next tap turns it on. No step lies before it, and the
    // search must not wrap round or touch the later step 1, whose length stays as the first tap
    // left it.
    synth().setParameter(step(1, 0), 0);
    panel.update();
    tap(panel, sceneOfPage(panel.arpStepSwitch(0)->position()));
    EXPECT_EQ(synth().getParameter(step(1, 0)), 1);
    EXPECT_NEAR(synth().getParameter(step(3, 1)), (4 - 0.01) / 31.99, 1e-6);
}

TEST_F(SynthelleViewTest, DoubleTapsResetStepsAndResettableKnobs) {
    showPage(3);
    synth().setParameter(step(4, 7), 0.9);
    synth().setParameter(step(2, 7), 0.2);
    synth().setParameter(step(1, 7), 1);
    panel.update();
    synth().setParameter(step(1, 3), 1);
    synth().setParameter(step(2, 3), 0.5);
    panel.update();
    // The taps land on two different bars. The pair still counts as a double tap, and the reset
    // goes to the step under the second one.
    tap(panel, sceneOfPage(centreOf(panel.arpStepVelLengthRect(3)->frame())));
    tap(panel, sceneOfPage(centreOf(panel.arpStepVelLengthRect(7)->frame()))); // the second tap's step resets
    EXPECT_DOUBLE_EQ(synth().getParameter(step(4, 7)), 0.5);
    EXPECT_DOUBLE_EQ(synth().getParameter(step(2, 7)), 1.0);
    // The default length is one step: 0.99 / 31.99 = 0.0309. Clearing the touch time afterwards
    // keeps a third tap from forming another double tap with the second.
    EXPECT_NEAR(synth().getParameter(step(3, 7)), 0.03094717, 1e-7);
    EXPECT_EQ(panel.lastTouchTime(), 0u);

    synth().setParameter(1113, 0.9);
    synth().setParameter(1114, 0.9);
    tap(panel, knobCentre(1113));
    tap(panel, knobCentre(1114));
    EXPECT_NEAR(synth().getParameter(1114), 0.24623115, 1e-7) << "the second knob resets";
    EXPECT_NEAR(synth().getParameter(1113), 0.9, 1e-7);
    showPage(1);
    synth().setParameter(66, 0.9); // cutoff is not resettable
    tap(panel, knobCentre(66));
    tap(panel, knobCentre(66));
    EXPECT_NEAR(synth().getParameter(66), 0.9, 1e-7);
}

TEST_F(SynthelleViewTest, TapsOnSteppedKnobsStepAndWrap) {
    struct Case {
        int page;
        int32_t param;
        double from, to;
    };
    // A tap moves to the next stop and goes from the last one back to 0. Parameter 20 has 4 stops,
    // 1/3 apart, so 1/3 becomes 2/3; 1116 has 7, so 5/6 becomes 1 and then 0.
    for (const Case& k : {Case{0, 12, 1.0, 0.0}, Case{0, 12, 0.8, 1.0}, Case{0, 20, 1.0 / 3, 2.0 / 3},
                          Case{3, 1116, 5.0 / 6, 1.0}, Case{3, 1116, 1.0, 0.0}}) {
        showPage(k.page);
        synth().setParameter(k.param, k.from);
        panel.update();
        tap(panel, knobCentre(k.param));
        EXPECT_NEAR(synth().getParameter(k.param), k.to, 1e-6) << k.param << " from " << k.from;
        EXPECT_EQ(panel.lastTouchTime(), 0u) << "a stepped tap starts no double tap";
    }
}

TEST_F(SynthelleViewTest, SwitchesToggleOnlyWhenTheTouchStartsAndEndsOnThem) {
    showPage(3);
    // 0.2 counts as off for the hold switch. Switching on writes 0.5 rather than 1, and switching
    // off writes 0, so the first tap gives 0.5 and the second 0.
    synth().setParameter(1106, 0.2);
    const CGPoint hold = sceneOfPage(panel.switchFor(1106)->btn->position());
    tap(panel, hold);
    EXPECT_DOUBLE_EQ(synth().getParameter(1106), 0.5);
    tap(panel, hold);
    EXPECT_DOUBLE_EQ(synth().getParameter(1106), 0.0);
    drag(panel, hold, {hold.x, hold.y - 200});
    EXPECT_DOUBLE_EQ(synth().getParameter(1106), 0.0) << "slid off";
    // A drag that starts in the header and ends on a page does nothing.
    showPage(0);
    synth().setParameter(4, 0.5);
    drag(panel, sceneOfMenu({200, 20}), knobCentre(4));
    EXPECT_DOUBLE_EQ(synth().getParameter(4), 0.5);
}

TEST_F(SynthelleViewTest, ACancelledTouchEndsABarDragAsALiftDoes) {
    showPage(3);
    synth().setParameter(step(1, 4), 1);
    panel.update();
    // The touch is sent by hand instead of through tap() so that the state between its start and
    // end can be seen: index 4 while the bar is held, -1 afterwards. The finger is released last
    // because touchEnded still reads the touch.
    const std::shared_ptr<PWTouch> t = fingers.down(sceneOfPage(centreOf(panel.arpStepVelLengthFrame(4))));
    panel.touchBegan(*t);
    EXPECT_EQ(panel.arpStepVelLengthTouchIndex(), 4);
    panel.touchEnded(*t); // the controller hands a cancelled touch to the end handler
    fingers.release(t);
    EXPECT_EQ(panel.arpStepVelLengthTouchIndex(), -1);
    EXPECT_FALSE(panel.isTouched());
}

TEST_F(SynthelleViewTest, EveryLabelOfEveryPageShowsItsWholeText) {
    // The knobs' titles and the switches' labels are wider than their controls: they take the
    // room beside them, or a smaller size, and are not cut. The fonts come with the glyph texture
    // of the scene's manager, as in the app.
    GuiConstants& constants = GuiConstants::sharedInstance();
    constants.loadConstantsForScreen(0, &pixwell.textureManager());
    // A separate panel is built after the fonts are loaded, since the fixture's own was laid out
    // before the glyph texture was available.
    SynthelleView shown(pixwell);
    shown.setFrame({{0, 0}, {1024, constants.getSize(295).height}});
    std::vector<std::string> cut;
    // Asks the font to fit the text into the label's size, and notes the text if it was cut.
    // Labels without a text or a font have nothing to measure and are passed over. Texts are
    // gathered rather than failed one by one, so a failure lists them together.
    const auto check = [&](const PWLabel& label) {
        const std::string text = label.getText();
        if (text.empty() || !label.font()) return;
        if (label.font()->fitString(text, label.size()).cut) cut.push_back(text);
    };
    for (int page = 0; page < SynthelleView::kPageCount; ++page) {
        for (const auto& [param, knob] : shown.knobParams(page)) check(knob->titleLabel());
        shown.groupPage(page)->forEachNode([&](PWNodeTemplate& node) {
            if (const auto* label = dynamic_cast<const PWLabel*>(&node)) check(*label);
        });
    }
    std::string list;
    for (const std::string& text : cut) list += " [" + text + "]";
    EXPECT_TRUE(cut.empty()) << "cut:" << list;
    constants.loadConstantsForScreen(0); // the scene's textures go with the test
}

/** The drawn part of a label: its text's lines within its frame, as wide as the text. */
platform::CGRect textFrameOf(PWLabel& label) {
    const platform::CGRect frame = label.frame();
    if (!label.font()) return frame;
    const platform::FittedText fitted = label.font()->fitString(label.getText(), label.size());
    if (!fitted.font) return frame;
    double width = 0;
    for (const std::string& line : fitted.lines)
        width = std::max(width, fitted.font->widthOfLine(line));
    // Limiting the width to the frame keeps the offsets below from going negative. In a frame 100
    // wide at x 10, a text 40 wide starts at 40 when centred and at 70 when aligned right.
    width = std::min(width, frame.size.width);
    double left = frame.origin.x;
    if (label.textAlignment() == PWLabel::kCentre)
        left += (frame.size.width - width) / 2;
    else if (label.textAlignment() == PWLabel::kRight)
        left += frame.size.width - width;
    return {{left, frame.origin.y}, {width, frame.size.height}};
}

// Strict comparisons let rectangles share an edge: one from 0 to 10 and one from 10 to 20 do not
// intersect. Both sizes must be non-negative for the result to hold.
bool intersect(const platform::CGRect& a, const platform::CGRect& b) {
    return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
           a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

TEST_F(SynthelleViewTest, TheArpeggiatorPanelsTextsStandClearOfTheLegatoSwitchesAndOfEachOther) {
    GuiConstants& constants = GuiConstants::sharedInstance();
    constants.loadConstantsForScreen(0, &pixwell.textureManager());
    SynthelleView shown(pixwell);
    shown.setFrame({{0, 0}, {1024, constants.getSize(295).height}});
    // MODE, TRIGGER and TEMPO below the steps' legato switches, RESTART, KEY and TEMPO SCALE below them.
    const int32_t panels[] = {Synthelle::kArpModeParam,      1102,
                              SynthelleView::kArpTempoParam, Synthelle::kArpRestartModeParam,
                              Synthelle::kArpKeyModeParam,   Synthelle::kArpTempoScaleParam};
    std::vector<PWLabel*> texts;
    for (int32_t param : panels) {
        const ValuePanel* panel = shown.panelFor(param);
        ASSERT_TRUE(panel && panel->titleLabel) << param;
        texts.push_back(panel->titleLabel);
    }
    std::string covered;
    for (PWLabel* label : texts) {
        // Uses the drawn text rather than the label's frame, because a frame may reach over a
        // neighbour with its empty part and cover nothing.
        const platform::CGRect text = textFrameOf(*label);
        ASSERT_GT(text.size.width, 0) << label->getText();
        for (int i = 0; i < SynthelleView::kStepCount; ++i)
            if (intersect(text, shown.arpStepLegatoSwitch(i)->frame()))
                covered += " [" + label->getText() + " under the legato switch of step " +
                           std::to_string(i + 1) + "]";
        for (int32_t param : panels) {
            const ValuePanel& panel = *shown.panelFor(param);
            // A title may lie on its own panel, so that pair is left out; the other five panels
            // must stay free of it. The first loop has already made sure that the panels and their
            // titles exist.
            if (panel.titleLabel != label && intersect(text, panel.panel->frame()))
                covered += " [" + label->getText() + " on the panel of " + panel.titleLabel->getText() + "]";
        }
    }
    EXPECT_TRUE(covered.empty()) << "covered:" << covered;
    constants.loadConstantsForScreen(0);
}

} // namespace
} // namespace tonaro
