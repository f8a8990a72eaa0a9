// The designers' own promises: gains at the frequency and the band ends, unity at 0 dB, the
// stored angle, and, for arguments outside their range (at or above Nyquist, at or below 0 Hz,
// widths of 0 or below), a finite and stable section made without allocating.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "quarvilib/runtime/filters/BiquadDesigners.h"
#include "quarvilib/runtime/filters/ButterworthDesigners.h"
#include "quarvilib/runtime/filters/MitraBellWithRefSR.h"
#include "tests/quarvilib/runtime/filters/FilterTestSupport.h"
#include "tests/support/AllocationCounter.h"

namespace qr = qrQuarviV12_6_0_140;
using namespace tonaro::testing::filters;
using tonaro::testing::ThreadAllocationCount;

namespace {

constexpr int kRate = 48000;

// std::norm gives the squared magnitude. Callers take the square root for a linear gain or 10 *
// log10 for decibels: at +6 dB this returns about 3.98, whose root is 1.995.
double SquaredAt(const BIQUAD& s, double frequency, double fs = kRate) {
    return std::norm(Response(s, AngleOf(frequency, fs)));
}

TEST(FilterDesignTest, BellsHaveTheirGainAtTheFrequencyAndUnityAtTheEnds) {
    for (const bool constantWidth : {false, true}) {
        for (const double dB : {-18.0, -6.0, 3.0, 12.0}) {
            BIQUAD s;
            qr::ComputeMitraBiquad(constantWidth, 2000, 1.4, dB, s, kRate);
            EXPECT_NEAR(std::sqrt(SquaredAt(s, 2000)), std::pow(10.0, dB / 20), 1e-9) << constantWidth << " " << dB;
            EXPECT_NEAR(SquaredAt(s, 0), 1.0, 1e-9);
            EXPECT_DOUBLE_EQ(s.designAngle, AngleOf(2000, kRate));
        }
    }
    BIQUAD cut;
    qr::ComputeMitraBiquad(false, 1000, 1, -6, cut, kRate);
    // The other band end: at Nyquist z^-1 is -1, while the loop above covers 0 Hz, where it is 1.
    EXPECT_NEAR(SquaredAt(cut, kRate / 2.0), 1.0, 1e-9);
}

// The first argument picks the side: true puts the gain at 0 Hz, false at Nyquist, and the
// opposite end must stay at unity.
TEST(FilterDesignTest, ShelvesHaveTheirGainAtTheirEnd) {
    BIQUAD low;
    qr::ShelvCf(true, 500, 6, low, kRate);
    // 10^(6/20) is 1.99526, so the rounded literal needs the wider tolerance.
    EXPECT_NEAR(std::sqrt(SquaredAt(low, 0)), 1.9953, 1e-4);
    EXPECT_NEAR(SquaredAt(low, kRate / 2.0), 1.0, 1e-9);
    BIQUAD high;
    qr::ShelvCf(false, 5000, -10, high, kRate);
    EXPECT_NEAR(SquaredAt(high, 0), 1.0, 1e-9);
    EXPECT_NEAR(std::sqrt(SquaredAt(high, kRate / 2.0)), std::pow(10.0, -0.5), 1e-9);
    EXPECT_DOUBLE_EQ(high.designAngle, AngleOf(5000, kRate));
}

TEST(FilterDesignTest, ZeroDecibelsGiveTheUnitySection) {
    const std::vector<std::function<void(BIQUAD&)>> designs = {
        [](BIQUAD& s) { qr::ComputeMitraBiquad(false, 1000, 1, 0, s, kRate); },
        [](BIQUAD& s) { qr::ComputeMitraBiquad(true, 1000, 1, 0, s, kRate); },
        [](BIQUAD& s) { qr::ShelvCf(true, 1000, 0, s, kRate); },
        [](BIQUAD& s) { qr::Shelv(true, false, 1000, 0, s, kRate); },
        [](BIQUAD& s) { qr::ResShelv(false, 1000, 0, 1, s, kRate); },
        [](BIQUAD& s) { qr::GFBell(1000, 0, 1, s, kRate); },
        [](BIQUAD& s) { qr::MitraBellWithRefSR(false, 1000, 1, 0, s, 44100, 192000); },
    };
    for (size_t i = 0; i < designs.size(); ++i) {
        // Starting from nonzero coefficients makes the test fail for a designer that returns early
        // at 0 dB without writing the section.
        BIQUAD s{0.3, 0.2, 0.1, 0.4, 0.5};
        designs[i](s);
        // Compared exactly: a numerator equal to its denominator would also be flat, but the
        // section has to be the plain pass-through.
        EXPECT_EQ(s.b0, 1.0) << i;
        EXPECT_EQ(s.b1, 0.0) << i;
        EXPECT_EQ(s.b2, 0.0) << i;
        EXPECT_EQ(s.a1, 0.0) << i;
        EXPECT_EQ(s.a2, 0.0) << i;
    }
}

// At a quarter of the rate the prewarping factor tan(pi / 4) is 1, which leaves closed forms: b0 =
// 1 / (2 + sqrt 2) = 0.2929, b1 = 2 * b0, a1 = 0 and a2 = (2 - sqrt 2) / (2 + sqrt 2) = 0.1716.
TEST(FilterDesignTest, QuarterRateButterworthIsItsPrototype) {
    BIQUAD s;
    qr::O2Butterworth(false, kRate / 4.0, s, kRate);
    EXPECT_NEAR(s.b0, 0.292893218813452, 1e-15);
    EXPECT_NEAR(s.b1, 0.585786437626904, 1e-15);
    EXPECT_NEAR(s.a1, 0.0, 1e-15);
    EXPECT_NEAR(s.a2, 0.17157287525381, 1e-15);
    EXPECT_DOUBLE_EQ(s.designAngle, kPi / 2);
}

TEST(FilterDesignTest, PrewarpedMoveOfAPrototypeEqualsTheDirectDesign) {
    BIQUAD prototype;
    qr::O2Butterworth(true, 0.1 * kRate, prototype, kRate);
    BIQUAD moved;
    BIQUAD direct;
    // The last argument is the prototype's own frequency as a fraction of the rate, 4800 / 48000 =
    // 0.1, and has to match the design above for the corner to land on 700 Hz.
    qr::BiquadBilinearPreWarp(prototype, moved, kRate, 700, 0.1);
    qr::O2Butterworth(true, 700, direct, kRate);
    for (const double f : {100.0, 700.0, 3000.0}) EXPECT_NEAR(SquaredAt(moved, f), SquaredAt(direct, f), 1e-12);
    EXPECT_DOUBLE_EQ(moved.designAngle, AngleOf(700, kRate));
}

TEST(FilterDesignTest, AllpassesTurnThePhaseAtTheirFrequency) {
    BIQUAD first;
    EXPECT_EQ(qr::Ord1_AP(3000, first, kRate), 1);
    // A first-order allpass turns from 0 to -180 degrees and passes -90 at its frequency, where
    // the response is -j.
    const Complex quarter = Response(first, AngleOf(3000, kRate));
    EXPECT_NEAR(quarter.real(), 0.0, 1e-12);
    EXPECT_NEAR(quarter.imag(), -1.0, 1e-12);
    for (const double width : {0.5, 1.0, 3.0}) {
        BIQUAD second;
        qr::Ord2_AP(5000, width, second, kRate);
        const Complex half = Response(second, AngleOf(5000, kRate));
        EXPECT_NEAR(half.real(), -1.0, 1e-12) << width;
        // Near -180 degrees a phase error e moves the imaginary part by e but the real part only
        // by e * e / 2, hence the looser tolerance.
        EXPECT_NEAR(half.imag(), 0.0, 1e-9) << width;
    }
    BIQUAD phase;
    qr::Ord2APPh(2000, 1200, 0.3, phase, kRate);
    EXPECT_NEAR(Response(phase, AngleOf(2000, kRate)).real(), -1.0, 1e-12);
    // The 0.3 is the cosine of the phase wanted at 1200 Hz, about 72.5 degrees; the cosine drops
    // the sign, and the match is only approximate.
    EXPECT_NEAR(std::cos(std::arg(Response(phase, AngleOf(1200, kRate)))), 0.3, 0.05);
}

TEST(FilterDesignTest, GFBellHasHalfItsGainInDecibelsAtItsLowerEdge) {
    for (const double dB : {-12.0, 9.0}) {
        BIQUAD s;
        qr::GFBell(3000, dB, 2, s, kRate);
        const double k = std::pow(10.0, dB / 20);
        // Solves 3000 / f - f / 3000 = 1 / width for the lower edge. Width 2 gives the ratio (0.5
        // + 2.0616) / 2 = 1.2808, so the edge is near 2342 Hz.
        const double edge = 3000 / ((0.5 + std::sqrt(0.25 + 4)) / 2);
        EXPECT_NEAR(std::sqrt(SquaredAt(s, 3000)), k, 1e-9);
        EXPECT_NEAR(SquaredAt(s, 0), 1.0, 1e-9);
        EXPECT_NEAR(10 * std::log10(SquaredAt(s, edge)), dB / 2, 0.1) << dB;
    }
}

TEST(FilterDesignTest, OrdersOutsideTheHeldSectionsWriteNothing) {
    BIQUAD sections[20];
    EXPECT_EQ(qr::ButterworthOrd(false, 0, 1000, 1, kRate, sections), 0);
    EXPECT_EQ(qr::ButterworthOrd(false, 21, 1000, 1, kRate, sections), 0);
    // A section holds two orders, so order 20 fills 10, while 0 and 21 are refused with a count of
    // 0.
    EXPECT_EQ(qr::ButterworthOrd(true, 20, 1000, 1, kRate, sections), 10);
    EXPECT_EQ(qr::Calc_Bandpass_ButterworthBiquads(1000, kRate, 21, 1, sections), 0);
    qr::SDomainSOS<float> numerators[10];
    qr::SDomainSOS<float> denominators[10];
    // Order 5 makes two second-order sections and one of first order, the latter at index 2.
    EXPECT_EQ(qr::ButterworthSDomainPrototype(false, 5, 1.0f, numerators, denominators), 3);
    EXPECT_EQ(denominators[2].c[0], 1.0f); // s + 1 last
    EXPECT_EQ(numerators[2].c[1], 1.0f);
}

/** Every designer with one frequency and one width. */
const std::vector<std::pair<std::string, std::function<void(double, double, BIQUAD&)>>>& Designers() {
    // Built on the first call only; later calls just return the reference. The lambdas give all
    // designers one signature, and those without a width ignore the second argument.
    static const std::vector<std::pair<std::string, std::function<void(double, double, BIQUAD&)>>> designers = {
        {"Bell", [](double f, double w, BIQUAD& s) { qr::ComputeMitraBiquad(false, f, w, 9, s, kRate); }},
        {"ConstantWidthBell", [](double f, double w, BIQUAD& s) { qr::ComputeMitraBiquad(true, f, w, -20, s, kRate); }},
        {"BandPass", [](double f, double w, BIQUAD& s) { qr::ComputeMitraBandPS(true, f, w, s, kRate); }},
        {"GFBell", [](double f, double w, BIQUAD& s) { qr::GFBell(f, 8, w, s, kRate); }},
        {"ReferenceBell", [](double f, double w, BIQUAD& s) { qr::MitraBellWithRefSR(false, f, w, 9, s, kRate, 192000); }},
        {"ShelvCf", [](double f, double, BIQUAD& s) { qr::ShelvCf(true, f, 12, s, kRate); }},
        {"Shelv", [](double f, double, BIQUAD& s) { qr::Shelv(true, true, f, -12, s, kRate); }},
        {"ResShelv", [](double f, double w, BIQUAD& s) { qr::ResShelv(false, f, 10, w, s, kRate); }},
        {"O2Butterworth", [](double f, double, BIQUAD& s) { qr::O2Butterworth(true, f, s, kRate); }},
        {"Ord1_AP", [](double f, double, BIQUAD& s) { qr::Ord1_AP(f, s, kRate); }},
        {"Ord2_AP", [](double f, double w, BIQUAD& s) { qr::Ord2_AP(f, w, s, kRate); }},
        {"Ord2APPh", [](double f, double, BIQUAD& s) { qr::Ord2APPh(f, f * 0.7, 0.2, s, kRate); }},
        {"Ord3_CutFilter", [](double f, double w, BIQUAD& s) {
             BIQUAD first;
             qr::Ord3_CutFilter(false, f, w, first, s, kRate);
             // The caller sees only the section handed back in s, so the first-order one is
             // checked here. Its single pole lies at -a1, which makes |a1| < 1 the stability
             // condition.
             EXPECT_TRUE(IsFinite(first) && std::fabs(first.a1) < 1.0) << "first-order section";
         }},
        {"ButterworthOrd", [](double f, double, BIQUAD& s) {
             BIQUAD sections[qr::kMaxButterworthSections];
             qr::ButterworthOrd(false, 6, f, 1, kRate, sections);
             s = sections[2];
         }},
        {"Bandpass", [](double f, double w, BIQUAD& s) {
             BIQUAD sections[4];
             qr::Calc_Bandpass_ButterworthBiquads(f, kRate, 4, w, sections);
             s = sections[3];
         }},
    };
    return designers;
}

TEST(FilterDesignTest, FrequenciesAndWidthsOutOfRangeGiveFiniteStableSections) {
    // 1000 Hz lets the bad widths be tried on their own, as width 1.0 does for the bad
    // frequencies.
    const double frequencies[] = {kRate / 2.0, kRate, 10.0 * kRate, 0.0, -100.0, 1000.0};
    const double widths[] = {0.0, -1.0, 1e-9, 1.0};
    for (const auto& [name, design] : Designers()) {
        for (const double f : frequencies) {
            for (const double w : widths) {
                BIQUAD s;
                design(f, w, s);
                // IsStable reads only a1 and a2, so an infinite or NaN numerator shows up only in
                // this check.
                EXPECT_TRUE(IsFinite(s)) << name << " f " << f << " width " << w;
                EXPECT_TRUE(IsStable(s)) << name << " f " << f << " width " << w << ": a1 " << s.a1 << " a2 " << s.a2;
            }
        }
    }
}

TEST(FilterDesignTest, TenThousandDesignsAllocateNothing) {
    // Fetched before the counter starts, because the first call may allocate the table's vector,
    // strings and functions.
    const auto& designers = Designers();
    BIQUAD s;
    const ThreadAllocationCount counted;
    for (int i = 0; i < 10000; ++i) {
        const auto& design = designers[i % designers.size()].second;
        // Frequencies climb from 20 to 20018 Hz, below Nyquist, and widths cycle from 0.3 to 3.3.
        // The 15 designers and 7 widths share no factor, so 105 steps meet every pairing.
        design(20.0 + i * 2.0, 0.3 + (i % 7) * 0.5, s);
    }
    EXPECT_EQ(counted.total(), 0u);
}

} // namespace
