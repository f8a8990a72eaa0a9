// The analog-to-digital transforms against the analog response at the warped frequency:
// H_digital(e^{jω}) = H_analog(j·K·tan(ω/2)), K = 2·fs or prewarped to be exact at fp.
#include "quarvilib/runtime/filters/BilinearTransforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "tests/quarvilib/runtime/filters/FilterTestSupport.h"

namespace qr = qrQuarviV12_6_0_140;
using namespace tonaro::testing::filters;

namespace {

// Compares each transform's digital response on the unit circle with the analog response at the
// warped frequency. The comparison uses complex values, so phase counts as well as magnitude.
// Factor gives the constant K that a prewarp setting implies, and ExpectSameResponse applies
// Digital and AnalogAt at five frequencies below Nyquist. These helpers expect coefficients in
// ascending powers, of z^-1 for the digital side and of s for the analog side, so results in
// another order have to be rearranged first. The last tests check prescribed gains and a plain
// convolution instead.
constexpr double kFs = 48000.0;

/** Σ c[k]·s^k. */
Complex Ascending(const std::vector<double>& c, Complex s) {
    Complex sum = 0.0;
    // Horner's scheme from the highest power down. Testing k-- > 0 lets the unsigned index reach 0
    // without wrapping, and an empty vector gives 0. For c = {1, 2, 3} and s = 2 the sum runs 3,
    // 8, 17.
    for (size_t k = c.size(); k-- > 0;) sum = sum * s + c[k];
    return sum;
}

Complex Digital(const std::vector<double>& num, const std::vector<double>& den, double angle) {
    // The negative angle makes this z^-1, so b0, b1, b2 can be passed in their usual order.
    const Complex z = std::polar(1.0, -angle);
    return Ascending(num, z) / Ascending(den, z);
}

double Factor(double prewarp) {
    // With a positive prewarp p, K·tan(πp/fs) equals 2πp, so the two responses agree exactly at p.
    // Zero and negative values select 2·fs. At 48 kHz that is 96000, while p = 1000 gives about
    // 95863.
    return prewarp > 0 ? 2 * kPi * prewarp / std::tan(kPi * prewarp / kFs) : 2 * kFs;
}

Complex AnalogAt(const std::vector<double>& num, const std::vector<double>& den, double angle, double k) {
    const Complex s(0.0, k * std::tan(angle / 2));
    return Ascending(num, s) / Ascending(den, s);
}

void ExpectSameResponse(const std::vector<double>& digitalNum, const std::vector<double>& digitalDen,
                        const std::vector<double>& analogNum, const std::vector<double>& analogDen, double k) {
    for (const double f : {30.0, 400.0, 2500.0, 11000.0, 20000.0}) {
        const double angle = AngleOf(f, kFs);
        const Complex expected = AnalogAt(analogNum, analogDen, angle, k);
        // The tolerance scales with the expected magnitude, so weak responses are held to the same
        // relative precision as strong ones.
        EXPECT_NEAR(std::abs(Digital(digitalNum, digitalDen, angle) - expected), 0.0, 1e-6 * std::abs(expected))
            << "at " << f << " Hz";
    }
}

// An analog resonance at 1 kHz (ascending powers of s).
const std::vector<double> kNum = {1.0, 2.0e-4, 5.0e-9};
// The resonance lies at 1/sqrt(2.5e-8), about 6325 rad/s or 1007 Hz.
const std::vector<double> kDen = {1.0, 1.0e-4, 2.5e-8};

TEST(BilinearTransformTest, SecondOrderFormsMatchTheAnalogResponse) {
    for (const double prewarp : {-1.0, 1000.0}) {
        double b0, b1, b2, a0, a1, a2;
        qr::biq_wrraped(kNum.data(), kDen.data(), kFs, b0, b1, b2, a0, a1, a2, prewarp);
        EXPECT_EQ(a0, 1.0);
        ExpectSameResponse({b0, b1, b2}, {a0, a1, a2}, kNum, kDen, Factor(prewarp));
        qr::Bilinear_First_Second_Order(kNum.data(), kDen.data(), kFs, b0, b1, b2, a0, a1, a2, prewarp);
        ExpectSameResponse({b0, b1, b2}, {a0, a1, a2}, kNum, kDen, Factor(prewarp));
    }
    // Descending form, any constant.
    BIQUAD s;
    // This form takes the s² coefficient first, hence the reversed order. The section stores no
    // a0, so 1.0 stands in for it below. The constant is K itself and need not match any sample
    // rate.
    qr::Bilinear<double>({{kNum[2], kNum[1], kNum[0]}}, {{kDen[2], kDen[1], kDen[0]}}, 30000.0, s);
    ExpectSameResponse({s.b0, s.b1, s.b2}, {1.0, s.a1, s.a2}, kNum, kDen, 30000.0);
    BIQUAD f;
    qr::Bilinear<float>({{1e-8f, 1e-4f, 1.0f}}, {{1e-8f, 3e-4f, 1.0f}}, 96000.0f, f);
    ExpectSameResponse({f.b0, f.b1, f.b2}, {1.0, f.a1, f.a2}, {1.0, 1e-4, 1e-8}, {1.0, 3e-4, 1e-8}, 96000.0);
}

TEST(BilinearTransformTest, FirstOrderFormsMatchTheAnalogResponse) {
    const double num[3] = {2.0, 1.0e-3, 0.0};
    const double den[3] = {1.0, 2.0e-4, 0.0};
    for (const double prewarp : {0.0, 3000.0}) {
        double numOut[3], denOut[3];
        qr::Bilinear_First_Order(num, den, numOut, denOut, kFs, prewarp);
        // The output arrays start uninitialised, so this shows that the unused third coefficient
        // is written as zero.
        EXPECT_EQ(numOut[2], 0.0);
        EXPECT_EQ(denOut[0], 1.0);
        ExpectSameResponse({numOut[0], numOut[1]}, {denOut[0], denOut[1]}, {2.0, 1e-3}, {1.0, 2e-4}, Factor(prewarp));
        double b0, b1, b2, a0, a1, a2;
        // The same function serves both orders. With zero s² terms it has to reduce to a true
        // first-order section; a plain second-order substitution would leave a common factor 1 +
        // z^-1 and a nonzero b2 and a2.
        qr::Bilinear_First_Second_Order(num, den, kFs, b0, b1, b2, a0, a1, a2, prewarp);
        EXPECT_EQ(b2, 0.0);
        EXPECT_EQ(a2, 0.0);
        ExpectSameResponse({b0, b1}, {a0, a1}, {2.0, 1e-3}, {1.0, 2e-4}, Factor(prewarp));
    }
}

TEST(BilinearTransformTest, HigherOrdersUpToNineMatchTheAnalogResponse) {
    for (int order = 1; order <= qr::kMaxBilinearOrder; ++order) {
        // A Butterworth-like denominator of the order at 2 kHz and a mixed numerator.
        const double w = 2 * kPi * 2000;
        std::vector<double> num(order + 1), den(order + 1);
        for (int k = 0; k <= order; ++k) {
            // Dividing by w once per power places the corner at w for every order. The pattern is
            // 1, 2, ..., 2, 1, which for order 3 gives 1, 2, 2, 1, the Butterworth polynomial.
            den[k] = std::pow(1.0 / w, k) * (k == 0 || k == order ? 1.0 : 2.0);
            num[k] = std::pow(1.0 / w, k) * (k % 2 ? 0.5 : 1.0);
        }
        std::vector<double> numOut(order + 1), denOut(order + 1);
        for (const double prewarp : {-1.0, 2000.0}) {
            ASSERT_EQ(qr::bilin_hi_ord(num.data(), den.data(), kFs, order, numOut.data(), denOut.data(), prewarp),
                      qr::eNoErr);
            EXPECT_DOUBLE_EQ(denOut[0], 1.0);
            ExpectSameResponse(numOut, denOut, num, den, Factor(prewarp));
        }
    }
    double unused[11] = {};
    // 10 is one above the highest order the loop covers and 0 is one below the lowest. The buffer
    // has the 11 coefficients that order 10 would need.
    EXPECT_EQ(qr::bilin_hi_ord(unused, unused, kFs, 10, unused, unused, -1), qr::eOutOfRangeNumber);
    EXPECT_EQ(qr::bilin_hi_ord(unused, unused, kFs, 0, unused, unused, -1), qr::eOutOfRangeNumber);
}

TEST(BilinearTransformTest, MultiOrderTransformIsNormalisedByTheNumerator) {
    double b0, b1, b2, a0, a1, a2;
    // The order also scales the constant: K is 2·fs·order, so 192000 here and 96000 for the
    // first-order call below. The division is by the numerator's leading term, so b0 is 1 and a0
    // is generally not, and a0 has to be passed on to the comparison.
    qr::MultiOrderBilinearTrans(kNum[0], kNum[1], kNum[2], kDen[0], kDen[1], kDen[2], b0, b1, b2, a0, a1, a2, kFs, 2);
    EXPECT_EQ(b0, 1.0);
    ExpectSameResponse({b0, b1, b2}, {a0, a1, a2}, kNum, kDen, 4 * kFs);
    qr::MultiOrderBilinearTrans(1.0, 1e-3, 0.0, 2.0, 1e-4, 0.0, b0, b1, b2, a0, a1, a2, kFs, 1);
    EXPECT_EQ(b2, 0.0);
    ExpectSameResponse({b0, b1}, {a0, a1}, {1.0, 1e-3}, {2.0, 1e-4}, 2 * kFs);
}

TEST(BilinearTransformTest, AnalogSectionHasItsThreeGains) {
    qr::SDomainSOS<double> num, den;
    qr::Get_S_Domain_Filter_With_DC_Cutoff_And_Infinty_Gains(2 * kPi * 500, 0.7, 2.0, 3.0, 2.0, num, den);
    const auto at = [&](Complex s) {
        // c[0] belongs to s² here, the reverse of the ascending vectors used elsewhere, so
        // Ascending cannot be used.
        return (num.c[0] * s * s + num.c[1] * s + num.c[2]) / (den.c[0] * s * s + den.c[1] * s + den.c[2]);
    };
    EXPECT_NEAR(std::abs(at(0.0)), 2.0, 1e-12);
    EXPECT_NEAR(std::abs(at(Complex(0, 1e12))), 2.0, 1e-6);
    EXPECT_NEAR(std::abs(at(Complex(0, 2 * kPi * 500))), 3.0, 1e-9);
}

TEST(BilinearTransformTest, PeakingWithNyquistGainHasItsPeakAndEnds) {
    double b0, b1, b2, a0, a1, a2;
    const double g = 4.0;
    qr::GQF2biq_digital(g, 1.0, 3000, kFs, 123.0, b0, b1, b2, a0, a1, a2);
    const std::vector<double> num = {b0, b1, b2}, den = {a0, a1, a2};
    EXPECT_NEAR(std::abs(Digital(num, den, 0.0)), 1.0, 1e-9);
    // The analog filter's gain at Nyquist, as the design prescribes.
    const double nn = kFs * kFs / 4, f0 = 3000, w = 1.0 * f0 / std::sqrt(g), x = (nn - f0 * f0) * (nn - f0 * f0);
    EXPECT_NEAR(std::abs(Digital(num, den, kPi)), std::sqrt((x + nn * w * w * g * g) / (w * w * nn + x)), 1e-9);
    EXPECT_NEAR(std::abs(Digital(num, den, AngleOf(f0, kFs))), g, 1e-6 * g);
}

TEST(BilinearTransformTest, LowpassToShelveRestoresTheAnalogNyquistGain) {
    for (const double f : {2000.0, 12000.0}) {
        double b0, b1, b2, a0, a1, a2;
        qr::lowpass_to_shelve(kFs, f, b0, b1, b2, a0, a1, a2);
        const std::vector<double> num = {b0, b1, b2}, den = {a0, a1, a2};
        // The second-order low-pass magnitude at fs/2. For 12000 Hz the ratio is 2 and the gain
        // 1/sqrt(17), about 0.243. A plain bilinear low-pass would have a zero there.
        const double analogNyquist = 1.0 / std::sqrt(1.0 + std::pow(kFs / 2 / f, 4));
        EXPECT_NEAR(std::abs(Digital(num, den, 0.0)), 1.0, 1e-9) << f;
        EXPECT_NEAR(std::abs(Digital(num, den, kPi)), analogNyquist, 1e-9) << f;
    }
}

TEST(BilinearTransformTest, ConvolutionIsTheFullProduct) {
    const double a[3] = {1, 2, 3};
    const double b[2] = {1, -1};
    // Filled with 9 so that an element left unwritten is noticed. Lengths 3 and 2 give 3 + 2 - 1 =
    // 4 results: 1, 2 - 1, 3 - 2 and -3.
    double out[4] = {9, 9, 9, 9};
    qr::convol(a, 3, b, 2, out);
    EXPECT_EQ(std::vector<double>(out, out + 4), (std::vector<double>{1, 1, 1, -3}));
}

} // namespace
