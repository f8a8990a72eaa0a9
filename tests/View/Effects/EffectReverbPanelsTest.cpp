// The reverb panels: the hall reverb's time and predelay laws with their wave pictures and the
// mix's double tap; the non-linear and early-reflections time texts and drags; the Chambra SE
// panel's texts from the reverb, its areas and diffusion lines, its drag law and the double tap
// to the reverb's default in one undo step.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Model/Effects/SNBrimvaleChambraSE.h"
#include "Model/Effects/SNDravikEarlyReflections.h"
#include "Model/Effects/SNDravikHallReverb.h"
#include "Model/Effects/SNDravikNonLinearReverb.h"
#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectChambraSEView.h"
#include "View/Effects/EffectEarlyReflectionsView.h"
#include "View/Effects/EffectNonLinearReverbView.h"
#include "View/Effects/EffectPanelTable.h"
#include "View/Effects/EffectReverbView.h"
#include "tests/View/Effects/EffectPanelGestures.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;
using Calls = std::vector<std::string>;
using test::centre;
using test::hasCall;

// Checks the reverb panels in both directions: values set on the effect have to reach labels,
// knobs and pictures after update(), and drags and taps have to reach the effect and the list of
// recorded calls. Each test shows one panel over its own effect through a ShownPanel rig, apart
// from the table and text tests, which need no panel on screen. Reading the rig's calls also
// empties the list, so tests read it early to discard what does not concern them. Tests that
// depend on the time between taps create a stepped clock before the rig and advance it by hand.
size_t count(const Calls& calls, const std::string& prefix) {
    size_t n = 0;
    // Searching backwards from position 0 can match only at the very start, so "undo" counts "undo
    // 14 2" but not a call that merely contains the word.
    for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
}

TEST(EffectReverbPanels, TheTableNamesEachReverbsPanel) {
    const SNDravikHallReverb hall;
    const SNBrimvaleChambraSE chambra;
    const SNDravikNonLinearReverb nonLinear;
    const SNDravikEarlyReflections early;
    EXPECT_EQ(*EffectPanelTable::getViewClassForEffect(&hall), typeid(EffectReverbView));
    EXPECT_EQ(*EffectPanelTable::getViewClassForEffect(&chambra), typeid(EffectChambraSEView));
    EXPECT_EQ(*EffectPanelTable::getViewClassForEffect(&nonLinear), typeid(EffectNonLinearReverbView));
    EXPECT_EQ(*EffectPanelTable::getViewClassForEffect(&early), typeid(EffectEarlyReflectionsView));
}

// The texts are static functions, so they are checked without a panel. The hall times fit 0.5 +
// 9.5 v³: 0.5 gives 0.5 + 1.1875 = 1.6875, shown as 1.69 s. Its predelay fits 400 v² and the early
// reflections time 250 v², so 0.2 gives 10 ms.
TEST(EffectReverbPanels, TimeTextsFollowEachReverbsLaw) {
    const struct {
        std::string (*text)(float);
        float value;
        const char* shown;
    } cases[] = {
        {&EffectReverbView::timeText, 0, "0.50 s"},           {&EffectReverbView::timeText, 0.5f, "1.69 s"},
        {&EffectReverbView::timeText, 1, "10.00 s"},          {&EffectReverbView::preDelayText, 0.5f, "100 ms"},
        {&EffectReverbView::preDelayText, 1, "400 ms"},       {&EffectNonLinearReverbView::timeText, 0, "0.05 s"},
        {&EffectNonLinearReverbView::timeText, 1, "0.50 s"},  {&EffectEarlyReflectionsView::timeText, 0.2f, "10 ms"},
        {&EffectEarlyReflectionsView::timeText, 1, "250 ms"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text(c.value), c.shown) << c.value;
}

TEST(EffectReverbPanels, HallReverbWavesShowPredelayAndTime) {
    test::ShownPanel<EffectReverbView, SNDravikHallReverb> rig;
    const GuiConstants& c = GuiConstants::sharedInstance();
    const double leftW = c.getSize(932).width, rightW = c.getSize(933).width;
    PWNode& left = *rig.panel->waveLeft();
    PWNode& right = *rig.panel->waveRight();
    const struct {
        float time, preDelay;
        double rightShare;
    } cases[] = {{0, 0, 0.2}, {1, 0.5f, 1.9}, {0.5f, 1, 1.05}};
    // The left picture's width is the raw predelay value times its full width, not the
    // milliseconds shown. The right one grows linearly with the raw time, 0.2 + 1.7 t, so 0.5
    // gives 1.05 although the text follows a cubic law.
    for (const auto& k : cases) {
        rig.effect->setTime(k.time);
        rig.effect->setPreDelay(k.preDelay);
        rig.panel->update();
        EXPECT_DOUBLE_EQ(left.size().width, leftW * k.preDelay) << k.preDelay;
        EXPECT_NEAR(right.size().width, rightW * k.rightShare, 1e-4) << k.time;
        // The decay picture begins where the predelay picture ends, whatever the predelay is.
        EXPECT_DOUBLE_EQ(right.position().x, left.position().x + left.size().width);
        EXPECT_TRUE(left.clipping());
    }
    // These labels belong to the last case of the loop, time 0.5 and predelay 1. Reordering the
    // cases changes them.
    EXPECT_EQ(rig.panel->timeValueLabel()->getText(), EffectReverbView::timeText(0.5f));
    EXPECT_EQ(rig.panel->preDelayValueLabel()->getText(), "400 ms");

    // Dragging the predelay moves the decay picture with the finger.
    rig.effect->setPreDelay(0);
    rig.panel->update();
    const CGRect f = rig.panel->preDelaySlider()->frame();
    rig.down({centre(f).x, f.origin.y + f.size.height * 0.1});
    rig.move({centre(f).x, f.origin.y + f.size.height * 0.9});
    // Checked while the finger is still down and without update(): the drag itself has to resize
    // the pictures.
    EXPECT_GT(left.size().width, leftW * 0.5);
    EXPECT_DOUBLE_EQ(right.position().x, left.position().x + left.size().width);
    rig.up({centre(f).x, f.origin.y + f.size.height * 0.9});
    const Calls calls = rig.calls();
    // The gesture opens with the "current" call for the parameter and closes with the undo step,
    // after the value changes.
    EXPECT_EQ(calls.front(), "current 201 100");
    EXPECT_EQ(calls.back(), "undo 14 2");
}

TEST(EffectReverbPanels, TwoTapsOnTheMixPutItInTheMiddle) {
    test::SteppedClock clock;
    test::ShownPanel<EffectReverbView, SNDravikHallReverb> rig;
    const CGRect f = rig.panel->mixSlider()->frame();
    // Far from the middle, so a mix of 0.5 can come only from the double tap and not from where
    // the finger landed.
    const CGPoint low{centre(f).x, f.origin.y + f.size.height * 0.1};
    rig.tap(low);
    // 0.3 seconds still counts as a double tap. The clock is stepped, so the machine's speed plays
    // no part.
    clock.advanceSeconds(0.3);
    rig.tap(low);
    EXPECT_FLOAT_EQ(rig.effect->dryWet(), 0.5f);
    EXPECT_EQ(rig.panel->mixValueLabel()->getText(), "50 %");
}

TEST(EffectReverbPanels, NonLinearMixFollowsOnlyHorizontalMoves) {
    test::ShownPanel<EffectNonLinearReverbView, SNDravikNonLinearReverb> rig;
    PWSlider& mix = *rig.panel->mixSlider();
    const CGRect f = mix.frame();
    const CGPoint start{f.origin.x + f.size.width * 0.8, centre(f).y};
    // The mix jumps to the touched place on the press itself, before any move.
    rig.down(start);
    const float atOnce = rig.effect->dryWet();
    EXPECT_GT(atOnce, 0.6f);
    EXPECT_FLOAT_EQ(atOnce, mix.value());
    // A purely vertical move has to leave the value exactly as the press set it.
    rig.move({start.x, start.y + 6});
    EXPECT_FLOAT_EQ(rig.effect->dryWet(), atOnce);
    rig.up({start.x, start.y + 6});
    EXPECT_EQ(rig.calls().back(), "undo 14 2");

    rig.effect->setTime(1);
    rig.panel->update();
    EXPECT_EQ(rig.panel->valueLabel(EffectNonLinearReverbView::kTime)->getText(), "0.50 s");
}

TEST(EffectReverbPanels, EarlyReflectionsTimeIsQuadraticInTheDrag) {
    test::ShownPanel<EffectEarlyReflectionsView, SNDravikEarlyReflections> rig;
    // Starting from 0 makes the final value equal to the distance dragged.
    rig.effect->setTime(0);
    rig.panel->update();
    EXPECT_EQ(rig.panel->valueLabel(EffectEarlyReflectionsView::kTime)->getText(), "0 ms");
    // A quarter of the range: 62.5 pixels at 0.004 per pixel.
    const CGPoint k = centre(rig.panel->knob(EffectEarlyReflectionsView::kTime)->frame());
    rig.drag(k, {62.5, 0}, 5);
    EXPECT_NEAR(rig.effect->time(), 0.25f, 1e-4);
    rig.panel->update();
    // 250 × 0.25² = 15.625, shown rounded as 16 ms. A linear law would have shown about 63 ms.
    EXPECT_EQ(rig.panel->valueLabel(EffectEarlyReflectionsView::kTime)->getText(), "16 ms");
}

using ChambraRig = test::ShownPanel<EffectChambraSEView, SNBrimvaleChambraSE>;

TEST(EffectReverbPanels, ChambraTextsComeFromTheReverbAndThePicturesFollow) {
    ChambraRig rig;
    const GuiConstants& c = GuiConstants::sharedInstance();
    rig.effect->setParam(0, 1);
    rig.effect->setParam(1, 0);
    rig.effect->setParam(2, 0);
    rig.panel->update();
    // Expected texts are asked from the reverb itself, so the panel may not format values on its
    // own. The units stand in labels of their own, checked below.
    for (size_t i = 0; i < EffectChambraSEView::kKnobCount; ++i) {
        const float v = rig.effect->getParam(int(i));
        EXPECT_FLOAT_EQ(rig.panel->knob(i)->value(), v);
        EXPECT_EQ(rig.panel->valueLabel(i)->getText(), rig.effect->getStringForParam(int(i), v, false)) << i;
    }
    EXPECT_EQ(rig.panel->unitLabel(0)->getText(), "MS");
    EXPECT_EQ(rig.panel->unitLabel(1)->getText(), "SEC");
    EXPECT_EQ(rig.panel->unitLabel(5)->getText(), "%");
    // Predelay 1 halves the time area towards its right edge; time 0 leaves 0.05 of the release.
    EXPECT_DOUBLE_EQ(rig.panel->areaTime()->size().width, c.getSize(716).width * 0.5);
    EXPECT_EQ(rig.panel->areaTime()->alignment(), 2);
    EXPECT_NEAR(rig.panel->areaRelease()->size().width, c.getSize(717).width * 0.05, 1e-4);
    const double h = c.getSize(719).height;
    // With no diffusion all the lines have the same height, half of the full one.
    for (size_t k = 0; k < EffectChambraSEView::kDiffusionLineCount; ++k)
        EXPECT_DOUBLE_EQ(rig.panel->diffusionLine(k)->size().height, h / 2) << k;
    rig.effect->setParam(2, 1);
    rig.panel->update();
    EXPECT_NEAR(rig.panel->diffusionLine(19)->size().height, (std::sin(21.0) * std::cos(41.0) + 1) / 2 * h, 1e-4);
    EXPECT_EQ(rig.panel->diffusionTitle()->getText(), "DIFFUSION");
}

TEST(EffectReverbPanels, ChambraKnobsDragByTheLawAndClamp) {
    test::SteppedClock clock;
    ChambraRig rig;
    rig.effect->setParam(1, 0);
    rig.panel->update();
    // 250 pixels carry the knob across its whole range, from 0 to 1.
    rig.drag(centre(rig.panel->knob(1)->frame()), {250, 0}, 5);
    EXPECT_FLOAT_EQ(rig.effect->getParam(1), 1.0f);
    const Calls calls = rig.calls();
    EXPECT_EQ(calls.front(), "current 201 11");
    // The end of a gesture is recorded under the parameter's number plus 1000, here 11 and 1011.
    EXPECT_TRUE(hasCall(calls, "end 201 1011"));
    // The drag moves in several steps but must leave a single undo step.
    EXPECT_EQ(count(calls, "undo"), 1u);
}

TEST(EffectReverbPanels, ChambraDoubleTapResetsToTheReverbsDefault) {
    test::SteppedClock clock;
    ChambraRig rig;
    const CGPoint k = centre(rig.panel->knob(1)->frame());
    // Well away from the default of 0.435, so the reset is visible.
    rig.effect->setParam(1, 0.9f);
    rig.panel->update();
    rig.tap(k);
    // Discards the first tap's calls, so the single undo counted below belongs to the second tap.
    rig.calls();
    clock.advanceSeconds(0.3);
    rig.tap(k);
    EXPECT_FLOAT_EQ(rig.effect->getParam(1), SNBrimvaleChambraSE::getParamDefault(1));
    Calls calls = rig.calls();
    EXPECT_TRUE(hasCall(calls, "set 201 11 0.435 write"));
    EXPECT_EQ(count(calls, "undo"), 1u);
    // The reset clears the touch time, so a third quick tap starts a new pair and does not reset
    // again.
    EXPECT_EQ(rig.panel->lastTouchTime(), 0u);

    // The second tap slid beyond the move threshold: an ordinary drag end, no reset.
    rig.effect->setParam(1, 0.9f);
    // A long pause, so the next tap counts as a first one.
    clock.advanceSeconds(1);
    rig.tap(k);
    clock.advanceSeconds(0.2);
    // Begins soon enough to be a second tap, but its 60 pixels make it a drag: the value rises
    // from 0.9 and the touch time is not cleared.
    rig.drag(k, {60, 0}, 3);
    EXPECT_GT(rig.effect->getParam(1), 0.9f);
    EXPECT_NE(rig.panel->lastTouchTime(), 0u);
}

} // namespace
} // namespace tonaro
