// The stereo width's panel: the mirrored handles and the bar, the mode knob advancing with wrap
// by tap or drag, the double tap on a handle, the gain and delay texts, and a stored mode out of
// range.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Model/Effects/SNDravikStereoWidth.h"
#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectStereoWidthView.h"
#include "tests/View/Effects/EffectPanelGestures.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;
using Calls = std::vector<std::string>;
using test::centre;
using test::hasCall;
using Rig = test::ShownPanel<EffectStereoWidthView, SNDravikStereoWidth>;

/** The point at a share of the slider's travel. */
CGPoint handlePoint(PWSlider& slider, double share) {
    const CGRect f = slider.frame();
    return {f.origin.x + f.size.width * share, centre(f).y};
}

// The left handle shows 1 minus the width, the text shows the width times 200, and the bar grows
// from a fixed part by the width's share of a second size. At width 0.5 the handles meet in the
// middle at 100 %; at width 1 the left one stands at 0 and the text says 200 %.
TEST(EffectStereoWidthPanel, HandlesMirrorEachOtherAndTheBarFollows) {
    Rig rig;
    const GuiConstants& c = GuiConstants::sharedInstance();
    rig.effect->setWidth(0.5f);
    rig.panel->update();
    EXPECT_FLOAT_EQ(rig.panel->leftSlider()->value(), 0.5f);
    EXPECT_EQ(rig.panel->widthValueLabel()->getText(), "100 %");
    EXPECT_DOUBLE_EQ(rig.panel->progressSlider()->size().width, c.getSize(529).width + 0.5 * c.getSize(530).width);
    rig.effect->setWidth(1);
    rig.panel->update();
    EXPECT_FLOAT_EQ(rig.panel->leftSlider()->value(), 0);
    EXPECT_EQ(rig.panel->widthValueLabel()->getText(), "200 %");

    // The left handle moved left widens the image as the right one moved right does.
    rig.effect->setWidth(0.5f);
    rig.panel->update();
    // Discards earlier calls, so the first and last ones below belong to the tap.
    rig.calls();
    PWSlider& left = *rig.panel->leftSlider();
    rig.tap(handlePoint(left, 0.2));
    const float leftValue = left.value();
    // The slider's value is checked only roughly against the touched place. The effect, the right
    // handle and the text are then held exactly to that value, so 0.2 would mean a width of 0.8
    // and "160 %".
    EXPECT_LT(leftValue, 0.4f);
    EXPECT_FLOAT_EQ(rig.effect->width(), 1 - leftValue);
    EXPECT_FLOAT_EQ(rig.panel->rightSlider()->value(), 1 - leftValue);
    char text[16];
    std::snprintf(text, sizeof text, "%.0f %%", double(1 - leftValue) * 200);
    EXPECT_EQ(rig.panel->widthValueLabel()->getText(), text);
    const Calls calls = rig.calls();
    EXPECT_EQ(calls.front(), "current 201 15");
    EXPECT_EQ(calls.back(), "undo 14 2");
}

TEST(EffectStereoWidthPanel, TheModeAdvancesWithWrapByTapOrDrag) {
    test::SteppedClock clock;
    Rig rig;
    const CGPoint knob = centre(rig.panel->modeKnob()->frame());
    const struct {
        int32_t mode;
        int32_t next;
    } cases[] = {{0, 1}, {2, 3}, {3, 0}};
    for (const auto& c : cases) {
        // Set without update(), so the tap has to advance from the effect's own mode and not from
        // where the knob happens to stand.
        rig.effect->setMode(c.mode);
        // A full second separates this tap from the one before, since two quick taps advance only
        // once.
        clock.advanceSeconds(1);
        rig.tap(knob);
        // The whole list is compared: a tap on the mode records the new value and one undo step,
        // with no start or end of a gesture.
        EXPECT_EQ(rig.calls(), (Calls{"set 201 136 " + std::to_string(c.next) + ".000", "undo 14 2"})) << c.mode;
    }
    // Turned to the left: still onwards, once, at the release, without undo.
    rig.effect->setMode(3);
    clock.advanceSeconds(1);
    rig.drag(knob, {-60, -60});
    EXPECT_EQ(rig.calls(), Calls{"set 201 136 0.000 write"});
    // Two quick taps advance once.
    rig.effect->setMode(0);
    clock.advanceSeconds(1);
    rig.tap(knob);
    clock.advanceSeconds(0.2);
    rig.tap(knob);
    EXPECT_EQ(rig.effect->mode(), 1);
    rig.panel->update();
    EXPECT_EQ(rig.panel->modeValueLabel()->getText(), "SWAP");
}

TEST(EffectStereoWidthPanel, AStoredModeOutOfRange) {
    Rig rig;
    // The effect keeps the 7. The panel has no name for it and leaves the text empty, while the
    // knob stops at its last step. A tap brings the mode back into range: 8 mod 4 is 0.
    rig.effect->setMode(7);
    rig.panel->update();
    EXPECT_EQ(rig.panel->modeValueLabel()->getText(), "");
    EXPECT_FLOAT_EQ(rig.panel->modeKnob()->value(), 3) << "the knob at its last step";
    rig.tap(centre(rig.panel->modeKnob()->frame()));
    EXPECT_EQ(rig.calls().front(), "set 201 136 0.000") << "(7 + 1) mod 4";
}

TEST(EffectStereoWidthPanel, ADoubleTapOnAHandleResetsTheWidthAndEndsItsGesture) {
    test::SteppedClock clock;
    Rig rig;
    rig.effect->setWidth(0.9f);
    rig.panel->update();
    // Near the right end, so the first tap leaves the width far from the 0.5 that the reset has to
    // give.
    const CGPoint at = handlePoint(*rig.panel->rightSlider(), 0.95);
    rig.tap(at);
    clock.advanceSeconds(0.3);
    rig.tap(at);
    const Calls calls = rig.calls();
    EXPECT_TRUE(hasCall(calls, "set 201 15 0.500")) << "reset through the mediator, without automation";
    EXPECT_EQ(calls.back(), "undo 14 2");
    // Order matters here: the gesture is closed before the undo step is taken, so it cannot stay
    // open after the reset.
    EXPECT_EQ(calls[calls.size() - 2], "end 201 1015") << "the second tap's gesture is ended";
    EXPECT_FLOAT_EQ(rig.effect->width(), 0.5f);
    EXPECT_FLOAT_EQ(rig.panel->leftSlider()->value(), 0.5f);
    // Cleared so that a further quick tap is not paired with this one.
    EXPECT_EQ(rig.panel->lastTouchTime(), 0u);
}

TEST(EffectStereoWidthPanel, GainAndDelayTexts) {
    const struct {
        float gain;
        const char* text;
    } gains[] = {{0, "-12.0 dB"}, {1, "+12.0 dB"}, {0.51f, "+0.0 dB"}, {0.52f, "+0.5 dB"}, {0.49f, "+0.0 dB"}};
    for (const auto& c : gains)
        EXPECT_EQ(EffectStereoWidthView::gainText(c.gain), c.text) << c.gain;
    Rig rig;
    rig.effect->setDelay(0.5f);
    rig.effect->setLow(0.5f);
    rig.panel->update();
    // The delay fits 8 v² milliseconds: 0.5 gives 2 and, further down, 1 gives 8.
    EXPECT_EQ(rig.panel->valueLabel(EffectStereoWidthView::kDelay)->getText(), "2.000 ms");
    EXPECT_EQ(rig.panel->valueLabel(EffectStereoWidthView::kLow)->getText(), "100 %");
    rig.effect->setDelay(1);
    rig.panel->update();
    EXPECT_EQ(rig.panel->valueLabel(EffectStereoWidthView::kDelay)->getText(), "8.000 ms");
}

} // namespace
} // namespace tonaro
