// The EQ curve: axis points from the frequency parameter, the summed curve of several bands,
// and its incremental update when one band changes.
#include "quarvilib/runtime/filters/EqCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "quarvilib/params/ZCParam_Base.h"
#include "quarvilib/runtime/filters/BiquadDesigners.h"
#include "quarvilib/runtime/filters/BiquadEvaluation.h"
#include "quarvilib/runtime/filters/FilterConversions.h"
#include "tests/quarvilib/runtime/filters/FilterTestSupport.h"
#include "tests/support/AllocationCounter.h"

namespace qr = qrQuarviV12_6_0_140;
using namespace tonaro::testing::filters;

namespace {

// 100 intervals over the parameter states 0 to 1000, so point k sits at state k * 10.
constexpr int kPoints = 101;
constexpr int kRate = 48000;
// Shares are log10(|H|^2) * 100, which is 10 units per decibel: a 9 dB peak rises about 90 above
// the baseline.
constexpr double kScale = 100.0;
constexpr double kBaseline = 50.0;

double StateToFrequency(const qr::ZCParam_Base& p, double state) {
    return p.ScaleFunc(state, &p.fScale);
}

// Owns all the buffers a curve needs. The bands hold raw pointers into shares, so its inner
// vectors must not be resized, and a copied Curve would still write to the original's shares.
template <typename T> struct Curve {
    qr::ZCParam_Base frequency;
    std::vector<qr::ZCPoint2D<T>> points = std::vector<qr::ZCPoint2D<T>>(kPoints);
    std::vector<qr::TQuarviComplex<double>> z1 = std::vector<qr::TQuarviComplex<double>>(kPoints);
    std::vector<qr::TQuarviComplex<double>> z2 = std::vector<qr::TQuarviComplex<double>>(kPoints);
    std::vector<BIQUAD> bands = std::vector<BIQUAD>(3);
    std::vector<std::vector<int16_t>> shares = std::vector<std::vector<int16_t>>(3, std::vector<int16_t>(kPoints, 0));

    Curve() {
        frequency.SetScaleLog(20.0, 20000.0, 0.01);
        // Needs the frequency scale set just before, since the axis angles are derived from it; it
        // also puts the points on the baseline that Update builds on.
        qr::ZUInit_ZPlain_Axes<T>(kPoints, points.data(), frequency, z1.data(), z2.data(), kRate, kBaseline);
        Design(0, 100, 2, 9);
        Design(1, 1000, 1, -12);
        Design(2, 8000, 4, 6);
    }
    void Design(int band, double hz, double q, double dB) {
        qr::ComputeMitraBiquad(false, hz, q, dB, bands[band], kRate);
        bands[band].contributions = shares[band].data();
        // Marks the band as changed, so that the next Update recomputes its share; without this
        // the old curve would stay.
        bands[band].curveValid = 0;
        bands[band].axisPosition = static_cast<int32_t>(std::lround(frequency.RealWorldToState(hz)));
    }
    void Update() { qr::Compute_Eq_Curve<T>(kPoints, 3, bands.data(), points.data(), z1.data(), z2.data(), kScale); }
    /** The band's share at every point, computed from its response on its own. */
    std::vector<int> ExpectedShares(int band) const {
        const BIQUAD& s = bands[band];
        // The point nearest the band's frequency: position 566 gives 100 * 566 * 0.001 + 0.5 =
        // 57.1, so point 57.
        const int centre = static_cast<int>((kPoints - 1) * s.axisPosition * 0.001 + 0.5);
        std::vector<int> expected(kPoints);
        for (int k = 0; k < kPoints; ++k) {
            // The centre point uses the exact design angle, so the peak shows its full gain even
            // when the frequency falls between two points.
            const double angle = k == centre ? s.designAngle : qr::Translate_Frequency(StateToFrequency(frequency, k * 10.0), kRate);
            // The floor of 1e-5 keeps the logarithm finite and limits a share to -500. Truncation
            // is toward zero: 12.6 becomes 12 and -12.6 becomes -12.
            expected[k] = static_cast<int>(std::trunc(std::log10(std::max(std::norm(Response(s, angle)), 1e-5)) * kScale));
        }
        return expected;
    }
    std::vector<double> ExpectedCurve() const {
        std::vector<double> y(kPoints, kBaseline);
        for (int band = 0; band < 3; ++band) {
            const auto shares = ExpectedShares(band);
            // Adds shares that are already whole numbers: 1.6 and 1.6 contribute 2, not 3.
            for (int k = 0; k < kPoints; ++k) y[k] += shares[k];
        }
        return y;
    }
    std::vector<double> Ys() const {
        std::vector<double> y;
        for (const auto& p : points) y.push_back(p.v);
        return y;
    }
};

TEST(EqCurveTest, AxisPointsFollowTheFrequencyParameter) {
    Curve<short> curve;
    EXPECT_EQ(curve.points[0].h, 0);
    EXPECT_EQ(curve.points[50].h, 500);
    EXPECT_EQ(curve.points[100].h, 1000);
    EXPECT_EQ(curve.points[7].v, 50);
    for (const int i : {0, 33, 100}) {
        const double angle = qr::Translate_Frequency(StateToFrequency(curve.frequency, i * 10.0), kRate);
        EXPECT_NEAR(curve.z1[i].re, std::cos(angle), 1e-12);
        // z1 is e^(-j * angle), hence the minus sign; z2 is its square, so the angle doubles.
        EXPECT_NEAR(curve.z1[i].im, -std::sin(angle), 1e-12);
        EXPECT_NEAR(curve.z2[i].im, -std::sin(2 * angle), 1e-12);
    }
    std::vector<qr::ZCPoint2D<float>> one(2, {7.0f, 7.0f});
    std::vector<qr::TQuarviComplex<double>> z1(2), z2(2);
    // One point leaves count - 1 at zero, so no spacing can be formed, and the point is expected
    // at 0. The second element must keep its 7.
    qr::ZUInit_ZPlain_Axes<float>(1, one.data(), curve.frequency, z1.data(), z2.data(), kRate, -2.5);
    EXPECT_EQ(one[0].h, 0.0f);
    EXPECT_EQ(one[0].v, -3.0f); // half away from zero
    EXPECT_EQ(one[1].h, 7.0f);
}

TEST(EqCurveTest, CurveIsTheSumOfTheBandsShares) {
    Curve<short> shorts;
    shorts.Update();
    // Exact equality works because the baseline and all shares are whole numbers.
    EXPECT_EQ(shorts.Ys(), shorts.ExpectedCurve());
    Curve<float> floats;
    floats.Update();
    EXPECT_EQ(floats.Ys(), floats.ExpectedCurve());
    for (const auto& band : floats.bands) EXPECT_EQ(band.curveValid, 1);
}

TEST(EqCurveTest, OnlyTheChangedBandIsRecomputed) {
    Curve<short> curve;
    curve.Update();
    const auto before = curve.Ys();
    curve.Update();
    EXPECT_EQ(curve.Ys(), before);

    // A valid band's shares are kept as they are: a marked one would be overwritten if recomputed.
    curve.shares[0][3] += 1;
    // Raised together with the share, so the curve remains the baseline plus the stored shares.
    curve.points[3].v += 1;
    const auto kept0 = curve.shares[0];
    const auto kept2 = curve.shares[2];
    curve.Design(1, 2500, 0.5, 10);
    // Started after the copies and the redesign, so that only Update is counted.
    const tonaro::testing::ThreadAllocationCount counted;
    curve.Update();
    EXPECT_EQ(counted.total(), 0u);
    EXPECT_EQ(curve.shares[0], kept0);
    EXPECT_EQ(curve.shares[2], kept2);
    auto expected = curve.ExpectedCurve();
    // ExpectedCurve works from the responses and does not know about the mark on band 0.
    expected[3] += 1;
    EXPECT_EQ(curve.Ys(), expected);
}

TEST(EqCurveTest, AFlatBandLeavesNoShare) {
    Curve<float> curve;
    curve.Update();
    // Calls the designer directly, not through Design, so the band keeps the share buffer and axis
    // position it already had. The first Update left nonzero shares there that must now be
    // cleared.
    qr::ComputeMitraBiquad(false, 1000, 1, 0, curve.bands[1], kRate);
    curve.bands[1].curveValid = 0;
    curve.Update();
    for (const int16_t share : curve.shares[1]) EXPECT_EQ(share, 0);
    EXPECT_EQ(curve.Ys(), curve.ExpectedCurve());
}

TEST(EqCurveTest, SingleSectionCurveIsWrittenOnce) {
    Curve<short> curve;
    BIQUAD& band = curve.bands[2];
    qr::ComputeSingleBiquadCurve<short>(kPoints, band, curve.points.data(), curve.z1.data(), curve.z2.data(), kScale);
    const auto shares = curve.ExpectedShares(2);
    // The values are the bare shares: this routine replaces the baseline instead of adding to it.
    for (int k = 0; k < kPoints; ++k) EXPECT_EQ(curve.points[k].v, shares[k]) << k;
    EXPECT_EQ(band.curveValid, 1);
    // A marker: the band is now valid, so the second call must leave the points alone.
    curve.points[5].v = 999;
    qr::ComputeSingleBiquadCurve<short>(kPoints, band, curve.points.data(), curve.z1.data(), curve.z2.data(), kScale);
    EXPECT_EQ(curve.points[5].v, 999);
}

} // namespace
