// The talk box's and the wah's panels: free and synced rates, the sync switch that snaps the
// knob without writing a rate, bipolar texts, the drag law, the unautomated envelope amount,
// the vowel slider, the mode buttons, the pedal, and stored values out of range.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Model/Effects/SNDravikTalkBox.h"
#include "Model/Effects/SNDravikWahPedal.h"
#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "View/Effects/EffectTalkBoxView.h"
#include "View/Effects/EffectWahPedalView.h"
#include "tests/View/Effects/EffectPanelGestures.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;
using Calls = std::vector<std::string>;
using test::centre;
using test::hasCall;
using TalkBox = test::ShownPanel<EffectTalkBoxView, SNDravikTalkBox>;
using Wah = test::ShownPanel<EffectWahPedalView, SNDravikWahPedal>;

/** Sets sync and rate on the effect, refreshes, answers the rate knob's steps, value and text. */
template <typename Rig> std::tuple<float, float, std::string> lfoRate(Rig& rig, bool synced, float rate) {
    // The refresh follows both setters because the knob and the label are read from the panel,
    // which takes sync and rate from the effect on update.
    rig.effect->setSync(synced);
    rig.effect->setRate(rate);
    rig.panel->update();
    const PWKnob& knob = *rig.panel->knob(0);
    return {knob.steps(), knob.value(), rig.panel->valueLabel(0)->getText()};
}

TEST(EffectLfoPanels, RatesReadAsHertzOrNoteValues) {
    // Synced rates snap to 21 positions, twentieths of the range: 0.52 * 20 = 10.4 goes to 10,
    // which is 0.5 and reads 1/4. Free rates keep their value and fit 0.05 * 400^rate hertz: 0.5
    // gives 0.05 * 20 = 1.00 and 0.52 gives 1.13.
    const struct {
        bool synced;
        float rate;
        float value;
        const char* text;
    } cases[] = {{true, 0.5f, 0.5f, "1/4"},     {true, 0, 0, "8/4"},          {true, 1, 1, "1/64"},
                 {true, 0.52f, 0.5f, "1/4"},    {false, 0.5f, 0.5f, "1.00 Hz"}, {false, 0, 0, "0.05 Hz"},
                 {false, 1, 1, "20.00 Hz"},     {false, 0.52f, 0.52f, "1.13 Hz"}};
    TalkBox talkBox;
    Wah wah;
    for (const auto& c : cases) {
        // Both panels go through the same expectations, so a change to the rate law or the steps
        // of one of them shows up as a difference from the other.
        for (const auto& [steps, value, text] : {lfoRate(talkBox, c.synced, c.rate), lfoRate(wah, c.synced, c.rate)}) {
            EXPECT_EQ(steps, c.synced ? 21 : 0) << c.rate;
            EXPECT_FLOAT_EQ(value, c.value) << c.rate;
            EXPECT_EQ(text, c.text) << c.rate;
        }
    }
}

TEST(EffectLfoPanels, TheSyncSwitchSnapsTheKnobWithoutWritingARate) {
    TalkBox rig;
    // The start value lies between two synced steps, otherwise a snap could not be told from an
    // unchanged knob.
    lfoRate(rig, false, 0.52f);
    rig.tap(centre(rig.panel->syncBtn()->frame()));
    // Values set straight on the effect leave no call, so the list holds just what the tap did:
    // the sync parameter 12, set without the write mark of automation, and one undo step. A
    // snapped rate sent to the model would appear here as a further call.
    EXPECT_EQ(rig.calls(), (Calls{"set 201 12 1.000", "undo 14 2"}));
    rig.panel->update();
    EXPECT_FLOAT_EQ(rig.panel->knob(0)->value(), 0.5f);
    EXPECT_EQ(rig.panel->valueLabel(0)->getText(), "1/4");
    // Knob and effect differ from here on: the knob shows the step 0.5 while the effect still
    // holds 0.52.
    EXPECT_FLOAT_EQ(rig.effect->rate(), 0.52f);
    EXPECT_EQ(rig.panel->syncStatusLabel()->getText(), "ON");

    Wah wah;
    const CGPoint sw = centre(wah.panel->syncBtn()->frame());
    wah.down(sw);
    // The switch decides on the lift, so a finger that leaves it before lifting must not toggle
    // it.
    wah.up({sw.x + 150, sw.y});
    EXPECT_FALSE(hasCall(wah.calls(), "set 201 12 1.000")) << "a touch that left the switch toggled it";
}

TEST(EffectLfoPanels, BipolarAndOwnedTexts) {
    // The bipolar law is (2 * value - 1) * 100, so the middle reads zero: 0.7 gives 1.4 - 1 = 0.4,
    // shown as 40 %.
    const struct {
        float value;
        const char* bipolar;
    } cases[] = {{0.5f, "0 %"}, {1, "100 %"}, {0, "-100 %"}, {0.7f, "40 %"}};
    for (const auto& c : cases)
        EXPECT_EQ(EffectLfoPanel::bipolarText(c.value), c.bipolar);
    TalkBox rig;
    // Depth uses the bipolar law and attack the plain percentage, so 0 reads -100 % while 0.7
    // reads 70 % and not 40 %.
    rig.effect->setDepth(0);
    rig.effect->setAttack(0.7f);
    rig.panel->update();
    EXPECT_EQ(rig.panel->valueLabel(EffectTalkBoxView::kDepth)->getText(), "-100 %");
    EXPECT_EQ(rig.panel->valueLabel(EffectTalkBoxView::kAttack)->getText(), "70 %");
    Wah wah;
    wah.effect->setTracking(1);
    wah.effect->setResonance(0.25f);
    wah.panel->update();
    EXPECT_EQ(wah.panel->valueLabel(EffectWahPedalView::kTracking)->getText(), "100 %");
    EXPECT_EQ(wah.panel->valueLabel(EffectWahPedalView::kResonance)->getText(), "25 %");
}

TEST(EffectLfoPanels, KnobsFollowTheDragLawAndTheEnvelopeIsNotAutomated) {
    TalkBox rig;
    rig.effect->setDepth(0.3f);
    const CGPoint depth = centre(rig.panel->knob(EffectTalkBoxView::kDepth)->frame());
    rig.down(depth);
    // The drag law adds (dx + dy) / 250 with y growing upwards: (100 - 50) / 250 = 0.2, which
    // takes 0.3 to 0.5.
    rig.move({depth.x + 100, depth.y - 50});
    EXPECT_NEAR(rig.effect->depth(), 0.5f, 1e-5) << "100 right and 50 down: +0.2";
    rig.up({depth.x + 100, depth.y - 50});
    EXPECT_EQ(rig.calls().back(), "undo 14 2");

    const CGPoint env = centre(rig.panel->knob(EffectTalkBoxView::kEnvelope)->frame());
    // The calls of the depth drag were taken above, so the list below holds the envelope's drag
    // alone. An unautomated knob sends no "current" call and no write mark, yet its gesture still
    // ends with an undo step.
    rig.drag(env, {0, 20});
    const Calls calls = rig.calls();
    EXPECT_FALSE(hasCall(calls, "current 201 144"));
    EXPECT_EQ(calls.back(), "undo 14 2");
    for (const std::string& call : calls)
        EXPECT_EQ(call.find(" write"), std::string::npos) << call;
}

TEST(EffectLfoPanels, TheVowelSliderWritesEveryPhaseAndSavesBeforeItsLastWrite) {
    TalkBox rig;
    const CGRect f = rig.panel->vowelSlider()->getFrameIncludingHandle();
    const CGPoint at{f.origin.x + f.size.width * 0.26, centre(f).y};
    rig.tap(at);
    const Calls calls = rig.calls();
    // The checks below index the list, hence the assertion. A tap writes the vowel when the finger
    // lands, then on the lift saves the undo step and writes the same vowel again, in that order.
    ASSERT_EQ(calls.size(), 3u) << ::testing::PrintToString(calls);
    EXPECT_EQ(calls[0], calls[2]);
    EXPECT_EQ(calls[0], "set 201 143 2.000 write");
    EXPECT_EQ(calls[1], "undo 14 2");
    rig.panel->update();
    EXPECT_EQ(rig.panel->vowelValueLabel()->getText(), "AH");

    // Landing on the slider writes once, and the two upward moves must add nothing to that single
    // call.
    rig.down(at);
    rig.move({at.x, at.y + 8});
    rig.move({at.x, at.y + 16});
    EXPECT_EQ(rig.calls().size(), 1u) << "a vertical drag moved the horizontal slider";
    rig.up({at.x, at.y + 16});
    EXPECT_EQ(EffectTalkBoxView::vowelName(8), "OH");
    // Vowels run from 0 to 8, and a number past the last has an empty name.
    EXPECT_EQ(EffectTalkBoxView::vowelName(9), "");
}

TEST(EffectLfoPanels, ModeButtonsSelectOnReleaseOverThem) {
    Wah rig;
    for (size_t k = 0; k < EffectWahPedalView::kModeCount; ++k) {
        rig.tap(centre(rig.panel->modeBtn(k)->frame()));
        // Each tap must leave exactly this pair of calls. Taking the list in every round keeps the
        // calls of the previous button out of the comparison.
        EXPECT_EQ(rig.calls(), (Calls{"set 201 145 " + std::to_string(k) + ".000", "undo 14 2"}));
        rig.panel->update();
        for (size_t j = 0; j < EffectWahPedalView::kModeCount; ++j)
            EXPECT_EQ(rig.panel->modeBtn(j)->state(), j == k ? 1 : 0);
        EXPECT_EQ(rig.panel->modeValueLabel()->getText(), EffectWahPedalView::modeName(int32_t(k)));
    }
    const CGPoint b = centre(rig.panel->modeBtn(0)->frame());
    rig.down(b);
    // The mode is chosen on the lift, so a finger lifted 200 points below the button selects
    // nothing.
    rig.up({b.x, b.y - 200});
    EXPECT_FALSE(hasCall(rig.calls(), "set 201 145 0.000"));
    EXPECT_EQ(EffectWahPedalView::modeName(1), "PEDAL WAH");
    EXPECT_EQ(EffectWahPedalView::modeName(3), "");
}

TEST(EffectLfoPanels, ThePedalTakesOnlyVerticalMoves) {
    Wah rig;
    const CGRect f = rig.panel->pedalSlider()->getFrameIncludingHandle();
    const CGPoint low{centre(f).x, f.origin.y + f.size.height * 0.3};
    rig.down(low);
    // Read after the finger is down, so that whatever the landing does to the pedal is not
    // mistaken for an effect of the sideways move.
    const float began = rig.effect->pedal();
    rig.move({low.x + 30, low.y});
    rig.up({low.x + 30, low.y});
    EXPECT_FLOAT_EQ(rig.effect->pedal(), began) << "a sideways drag moved the pedal";
    // From 30 percent of the height, a drag by the full height ends well above the slider, and the
    // pedal stops at 1.
    rig.drag(low, {0, f.size.height});
    EXPECT_FLOAT_EQ(rig.effect->pedal(), 1);
    EXPECT_EQ(rig.calls().back(), "undo 14 2");
    rig.panel->update();
    EXPECT_EQ(rig.panel->sliderValueLabel()->getText(), "100 %");
}

TEST(EffectLfoPanels, StoredValuesOutOfRangeAreIgnored) {
    TalkBox talkBox;
    talkBox.effect->setVowel(3);
    // 9 is one past the last vowel. Sent through the services it must leave the stored 3 alone,
    // and the same holds for mode 3 below.
    talkBox.scene.services.setEffectId(test::kPanelTarget, EffectTalkBoxView::kParamVowel, 9, true, false);
    EXPECT_EQ(talkBox.effect->vowel(), 3);
    Wah wah;
    wah.effect->setMode(2);
    wah.scene.services.setEffectId(test::kPanelTarget, EffectWahPedalView::kParamMode, 3, false, false);
    EXPECT_EQ(wah.effect->mode(), 2);
    // This goes through the effect's own setter instead of the services. For such a mode the panel
    // must show an empty name and light no button.
    wah.effect->setMode(7);
    wah.panel->update();
    EXPECT_EQ(wah.panel->modeValueLabel()->getText(), "");
    for (size_t k = 0; k < EffectWahPedalView::kModeCount; ++k)
        EXPECT_EQ(wah.panel->modeBtn(k)->state(), 0);
}

} // namespace
} // namespace tonaro
