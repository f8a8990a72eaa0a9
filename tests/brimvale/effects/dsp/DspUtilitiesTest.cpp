/*
 * These tests check free helper functions for mixing, peak search, nearest-value search, pink
 * noise and a weighting filter. Each is called directly and judged by known values or by a
 * property of its output, such as its energy in two frequency bands.
 */
#include "brimvale/effects/dsp/DspUtilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <vector>

using namespace BRIMVALE_DSP_NAMESPACE;

namespace {

TEST(DspUtilitiesTest, DryWetLawAndPeak) {
    struct Case {
        float mix, dry, wet;
    };
    // Each gain stays at 1 over its own half of the mix range and falls linearly to 0 over the
    // other. A mix of 0.25 keeps dry at 1 and gives wet 2 x 0.25 = 0.5.
    for (const Case& c :
         {Case{0, 1, 0}, Case{0.25f, 1, 0.5f}, Case{0.5f, 1, 1}, Case{0.75f, 0.5f, 1}, Case{1, 0, 1}}) {
        float dry = -1, wet = -1;
        dryWetGains(dry, wet, c.mix);
        EXPECT_FLOAT_EQ(dry, c.dry) << c.mix;
        EXPECT_FLOAT_EQ(wet, c.wet) << c.mix;
    }
    const float samples[] = {0.1f, -0.7f, 0.5f};
    EXPECT_FLOAT_EQ(peakOfBuffer(samples, 3), 0.7f);
}

TEST(DspUtilitiesTest, FindNearestAnswersTheClosestValueOrNothing) {
    // The values are unsorted on purpose: 258 is 8 away from 250 but only 2 from 260, which comes
    // last, so the search has to look at the whole array.
    const float values[] = {100, 250, 400, 260};
    float value = 0;
    int32_t index = 7;
    EXPECT_TRUE(findNearest(values, 4, value, index, 258));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(value, 260);
    EXPECT_FALSE(findNearest(values, 0, value, index, 258));
    EXPECT_EQ(index, -1);
}

TEST(DspUtilitiesTest, PinkNoiseIsCopiedToEveryChannelAndFallsWithFrequency) {
    std::vector<float> a(4096), b(4096, 9.0f);
    float* channels[] = {a.data(), b.data()};
    // A fixed seed makes the values drawn from std::rand repeat on each run.
    std::srand(1);
    fillPinkNoise(channels, 2, 4096);
    EXPECT_EQ(a, b);
    // More energy in a low band than in a high one of the same width.
    auto bandEnergy = [&](double lo, double hi) {
        double sum = 0;
        for (double f = lo; f < hi; f += 0.001) {
            // A direct Fourier sum at f cycles per sample; its squared magnitude is the energy
            // there.
            std::complex<double> acc = 0;
            for (size_t n = 0; n < a.size(); ++n)
                acc += double(a[n]) * std::polar(1.0, -2 * 3.141592653589793 * f * double(n));
            sum += std::norm(acc);
        }
        return sum;
    };
    // An ideal 1/f spectrum would give a ratio of about 55 for these bands, so the factor 3 leaves
    // wide room for the randomness of one block.
    EXPECT_GT(bandEnergy(0.005, 0.01), 3 * bandEnergy(0.4, 0.405));
}

TEST(DspUtilitiesTest, BandWeightRejectsDcAndAnswersItsSmoothingCoefficient) {
    std::vector<float> x(48000, 1.0f), y(x.size());
    const float r = bandWeight(x.data(), y.data(), int32_t(x.size()), 48000.0f);
    // The exponent is -1000 / 10118.46, which makes the coefficient about 0.906.
    EXPECT_FLOAT_EQ(r, std::exp(-1000.0f / (48000.0f * 0.21080124f)));
    EXPECT_NEAR(y.back(), 0.0f, 1e-4);
    EXPECT_GT(*std::max_element(y.begin(), y.end()), 0.5f) << "the onset passes";
}

} // namespace
