// The channel strip's panel: its 26 parameters on buttons, LEDs and knobs, a bypassed module
// switched on by touching its controls, the labels' reformatting, both LED chains on the
// meter clock (dark while idle) and the double-tap resets of the saturation's knobs, refused
// while the song is rebuilt.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Model/Effects/SNBrimvaleChannelStrip.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "View/Effects/EffectChannelStripView.h"
#include "platform/NotificationCenter.h"
#include "tests/View/Effects/EffectPanelGestures.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using Calls = std::vector<std::string>;
using test::centre;
using test::hasCall;
using Strip = test::ShownPanel<EffectChannelStripView, SNBrimvaleChannelStrip>;

// Exercises the strip's panel through touches, direct parameter changes and meter notifications,
// and reads back LEDs, knobs and the recorded service calls. The constants are indices into the
// strip's own parameters; in the records parameter i appears as 173 + i and the end of its touch
// as 1173 + i, so the gate's bypass, 11, is 184. Reading the records empties them. A value set
// directly on the effect reaches the buttons and knobs with update(), while the LED chains take it
// up at the next meter tick.
constexpr size_t kStripFilterBypass = 0, kStripCompBypass = 3, kStripAutoMakeup = 4, kStripMakeup = 10;
constexpr size_t kStripGateBypass = 11, kStripGateThreshold = 15, kStripSatBypass = 20, kStripSatType = 21;
constexpr size_t kStripDrive = 22, kStripLowEq = 23, kStripHighEq = 24, kStripOutput = 25;

// Gives each test its own strip, switched off as a whole before a panel sees it. The bypasses of
// the single modules are separate parameters: the compressor still shows as not bypassed.
std::shared_ptr<SNBrimvaleChannelStrip> disabledStrip() {
    auto strip = std::make_shared<SNBrimvaleChannelStrip>();
    strip->setEnabled(false);
    return strip;
}

TEST(EffectChannelStripPanel, ANewStripShowsItsBypassesSwitchesAndTape) {
    Strip rig(disabledStrip());
    EffectChannelStripView& p = *rig.panel;
    // A lit bypass LED means the module is off. Of the four modules only the compressor starts
    // active.
    for (const size_t bypassed : {kStripFilterBypass, kStripGateBypass, kStripSatBypass})
        EXPECT_TRUE(p.led(bypassed)->visible()) << bypassed;
    EXPECT_FALSE(p.led(kStripCompBypass)->visible());
    EXPECT_TRUE(p.led(kStripAutoMakeup)->visible());
    EXPECT_EQ(p.knob(kStripMakeup)->getColor(), PWColor::colorWithHex(0x888888)) << "auto make-up greys the knob";
    EXPECT_TRUE(p.led(kStripSatType)->visible()) << "tape is chosen";
    EXPECT_FALSE(p.tubeLed()->visible());
    EXPECT_EQ(p.unitSign()->state(), 1) << "the high EQ reads kHz for tape";
    for (size_t i = 0; i < EffectChannelStripView::kParamCount; ++i)
        if (p.knob(i)) {
            EXPECT_FLOAT_EQ(p.knob(i)->value(), SNBrimvaleChannelStrip::getParamDefault(int(i))) << i;
        }

    rig.drag(centre(p.knob(kStripMakeup)->frame()), {0, 40});
    EXPECT_EQ(rig.calls(), Calls{}) << "a greyed knob took a touch";
}

TEST(EffectChannelStripPanel, TouchingAControlOfABypassedModuleSwitchesItOnFirst) {
    Strip rig(disabledStrip());
    const CGPoint k = centre(rig.panel->knob(kStripGateThreshold)->frame());
    rig.down(k);
    rig.move({k.x, k.y + 25});
    rig.up({k.x, k.y + 25});
    const Calls calls = rig.calls();
    // Fatal when too short: the first three calls are copied out below and the closing undo step
    // is a fourth.
    ASSERT_GE(calls.size(), 4u);
    // The gate's bypass, 184, is cleared before the threshold, 188, becomes current, so the module
    // is already on when the knob starts to move.
    EXPECT_EQ(Calls(calls.begin(), calls.begin() + 3),
              (Calls{"current 201 184", "set 201 184 0.000 write", "current 201 188"}));
    EXPECT_EQ(calls.back(), "undo 14 2");
    // A drag of 25 adds 0.1 to the knob's value.
    EXPECT_NEAR(rig.effect->getParam(int(kStripGateThreshold)),
                SNBrimvaleChannelStrip::getParamDefault(int(kStripGateThreshold)) + 0.1f, 1e-4);
    rig.panel->update();
    EXPECT_FALSE(rig.panel->led(kStripGateBypass)->visible()) << "the gate is on";

    rig.tap(centre(rig.panel->button(kStripGateBypass)->frame()));
    EXPECT_EQ(rig.calls(), (Calls{"current 201 184", "set 201 184 1.000 write"}))
        << "the bypass button toggles without switching anything else and without undo";
}

TEST(EffectChannelStripPanel, EitherTypeButtonChoosesTheOtherType) {
    Strip rig(disabledStrip());
    rig.tap(centre(rig.panel->tubeBtn()->frame()));
    // Two switches from a single tap: 193 is the saturation's bypass, set to 0, and 194 its type,
    // where 1 is tube.
    EXPECT_EQ(rig.calls(),
              (Calls{"current 201 193", "set 201 193 0.000 write", "current 201 194", "set 201 194 1.000 write"}))
        << "the saturation is switched on, then tube chosen";
    EXPECT_TRUE(rig.panel->tubeLed()->visible());
    EXPECT_FALSE(rig.panel->led(kStripSatType)->visible());
    EXPECT_EQ(rig.panel->unitSign()->state(), 0) << "dB for tube";
    rig.tap(centre(rig.panel->tubeBtn()->frame()));
    EXPECT_TRUE(rig.panel->led(kStripSatType)->visible()) << "touching the chosen type chooses the other";
}

TEST(EffectChannelStripPanel, LabelsReformatTheEffectsTexts) {
    const struct {
        size_t index;
        const char* text;
        bool tape;
        const char* shown;
    } cases[] = {
        {1, "250", true, "250"},      {2, "2500", true, "2.5k"},  {18, "12000", true, "12k"},
        {8, "45.5", true, "45.5"},    {8, "150", true, "150"},    {16, "5", true, "5.0"},
        {16, "12", true, "12"},       {19, "0.7071", true, "0.71"}, {24, "12000", true, "12.00"},
        {24, "2500", true, "2.5"},    {24, "800", true, "800"},   {24, "3.5 dB", false, "3.5 dB"},
        {6, "4.0:1", true, "4.0:1"},  {1, "", true, ""},          {1, "Hz", true, "0"},
    };
    // The text function is called on the class, without a panel. Index 24 is the high EQ: for tape
    // 2500 becomes 2.5 with no k, because the unit sign beside it already says kHz, while the
    // filter's index 2 gives 2.5k. For tube its dB text passes unchanged. An empty text stays
    // empty, but one without a number reads 0.
    for (const auto& c : cases)
        EXPECT_EQ(EffectChannelStripView::labelText(c.index, c.text, c.tape), c.shown) << c.index << " " << c.text;
}

TEST(EffectChannelStripPanel, LedChainsFollowTheMeterClockAndAreDarkWhileIdle) {
    Strip rig(disabledStrip());
    EffectChannelStripView& p = *rig.panel;
    // Writes both chains as one string, five reduction LEDs, a space and three gate LEDs, so
    // "10000 100" means the first of each is lit.
    const auto lit = [&] {
        std::string s;
        for (size_t i = 0; i < EffectChannelStripView::kReductionLeds; ++i)
            s += p.reductionLed(i)->visible() ? '1' : '0';
        s += ' ';
        for (size_t i = 0; i < EffectChannelStripView::kGateLeds; ++i)
            s += p.gateLed(i)->visible() ? '1' : '0';
        return s;
    };
    EXPECT_EQ(lit(), "00000 000");
    // The check follows with no wait, so the panel has to react within the post itself.
    platform::post("levelMetering");
    EXPECT_EQ(lit(), "10000 000") << "an active compressor lights its first LED; the bypassed gate none";
    // Set on the effect without an update() of the panel; the next meter tick alone must pick it
    // up.
    rig.effect->setParam(int(kStripGateBypass), 0);
    platform::post("levelMetering");
    EXPECT_EQ(lit(), "10000 100");
    platform::post("levelCooldown");
    EXPECT_EQ(lit(), "00000 000") << "every idle frame is dark";
    platform::post("levelMetering");
    platform::post("levelCooldownEnds");
    EXPECT_EQ(lit(), "00000 000");
    rig.effect->setParam(int(kStripCompBypass), 1);
    platform::post("levelMetering");
    EXPECT_EQ(lit(), "00000 100");
    p.setVisible(false);
    // The compressor is active again, so a visible panel would light its first LED at this tick;
    // the hidden one keeps its last picture.
    rig.effect->setParam(int(kStripCompBypass), 0);
    platform::post("levelMetering");
    EXPECT_EQ(lit(), "00000 100") << "a hidden panel's chains stay";
}

TEST(EffectChannelStripPanel, ADoubleTapResetsTheSaturationsKnobs) {
    // Time moves only by the steps taken here, so the gap between taps does not depend on the
    // machine's speed.
    test::SteppedClock clock;
    // The output and the low EQ reset for tape, the high EQ only for tube, and the drive not at
    // all.
    const struct {
        size_t knob;
        bool tube;
        bool resets;
        const char* value;
    } cases[] = {{kStripOutput, false, true, "0.667"}, {kStripLowEq, false, true, "0.500"},
                 {kStripHighEq, true, true, "0.500"},  {kStripHighEq, false, false, ""},
                 {kStripDrive, false, false, ""}};
    for (const auto& c : cases) {
        Strip rig(disabledStrip());
        if (c.tube) {
            rig.effect->setParam(int(kStripSatType), 1);
            rig.panel->update();
        }
        const CGPoint k = centre(rig.panel->knob(c.knob)->frame());
        rig.tap(k);
        clock.advanceSeconds(0.3);
        // Clears the first tap's calls, so what is checked below comes from the second tap.
        rig.calls();
        rig.tap(k);
        const Calls calls = rig.calls();
        const std::string param = std::to_string(173 + c.knob);
        EXPECT_EQ(hasCall(calls, "set 201 " + param + " " + c.value + " write"), c.resets) << param;
        EXPECT_EQ(calls.back(), "undo 14 2") << param;
        EXPECT_TRUE(hasCall(calls, "end 201 " + std::to_string(1173 + c.knob))) << param;
        // Moves the knob away from its reset value; the third tap comes 0.3 seconds after the
        // second, the same gap that made a pair before, and must still leave 0.9 alone.
        rig.effect->setParam(int(c.knob), 0.9f);
        clock.advanceSeconds(0.3);
        rig.tap(k);
        EXPECT_FLOAT_EQ(rig.effect->getParam(int(c.knob)), 0.9f) << "a double tap disarms the next";
    }
}

TEST(EffectChannelStripPanel, ADoubleTapWhileTheSongIsRebuiltResetsNothingAndEachTapIsToldOnce) {
    test::SteppedClock clock;
    Strip rig(disabledStrip());
    // 0.9 differs from the output's reset value of 0.667, so a reset that slipped through would
    // show.
    rig.effect->setParam(int(kStripOutput), 0.9f);
    rig.panel->update();
    const CGPoint k = centre(rig.panel->knob(kStripOutput)->frame());
    rig.scene.services.undoRedo = true;
    rig.tap(k);
    clock.advanceSeconds(0.3);
    rig.tap(k);
    const Calls calls = rig.calls();
    EXPECT_FLOAT_EQ(rig.effect->getParam(int(kStripOutput)), 0.9f) << "the song being replaced took the reset";
    // The record spans both taps, hence two popups: one for each tap, and none extra for the
    // refused reset.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "popup Please Wait"), 2) << ::testing::PrintToString(calls);
    EXPECT_FALSE(hasCall(calls, "undo 14 2"));
    // 1198 is 1173 + 25, the output. The touch has to be closed even though its change was
    // refused.
    EXPECT_TRUE(hasCall(calls, "end 201 1198")) << "the automation pass of the tap's touch did not end";
}

} // namespace
} // namespace tonaro
