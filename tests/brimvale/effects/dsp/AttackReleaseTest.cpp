/*
 * Checks a one-pole envelope follower: how its two coefficients derive from times and sample rate,
 * and how its envelope moves sample by sample or in blocks.
 */
#include "brimvale/effects/dsp/AttackRelease.h"

#include <gtest/gtest.h>

#include <vector>

using namespace BRIMVALE_DSP_NAMESPACE;

namespace {

TEST(AttackReleaseTest, CoefficientsFollowTimesAndRate) {
    AttackRelease<double> follower;
    // The coefficient is e^(-1000 / (ms * rate)); at 44.1 kHz these defaults match 1 ms and 50 ms.
    EXPECT_NEAR(follower.attack(), 0.9775794f, 1e-6f);
    EXPECT_NEAR(follower.release(), 0.9995466f, 1e-6f);
    follower.setSampleRate(44100.005);
    EXPECT_NEAR(follower.attack(), 0.9775794f, 1e-6f);
    follower.setSampleRate(48000.0);
    EXPECT_NEAR(follower.attack(), std::exp(-1000.0f / 48000.0f), 1e-6f);
    follower.setRelease(100.0f);
    EXPECT_NEAR(follower.release(), std::exp(-1000.0 / (100.0 * 48000.0)), 1e-7);
}

TEST(AttackReleaseTest, RisesWithAttackFallsWithReleaseAndDropsDenormalTails) {
    AttackRelease<double> follower;
    const float a = follower.attack();
    const float r = follower.release();
    const float up = follower.processSample(1.0f);
    // From an envelope of zero, one step covers the fraction 1 - a of the distance, about 0.022.
    EXPECT_FLOAT_EQ(up, 1.0f - a);
    EXPECT_FLOAT_EQ(follower.processSample(0.0f), up * r);

    follower.setEnvelope(5e-10f);
    EXPECT_EQ(follower.processSample(0.0f), 0.0f);

    std::vector<float> in(3, 1.0f), out(3);
    // Without this the envelope left by the earlier samples would enter out[0].
    follower.reset();
    follower.processBlock(in.data(), out.data(), 3);
    EXPECT_FLOAT_EQ(out[0], 1.0f - a);
    EXPECT_GT(out[2], out[1]);
}

} // namespace
