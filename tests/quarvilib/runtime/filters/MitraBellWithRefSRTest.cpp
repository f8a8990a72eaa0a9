// The bell matched to its design at a reference rate: centre gain, Nyquist gain taken from the
// reference design, the half-gain width, and bands above the target's Nyquist frequency.
#include "quarvilib/runtime/filters/MitraBellWithRefSR.h"

#include <gtest/gtest.h>

#include <cmath>

#include "quarvilib/runtime/filters/BiquadDesigners.h"
#include "tests/quarvilib/runtime/filters/FilterTestSupport.h"

namespace qr = qrQuarviV12_6_0_140;
using namespace tonaro::testing::filters;

namespace {

constexpr double kTarget = 44100;
constexpr double kReference = 192000;

double ReferenceMagnitude(bool constantWidth, double f, double q, double dB, double frequency) {
    BIQUAD reference;
    qr::ComputeMitraBiquad(constantWidth, f, q, dB, reference, static_cast<int>(kReference));
    return std::abs(Response(reference, AngleOf(frequency, kReference)));
}

TEST(MitraBellWithRefSRTest, MatchesTheReferenceDesignAtCentreAndNyquist) {
    struct Case {
        bool constantWidth;
        double f, q, dB;
    };
    for (const Case c : {Case{false, 12000, 1.0, 9}, Case{true, 15000, 2.0, -12}, Case{false, 1000, 0.7, 6}}) {
        BIQUAD s;
        int16_t shares[4] = {};
        s.contributions = shares;
        s.axisPosition = 321;
        s.shift = 4;
        qr::MitraBellWithRefSR(c.constantWidth, c.f, c.q, c.dB, s, kTarget, kReference);
        EXPECT_TRUE(IsFinite(s) && IsStable(s));
        EXPECT_EQ(s.shift, 0);
        EXPECT_EQ(s.contributions, shares);
        EXPECT_EQ(s.axisPosition, 321);
        EXPECT_NEAR(std::abs(Response(s, AngleOf(c.f, kTarget))), std::pow(10.0, c.dB / 20), 1e-9) << c.f;
        EXPECT_NEAR(std::abs(Response(s, kPi)), ReferenceMagnitude(c.constantWidth, c.f, c.q, c.dB, kTarget / 2), 1e-9)
            << c.f;
    }
}

TEST(MitraBellWithRefSRTest, HalfGainPointFollowsTheReferenceDesign) {
    // Below a tenth of the target rate the two designs nearly agree, so the matched width does too.
    BIQUAD s;
    qr::MitraBellWithRefSR(false, 2000, 1.0, 12, s, kTarget, kReference);
    for (const double f : {1000.0, 1400.0, 2900.0}) {
        const double matched = 20 * std::log10(std::abs(Response(s, AngleOf(f, kTarget))));
        const double reference = 20 * std::log10(ReferenceMagnitude(false, 2000, 1.0, 12, f));
        EXPECT_NEAR(matched, reference, 0.15) << f;
    }
}

TEST(MitraBellWithRefSRTest, ABandAboveTheTargetNyquistTakesTheReferenceGainThere) {
    BIQUAD s;
    qr::MitraBellWithRefSR(false, 30000, 1.0, 10, s, kTarget, kReference);
    EXPECT_TRUE(IsFinite(s) && IsStable(s));
    // Centre and Nyquist coincide there, so the match is close rather than exact.
    const double reference = ReferenceMagnitude(false, 30000, 1.0, 10, kTarget / 2);
    EXPECT_NEAR(20 * std::log10(std::abs(Response(s, kPi)) / reference), 0.0, 0.5);
}

} // namespace
