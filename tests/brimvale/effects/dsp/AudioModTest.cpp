/*
 * Follows the held peak of a constant input through attack and into release, then checks that
 * channel changes and reset leave the peaks at zero.
 */
#include "brimvale/effects/dsp/AudioMod.h"

#include <gtest/gtest.h>

#include <vector>

using namespace BRIMVALE_DSP_NAMESPACE;

namespace {

TEST(AudioModTest, HeldPeakIsFollowedThenDecaysOnceTheLevelIsClose) {
    AudioMod mod;
    mod.setSampleRate(48000.0);
    mod.setAttack(50.0f);
    mod.setRelease(75.0f);
    std::vector<float> in(48000, -0.5f), out(in.size());
    float* ins[] = {in.data()};
    float* outs[] = {out.data()};
    // The pointer arrays have one entry, so processing must finish before the channel count grows
    // to two.
    mod.process(ins, outs, 100);
    EXPECT_FLOAT_EQ(mod.heldPeakAt(0), 0.5f);
    EXPECT_FALSE(mod.isReleasing(0));
    EXPECT_NEAR(out[0], 0.5f * (1.0f - mod.attack()), 1e-7);
    mod.process(ins, outs, 48000);
    EXPECT_TRUE(mod.isReleasing(0)) << "within 0.05 of the peak";
    EXPECT_LT(out.back(), 0.5f);
    EXPECT_GT(out.back(), 0.3f) << "the new input keeps raising the decayed peak again";
    // Unequal counts are refused with 1; equal ones return 0.
    EXPECT_EQ(mod.setChannelCounts(2, 1), 1);
    EXPECT_EQ(mod.setChannelCounts(2, 2), 0);
    EXPECT_EQ(mod.heldPeakAt(1), 0.0f);
    mod.reset();
    EXPECT_EQ(mod.heldPeakAt(0), 0.0f);
}

} // namespace
