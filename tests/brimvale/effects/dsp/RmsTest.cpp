/*
 * Runs the envelope follower on constant input, where its output has a closed form, and then
 * checks how silence resets it. The order of processing and silence calls matters in the second
 * test.
 */
#include "brimvale/effects/dsp/Rms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace BRIMVALE_DSP_NAMESPACE;

namespace {

TEST(RmsTest, FollowsTheMagnitudeWithItsTimeConstant) {
    Rms rms(256, 48000.0, 10.0f);
    ASSERT_EQ(rms.initialize(), kAlgoAccepted);
    // The coefficient is exp(-1000 / (rate * ms)), here exp(-1/480), about 0.9979.
    const float c = float(std::exp(-1000.0 / 480000.0));
    EXPECT_FLOAT_EQ(rms.coefficient(), c);
    std::vector<float> x(256, -1.0f), y(256);
    float* in[] = {x.data()};
    float* out[] = {y.data()};
    rms.process(in, out, 256);
    EXPECT_FLOAT_EQ(y[0], 1.0f - c);
    // After n samples of magnitude 1 the envelope is 1 - c^n, about 0.41 after 256. The input is
    // -1, so a follower that kept the sign would fail here.
    EXPECT_NEAR(y[255], 1.0f - std::pow(c, 256.0f), 1e-5);
    for (int i = 0; i < 40; ++i)
        rms.process(in, out, 256);
    EXPECT_NEAR(rms.envelopeAt(0), 1.0f, 1e-4) << "converges to the magnitude";
}

TEST(RmsTest, SilenceClearsOnceUntilTheNextBlockAndInternalBuffersStayBounded) {
    Rms rms(8, 44100.0, 1.0f);
    EXPECT_EQ(rms.setChannelCounts(2, 1, 0), kAlgoRefused);
    ASSERT_EQ(rms.setChannelCounts(2, 2, 0), kAlgoAccepted);
    rms.initialize();
    std::vector<float> a(20, 0.5f), b(20, 0.25f);
    float* in[] = {a.data(), b.data()};
    rms.processToInternal(in, 20); // longer than the internal buffers: stops at their size
    EXPECT_GT(rms.internalBuffer(1)[7], 0.0f);
    EXPECT_GT(rms.envelopeAt(0), rms.envelopeAt(1));
    rms.processSilence(8);
    EXPECT_EQ(rms.envelopeAt(0), 0.0f);
    EXPECT_EQ(rms.internalBuffer(1)[7], 0.0f);
    rms.processToInternal(in, 1);
    const float after = rms.envelopeAt(0);
    rms.processToInternal(in, 0); // only the flush
    EXPECT_EQ(rms.envelopeAt(0), after);
    // The one-sample block left a non-zero envelope behind. Silence must clear it a second time,
    // which it would not do if the earlier clearing still counted.
    rms.processSilence(8);
    EXPECT_EQ(rms.envelopeAt(0), 0.0f) << "a processing call re-arms the clearing";
}

} // namespace
