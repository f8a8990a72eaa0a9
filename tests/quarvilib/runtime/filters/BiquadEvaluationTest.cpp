// Magnitude, phase, shifts, normalisation, products, numerator matching and pole limiting.
#include "quarvilib/runtime/filters/BiquadEvaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "quarvilib/runtime/filters/BiquadDesigners.h"
#include "quarvilib/runtime/filters/FilterConversions.h"
#include "tests/quarvilib/runtime/filters/FilterTestSupport.h"

namespace qr = qrQuarviV12_6_0_140;
using namespace tonaro::testing::filters;

namespace {

// Checks the functions that evaluate and adjust finished biquad sections, then the conversions
// between decibels, gains, times and angles, mostly against values worked out independently in the
// test. The evaluators take two complex z values instead of an angle, so Point calls AngleToZ once
// and keeps both for repeated use. A section's shift counts as a further gain of 2^shift, so
// evaluations have to include it and rescaling has to balance it.
struct Point {
    qr::TQuarviComplex<double> z1, z2;
    explicit Point(double angle) { qr::AngleToZ(angle, z1, z2); }
};

TEST(BiquadEvaluationTest, MagnitudeAndPhaseAreThoseOfTheTransferFunction) {
    BIQUAD s;
    qr::ComputeMitraBiquad(false, 1500, 0.9, 7, s, 44100);
    // A nonzero shift makes the comparison cover it: 3 means a gain of 8, or 64 in the squared
    // magnitude.
    s.shift = 3;
    for (const double angle : {0.01, 0.3, 1.2, 3.0}) {
        const Point p(angle);
        EXPECT_NEAR(qr::BiquadSqMag(p.z1, p.z2, s), std::norm(Response(s, angle)), 1e-9 * std::norm(Response(s, angle)));
        // BiquadPhase has the opposite sign to std::arg, so the sum has to vanish. The remainder
        // removes whole turns between the two.
        EXPECT_NEAR(std::remainder(qr::BiquadPhase(p.z1, p.z2, s) + std::arg(Response(s, angle)), 2 * kPi), 0.0, 1e-12);
    }
    s.shift = 35; // taken modulo 32
    const Point p(0.5);
    s.shift = 3;
    const double three = qr::BiquadSqMag(p.z1, p.z2, s);
    s.shift = 35;
    EXPECT_DOUBLE_EQ(qr::BiquadSqMag(p.z1, p.z2, s), three);
}

TEST(BiquadEvaluationTest, NormalisingHalvesTheNumeratorAndKeepsTheMagnitude) {
    BIQUAD s{3, 6, 3, -0.5, 0.2};
    const Point p(0.7);
    const double before = qr::BiquadSqMag(p.z1, p.z2, s);
    // The return value is the number of halvings made by this call. The largest coefficient goes
    // from 6 to 3 to 1.5, so two are made, and shift 2 restores the factor of 4. A second call
    // finds nothing left to do and returns 0.
    EXPECT_EQ(qr::Normalise_EqSec(s), 2);
    EXPECT_EQ(s.b0, 0.75);
    EXPECT_EQ(s.b1, 1.5);
    EXPECT_EQ(s.b2, 0.75);
    EXPECT_EQ(s.shift, 2);
    EXPECT_DOUBLE_EQ(qr::BiquadSqMag(p.z1, p.z2, s), before);
    EXPECT_EQ(qr::Normalise_EqSec(s), 0);
    // Infinity stays infinite however often it is halved, so the number of halvings needs a bound
    // of its own.
    BIQUAD endless{std::numeric_limits<double>::infinity(), 1e300, 0, 0, 0};
    EXPECT_LE(qr::Normalise_EqSec(endless), 31);
}

TEST(BiquadEvaluationTest, TotalShiftsStopAtTheLimit) {
    BIQUAD sections[3];
    sections[0].shift = 2;
    sections[1].shift = 3;
    sections[2].shift = 4;
    // 2 + 3 + 4 = 9 fits under 20, a limit of 6 caps the same sum, and a count of 2 leaves out the
    // third section.
    EXPECT_EQ(qr::TotalShifts(3, 20, sections), 9);
    EXPECT_EQ(qr::TotalShifts(3, 6, sections), 6);
    EXPECT_EQ(qr::TotalShifts(2, 20, sections), 5);
}

TEST(BiquadEvaluationTest, ProductOfFirstOrderSectionsHasTheProductResponse) {
    // Both sections have zero second-order terms, so their product fits into one biquad.
    BIQUAD a{0.5, 0.3, 0, -0.4, 0};
    BIQUAD b{1.2, -0.6, 0, 0.25, 0};
    BIQUAD product;
    qr::DoubleOrd1(a, b, product);
    for (const double angle : {0.1, 1.0, 2.5}) {
        const Complex expected = Response(a, angle) * Response(b, angle);
        EXPECT_NEAR(std::abs(Response(product, angle) - expected), 0.0, 1e-12);
    }
}

TEST(BiquadEvaluationTest, NewNumeratorKeepsDCAndCentreAndScalesNyquist) {
    BIQUAD s;
    qr::ComputeMitraBiquad(false, 9000, 1.5, 6, s, 44100);
    const double centre = AngleOf(9000, 44100);
    const Point p(centre);
    const BIQUAD m = qr::ModifyBQNom(s, 0.6, p.z1, p.z2);
    // Comparing numerators is enough because a1 and a2 are expected to stay unchanged; z is z^-1
    // here.
    const auto numerator = [](const BIQUAD& x, double angle) {
        const Complex z = std::polar(1.0, -angle);
        return x.b0 + x.b1 * z + x.b2 * z * z;
    };
    EXPECT_NEAR(numerator(m, 0).real(), numerator(s, 0).real(), 1e-12);
    EXPECT_NEAR(numerator(m, kPi).real(), 0.6 * numerator(s, kPi).real(), 1e-12);
    EXPECT_NEAR(std::abs(numerator(m, centre)), std::abs(numerator(s, centre)), 1e-12);
    EXPECT_EQ(m.a1, s.a1);
    EXPECT_EQ(m.a2, s.a2);
}

TEST(BiquadEvaluationTest, StabilityFixMovesRealPolesInside) {
    // r1 and r2 are real poles. A pole outside the unit circle moves to its reciprocal, so 1.5
    // becomes 2/3 and -3 becomes -1/3. A pole between 0.99 and 1 in magnitude is pulled back to
    // 0.99 with its sign kept, and poles further inside do not move.
    struct Case {
        double r1, r2, expected1, expected2;
    };
    const Case cases[] = {
        {1.5, 0.5, 2.0 / 3.0, 0.5},
        {-1.5, 0.5, -2.0 / 3.0, 0.5},
        {0.995, 0.2, 0.99, 0.2},
        {-0.995, -3.0, -0.99, -1.0 / 3.0},
        {0.3, -0.4, 0.3, -0.4},
    };
    for (const auto& c : cases) {
        // The denominator is (1 - r1·z^-1)(1 - r2·z^-1). Poles 1.5 and 0.5 give a1 = -2 and a2 =
        // 0.75; after the move to 2/3 they give -7/6 and 1/3.
        double a1 = -(c.r1 + c.r2);
        double a2 = c.r1 * c.r2;
        qr::FixBiquadStability(a1, a2, 0.99, 1.0);
        EXPECT_NEAR(a1, -(c.expected1 + c.expected2), 1e-12) << c.r1 << " " << c.r2;
        EXPECT_NEAR(a2, c.expected1 * c.expected2, 1e-12) << c.r1 << " " << c.r2;
    }
    // The discriminant 1 - 4.8 is negative, so the poles form a complex pair, with radius
    // sqrt(1.2), about 1.095.
    double a1 = -1.0, a2 = 1.2; // complex poles outside: left as they are
    qr::FixBiquadStability(a1, a2, 0.99, 1.0);
    EXPECT_EQ(a1, -1.0);
    EXPECT_EQ(a2, 1.2);
}

TEST(FilterConversionsTest, DecibelsGainsAndTimesConvert) {
    EXPECT_NEAR(qr::GainTodb(10.0), 20.0, 1e-12);
    // The exact value would be about -144.4 dB, so the floor of -144 applies; it also gives a gain
    // of zero a finite result.
    EXPECT_EQ(qr::GainTodb(6.0e-8), -144.0);
    EXPECT_EQ(qr::GainTodb(0.0), -144.0);
    EXPECT_NEAR(qr::dbToGain(-6.0), 0.501187, 1e-6);
    EXPECT_NEAR(qr::dbToGainWithOff(-20.0, -60.0), 0.1, 1e-12);
    // At the off level the gain is exactly 0, not the 0.001 that -60 dB would give.
    EXPECT_EQ(qr::dbToGainWithOff(-60.0, -60.0), 0.0);
    const double coefficient = qr::msToDspCoef(10.0, 48000);
    // 10 ms at 48 kHz are 480 samples, after which a one-pole decay with this coefficient has
    // fallen to 1/e.
    EXPECT_NEAR(std::pow(coefficient, 480), 0.36787944117, 1e-9);
    EXPECT_EQ(qr::msToDspCoef(0.0, 48000), 0.0);
    EXPECT_EQ(qr::msToSamples(10.0, 44100), 441);
    EXPECT_EQ(qr::msToSamples(0.01, 44100), 0);
}

TEST(FilterConversionsTest, GainStagesSplitIntoMantissaAndShift) {
    double value = 0.0;
    int16_t shift = 0;
    // The value goes in as decibels and comes back as the mantissa, so it has to be set again
    // before each call. 0 dB is a gain of 1 = 0.5·2^1, and 12 dB is about 3.98 = 0.995·2^2.
    qr::dbToGainStage(value, shift);
    EXPECT_EQ(value, 0.5);
    EXPECT_EQ(shift, 1);
    value = 12.0;
    qr::dbToGainStage(value, shift);
    EXPECT_NEAR(value, 0.995, 1e-3);
    EXPECT_EQ(shift, 2);
    value = -20.0;
    qr::dbToGainStage(value, shift);
    EXPECT_NEAR(value * std::ldexp(1.0, shift), 0.1, 1e-12);

    struct Case {
        float gain, mantissa;
        int32_t shift;
    };
    // The gain equals mantissa·2^shift with a mantissa below 1 in magnitude, so 4 becomes 0.5·2^3
    // and not 1·2^2. The small gain 0.25 still gets a shift of 1.
    const Case cases[] = {{4.0f, 0.5f, 3}, {0.25f, 0.125f, 1}, {-1.0f, -0.5f, 1}, {-3.0f, -0.75f, 2}};
    for (const auto& c : cases) {
        float gain = c.gain;
        int32_t s = 0;
        qr::gainToGainStage(gain, s);
        EXPECT_EQ(gain, c.mantissa) << c.gain;
        EXPECT_EQ(s, c.shift) << c.gain;
    }
}

TEST(FilterConversionsTest, AnglesStayInsideNyquistAndAllpassCoefficientsInsideOne) {
    EXPECT_DOUBLE_EQ(qr::Translate_Frequency(12000, 48000), kPi / 2);
    // 30000 Hz lies above the Nyquist frequency of 24000 Hz, so the result stops just short of π.
    // A negative frequency or a zero sample rate still has to give a positive angle.
    EXPECT_DOUBLE_EQ(qr::Translate_Frequency(30000, 48000), 2 * kPi * 0.49999999);
    EXPECT_GT(qr::Translate_Frequency(-5, 48000), 0.0);
    EXPECT_GT(qr::Translate_Frequency(100, 0), 0.0);
    for (const double angle : {0.2, 1.5, 3.0, 4.0}) {
        const double d = qr::O1_Allp_90deg(angle);
        EXPECT_LE(std::fabs(d), 1.0) << angle;
    }
    const double d = qr::O1_Allp_90deg(0.8);
    const Complex z = std::polar(1.0, -0.8);
    // Puts the coefficient back into the all-pass to show that its phase is -90° at the angle it
    // was computed for.
    EXPECT_NEAR(std::arg((d + z) / (1.0 + d * z)), -kPi / 2, 1e-12);
    EXPECT_EQ(qr::Ord1_Ph(kPi / 2), 0.0);
    EXPECT_EQ(qr::Ord1Ph2(0.0, 0.0), 0.0);
    EXPECT_NEAR(qr::Ord1Ph2(0.8, 0.8), 0.0, 1e-15);
}

} // namespace
