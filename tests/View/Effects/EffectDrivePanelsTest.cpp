// The drive panels: the overdrive's sliders and texts, the amp simulator's models stepped both
// ways with wrap (one undo step each, buttons that fire only when the touch starts and ends on
// them), its artwork swapped to the model's picture with only that one loaded, its knobs' laws,
// and the bit reducer's mode knob (a tap toggles with undo, a drag toggles once at its end
// without) and texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Model/Effects/SNDravikAmpSim.h"
#include "Model/Effects/SNDravikBitReduction.h"
#include "Model/Effects/SNDravikOverdrive.h"
#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "View/Effects/EffectAmpSimView.h"
#include "View/Effects/EffectBitReductionView.h"
#include "View/Effects/EffectOverdriveView.h"
#include "tests/View/Effects/EffectPanelGestures.h"
#include "tests/support/QueuedWork.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;
using Calls = std::vector<std::string>;
using test::centre;
using test::hasCall;
using AmpRig = test::ShownPanel<EffectAmpSimView, SNDravikAmpSim>;
using BitRig = test::ShownPanel<EffectBitReductionView, SNDravikBitReduction>;

TEST(EffectOverdrivePanel, SlidersWriteDriveAndGainAndShowPercent) {
    test::ShownPanel<EffectOverdriveView, SNDravikOverdrive> rig;
    const CGRect drive = rig.panel->driveSlider()->frame();
    // The y axis points up, so origin plus height is the slider's top edge and gives the full
    // value of 1.
    const CGPoint top{centre(drive).x, drive.origin.y + drive.size.height};
    rig.tap(top);
    Calls calls = rig.calls();
    EXPECT_EQ(calls.front(), "current 201 7");
    EXPECT_EQ(calls[1], "set 201 7 1.000 write");
    EXPECT_EQ(calls.back(), "undo 14 2");
    EXPECT_FLOAT_EQ(rig.effect->drive(), 1);

    const CGRect gain = rig.panel->gainSlider()->frame();
    const CGPoint mid = centre(gain);
    rig.down(mid);
    rig.move({mid.x + 40, mid.y});
    // The two calls come from the touch going down. A purely sideways move must add none, as the
    // slider follows only the vertical position.
    EXPECT_EQ(rig.calls().size(), 2u) << "a sideways move reached the vertical slider";
    // The finger is still 40 points to the side, yet the vertical part of the move counts: the
    // bottom edge gives 0.
    rig.move({mid.x + 40, gain.origin.y});
    rig.up({mid.x + 40, gain.origin.y});
    EXPECT_FLOAT_EQ(rig.effect->outputGain(), 0);

    // Values set on the effect itself appear in the labels and sliders only after an update.
    rig.effect->setDrive(0.25f);
    rig.effect->setOutputGain(0.5f);
    rig.panel->update();
    EXPECT_EQ(rig.panel->driveValueLabel()->getText(), "25%");
    EXPECT_EQ(rig.panel->gainValueLabel()->getText(), "50%");
    EXPECT_FLOAT_EQ(rig.panel->driveSlider()->value(), 0.25f);
}

// Eight models, 0 to 7, form a ring: minus on 0 gives 7 and plus on 7 gives 0. Setting the model
// directly before each tap makes the rows independent of one another. Comparing the whole list
// shows that a tap makes one automated set and one undo step and nothing else.
TEST(EffectAmpSimPanel, ModelButtonsStepBothWaysWithWrapAndOneUndoEach) {
    const struct {
        int32_t model;
        bool plus;
        int32_t next;
    } cases[] = {{0, false, 7}, {7, true, 0}, {3, false, 2}, {3, true, 4}, {6, true, 7}};
    AmpRig rig;
    for (const auto& c : cases) {
        rig.effect->setModel(c.model);
        PWNode& button = c.plus ? *rig.panel->modelPlusBtn() : *rig.panel->modelMinusBtn();
        rig.tap(centre(button.frame()));
        EXPECT_EQ(rig.calls(), (Calls{"set 201 127 " + std::to_string(c.next) + ".000 write", "undo 14 2"}))
            << c.model << (c.plus ? " +" : " -");
        EXPECT_EQ(rig.effect->model(), c.next);
    }
    // Slid off the button before lifting, or started beside it: nothing.
    const CGPoint minus = centre(rig.panel->modelMinusBtn()->frame());
    // Two touches are tried: one goes down on the button and lifts beside it, the other goes the
    // opposite way. The record was emptied by the last row, so it has to stay empty.
    rig.down(minus);
    rig.up({minus.x - 200, minus.y});
    rig.down({minus.x - 200, minus.y});
    rig.up(minus);
    EXPECT_EQ(rig.calls(), Calls{});
}

TEST(EffectAmpSimPanel, CaptionsAndTheArtworkFollowTheModel) {
    auto amp = std::make_shared<SNDravikAmpSim>();
    // The model is chosen before the panel exists, so the first picture shown must already be the
    // sixth state's and not a default.
    amp->setModel(6);
    AmpRig rig(amp);
    PWNode& art = *rig.panel->artwork();
    ASSERT_TRUE(testing::deliverQueuedWork()); // the artwork shows its picture on the main thread
    EXPECT_EQ(art.state(), 6);
    // Goes through all the states to prove that one texture at most is held in memory.
    for (uint16_t s = 0; s < EffectAmpSimView::kModelCount; ++s)
        EXPECT_EQ(art.getTextureForState(s)->loaded(), s == 6) << "state " << s;
    EXPECT_EQ(rig.panel->modelValueLabel()->getText(), "Dark 2");

    amp->setModel(1);
    rig.panel->update();
    // The update only queues the swap. The old picture has to stay until the queued work is
    // delivered on the main thread.
    EXPECT_EQ(art.state(), 6) << "shown before the main thread's turn";
    ASSERT_TRUE(testing::deliverQueuedWork());
    EXPECT_EQ(art.state(), 1);
    EXPECT_TRUE(art.getTextureForState(1)->loaded());
    EXPECT_FALSE(art.getTextureForState(6)->loaded()) << "the previous model's picture stays in memory";
    EXPECT_EQ(rig.panel->modelValueLabel()->getText(), "Vintage");

    amp->setModel(9); // out of range from stored data: caption and picture stay
    rig.panel->update();
    // Delivering the queue again gives a wrongly queued swap the chance to show; without it the
    // state check below would prove little.
    ASSERT_TRUE(testing::deliverQueuedWork());
    EXPECT_EQ(rig.panel->modelValueLabel()->getText(), "Vintage");
    EXPECT_EQ(art.state(), 1);

    rig.panel->setVisible(false);
    // Hiding frees the pictures at once, as no queued work is delivered between the call and these
    // checks.
    for (uint16_t s = 0; s < EffectAmpSimView::kModelCount; ++s)
        EXPECT_FALSE(art.getTextureForState(s)->loaded()) << "hidden, state " << s;
    EXPECT_EQ(EffectAmpSimView::modelTexture(4), "effect_ampsim_axis");
    EXPECT_EQ(EffectAmpSimView::modelName(8), "");
}

TEST(EffectAmpSimPanel, KnobsRotateAndTrebleStaysAboveHalf) {
    AmpRig rig;
    rig.effect->setDrive(0.5f);
    rig.effect->setTreble(0.3f);
    rig.panel->update();
    // 0.5 turns the drive knob to 135 degrees, half of a 270 degree sweep. The treble maps 0.5 to
    // 1 onto its sweep, so 0.3 is held at the starting angle.
    EXPECT_FLOAT_EQ(rig.panel->driveKnob()->rotationAngle(), 135);
    EXPECT_FLOAT_EQ(rig.panel->trebleKnob()->rotationAngle(), 0) << "treble below 0.5 shows at the start";

    const CGPoint treble = centre(rig.panel->trebleKnob()->frame());
    rig.effect->setTreble(0.6f);
    rig.drag(treble, {-100, 0}, 2);
    EXPECT_FLOAT_EQ(rig.effect->treble(), 0.5f) << "dragged below its minimum";
    // Set again because the drag before left the treble at its minimum. From 0.6, 50 points to the
    // right add 0.1, which is 500 points for a whole unit.
    rig.effect->setTreble(0.6f);
    rig.down(treble);
    rig.move({treble.x + 50, treble.y});
    EXPECT_NEAR(rig.effect->treble(), 0.7f, 1e-5) << "half the drive's rate";
    rig.up({treble.x + 50, treble.y});
    const Calls calls = rig.calls();
    EXPECT_TRUE(hasCall(calls, "end 201 1009"));
    EXPECT_EQ(calls.back(), "undo 14 2");

    const CGPoint drive = centre(rig.panel->driveKnob()->frame());
    // At twice the treble's rate, 100 points are worth 0.4. From 0.9 that would pass 1, so the
    // drive must be held at its maximum.
    rig.effect->setDrive(0.9f);
    rig.drag(drive, {0, 100});
    EXPECT_FLOAT_EQ(rig.effect->drive(), 1);
}

TEST(EffectAmpSimPanel, ThePreviewButtonStaysShownAfterARelease) {
    AmpRig rig;
    PWNode& preview = *rig.panel->previewBtn();
    const CGPoint at = centre(preview.frame());
    rig.down(at);
    EXPECT_EQ(preview.state(), 1);
    // The finger lifts 200 points away from the button. The preview still has to go off, or it
    // would keep playing after the touch is over.
    rig.up({at.x + 200, at.y});
    EXPECT_EQ(rig.calls(), (Calls{"preview on", "preview off"}));
    EXPECT_EQ(preview.state(), 0);
    EXPECT_TRUE(preview.visible());
}

// A tap sets the mode without automation and adds an undo step; a drag sets it with automation and
// adds none. In both cases the change comes when the touch ends.
TEST(EffectBitReductionPanel, TheModeKnobTogglesOnceAtTheEndOfATouch) {
    BitRig rig;
    const CGPoint mode = centre(rig.panel->modeKnob()->frame());
    rig.tap(mode);
    EXPECT_EQ(rig.calls(), (Calls{"set 201 142 1.000", "undo 14 2"}));
    rig.tap(mode);
    EXPECT_EQ(rig.calls(), (Calls{"set 201 142 0.000", "undo 14 2"}));

    // After two taps the mode is back at 0, so the drag's single toggle must give 1. Two moves are
    // sent to show that the toggle does not depend on how many there are.
    rig.down(mode);
    rig.move({mode.x - 30, mode.y - 30});
    rig.move({mode.x - 60, mode.y - 60});
    EXPECT_EQ(rig.calls(), Calls{}) << "the mode changed before the release";
    rig.up({mode.x - 60, mode.y - 60});
    EXPECT_EQ(rig.calls(), Calls{"set 201 142 1.000 write"}) << "a drag toggles once, without undo";
    EXPECT_EQ(rig.effect->mode(), 1);
    rig.panel->update();
    EXPECT_EQ(rig.panel->modeValueLabel()->getText(), "COMPAND");
    EXPECT_FLOAT_EQ(rig.panel->modeKnob()->value(), 1);
    rig.effect->setMode(0);
    rig.panel->update();
    EXPECT_EQ(rig.panel->modeValueLabel()->getText(), "LINEAR");
    EXPECT_EQ(EffectBitReductionView::modeName(2), "");
}

TEST(EffectBitReductionPanel, TextsOfDepthSlewMixAndRate) {
    // The depth is 16 - 10 * value bits, so 0.5 gives 11. The slew fits 0.05 + 4.95 * value³ ms:
    // 0.5 gives 0.05 + 4.95 * 0.125 = 0.66875, shown as 0.669.
    const struct {
        float value;
        const char* depth;
        const char* slew;
    } cases[] = {{0, "16 bit", "0.050 ms"}, {0.5f, "11 bit", "0.669 ms"}, {1, "6 bit", "5.000 ms"}};
    for (const auto& c : cases) {
        EXPECT_EQ(EffectBitReductionView::depthText(c.value), c.depth) << c.value;
        EXPECT_EQ(EffectBitReductionView::slewText(c.value), c.slew) << c.value;
    }
    BitRig rig;
    // The rate is read out in hertz and so depends on the sample rate, which has to be known
    // before the panel is updated.
    rig.effect->setSampleRate(48000);
    rig.effect->setRate(1);
    rig.effect->setDryWet(0.25f);
    rig.effect->setDepth(0.5f);
    rig.panel->update();
    EXPECT_EQ(rig.panel->valueLabel(EffectBitReductionView::kMix)->getText(), "25 %");
    EXPECT_EQ(rig.panel->valueLabel(EffectBitReductionView::kDepth)->getText(), "11 bit");
    EXPECT_EQ(rig.panel->valueLabel(EffectBitReductionView::kRate)->getText(), "48000.00 Hz")
        << "at full rate every sample is held once";

    const CGPoint slew = centre(rig.panel->knob(EffectBitReductionView::kSlew)->frame());
    rig.effect->setSlew(0);
    rig.drag(slew, {-50, -50});
    EXPECT_FLOAT_EQ(rig.effect->slew(), 0) << "a knob at its minimum stays there";
    // The gesture is still opened and closed although the value had nowhere to go, so the undo
    // step does not depend on a change.
    const Calls calls = rig.calls();
    EXPECT_EQ(calls.front(), "current 201 21");
    EXPECT_EQ(calls.back(), "undo 14 2");
}

} // namespace
} // namespace tonaro
