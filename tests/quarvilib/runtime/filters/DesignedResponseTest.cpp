// Every designer against its transfer function evaluated independently (closed forms of the
// Butterworth and analog shelf responses, or the all-pass composition the design stands for),
// at several frequencies and at 44.1 and 96 kHz; then a sine run through each designed cascade
// measures the same gain.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "quarvilib/runtime/filters/BiquadDesigners.h"
#include "quarvilib/runtime/filters/ButterworthDesigners.h"
#include "tests/quarvilib/runtime/filters/FilterTestSupport.h"

namespace qr = qrQuarviV12_6_0_140;
using namespace tonaro::testing::filters;

namespace {

using Design = std::function<std::vector<BIQUAD>(int sampleRate)>;
using Expected = std::function<double(double angle, int sampleRate)>; // |H|²

// Holds every listed filter design to an independently computed squared magnitude, first by
// evaluating the designed sections at fixed frequencies, then by measuring a sine sent through
// them. A case pairs a design function, which builds the sections for a sample rate, with an
// expected function, which returns |H|² for an angle and a rate. Both capture their own copy of
// the parameters, so Cases() has to state the same settings twice. The expected values are powers,
// and the sine test takes their square root before comparing gains.
struct DesignCase {
    std::string name;
    Design design;
    Expected expected;
};

double Gain(double dB) {
    return std::pow(10.0, dB / 20.0);
}

/** The second-order all-pass of the peaking designs: -180° at the centre, bandwidth by t. */
Complex PeakingAllpass(double angle, double centre, double q, double limit) {
    // The limit keeps the argument below π/2, where the tangent has its pole. A centre of 2 rad
    // with q = 0.5 would give 2 and is held at the limit. A narrow band makes t small and alpha
    // approach 1.
    const double t = std::tan(std::min(centre / (2.0 * q), limit));
    const double alpha = (1.0 - t) / (1.0 + t);
    const double beta = std::cos(centre);
    const Complex z1 = std::polar(1.0, -angle);
    const Complex z2 = z1 * z1;
    return (alpha - beta * (1.0 + alpha) * z1 + z2) / (1.0 - beta * (1.0 + alpha) * z1 + alpha * z2);
}

/** (1 + K)/2 + (1 - K)/2·A: gain K where A is -1, 1 where A is 1. */
Complex Peaking(double k, Complex allpass) {
    return (1.0 + k) / 2.0 + (1.0 - k) / 2.0 * allpass;
}

/** (p·Hg + 1 - p)/(p + (1 - p)·Hg): maps the design made at gain g to gain K where Hg is g. */
Complex ConstantWidthMap(double k, double g, Complex hg) {
    // p is solved so that Hg = g maps to K, while Hg = 1 stays at 1. For K = 2 and g = 10, p is
    // 19/27 and the map gives 7.33/3.67 = 2 at the peak. g must not be 1, which would divide by
    // zero.
    const double p = (k * g - 1.0) / ((k + 1.0) * (g - 1.0));
    return (p * hg + 1.0 - p) / (p + (1.0 - p) * hg);
}

Expected Bell(bool constantWidth, double f0, double q, double dB) {
    return [=](double angle, int fs) {
        const Complex a = PeakingAllpass(angle, AngleOf(f0, fs), q, 1.5);
        // The constant-width form starts from a bell of gain 10 whatever dB is and then maps it to
        // the wanted gain.
        const Complex h = constantWidth ? ConstantWidthMap(Gain(dB), 10.0, Peaking(10.0, a)) : Peaking(Gain(dB), a);
        return std::norm(h);
    };
}

Expected Band(bool bandPass, double f0, double q) {
    return [=](double angle, int fs) {
        const Complex a = PeakingAllpass(angle, AngleOf(f0, fs), q, 1.5676547341413052);
        // The all-pass is -1 at the centre, so the band-pass is 1 there and the band-stop 0. Far
        // from the centre it nears 1 and the roles swap.
        return std::norm(bandPass ? (1.0 - a) / 2.0 : (1.0 + a) / 2.0);
    };
}

/** The first-order all-pass (d + z^-1)/(1 + d z^-1) with its -90° point at the centre. */
Complex FirstOrderAllpass(double angle, double centre) {
    // Solves for the -90° point at the centre. A centre at a quarter of the sample rate would make
    // this 0/0; the highest shelf frequency listed is 6000 Hz, well below 11025 Hz.
    const double d = (std::sin(centre) - 1.0) / std::cos(centre);
    const Complex z1 = std::polar(1.0, -angle);
    return (d + z1) / (1.0 + d * z1);
}

Expected PeakingShelf(bool constantWidth, bool highShelf, double f0, double dB) {
    return [=](double angle, int fs) {
        const double g = constantWidth ? 10.0 : Gain(dB);
        // The first-order all-pass is 1 at DC and -1 at Nyquist. With a positive m the sum is
        // therefore g at DC and 1 at Nyquist, a low shelf; the negative sign swaps the two ends.
        const double m = (highShelf ? -1.0 : 1.0) * (g - 1.0) / 2.0;
        const Complex hg = (g + 1.0) / 2.0 + m * FirstOrderAllpass(angle, AngleOf(f0, fs));
        return std::norm(constantWidth ? ConstantWidthMap(Gain(dB), g, hg) : hg);
    };
}

/** The analog second-order shelf (gain A² at one end, A at the frequency) through the bilinear
    transform at the frequency. */
Expected AnalogShelf(bool lowShelf, double f0, double q, double dB) {
    return [=](double angle, int fs) {
        // Dividing by 40 instead of 20 gives the square root of the shelf gain, since the shelf
        // itself reaches a².
        const double a = std::pow(10.0, dB / 40.0);
        // Normalised so that s = j at f0, which makes the bilinear mapping exact at the shelf
        // frequency.
        const Complex s(0.0, std::tan(angle / 2.0) / std::tan(kPi * f0 / fs));
        const double r = std::sqrt(a) / q;
        // At s = 0 this is a·a/1 = a², for large s it tends to a/a = 1, and at s = j its magnitude
        // is a. The high shelf below is the mirror image.
        if (lowShelf) return std::norm(a * (s * s + r * s + a) / (a * s * s + r * s + 1.0));
        return std::norm(a * (a * s * s + r * s + 1.0) / (s * s + r * s + a));
    };
}

/** |H|² of the Butterworth of order N, cut-off f. */
Expected ButterworthMagnitude(bool highPass, int order, double f) {
    return [=](double angle, int fs) {
        // The ratio is 1 at the cut-off, which gives a power of 1/2 for every order. The high-pass
        // uses the reciprocal ratio.
        const double ratio = std::tan(angle / 2.0) / std::tan(kPi * f / fs);
        return 1.0 / (1.0 + std::pow(highPass ? 1.0 / ratio : ratio, 2.0 * order));
    };
}

/** The analog prototype whose second-order dampings are divided by g^(2/N), low-pass. */
Expected ShapedButterworth(int order, double f, double g) {
    return [=](double angle, int fs) {
        const Complex s(0.0, std::tan(angle / 2.0) / std::tan(kPi * f / fs));
        Complex h = 1.0;
        for (int i = 1; i <= order / 2; ++i) {
            // Angle of one pole of each conjugate pair, in the left half-plane, so the cosine is
            // negative and the damping term positive. Order 4 gives 5π/8 and 7π/8, and a shape of
            // 2 divides both dampings by 2^(2/4), about 1.414.
            const double theta = (2.0 * i + order - 1.0) * kPi / (2.0 * order);
            h /= s * s - 2.0 * std::cos(theta) / std::pow(g, 2.0 / order) * s + 1.0;
        }
        // An odd order has one more, real pole at -1, which the shape factor leaves alone.
        if (order % 2) h /= s + 1.0;
        return std::norm(h);
    };
}

/** |H|² of the band-pass Butterworth of order 2N made from the low-pass by s -> (s² + W0²)/(B s). */
Expected BandpassMagnitude(int order, double f0, double q) {
    return [=](double angle, int fs) {
        const double w0 = 2.0 * fs * std::tan(kPi * f0 / fs);
        // The lower band edge, chosen so that the edges multiply to f0² and lie f0/q apart. For f0
        // = 1000 and q = 2 it is about 780.8 Hz, with the upper edge at 1280.8 Hz.
        const double lower = f0 * (std::sqrt(1.0 / (q * q) + 4.0) - 1.0 / q) / 2.0;
        const double wl = 2.0 * fs * std::tan(kPi * lower / fs);
        // Takes the upper edge as w0²/wl in the warped domain, so w0 remains the geometric mean of
        // both edges after warping.
        const double bandwidth = std::fabs(w0 * w0 / wl - wl);
        const double w = 2.0 * fs * std::tan(angle / 2.0);
        // The fraction is 0 at w0, giving a power of 1, and ±1 at the two edges, giving 1/2 for
        // every order.
        return 1.0 / (1.0 + std::pow((w * w - w0 * w0) / (bandwidth * w), 2.0 * order));
    };
}

// For all-pass designs the magnitude is 1 at all frequencies; their phase is not compared here.
Expected Unit() {
    return [](double, int) { return 1.0; };
}

Design Single(std::function<void(BIQUAD&, int)> designer) {
    return [designer](int fs) {
        std::vector<BIQUAD> sections(1);
        designer(sections[0], fs);
        return sections;
    };
}

Design Butterworth(bool highPass, int order, double f, double shape) {
    return [=](int fs) {
        // The designer writes through a raw pointer and returns how many sections it used, so the
        // vector starts at the maximum size and is trimmed afterwards. Trimming matters because
        // the whole vector is later evaluated as the cascade.
        std::vector<BIQUAD> sections(qr::kMaxButterworthSections);
        sections.resize(qr::ButterworthOrd(highPass, order, f, shape, fs, sections.data()));
        return sections;
    };
}

Design Bandpass(int order, double f0, double q) {
    return [=](int fs) {
        std::vector<BIQUAD> sections(20);
        sections.resize(qr::Calc_Bandpass_ButterworthBiquads(f0, fs, order, q, sections.data()));
        return sections;
    };
}

Design CutFilter(bool highPass, double f) {
    return [=](int fs) {
        // A third-order filter is split over exactly two sections, so no count comes back and
        // nothing is trimmed.
        std::vector<BIQUAD> sections(2);
        qr::Ord3_CutFilter(highPass, f, 1.0, sections[0], sections[1], fs);
        return sections;
    };
}

// A changed parameter has to be edited in both halves of an entry. The argument order can differ
// between them: ResShelv takes the gain before q, while AnalogShelf takes q before the gain.
std::vector<DesignCase> Cases() {
    return {
        {"BellBoost", Single([](BIQUAD& s, int fs) { qr::ComputeMitraBiquad(false, 1000, 2, 9, s, fs); }),
         Bell(false, 1000, 2, 9)},
        {"BellCut", Single([](BIQUAD& s, int fs) { qr::ComputeMitraBiquad(false, 3000, 0.7, -12, s, fs); }),
         Bell(false, 3000, 0.7, -12)},
        {"ConstantWidthBellBoost", Single([](BIQUAD& s, int fs) { qr::ComputeMitraBiquad(true, 500, 1, 6, s, fs); }),
         Bell(true, 500, 1, 6)},
        {"ConstantWidthBellCut", Single([](BIQUAD& s, int fs) { qr::ComputeMitraBiquad(true, 2000, 4, -15, s, fs); }),
         Bell(true, 2000, 4, -15)},
        {"BandPass", Single([](BIQUAD& s, int fs) { qr::ComputeMitraBandPS(true, 1000, 2, s, fs); }),
         Band(true, 1000, 2)},
        {"BandStop", Single([](BIQUAD& s, int fs) { qr::ComputeMitraBandPS(false, 4000, 0.5, s, fs); }),
         Band(false, 4000, 0.5)},
        {"PeakingLowShelf", Single([](BIQUAD& s, int fs) { qr::Shelv(false, false, 300, 7, s, fs); }),
         PeakingShelf(false, false, 300, 7)},
        {"PeakingHighShelf", Single([](BIQUAD& s, int fs) { qr::Shelv(false, true, 4000, -9, s, fs); }),
         PeakingShelf(false, true, 4000, -9)},
        {"ConstantWidthLowShelf", Single([](BIQUAD& s, int fs) { qr::Shelv(true, false, 250, -10, s, fs); }),
         PeakingShelf(true, false, 250, -10)},
        {"ConstantWidthHighShelf", Single([](BIQUAD& s, int fs) { qr::Shelv(true, true, 6000, 5, s, fs); }),
         PeakingShelf(true, true, 6000, 5)},
        {"ResonantHighShelf", Single([](BIQUAD& s, int fs) { qr::ResShelv(false, 5000, 10, 0.7, s, fs); }),
         AnalogShelf(false, 5000, 0.7, 10)},
        {"ResonantLowShelf", Single([](BIQUAD& s, int fs) { qr::ResShelv(true, 150, -8, 1.2, s, fs); }),
         AnalogShelf(true, 150, 1.2, -8)},
        {"SecondOrderLowPass", Single([](BIQUAD& s, int fs) { qr::O2Butterworth(false, 2000, s, fs); }),
         ButterworthMagnitude(false, 2, 2000)},
        {"SecondOrderHighPass", Single([](BIQUAD& s, int fs) { qr::O2Butterworth(true, 100, s, fs); }),
         ButterworthMagnitude(true, 2, 100)},
        {"ThirdOrderLowPass", CutFilter(false, 3000), ButterworthMagnitude(false, 3, 3000)},
        {"ThirdOrderHighPass", CutFilter(true, 200), ButterworthMagnitude(true, 3, 200)},
        {"ButterworthLowPassOrder1", Butterworth(false, 1, 1000, 1), ButterworthMagnitude(false, 1, 1000)},
        {"ButterworthLowPassOrder4", Butterworth(false, 4, 5000, 1), ButterworthMagnitude(false, 4, 5000)},
        {"ButterworthLowPassOrder7", Butterworth(false, 7, 800, 1), ButterworthMagnitude(false, 7, 800)},
        {"ButterworthLowPassOrder20", Butterworth(false, 20, 2000, 1), ButterworthMagnitude(false, 20, 2000)},
        {"ButterworthHighPassOrder3", Butterworth(true, 3, 300, 1), ButterworthMagnitude(true, 3, 300)},
        {"ButterworthHighPassOrder8", Butterworth(true, 8, 1500, 1), ButterworthMagnitude(true, 8, 1500)},
        {"ShapedButterworthOrder4", Butterworth(false, 4, 1200, 2), ShapedButterworth(4, 1200, 2)},
        {"ShapedButterworthOrder5", Butterworth(false, 5, 3000, 0.5), ShapedButterworth(5, 3000, 0.5)},
        {"BandpassOrder1", Bandpass(1, 1000, 2), BandpassMagnitude(1, 1000, 2)},
        {"BandpassOrder2", Bandpass(2, 2500, 1), BandpassMagnitude(2, 2500, 1)},
        {"BandpassOrder3", Bandpass(3, 700, 3), BandpassMagnitude(3, 700, 3)},
        {"BandpassOrder6", Bandpass(6, 1000, 0.8), BandpassMagnitude(6, 1000, 0.8)},
        {"FirstOrderAllpass", Single([](BIQUAD& s, int fs) { qr::Ord1_AP(1000, s, fs); }), Unit()},
        {"SecondOrderAllpass", Single([](BIQUAD& s, int fs) { qr::Ord2_AP(3000, 1.5, s, fs); }), Unit()},
        {"PhaseAllpass", Single([](BIQUAD& s, int fs) { qr::Ord2APPh(2000, 1200, 0.3, s, fs); }), Unit()},
    };
}

class DesignedResponseTest : public ::testing::TestWithParam<DesignCase> {};

constexpr int kRates[] = {44100, 96000};
// The highest frequency stays below 22050 Hz, the Nyquist frequency of the lower rate, where
// tan(angle/2) in the expected formulas would diverge.
constexpr double kFrequencies[] = {40, 150, 700, 1000, 2200, 5000, 9000, 16000, 21000};

TEST_P(DesignedResponseTest, MatchesItsTransferFunctionAtBothRates) {
    for (const int fs : kRates) {
        const auto sections = GetParam().design(fs);
        ASSERT_FALSE(sections.empty());
        for (const double f : kFrequencies) {
            const double angle = AngleOf(f, fs);
            const double expected = GetParam().expected(angle, fs);
            // The relative part governs ordinary values. The absolute part takes over deep in a
            // stop band, such as that of the order 20 low-pass, where the expected power is close
            // to zero and rounding dominates.
            EXPECT_NEAR(std::norm(CascadeResponse(sections, angle)), expected, 1e-8 * expected + 1e-14)
                << "at " << f << " Hz, " << fs << " Hz";
        }
    }
}

TEST_P(DesignedResponseTest, ASineThroughTheSectionsMeasuresTheDesignedGain) {
    for (const int fs : kRates) {
        const auto sections = GetParam().design(fs);
        for (const double f : {150.0, 1000.0, 5000.0}) {
            // The expected function returns a power, and its root is the amplitude ratio a sine
            // shows.
            const double expected = std::sqrt(GetParam().expected(AngleOf(f, fs), fs));
            EXPECT_NEAR(MeasuredSineGain(sections, f, fs), expected, 1e-3 * expected + 1e-6)
                << "at " << f << " Hz, " << fs << " Hz";
        }
    }
}

// The case name becomes part of the test name, so GoogleTest needs it to be unique, non-empty and
// made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(Designs, DesignedResponseTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

} // namespace
