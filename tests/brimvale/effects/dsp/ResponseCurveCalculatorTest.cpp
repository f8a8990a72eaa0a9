/*
 * Checks the calculated frequency response of a second-order section against a known flat curve
 * and against the gain of the same section actually filtering sines. A refused call is recognised
 * by its outputs keeping the values they had before.
 */
#include "brimvale/effects/dsp/ResponseCurveCalculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "brimvale/effects/dsp/FilterFade.h"

using namespace BRIMVALE_DSP_NAMESPACE;

namespace {

constexpr int32_t kPoints = 256;

/** Steady-state sine gain of a section, measured by running it. */
double measuredGain(BiquadSection section, double hz) {
    std::vector<float> x(8000);
    for (size_t n = 0; n < x.size(); ++n)
        x[n] = float(std::sin(2 * 3.141592653589793 * hz * double(n) / section.sampleRate));
    section.filter.clearState();
    section.processBlock(x.data(), x.data(), int32_t(x.size()));
    double peak = 0;
    for (size_t n = 6000; n < x.size(); ++n)
        peak = std::max(peak, double(std::fabs(x[n])));
    return peak;
}

TEST(ResponseCurveCalculatorTest, IdentityIsFlatOnLogSpacedPoints) {
    ResponseCurveCalculator calculator(2, 2);
    const double one[] = {1, 0, 0};
    calculator.setNumerator(one);
    calculator.setDenominator(one);
    std::vector<std::complex<double>> points(kPoints);
    double lo = 0, hi = 0;
    calculator.compute(points.data(), kPoints, lo, hi, 20, 19800);
    EXPECT_DOUBLE_EQ(lo, 1.0);
    EXPECT_DOUBLE_EQ(hi, 1.0);
    for (const auto& p : points)
        EXPECT_DOUBLE_EQ(std::abs(p), 1.0);
}

TEST(ResponseCurveCalculatorTest, DesignedSectionCurveMatchesTheFilteredSignal) {
    BiquadSection section(44100.0);
    FilterFade::designSection(section, FilterFade::kPeakingBell, false, 1000, 2, 9);
    const BiquadCoefficients c = section.coefficients();
    const double numerator[] = {c.b0, c.b1, c.b2};
    // The section supplies a1 and a2 for a leading coefficient of 1, which the calculator has to
    // be given explicitly.
    const double denominator[] = {1, c.a1, c.a2};
    ResponseCurveCalculator calculator(2, 2);
    calculator.setNumerator(numerator);
    calculator.setDenominator(denominator);
    constexpr int32_t kCount = 5;
    std::complex<double> points[kCount];
    double lo = 0, hi = 0;
    // Four equal ratios span the factor of 100, so neighbouring points are 10^0.5 apart and the
    // third falls on the bell's 1000 Hz centre. There 9 dB is a gain of about 2.818. The
    // calculator keeps its initial sample rate, which has to agree with the section's for the
    // curves to match.
    calculator.compute(points, kCount, lo, hi, 100, 10000); // 100, 316, 1000, 3162, 10000 Hz
    EXPECT_NEAR(hi, std::pow(10.0, 9.0 / 20), 1e-3) << "the bell's peak at the third point";
    for (int j = 0; j < kCount; ++j)
        EXPECT_NEAR(std::abs(points[j]), measuredGain(section, 100 * std::pow(10.0, j * 0.5)), 2e-3) << j;
}

TEST(ResponseCurveCalculatorTest, RefusesTooFewPointsNullPointsAndABadRate) {
    ResponseCurveCalculator calculator(2, 2);
    std::complex<double> points[2] = {{7, 7}, {7, 7}};
    double lo = -1, hi = -1;
    // Each of the three calls breaks one condition: too few points for a log spacing, no buffer,
    // no sample rate. The sentinels -1 and 7 are checked once at the end, since a call that went
    // through would have overwritten them.
    calculator.compute(points, 1, lo, hi, 20, 20000);
    calculator.compute(nullptr, 2, lo, hi, 20, 20000);
    calculator.setSampleRate(0);
    calculator.compute(points, 2, lo, hi, 20, 20000);
    EXPECT_EQ(lo, -1);
    EXPECT_EQ(points[0], std::complex<double>(7, 7));
}

} // namespace
