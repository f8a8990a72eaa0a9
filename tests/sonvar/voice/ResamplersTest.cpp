/*
 * Checks a nine-tap windowed sinc resampler and a nearest-neighbour one on short inputs whose
 * results can be worked out by hand. The sinc needs its tables before first use, so the fixture
 * builds them for each test. Its ratio is kept as state and changes the coefficients, which is why
 * each test works on a fresh object. The shared instances are tested apart from the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sonvar/voice/Resamplers.h"

namespace {

using Brimvale::KmResampleNearestNeighbor;
using Brimvale::KmResampleSinc;

class ResamplersTest : public testing::Test {
protected:
    void SetUp() override { sinc.buildTables(256, 8.0); }
    KmResampleSinc<float> sinc{8, 9};
    KmResampleNearestNeighbor<float> nearest;
};

TEST_F(ResamplersTest, RatioOneBlockCopiesFromTheCentreTapBitForBit) {
    std::vector<float> input(40);
    for (size_t i = 0; i < input.size(); ++i) input[i] = float(std::sin(0.37 * double(i)) + 0.01 * double(i));
    std::vector<float> mono(24), stereo(2 * 12);
    sinc.resample1(input.data(), mono.data(), 24, 0.0f, 1.0f);
    // The centre of nine taps is tap 4, so output i equals input i + 4. In stereo four frames are
    // eight floats. Twelve stereo frames reach over 12 + 8 = 20 input frames, exactly the 40
    // floats provided.
    for (int32_t i = 0; i < 24; ++i) EXPECT_EQ(mono[size_t(i)], input[size_t(i + 4)]);
    sinc.resample2(input.data(), stereo.data(), 12, 0.0f, 1.0f);
    for (int32_t i = 0; i < 24; ++i) EXPECT_EQ(stereo[size_t(i)], input[size_t(i + 8)]);
}

TEST_F(ResamplersTest, SincCoefficientsAtZeroAndAtHalfTheBandwidth) {
    EXPECT_NEAR(sinc.coefficient(0, 0.0f), 1.0f, 1e-6f);
    // A sinc is zero at each whole distance from its centre, so on a whole position the neighbours
    // add almost nothing.
    for (int32_t k : {-4, -3, -2, -1, 1, 2, 3, 4}) EXPECT_NEAR(sinc.coefficient(k, 0.0f), 0.0f, 2e-3f) << k;
    const float taps[9] = {0, 0, 0, 0, 1, 0, 0, 0, 0};
    float out = 0.0f;
    sinc.interpolate1(taps, &out, 0.0f);
    EXPECT_NEAR(out, 1.0f, 1e-5f);
    // Downsampling by 2: half the bandwidth, a sinc stretched by 2 and scaled by 0.5.
    sinc.setRatio(2.0f);
    EXPECT_NEAR(sinc.coefficient(0, 0.0f), 0.5f, 1e-6f);
    EXPECT_NEAR(sinc.coefficient(2, 0.0f), 0.0f, 2e-3f);
    // Weight of the Kaiser window one tap from the centre. The window reaches four taps to each
    // side, so the distance is 1/4 and its square 1/16. The 8.0 must match the shape given to
    // buildTables.
    const double w1 = Brimvale::KmResampleSinc<float>::besselI0(8.0 * std::sqrt(1.0 - 1.0 / 16.0)) /
                      Brimvale::KmResampleSinc<float>::besselI0(8.0);
    EXPECT_NEAR(sinc.coefficient(1, 0.0f), 0.5 * (std::sin(M_PI * 0.5) / (M_PI * 0.5)) * w1, 2e-3);
}

TEST_F(ResamplersTest, NearestNeighbourAtHalfStepsRepeatsEveryFrame) {
    const float input[6] = {1, 10, 2, 20, 3, 30};
    float out[12] = {};
    nearest.resample2(input, out, 6, 0.0f, 0.5f);
    // The read positions are 0, 0.5, 1, 1.5, 2 and 2.5. A position halfway between frames takes
    // the earlier one, so each frame comes out twice.
    const float expected[12] = {1, 10, 1, 10, 2, 20, 2, 20, 3, 30, 3, 30};
    for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(out[i], expected[i]) << i;
    EXPECT_FALSE(nearest.isInterpolating());
    EXPECT_EQ(nearest.taps(), 1);
}

TEST(SharedResamplersTest, BuiltOnceWithNineTaps) {
    Brimvale::buildSharedResamplers();
    ASSERT_NE(Brimvale::sharedSincResampler(), nullptr);
    ASSERT_NE(Brimvale::sharedNearestResampler(), nullptr);
    EXPECT_EQ(Brimvale::sharedSincResampler()->taps(), 9);
    KmResampleSinc<float>* first = Brimvale::sharedSincResampler();
    Brimvale::buildSharedResamplers();
    // A second build must keep the existing object, so that pointers fetched before it stay valid.
    EXPECT_EQ(Brimvale::sharedSincResampler(), first);
}

} // namespace
