// The phaser's and flanger's slider panels (rate law and texts, the wave picture's clip, the
// mix's quick second tap, drags that stay on the slider they began on), the pan and tremolo's
// knobs and texts, and the rotary speaker's speed classes, frequencies and the parameters it
// never automates but still saves undo steps for.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Model/Effects/SNDravikFlanger.h"
#include "Model/Effects/SNDravikPanTremolo.h"
#include "Model/Effects/SNDravikPhaser.h"
#include "Model/Effects/SNDravikRotarySpeaker.h"
#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectFlangerPhaserView.h"
#include "View/Effects/EffectPanTremoloView.h"
#include "View/Effects/EffectRotarySpeakerView.h"
#include "tests/View/Effects/EffectPanelGestures.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;
using Calls = std::vector<std::string>;
using test::centre;
using test::hasCall;
using Phaser = test::ShownPanel<EffectPhaserView, SNDravikPhaser>;
using Flanger = test::ShownPanel<EffectFlangerView, SNDravikFlanger>;
using Tremolo = test::ShownPanel<EffectPanTremoloView, SNDravikPanTremolo>;
using Rotary = test::ShownPanel<EffectRotarySpeakerView, SNDravikRotarySpeaker>;

TEST(EffectModulationPanels, RatesReadTheEffectsFrequencyOnBothLooks) {
    // The three rates fit 0.05 * 400^rate hertz, so the middle of the control is 0.05 * 20 = 1.00
    // Hz. The slider panels write the unit without a space, the knob panel with one, hence two
    // texts per rate.
    const struct {
        float rate;
        const char* slider;
        const char* skin;
    } cases[] = {{0, "0.05Hz", "0.05 Hz"}, {0.5f, "1.00Hz", "1.00 Hz"}, {1, "20.00Hz", "20.00 Hz"}};
    Phaser phaser;
    Flanger flanger;
    Tremolo tremolo;
    for (const auto& c : cases) {
        phaser.effect->setRate(c.rate);
        flanger.effect->setRate(c.rate);
        tremolo.effect->setRate(c.rate);
        phaser.panel->update();
        flanger.panel->update();
        tremolo.panel->update();
        EXPECT_EQ(phaser.panel->rateValueLabel()->getText(), c.slider);
        EXPECT_EQ(flanger.panel->rateValueLabel()->getText(), c.slider);
        EXPECT_EQ(tremolo.panel->valueLabel(EffectPanTremoloView::kRate)->getText(), c.skin);
    }
    phaser.effect->setDryWet(0.25f);
    phaser.effect->setFeedback(0.4f);
    phaser.panel->update();
    EXPECT_EQ(phaser.panel->mixValueLabel()->getText(), "25%");
    EXPECT_EQ(phaser.panel->feedbackValueLabel()->getText(), "40%");
}

TEST(EffectModulationPanels, TheWaveIsClippedByTheRate) {
    Phaser rig;
    PWNode& wave = *rig.panel->wavemax();
    // The expected widths below are in layout units: the node's width and the texture's content
    // are both divided by the texture scale before they are compared.
    const double s = GuiConstants::sharedInstance().scaleFactorTex();
    const double w = wave.size().width / s;
    const double c = wave.getTextureForState(0)->contentSize().width;
    const auto rightEdge = [&](float rate) {
        rig.effect->setRate(rate);
        rig.panel->update();
        EXPECT_TRUE(wave.clipping());
        // The clip is kept as a share of the texture's content.
        return wave.clippingRect().size.width * c;
    };
    // The visible width grows in a straight line with the control's value, not with the frequency:
    // 35 percent of the wave stays visible at rate 0, and the rate adds its share of 0.897 of the
    // content. At 0.5 that is half of what rate 1 adds.
    EXPECT_NEAR(rightEdge(0), 0.35 * w, 0.01);
    EXPECT_NEAR(rightEdge(1), 0.35 * w + 0.897 * c / s, 0.01);
    EXPECT_NEAR(rightEdge(0.5f), 0.35 * w + 0.897 * 0.5 * c / s, 0.01);
}

TEST(EffectModulationPanels, AQuickSecondTapOnTheMixPutsItInTheMiddle) {
    // Time is advanced by hand, so the 0.3 seconds between the taps do not depend on how fast the
    // test runs.
    test::SteppedClock clock;
    Flanger rig;
    rig.effect->setDryWet(0.9f);
    const CGRect mix = rig.panel->mixSlider()->frame();
    // A fifth of the way up, the position stands for a value well below the middle, so a mix of
    // 0.5 after the second tap can come from the reset but not from where the finger landed.
    const CGPoint low{centre(mix).x, mix.origin.y + mix.size.height * 0.2};
    rig.tap(low);
    clock.advanceSeconds(0.3);
    rig.tap(low);
    const Calls calls = rig.calls();
    EXPECT_TRUE(hasCall(calls, "set 201 0 0.500")) << "the reset goes through the mediator without automation";
    EXPECT_EQ(calls.back(), "undo 14 2");
    EXPECT_FLOAT_EQ(rig.effect->dryWet(), 0.5f) << "the second tap's position did not remain";
    EXPECT_EQ(rig.panel->mixValueLabel()->getText(), "50%");
    // The third tap is as close to the second as the second was to the first. It must not reset
    // again, because the reset used up the pair.
    clock.advanceSeconds(0.3);
    rig.tap(low);
    EXPECT_FALSE(hasCall(rig.calls(), "set 201 0 0.500")) << "a third quick tap starts a new pair";
}

TEST(EffectModulationPanels, ADragMovesOnlyTheSliderItStartedOn) {
    Phaser rig;
    rig.effect->setRate(0.5f);
    rig.effect->setFeedback(0.5f);
    rig.effect->setDepth(0.5f);
    rig.effect->setDryWet(0.5f);
    rig.panel->update();
    const CGRect rate = rig.panel->rateSlider()->frame();
    const CGPoint from = centre(rate);
    rig.down(from);
    // The rate slider lies sideways, so only the rightward part counts for it. The upward part
    // carries the finger away from it, and the other three values must stay at 0.5 whatever the
    // finger passes.
    rig.move({from.x + 40, from.y + 60});
    rig.move({from.x + 80, from.y + 120});
    rig.up({from.x + 80, from.y + 120});
    EXPECT_GT(rig.effect->rate(), 0.5f);
    EXPECT_FLOAT_EQ(rig.effect->feedback(), 0.5f);
    EXPECT_FLOAT_EQ(rig.effect->depth(), 0.5f);
    EXPECT_FLOAT_EQ(rig.effect->dryWet(), 0.5f);

    // Between the sliders, crossing the depth slider: nothing.
    const CGRect depth = rig.panel->depthSlider()->getFrameIncludingHandleExtendWith(2.0f);
    // The touch area of the depth slider includes its handle and an extension, so the drag starts
    // 20 points left of all that and then crosses it.
    const CGPoint gap{depth.origin.x - 20, centre(depth).y};
    rig.drag(gap, {200, 0});
    // The first drag makes seven calls: "current" and a write on landing, one write for each of
    // the two moves, then "current", "end" and the undo step on the lift. No list was taken in
    // between, so a reaction to the second drag would raise the count.
    EXPECT_EQ(rig.calls().size(), size_t(7)) << "only the first drag's calls";
}

TEST(EffectPanTremoloPanel, KnobTextsAndTheDragLaw) {
    Tremolo rig;
    rig.effect->setPhase(0.5f);
    rig.effect->setDryWet(0.25f);
    const struct {
        float shape;
        const char* text;
    } shapes[] = {{0, "-100 %"}, {0.5f, "0 %"}, {1, "100 %"}};
    for (const auto& c : shapes) {
        rig.effect->setShape(c.shape);
        rig.panel->update();
        EXPECT_EQ(rig.panel->valueLabel(EffectPanTremoloView::kShape)->getText(), c.text);
    }
    // The phase spans 360 degrees, so 0.5 reads 180. The rotary speaker's width spans 180 and
    // reaches the same text at 1.
    EXPECT_EQ(rig.panel->valueLabel(EffectPanTremoloView::kPhase)->getText(), "180 \u00b0");
    EXPECT_EQ(rig.panel->valueLabel(EffectPanTremoloView::kMix)->getText(), "25 %");

    const CGPoint phase = centre(rig.panel->knob(EffectPanTremoloView::kPhase)->frame());
    rig.down(phase);
    // 50 points to the right add 50 / 250 = 0.2, which gives the 0.700 expected below. The next
    // move asks for far more than the range holds, and the phase stops at 1.
    rig.move({phase.x + 50, phase.y});
    rig.move({phase.x + 300, phase.y + 400}); // far off the knob: still this knob
    rig.up({phase.x + 300, phase.y + 400});
    EXPECT_FLOAT_EQ(rig.effect->phase(), 1);
    const Calls calls = rig.calls();
    EXPECT_EQ(calls.front(), "current 201 17");
    EXPECT_TRUE(hasCall(calls, "set 201 17 0.700 write"));
    // The number in an "end" call is the parameter plus 1000, here 17 + 1000.
    EXPECT_TRUE(hasCall(calls, "end 201 1017"));
    EXPECT_EQ(calls.back(), "undo 14 2");
}

TEST(EffectRotarySpeakerPanel, SpeedClassesFrequenciesAndPercentTexts) {
    // The values sit on either side of the two limits. 0.35 and 0.69 themselves already belong to
    // the faster class.
    const struct {
        float rate;
        const char* text;
    } classes[] = {{0, "Stop"}, {0.34f, "Stop"}, {0.35f, "Slow"}, {0.689f, "Slow"}, {0.69f, "Fast"}, {1, "Fast"}};
    for (const auto& c : classes)
        EXPECT_EQ(EffectRotarySpeakerView::speedClassText(c.rate), c.text) << c.rate;
    // The tones fit 200 + 2400 * value * value hertz: 0.5 gives 200 + 600 = 800, where a straight
    // line would give 1400.
    const struct {
        float value;
        const char* text;
    } tones[] = {{0, "200 Hz"}, {0.5f, "800 Hz"}, {1, "2600 Hz"}};
    for (const auto& c : tones)
        EXPECT_EQ(EffectRotarySpeakerView::frequencyText(c.value), c.text) << c.value;

    Rotary rig;
    rig.effect->setWidth(1);
    rig.effect->setSpeedLow(0);
    // The two accelerations get the same 0.5 because their laws differ: the low one reads as a
    // plain 50 %, the high one as a bipolar 0 %. The low speed is bipolar too, so 0 reads -100 %.
    rig.effect->setAccelLow(0.5f);
    rig.effect->setAccelHigh(0.5f);
    rig.effect->setLoHi(0.5f);
    rig.panel->update();
    using K = EffectRotarySpeakerView;
    EXPECT_EQ(rig.panel->valueLabel(K::kWidth)->getText(), "180 \u00b0");
    EXPECT_EQ(rig.panel->valueLabel(K::kSpeedLow)->getText(), "-100 %");
    EXPECT_EQ(rig.panel->valueLabel(K::kAccelLow)->getText(), "50 %");
    EXPECT_EQ(rig.panel->valueLabel(K::kAccelHigh)->getText(), "0 %");
    EXPECT_EQ(rig.panel->valueLabel(K::kLoHi)->getText(), "800 Hz");
}

TEST(EffectRotarySpeakerPanel, UnautomatedKnobsWriteWithoutRecordingYetSaveUndo) {
    using K = EffectRotarySpeakerView;
    const struct {
        K::Knob knob;
        uint32_t param;
        bool automated;
    } cases[] = {{K::kLoHi, 137, false},      {K::kSpeedLow, 138, false}, {K::kSpeedHigh, 140, false},
                 {K::kAccelLow, 139, false},  {K::kAccelHigh, 141, false}, {K::kDirt, 19, true},
                 {K::kTone, 20, true},        {K::kMix, 0, true}};
    // One panel serves all rows. Taking the calls after each drag keeps a row from seeing the
    // calls of the one before.
    Rotary rig;
    for (const auto& c : cases) {
        const CGPoint at = centre(rig.panel->knob(c.knob)->frame());
        rig.drag(at, {10, 10}, 2);
        const Calls calls = rig.calls();
        const std::string param = " " + std::to_string(c.param);
        EXPECT_EQ(hasCall(calls, "current 201" + param), c.automated) << c.param;
        EXPECT_EQ(hasCall(calls, "end 201 " + std::to_string(c.param + 1000)), c.automated) << c.param;
        // The loop below checks just the calls it finds. Without this flag a knob that wrote
        // nothing at all would pass.
        bool wrote = false;
        for (const std::string& call : calls)
            if (call.rfind("set 201" + param + " ", 0) == 0) {
                wrote = true;
                EXPECT_EQ(call.find(" write") != std::string::npos, c.automated) << call;
            }
        EXPECT_TRUE(wrote) << c.param;
        EXPECT_EQ(calls.back(), "undo 14 2") << c.param;
    }
}

} // namespace
} // namespace tonaro
