/*
 * Checks a fader that blends from a first signal to a second, either along a quadratic curve or
 * through a table of weights. A fade is started with setFading(true), advances with the process
 * calls, continues across blocks and ends by itself, clearing the fading flag. Most tests run at
 * 1000 Hz, where one millisecond is one sample, so fade times can be read as sample counts.
 */
#include "brimvale/effects/dsp/CrossFader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace BRIMVALE_DSP_NAMESPACE;

namespace {

constexpr int32_t kQuadratic = 1;

TEST(CrossFaderTest, QuadraticFadeBlendsThenCopiesTheSecondSignalAndEnds) {
    CrossFader<float> fader(8, kQuadratic, 1000.0, 4.0f);
    fader.initialize();
    fader.setChannelCount(2);
    ASSERT_EQ(fader.fadeSamples(), 4);
    // The value -1 occurs in neither input, so it shows whether the output was written at all.
    std::vector<float> a(6, 1.0f), b(6, 0.0f), out0(6, -1.0f), out1(6, -1.0f);
    float* as[] = {a.data(), a.data()};
    float* bs[] = {b.data(), b.data()};
    float* outs[] = {out0.data(), out1.data()};
    fader.processWithSideChain(as, bs, outs, 6);
    EXPECT_EQ(out0[0], -1.0f) << "nothing happens while not fading";

    fader.setFading(true);
    fader.processWithSideChain(as, bs, outs, 6);
    // The first signal's weight is 1 - (i / 4)^2, which gives 15/16 at i = 1. After the four fade
    // samples the rest of the block is the second signal.
    const float expected[] = {1.0f, 15.0f / 16, 12.0f / 16, 7.0f / 16, 0.0f, 0.0f};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(out0[size_t(i)], expected[i]) << i;
        EXPECT_FLOAT_EQ(out1[size_t(i)], expected[i]) << i;
    }
    EXPECT_FALSE(fader.isFading());
    EXPECT_EQ(fader.fadePosition(), 0);
}

TEST(CrossFaderTest, TableFadeContinuesAcrossBlocksAndEndsOnTheSecondSignal) {
    CrossFader<float> fader(4, CrossFader<float>::kSCurve, 1000.0, 6.0f);
    fader.initialize();
    ASSERT_EQ(fader.weightCount(), 10); // max(2 x 4, 4 + 6)
    const float* w = fader.weights();
    EXPECT_LT(w[0], 0.01f);
    // From the fade length on, the weights are 1. The table has a block's length beyond the fade,
    // so a block that starts late in the fade can read its weights without a bounds check.
    EXPECT_EQ(w[6], 1.0f);
    // With zeros fading to ones, the output is the weight itself.
    std::vector<float> a(4, 0.0f), b(4, 1.0f), out(4);
    float* as[] = {a.data()};
    float* bs[] = {b.data()};
    float* outs[] = {out.data()};
    fader.setFading(true);
    fader.processWithSideChain(as, bs, outs, 4);
    EXPECT_FLOAT_EQ(out[3], w[3]);
    fader.processWithSideChain(as, bs, outs, 4);
    EXPECT_FLOAT_EQ(out[0], w[4]) << "the second block goes on where the first stopped";
    EXPECT_FLOAT_EQ(out[3], 1.0f);
    EXPECT_FALSE(fader.isFading());
}

TEST(CrossFaderTest, SCurveRangeDependsOnTheBuild) {
    CrossFader<float> fader(16, CrossFader<float>::kSCurve, 1000.0, 10.0f);
    fader.initialize();
    const float first = fader.weights()[0];
    // The curve is a logistic function: 1 / (1 + e^10) = 4.54e-5 when it starts at -10, and 1 / (1
    // + e^5) = 0.00669 at -5. Only the float fader depends on the build; the double one starts at
    // -5 in both and gains 1 per sample here, reaching 4 at index 9.
    if constexpr (kAppSide)
        EXPECT_NEAR(first, 4.54e-5f, 1e-6f);
    else
        EXPECT_NEAR(first, 0.0066929f, 1e-6f);

    CrossFader<double> precise(16, CrossFader<double>::kSCurve, 1000.0, 10.0f);
    precise.initialize();
    EXPECT_NEAR(precise.weights()[0], 0.0066928509, 1e-9);
    EXPECT_NEAR(precise.weights()[9], 1.0 / (1.0 + std::exp(-4.0)), 1e-9);
}

TEST(CrossFaderTest, FadeTimeIsLimitedToTheConstructedTimeAndLongerTablesGrow) {
    CrossFader<float> fader(4, CrossFader<float>::kSCurve, 1000.0, 100.0f);
    fader.initialize();
    fader.setFadeTime(150.0f);
    EXPECT_EQ(fader.fadeSamples(), 100);
    fader.setSampleRate(100.0); // a 10-sample fade; the table shrinks in use
    EXPECT_EQ(fader.fadeSamples(), 10);
    fader.setSampleRate(1000.0);
    fader.setFadeTime(90.0f);
    EXPECT_EQ(fader.fadeSamples(), 90);
    // The table needs max(2 x 4, 4 + 90) = 94 entries, far more than the short fade before it did,
    // so reading index 93 checks the very last one.
    EXPECT_EQ(fader.weightCount(), 94);
    EXPECT_EQ(fader.weights()[93], 1.0f); // within the (re)allocated table
}

TEST(CrossFaderTest, DoubleFaderFadesDoubleBuffers) {
    CrossFader<double> fader(4, kQuadratic, 1000.0, 2.0f);
    fader.initialize();
    std::vector<double> a(4, 1.0), b(4, 3.0), out(4);
    double* as[] = {a.data()};
    double* bs[] = {b.data()};
    double* outs[] = {out.data()};
    fader.setFading(true);
    fader.process64WithSideChain(as, bs, outs, 4);
    EXPECT_DOUBLE_EQ(out[0], 1.0);
    // Halfway through the two-sample fade the second signal weighs (1 / 2)^2 = 0.25, so the result
    // is 0.75 x 1 + 0.25 x 3 = 1.5.
    EXPECT_DOUBLE_EQ(out[1], 1.5);
    EXPECT_DOUBLE_EQ(out[2], 3.0);
    EXPECT_FALSE(fader.isFading());
}

} // namespace
