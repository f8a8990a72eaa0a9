/*
 * These tests cover a gain that moves to a target over a fade time, linearly or exponentially.
 * With ramping enabled, a new target starts a ramp, or waits as pending if one is running; with it
 * disabled, the gain jumps. The gain can be stepped one sample at a time, rendered as a block or
 * applied to samples, and these ways advance the same ramp.
 */
#include "brimvale/effects/dsp/FadeObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace BRIMVALE_DSP_NAMESPACE;

namespace {

constexpr int32_t kRampSamples = 4410; // 0.1 s at 44100 Hz

// Switches ramping on and returns the same object, so that a target can be set in the same
// statement. The order matters, as a target set while ramping is off is reached at once.
FadeObject& enabled(FadeObject& fade) {
    fade.setEnabled(true);
    return fade;
}

TEST(FadeObjectTest, LinearRampStepsToItsTargetAndAPendingTargetFollowsAfterIt) {
    FadeObject fade;
    enabled(fade).setTarget(1.0f);
    EXPECT_FLOAT_EQ(fade.nextGain(), 1.0f / kRampSamples);
    EXPECT_FLOAT_EQ(fade.nextGain(), 2.0f / kRampSamples);
    // After this loop 100 steps are done. The next one stops at 4409, one short of the end, so the
    // step stored in reached is the last of the first ramp.
    for (int i = 2; i < 100; ++i)
        fade.nextGain();
    fade.setTarget(0.5f);
    EXPECT_TRUE(fade.isPending());
    for (int i = 100; i < kRampSamples - 1; ++i)
        fade.nextGain();
    EXPECT_TRUE(fade.isFading());
    const float reached = fade.nextGain();
    // The tolerance allows for rounding that builds up over 4410 float additions.
    EXPECT_NEAR(reached, 1.0f, 1e-3f) << "the running ramp ends where it was heading";
    EXPECT_TRUE(fade.isFading()) << "the pending target starts a second ramp";
    EXPECT_FALSE(fade.isPending());
    for (int i = 0; i < kRampSamples; ++i)
        fade.nextGain();
    EXPECT_FALSE(fade.isFading());
    EXPECT_NEAR(fade.getGain(), 0.5f, 1e-3f);
}

TEST(FadeObjectTest, ExponentialRampStartsFromATenthAndEndsAboveZero) {
    FadeObject up(1, 44100.0f);
    enabled(up).setTarget(0.5f);
    // A ramp made by multiplication cannot leave 0, so it starts at a tenth of the target, 0.05.
    // The ratio of 10 is spread over 4410 steps, each multiplying by 10^(1 / 4410).
    EXPECT_FLOAT_EQ(up.getGain(), 0.05f);
    const float factor = std::pow(10.0f, 1.0f / kRampSamples);
    EXPECT_FLOAT_EQ(up.nextGain(), 0.05f * factor);
    for (int i = 1; i < kRampSamples; ++i)
        up.nextGain();
    EXPECT_FALSE(up.isFading());
    EXPECT_NEAR(up.getGain(), 0.5f, 1e-3f);

    FadeObject down(1, 44100.0f);
    down.setGain(1.0f);
    enabled(down).setTarget(0.0f);
    // For the same reason 0 cannot be reached, and 1e-7 takes its place as the target.
    EXPECT_FLOAT_EQ(down.getTarget(), 1e-7f);
    for (int i = 0; i < kRampSamples; ++i)
        down.nextGain();
    EXPECT_GT(down.getGain(), 0.0f);
    EXPECT_NEAR(down.getGain(), 1e-7f, 1e-8f);
}

TEST(FadeObjectTest, TargetsJumpWhileRampingIsOff) {
    FadeObject fade;
    fade.setTarget(0.7f);
    EXPECT_FLOAT_EQ(fade.getGain(), 0.7f);
    EXPECT_FLOAT_EQ(fade.getTarget(), 0.7f);
    EXPECT_FALSE(fade.isFading());

    enabled(fade).setTarget(0.2f);
    fade.nextGain();
    fade.setEnabled(false);
    EXPECT_FALSE(fade.isFading());
    EXPECT_FLOAT_EQ(fade.getGain(), 0.2f) << "switching off finishes the ramp";
}

TEST(FadeObjectTest, ARateChangeShapesOnlyTheNextRamp) {
    FadeObject fade;
    enabled(fade).setTarget(1.0f);
    fade.setSampleRate(48000.0f);
    EXPECT_FLOAT_EQ(fade.runningRampLength(), float(kRampSamples));
    // The length for the next ramp follows the new rate, 0.1 x 48000 = 4800, while the running one
    // keeps its 4410 steps.
    EXPECT_FLOAT_EQ(fade.currentFadeLength(), 4800.0f);
    // Without this the next target would only wait as pending, and the length read below would
    // still be that of the old ramp.
    fade.finish();
    fade.setTarget(0.0f);
    EXPECT_FLOAT_EQ(fade.runningRampLength(), 4800.0f);
}

TEST(FadeObjectTest, ACurveChangeResetsFadeTimeAndRamping) {
    FadeObject fade;
    fade.setFadeTime(0.5f);
    enabled(fade).setTarget(1.0f);
    fade.setCurve(1);
    EXPECT_FALSE(fade.isEnabled());
    EXPECT_FALSE(fade.isFading());
    // The fade time is back at 0.1 s, not the 0.5 s set above.
    EXPECT_FLOAT_EQ(fade.currentFadeLength(), float(kRampSamples));
    EXPECT_EQ(fade.curveType(), 1);
}

TEST(FadeObjectTest, ApplyGainAndRenderRampFollowTheRampOrTheConstantGain) {
    FadeObject fade;
    // setMaxBlockSize answers false on success.
    ASSERT_FALSE(fade.setMaxBlockSize(512));
    fade.setGain(0.5f);
    std::vector<float> block(512, 2.0f);
    float* samples = block.data();
    fade.applyGain(samples, 512);
    EXPECT_FLOAT_EQ(block[0], 1.0f);
    EXPECT_FLOAT_EQ(block[511], 1.0f);

    enabled(fade).setTarget(1.0f);
    const float* ramp = fade.renderRamp(4);
    // The ramp covers the distance from 0.5 to 1, so a step is 0.5 / 4410.
    const float step = 0.5f / kRampSamples;
    EXPECT_FLOAT_EQ(ramp[0], 0.5f + step);
    EXPECT_FLOAT_EQ(ramp[3], 0.5f + 4 * step);
    std::fill(block.begin(), block.end(), 1.0f);
    fade.applyGain(samples, 2);
    // renderRamp has used up four steps, so applyGain goes on with the fifth. Only two samples
    // were asked for, and the third keeps its value.
    EXPECT_FLOAT_EQ(block[0], 0.5f + 5 * step);
    EXPECT_FLOAT_EQ(block[2], 1.0f);

    fade.clear();
    EXPECT_FLOAT_EQ(fade.getGain(), 1.0f);
    // A length of 0 renders nothing and just gives access to the buffer, where the earlier ramp
    // values would otherwise still be seen.
    EXPECT_EQ(fade.renderRamp(0)[0], 0.0f) << "clear zeroes the block buffer";
}

TEST(FadeObjectTest, AMovingRampIsTheRenderedOneAndAStillGainIsOneValue) {
    FadeObject still, moving, rendered;
    for (FadeObject* fade : {&still, &moving, &rendered}) {
        ASSERT_FALSE(fade->setMaxBlockSize(64));
        fade->setGain(0.25f);
    }
    // A null pointer means that the gain is not moving; the one value to use is then heldGain.
    EXPECT_EQ(still.movingRamp(64), nullptr);
    EXPECT_EQ(still.heldGain(), 0.25f);
    for (FadeObject* fade : {&moving, &rendered})
        enabled(*fade).setTarget(1.0f);
    // Three blocks of 64 are 192 steps, well within the 4410 of the ramp, so no block may come
    // back as null.
    for (int block = 0; block < 3; ++block) { // the ramp advances alike block by block
        const float* ramp = moving.movingRamp(64);
        ASSERT_NE(ramp, nullptr);
        const float* expected = rendered.renderRamp(64);
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(ramp[i], expected[i]) << "block " << block << ", sample " << i;
    }
    moving.finish();
    EXPECT_EQ(moving.movingRamp(64), nullptr);
    EXPECT_EQ(moving.heldGain(), 1.0f);
}

} // namespace
