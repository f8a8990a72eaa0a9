/*
 * Checks the biquad designs and the filter that runs them, each against a separate calculation.
 * designSection turns type, frequency, width and gain into five normalised coefficients, stores
 * them in designed and loads them into the filter. The design tests compare these with cookbook
 * formulas or with the magnitude they produce. The processing tests feed designed sections in
 * uneven blocks and compare the output with a double precision run or an exact float model,
 * because the filter's state has to survive block boundaries.
 */
#include "brimvale/effects/dsp/FilterFade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using namespace BRIMVALE_DSP_NAMESPACE;

namespace {

constexpr double kRate = 48000.0;
constexpr double kPi = 3.141592653589793;

// Coefficients before normalisation; expectDesigned divides by a0, which therefore must not be
// zero.
struct Raw {
    double b0, b1, b2, a0, a1, a2;
};

/** The published cookbook section for a Q (no width remap), independent of the design code. */
Raw cookbook(int type, double f, double q, double gainDb) {
    const double w0 = 2 * kPi * f / kRate, c = std::cos(w0), s = std::sin(w0);
    // a is the square root of the linear gain, because the bell multiplies by it above and divides
    // by it below. At 12 dB a is about 1.995, and the centre gain is its square, 3.98.
    const double alpha = s / (2 * q), a = std::pow(10.0, gainDb / 40);
    switch (type) {
    case 0:
        return {(1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha};
    case 1:
        return {(1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha};
    case 2:
        return {s / 2, 0, -s / 2, 1 + alpha, -2 * c, 1 - alpha};
    case 3:
        return {alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha};
    case 4:
        return {1, -2 * c, 1, 1 + alpha, -2 * c, 1 - alpha};
    case 5:
        return {1 - alpha, -2 * c, 1 + alpha, 1 + alpha, -2 * c, 1 - alpha};
    case 13:
        return {1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a};
    default:
        break;
    }
    // Shelves with the transition term 2 sqrt(A) sin w0.
    const double beta = 2 * std::sqrt(a) * s;
    // Types 7 to 9 share the low shelf and 10 to 12 the high shelf, and q plays no part in either.
    // Type 6 has no formula here and must not be passed in, as it would get the low shelf.
    if (type <= 9)
        return {a * ((a + 1) - (a - 1) * c + beta), 2 * a * ((a - 1) - (a + 1) * c),
                a * ((a + 1) - (a - 1) * c - beta), (a + 1) + (a - 1) * c + beta,
                -2 * ((a - 1) + (a + 1) * c),       (a + 1) + (a - 1) * c - beta};
    return {a * ((a + 1) + (a - 1) * c + beta), -2 * a * ((a - 1) + (a + 1) * c),
            a * ((a + 1) + (a - 1) * c - beta), (a + 1) - (a - 1) * c + beta,
            2 * ((a - 1) - (a + 1) * c),        (a + 1) - (a - 1) * c - beta};
}

void expectDesigned(const BiquadSection& section, const Raw& r, const char* what) {
    // The order is b0, b1, b2, a1, a2, so index 3 is a1 and index 4 is a2. The tolerance is
    // absolute up to a magnitude of 1 and relative above it.
    const double expected[] = {r.b0 / r.a0, r.b1 / r.a0, r.b2 / r.a0, r.a1 / r.a0, r.a2 / r.a0};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(section.designed[i], expected[i], 2e-6 * std::max(1.0, std::fabs(expected[i])))
            << what << " coefficient " << i;
    const auto& f = section.filter.section(0);
    EXPECT_EQ(f.b0, section.designed[0]);
    EXPECT_EQ(f.a2, section.designed[4]);
    EXPECT_EQ(f.a0, 1.0f);
}

double magnitudeAt(const BiquadSection& s, double hz) {
    // This is z to the power -1: it equals 1 at DC and -1 at half the sample rate, where the shelf
    // test probes both ends.
    const std::complex<double> z = std::polar(1.0, -2 * kPi * hz / s.sampleRate);
    const auto* d = s.designed;
    return std::abs((double(d[0]) + double(d[1]) * z + double(d[2]) * z * z) /
                    (1.0 + double(d[3]) * z + double(d[4]) * z * z));
}

BiquadSection designed(int type, double f, double width, double gainDb, bool octave = false) {
    BiquadSection section(kRate);
    FilterFade::designSection(section, type, octave, f, width, gainDb);
    return section;
}

TEST(BiquadDesignTest, CookbookTypesMatchThePublishedFormulas) {
    struct Case {
        int type;
        double f, width, gainDb;
    };
    // The shelf reference ignores width, so shelf rows use width 0.5 or a tiny gain such as 0.005
    // dB. Those tiny gains must also not count as unity.
    const Case cases[] = {
        {2, 2000, 3.0, 0},   {3, 700, 0.8, 0},    {4, 9000, 2.0, 0},   {5, 150, 0.7, 0},
        {13, 1000, 1.5, 9},  {13, 5000, 0.4, -7}, {7, 120, 0.5, 6},    {8, 300, 0.5, -10},
        {9, 80, 3.0, 0.005}, {10, 8000, 0.5, 4},  {11, 6000, 0.5, -3}, {12, 12000, 2.0, 0.009},
    };
    for (const Case& c : cases) {
        const BiquadSection s = designed(c.type, c.f, c.width, c.gainDb);
        expectDesigned(s, cookbook(c.type, c.f, c.width, c.gainDb),
                       ("type " + std::to_string(c.type)).c_str());
        EXPECT_EQ(s.unity, false) << c.type;
    }
}

TEST(BiquadDesignTest, LowAndHighPassRemapTheirWidthOntoAFourthPowerCurve) {
    struct Case {
        double width, q;
    };
    // The map is 9.5 * ((width - 0.5) / 9.5)^4 + 0.5. It leaves 0.5 and 10 where they are and
    // bends the middle down: width 5 gives a Q of about 0.98.
    const Case cases[] = {{0.5, 0.5}, {10.0, 10.0}, {5.0, 9.5 * std::pow(4.5 / 9.5, 4) + 0.5}};
    for (int type : {0, 1})
        for (const Case& c : cases)
            expectDesigned(designed(type, 1000, c.width, 0), cookbook(type, 1000, c.q, 0),
                           ("width " + std::to_string(c.width)).c_str());
}

TEST(BiquadDesignTest, FrequencyIsClampedToZeroAndTo45PercentOfTheRate) {
    // The limit is 0.45 * 48000 = 21600 Hz. Width 0.5 is used because the low-pass remap leaves it
    // unchanged.
    expectDesigned(designed(0, 30000, 0.5, 0), cookbook(0, 0.45 * kRate, 0.5, 0), "above");
    expectDesigned(designed(13, -50, 1, 6), cookbook(13, 0, 1, 6), "below");
}

TEST(BiquadDesignTest, OctaveFlagTakesTheWidthAsABandwidth) {
    const double w0 = 2 * kPi * 1000 / kRate;
    // The factor w0 / sin(w0) corrects the bandwidth for the warping of the digital frequency
    // axis. Two octaves at 1 kHz give a Q of about 0.66.
    const double q = 1 / (2 * std::sinh(std::log(2.0) / 2 * 2.0 * w0 / std::sin(w0)));
    expectDesigned(designed(4, 1000, 2.0, 0, true), cookbook(4, 1000, q, 0), "two octaves");
}

TEST(BiquadDesignTest, GainTypesAtZeroDecibelsAreUnityAndTheParametricPeakIsTheIdentity) {
    for (int type = 6; type <= 13; ++type)
        EXPECT_TRUE(designed(type, 1000, 1, 0).unity) << type;
    const BiquadSection peak = designed(6, 1000, 1, 0);
    const float identity[] = {1, 0, 0, 0, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(peak.designed[i], identity[i]);
    BiquadSection reused = designed(6, 1000, 1, 5);
    FilterFade::designSection(reused, 0, false, 1000, 1, 0);
    EXPECT_FALSE(reused.unity) << "types 0 .. 5 clear the flag";
}

TEST(BiquadDesignTest, ShapedShelvesKeepTheirEndGains) {
    // Whatever the transition shape, a shelf reaches its gain at one end and 0 dB at the other.
    for (int type = 7; type <= 12; ++type)
        for (double gainDb : {12.0, -9.0}) {
            const BiquadSection s = designed(type, 1000, 4.0, gainDb);
            const bool low = type <= 9;
            EXPECT_NEAR(20 * std::log10(magnitudeAt(s, 0)), low ? gainDb : 0.0, 1e-3) << type;
            EXPECT_NEAR(20 * std::log10(magnitudeAt(s, kRate / 2)), low ? 0.0 : gainDb, 1e-3) << type;
            EXPECT_GT(std::fabs(s.designed[0] - designed(type, 1000, 0.5, gainDb).designed[0]), 1e-6)
                << "width 4 shapes shelf " << type;
        }
}

TEST(BiquadDesignTest, ParametricPeakMeetsItsGainAtTheCentreAndUnityAtDc) {
    for (double gainDb : {12.0, -12.0, 4.0}) {
        // Type 6 has no reference formula in cookbook(), so it is judged by its response alone.
        const BiquadSection s = designed(6, 2000, 1.0, gainDb);
        EXPECT_FALSE(s.unity);
        EXPECT_NEAR(magnitudeAt(s, 0), 1.0, 1e-4) << gainDb;
        EXPECT_NEAR(20 * std::log10(magnitudeAt(s, 2000)), gainDb, 0.05) << gainDb;
    }
}

/** The section run in double precision, sample by sample, across the whole signal. */
std::vector<double> reference(const BiquadSection& s, const std::vector<float>& x) {
    const auto* d = s.designed;
    std::vector<double> y(x.size());
    // The zero history matches a filter whose state has just been cleared.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t n = 0; n < x.size(); ++n) {
        y[n] = d[0] * double(x[n]) + d[1] * x1 + d[2] * x2 - d[3] * y1 - d[4] * y2;
        // The older values must move first; otherwise x2 and y2 would receive the current sample
        // instead of the previous one.
        x2 = x1, x1 = x[n], y2 = y1, y1 = y[n];
    }
    return y;
}

TEST(BiquadDesignTest, BlocksOfAnyLengthInPlaceOrNotMatchOneContinuousRun) {
    BiquadSection section = designed(13, 3000, 2.0, 8);
    std::vector<float> x(700);
    for (size_t n = 0; n < x.size(); ++n)
        x[n] = float(std::sin(0.05 * double(n)) + ((n * 7919) % 13 == 0 ? 0.5 : 0.0));
    const std::vector<double> expected = reference(section, x);
    // The lengths add up to 700. Blocks of 0, 1 and 2 frames are the delicate ones, since the two
    // samples of history then lie partly or wholly before the block.
    const int blocks[] = {1, 2, 0, 3, 1, 64, 5, 624};
    for (bool inPlace : {false, true}) {
        // Both passes have to start from silence to match the one reference run.
        section.filter.clearState();
        std::vector<float> buffer = x, out(x.size());
        size_t at = 0;
        for (int n : blocks) {
            float* dst = inPlace ? buffer.data() + at : out.data() + at;
            section.processBlock(buffer.data() + at, dst, n);
            at += size_t(n);
        }
        ASSERT_EQ(at, x.size());
        const std::vector<float>& y = inPlace ? buffer : out;
        for (size_t n = 0; n < x.size(); ++n)
            ASSERT_NEAR(y[n], expected[n], 2e-5) << "sample " << n << (inPlace ? " in place" : "");
    }
}

/** One block of the transposed direct form II section in float, in the grouping
    y = b0 x + (b1 x1 - a1 y1) + (b2 x2 - a2 y2), the terms before the block taken from the
    states s1 and s2. */
void floatBlock(const float* d, float& s1, float& s2, const float* x, float* y, int n) {
    // Float addition is not associative, so regrouping these terms would break the bit-for-bit
    // comparison. Earlier inputs are read after outputs are written, so x and y must not overlap.
    for (int i = 0; i < n; ++i) {
        if (i == 0)
            y[0] = d[0] * x[0] + s1;
        else if (i == 1)
            y[1] = d[0] * x[1] + s2 + (d[1] * x[0] - d[3] * y[0]);
        else
            y[i] = d[0] * x[i] + (d[1] * x[i - 1] - d[3] * y[i - 1]) + (d[2] * x[i - 2] - d[4] * y[i - 2]);
    }
    // An empty block keeps both states, and the lines below would otherwise read x[-1].
    if (n == 0) return;
    const float last = (d[1] * x[n - 1] - d[3] * y[n - 1]);
    // After a single frame there is no x[n - 2] in the block; its contribution is still waiting in
    // the old s2, which must be used before the next line overwrites it.
    s1 = n == 1 ? last + s2 : last + (d[2] * x[n - 2] - d[4] * y[n - 2]);
    s2 = d[2] * x[n - 1] - d[4] * y[n - 1];
}

TEST(BiquadDesignTest, EverySampleFollowsTheFloatGroupingBitForBit) {
    for (int type : {0, 5, 9, 13}) {
        BiquadSection section = designed(type, 2500, 1.5, 7);
        std::vector<float> x(900);
        for (size_t n = 0; n < x.size(); ++n)
            x[n] = float(0.7 * std::sin(0.043 * double(n)) + 0.2 * std::sin(1.9 * double(n)));
        std::vector<float> expected(x.size()), actual = x;
        float s1 = 0, s2 = 0;
        size_t at = 0;
        for (int n : {1, 2, 3, 1, 250, 643}) {
            floatBlock(section.designed, s1, s2, x.data() + at, expected.data() + at, n);
            section.processBlock(actual.data() + at, actual.data() + at, n);
            at += size_t(n);
        }
        ASSERT_EQ(at, x.size());
        for (size_t n = 0; n < x.size(); ++n)
            ASSERT_EQ(actual[n], expected[n]) << "type " << type << " sample " << n;
        // Equal outputs alone could hide a state that only goes wrong in the next block, so the
        // final states are compared too.
        EXPECT_EQ(section.filter.section(0).s1, s1) << type;
        EXPECT_EQ(section.filter.section(0).s2, s2) << type;
    }
}

TEST(BiquadDesignTest, BlocksLongerThanTheOldScratchLimitAreFiltered) {
    BiquadSection section = designed(0, 500, 1, 0);
    std::vector<float> x(20000, 1.0f);
    section.processBlock(x.data(), x.data(), int32_t(x.size()));
    EXPECT_NEAR(x.back(), 1.0f, 1e-4) << "a low-pass settles on a constant input";
}

TEST(BiquadDesignTest, AppSideCascadeRunsTheDesignThroughEveryCountedSection) {
    // The function is not a template, so the code after this branch has to compile even where
    // kAppSide is false.
    if constexpr (!kAppSide) {
        EXPECT_EQ(Brimvale::DSP::Tool::Filter::IIRBiQuadFilter::kMaxSections, 1);
        return;
    }
    BiquadSection section(kRate);
    // The count is set before the design, which writes its coefficients into the counted sections.
    section.filter.setSectionCount(3);
    FilterFade::designSection(section, 13, false, 1000, 1, 6);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(section.filter.section(i).b1, section.designed[1]);
    std::vector<float> x(4000, 0.0f);
    for (size_t n = 0; n < x.size(); ++n)
        x[n] = float(std::sin(2 * kPi * 1000 * double(n) / kRate));
    section.processBlock(x.data(), x.data(), int32_t(x.size()));
    float peak = 0;
    // The first 3000 samples are left out to let the cascade settle. The rest spans about 20
    // cycles of 48 samples, enough to catch the crest.
    for (size_t n = 3000; n < x.size(); ++n)
        peak = std::max(peak, std::fabs(x[n]));
    EXPECT_NEAR(20 * std::log10(peak), 18.0, 0.1) << "three 6 dB bells";
}

} // namespace
