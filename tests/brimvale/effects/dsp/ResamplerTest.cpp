/*
 * Checks the 8x upsampler and downsampler and the windowed-sinc upsampler against results worked
 * out independently in double precision. The recursive filters are compared with impulse responses
 * computed from a coefficient table chosen by sample rate, then chained into a round trip. The
 * sinc kernel is checked tap by tap and by finding the input again at its centre tap. Several
 * tests split the input into uneven blocks, because the filters carry state from one call to the
 * next.
 */
#include "brimvale/effects/dsp/Downsampler8HQ.h"
#include "brimvale/effects/dsp/Upsampler8HQ.h"
#include "brimvale/effects/dsp/UpsamplerSinc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace BRIMVALE_DSP_NAMESPACE;

namespace {

constexpr int32_t kFactor = 8;
constexpr double kPi = 3.141592653589793;

// Fourth-order recursive section with a0 = 1. For the lowest band the sums give 16 * b0 / (1 + a1
// + a2 + a3 + a4) = 0.004206 / 0.004255, about 0.9885 or -0.1 dB at DC.
struct Band {
    double b0, a1, a2, a3, a4;
};
// The published low-pass table, b = b0 x (1, 4, 6, 4, 1).
constexpr Band kBelow48k = {0.000262897054, -3.41447496, 4.46809959, -2.64800453, 0.598635197};
constexpr Band kFrom48k = {0.000191047584, -3.4667325, 4.58930874, -2.74352551, 0.624041319};
constexpr Band kFrom88k = {1.33751819e-05, -3.74769068, 5.28939486, -3.33124757, 0.789759696};
constexpr Band kFrom192k = {8.85795885e-07, -3.87777686, 5.6447587, -3.65562296, 0.888655365};

/** The first n samples of the band's impulse response, in double. */
std::vector<double> impulseResponse(const Band& band, size_t n) {
    const double b[] = {band.b0, 4 * band.b0, 6 * band.b0, 4 * band.b0, band.b0};
    const double a[] = {1, band.a1, band.a2, band.a3, band.a4};
    std::vector<double> y(n);
    // The input is a single 1 at index 0, so the feed-forward part is just b[i] and ends after
    // five samples. The test k <= i also keeps the unsigned index i - k from wrapping.
    for (size_t i = 0; i < n; ++i) {
        double acc = i < 5 ? b[i] : 0.0;
        for (size_t k = 1; k <= 4 && k <= i; ++k)
            acc -= a[k] * y[i - k];
        y[i] = acc;
    }
    return y;
}

TEST(ResamplerTest, UpsampledImpulseIsTheScaledImpulseResponseOfTheRatesBand) {
    struct Case {
        double rate;
        Band band;
    };
    // Rates just below and exactly on an edge pin the band choice: 47999 still takes the lowest
    // band, 48000 the next one.
    const Case cases[] = {{44100, kBelow48k}, {47999, kBelow48k}, {48000, kFrom48k},  {88199, kFrom48k},
                          {88200, kFrom88k},  {96000, kFrom88k},  {192000, kFrom192k}};
    for (const Case& c : cases) {
        Upsampler8HQ up(16, kFactor, c.rate);
        float one = 0.5f;
        // The fill of -1 makes an output sample that was never written fail the comparison.
        std::vector<float> out(kFactor, -1.0f);
        up.resample(&one, out.data(), 1);
        const std::vector<double> h = impulseResponse(c.band, kFactor);
        // One input sample becomes a pulse followed by seven zeros, so the output is the impulse
        // response times 0.5 * 8 * 1.105 = 4.42. The factor 8 makes up for the energy lost to the
        // inserted zeros. The small absolute part of the tolerance matters for the first samples,
        // which are tiny in the high bands.
        for (int i = 0; i < kFactor; ++i)
            EXPECT_NEAR(out[size_t(i)], h[size_t(i)] * 0.5 * kFactor * 1.105,
                        1e-5 * std::fabs(h[size_t(i)]) + 1e-9)
                << c.rate << " sample " << i;
    }
}

TEST(ResamplerTest, ShortBlocksCarryTheFilterStates) {
    Upsampler8HQ whole(64, kFactor, 44100), pieces(64, kFactor, 44100);
    std::vector<float> x(10);
    for (size_t n = 0; n < x.size(); ++n)
        x[n] = float(std::sin(double(n)));
    std::vector<float> a(80), b(80);
    whole.resample(x.data(), a.data(), 10);
    size_t at = 0;
    // The pieces add up to the same 10 samples. The empty block in the middle must leave the
    // filter state as it was.
    for (int n : {1, 3, 0, 2, 4}) {
        pieces.resample(x.data() + at, b.data() + at * kFactor, n);
        at += size_t(n);
    }
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR(a[i], b[i], 1e-6) << i;
    EXPECT_EQ(whole.setChannelCounts(1, 1, 0), kAlgoAccepted);
    EXPECT_EQ(whole.setChannelCounts(2, 2, 0), kAlgoRefused);
}

TEST(ResamplerTest, RoundTripReturnsTheSineDelayedAndScaledByTheGain) {
    constexpr int32_t kFrames = 512;
    constexpr double kRate = 44100, kHz = 1000;
    Upsampler8HQ up(kFrames, kFactor, kRate);
    Downsampler8HQ down(kFrames, kFactor, kRate);
    std::vector<float> x(kFrames), wide(kFrames * kFactor), y(kFrames);
    double peakOut = 0;
    for (int block = 0; block < 8; ++block) {
        for (int32_t n = 0; n < kFrames; ++n)
            x[size_t(n)] = float(std::sin(2 * kPi * kHz * double(block * kFrames + n) / kRate));
        up.resample(x.data(), wide.data(), kFrames);
        down.resample(wide.data(), y.data(), kFrames);
        // The first four blocks are left out so that the filters' start-up transient doesn't count
        // towards the peak.
        if (block >= 4)
            for (float v : y)
                peakOut = std::max(peakOut, double(std::fabs(v)));
    }
    // Two passes of a pass band rippling between 0 and -0.1 dB.
    EXPECT_LE(peakOut, 1.105 * 1.001);
    // The gain of 1.105 enters once, from the upsampler. With up to 0.1 dB lost in each of the two
    // filters, the peak may fall to about 1.079.
    EXPECT_GE(peakOut, 1.105 * std::pow(10.0, -0.2 / 20) * 0.999);
    EXPECT_NE(y[0], float(1.105 * x[0])) << "delayed by the two filters";
}

TEST(ResamplerTest, SincUpsamplerPassesTheInputThroughAtItsCentreTap) {
    constexpr int32_t kBlock = 16;
    UpsamplerSinc up(kBlock, 44100, 4.0f);
    ASSERT_EQ(up.initialize(), kAlgoAccepted);
    EXPECT_EQ(up.tapCount(), 81);
    EXPECT_EQ(up.centerTap(), 40);
    EXPECT_EQ(up.filter()->getLatencySamples(), 41);
    const float* k = up.kernelTaps();
    EXPECT_FLOAT_EQ(k[40], 1.0f);
    EXPECT_EQ(k[0], k[80]);
    // These taps lie 4 or 20 away from the centre, whole input samples at a factor of 4, where the
    // sinc is zero. That is why the input values come through unaltered at every fourth output.
    for (int j : {36, 44, 20, 60})
        EXPECT_NEAR(k[j], 0.0f, 1e-7) << "zero at the multiples of the factor " << j;
    const double x = 1.0 / 4;
    // One tap from the centre is a quarter of an input sample: sinc 0.9003 times a Blackman window
    // of 0.9975, about 0.898.
    EXPECT_NEAR(k[41],
                std::sin(x * kPi) / (x * kPi) *
                    (0.42 - 0.5 * std::cos(41 * 2 * kPi / 80) + 0.08 * std::cos(2 * 41 * 2 * kPi / 80)),
                1e-6);

    std::vector<float> in(3 * kBlock + 5), out(in.size() * 4);
    for (size_t n = 0; n < in.size(); ++n)
        in[n] = float(std::cos(0.3 * double(n)));
    up.upsample(in.data(), out.data(), 5); // shorter than the taps: through the history
    up.upsample(in.data() + 5, out.data() + 20, int32_t(in.size()) - 5); // longer than one block
    // Input i appears 40 outputs late, at 4 * i + 40. Of the 53 inputs, the last ten would land
    // beyond the 212 outputs, so the loop stops at i = 42.
    for (size_t i = 0; 4 * i + 40 < out.size(); ++i)
        ASSERT_NEAR(out[4 * i + 40], in[i], 1e-6) << i;
    EXPECT_EQ(up.setChannelCounts(1, 2, 0), kAlgoRefused);
}

TEST(ResamplerTest, SincInternalUpsamplingStaysWithinItsBuffer) {
    UpsamplerSinc up(8, 48000, 2.0f);
    up.initialize();
    std::vector<float> in(100, 1.0f);
    const float* out = up.upsampleInternal(in.data(), int32_t(in.size())); // takes one block of 8
    ASSERT_NE(out, nullptr);
    // The first output has met just the first input, a 1, so it equals the first tap.
    EXPECT_NEAR(out[0], up.kernelTaps()[0], 1e-7);
    up.terminate();
    EXPECT_EQ(up.filter(), nullptr);
}

} // namespace
