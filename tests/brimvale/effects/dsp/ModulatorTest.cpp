/*
 * Renders the modulator at 1 Hz and 4096 samples a second, so that sample indices read directly as
 * fractions of a period, and checks waveform shapes, bounds, rate limits and phase. The shape
 * tests share one helper that sets up a fresh modulator for each waveform. The tests on rate and
 * position drive their own instance step by step, and there the order of calls is part of what is
 * checked.
 */
#include "brimvale/effects/dsp/Modulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace BRIMVALE_DSP_NAMESPACE;

namespace {

constexpr double kRate = 4096.0; // 1 Hz: one period is 4096 samples
constexpr size_t kPeriod = 4096;
constexpr double kPi = 3.141592653589793;

using Mod = Modulator<double>;

// Returns two periods, not one, because the periodicity check compares sample 4096 with sample 0.
// The waveform is chosen before restart(), so the first sample belongs to the start of that
// waveform.
std::vector<double> onePeriod(int32_t waveform, double phase = 0, int32_t phaseScale = 0) {
    Mod m(512, phaseScale, kRate, phase);
    m.initialize();
    m.setWaveform(waveform);
    m.restart();
    std::vector<double> out(2 * kPeriod);
    m.processBlock(out.data(), int32_t(out.size()));
    return out;
}

TEST(ModulatorTest, WaveformsHaveTheirRangesAndShapes) {
    struct Case {
        int32_t waveform;
        double first, min, max;
    };
    const Case cases[] = {
        {Mod::kSine, 1.0, -1.0, 1.0},
        {Mod::kTriangle, -1.0, -1.0, 1.0},
        {Mod::kExponentialTriangle, Mod::kExpMin, Mod::kExpMin, Mod::kExpMax},
        {Mod::kRisingSaw, 0.0, 0.0, 1.0},
        {Mod::kFallingSaw, 1.0, 0.0, 1.0},
        {42, 1.0, -1.0, 1.0}, // unknown numbers are a sine
    };
    for (const Case& c : cases) {
        const std::vector<double> w = onePeriod(c.waveform);
        EXPECT_NEAR(w[0], c.first, 1e-9) << c.waveform;
        // The tolerance leaves room for sampling: a triangle covering 4 units per period moves
        // about 0.001 per sample.
        EXPECT_NEAR(*std::min_element(w.begin(), w.end()), c.min, 2e-3) << c.waveform;
        EXPECT_NEAR(*std::max_element(w.begin(), w.end()), c.max, 2e-3) << c.waveform;
        EXPECT_NEAR(w[kPeriod], w[0], 2e-3) << "periodic: " << c.waveform;
    }
    const std::vector<double> exp = onePeriod(Mod::kExponentialTriangle);
    EXPECT_NEAR(exp[2048], Mod::kExpMax, 1e-6) << "the sweep turns at half the period";
    // A rise from minimum to maximum in 2048 samples is half done at 1024. On an exponential curve
    // that is the square root of the full ratio, where a linear sweep would give the mean of the
    // two ends.
    EXPECT_NEAR(exp[1024] / exp[0], std::sqrt(Mod::kExpMax / Mod::kExpMin), 1e-9)
        << "exponential: half the ratio at a quarter";
    const std::vector<double> tri = onePeriod(Mod::kTriangle);
    EXPECT_NEAR(tri[1024], 0.0, 1e-3);
}

TEST(ModulatorTest, SquareSlewsBetweenTheRailsEveryHalfPeriod) {
    const std::vector<double> w = onePeriod(Mod::kSlewedSquare);
    double largestStep = 0;
    for (size_t n = 1; n < w.size(); ++n)
        largestStep = std::max(largestStep, std::fabs(w[n] - w[n - 1]));
    // Steps of 14/4096 cover the swing of 2 between the rails in about 585 samples. Indices 1000
    // and 3000 lie well inside the first and second half of the period.
    EXPECT_NEAR(largestStep, 14.0 / 4096, 1e-9) << "a rail change takes a 14th of the period";
    EXPECT_NEAR(w[1000], -1.0, 1e-9);
    EXPECT_NEAR(w[3000], 1.0, 1e-9);
}

TEST(ModulatorTest, RandomAndAttractorWaveformsStayBoundedAndMove) {
    for (int32_t waveform : {Mod::kRandom, Mod::kRandomAlternate, Mod::kLorenz, Mod::kRoessler}) {
        // Reseeding before each render keeps a waveform that draws on std::rand independent of the
        // ones tested before it.
        std::srand(7);
        const std::vector<double> w = onePeriod(waveform);
        const auto [lo, hi] = std::minmax_element(w.begin(), w.end());
        EXPECT_GE(*lo, -1.5) << waveform;
        EXPECT_LE(*hi, 1.5) << waveform;
        EXPECT_GT(*hi - *lo, 0.05) << waveform;
        EXPECT_TRUE(std::all_of(w.begin(), w.end(), [](double v) { return std::isfinite(v); }));
    }
}

TEST(ModulatorTest, RoesslerSettlesStablyAtTheTablesLowSampleRate) {
    for (double rate : {4096.0, 44100.0}) {
        Mod m(512, 0, rate, 0);
        m.initialize();
        m.setWaveform(Mod::kRoessler);
        std::vector<double> w(4096);
        m.processBlock(w.data(), int32_t(w.size()));
        EXPECT_TRUE(std::all_of(w.begin(), w.end(), [](double v) {
            return std::isfinite(v) && std::fabs(v) < 2;
        })) << rate;
    }
}

TEST(ModulatorTest, RateChangesOutsideTheUsableRangeAreIgnored) {
    Mod m(512, 0, 1000.0, 0);
    m.initialize();
    m.setRate(0.005 + 1.0);
    EXPECT_EQ(m.getRate(), 1.0) << "within 0.01";
    // Half the sample rate and a negative rate are both refused. One check afterwards is enough,
    // since accepting either value would leave something other than 1.0 behind.
    m.setRate(500.0);
    m.setRate(-2.0);
    EXPECT_EQ(m.getRate(), 1.0);
    m.setRate(20.0);
    EXPECT_EQ(m.getRate(), 20.0);
    // 1000 samples a second at 20 Hz give 50 samples a period.
    EXPECT_EQ(m.period(), 50);
}

TEST(ModulatorTest, PhaseAndMusicalPositionPlaceTheSine) {
    Mod m(512, 1, kRate, 0.5);
    m.initialize();
    // With a phase scale of 1 the phase 0.5 counts in units of pi. The sine starts a quarter
    // period ahead, so the first sample is sin(pi), about 0.
    EXPECT_NEAR(m.processSample(), std::sin(0.5 * kPi + kPi / 2), 1e-12);
    m.setTempo(120); // 1 Hz at 120 bpm: two beats a period
    m.setPosition(1.0);
    EXPECT_NEAR(m.currentAngle(), kPi, 1e-6) << "half a period";
    m.restart(); // the phase becomes the offset
    // Five beats are 2.5 periods. Dropping the two whole ones leaves pi, and the offset of 0.5 pi
    // brings the angle to 1.5 pi.
    m.setPosition(5.0);
    EXPECT_NEAR(m.currentAngle(), kPi + 0.5 * kPi, 1e-6) << "whole periods removed, offset added";
}

} // namespace
