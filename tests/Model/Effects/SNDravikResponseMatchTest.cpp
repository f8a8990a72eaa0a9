// Filters moved from 44.1 kHz to another rate by their response in Hz, and the fractional delay
// the reverbs read their lines with.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "Model/Effects/SNDravikFractionalDelay.h"
#include "Model/Effects/SNDravikRateMatch.h"
#include "Model/Effects/SNDravikResponseMatch.h"

namespace tonaro::testing {
namespace {

constexpr double kPi = std::numbers::pi;

std::complex<double> unitAt(double hz, double rate) {
    return std::polar(1.0, -2.0 * kPi * hz / rate); // z^-1
}

/** y += c (x - y) */
double onePoleGain(double c, double hz, double rate) {
    return std::abs(c / (1.0 - (1.0 - c) * unitAt(hz, rate)));
}

/** (c + z^-1) / (1 + c z^-1) */
double allPassPhase(double c, double hz, double rate) {
    const std::complex<double> z1 = unitAt(hz, rate);
    return std::arg((c + z1) / (1.0 + c * z1));
}

constexpr float kRates[] = {22050.0f, 48000.0f, 96000.0f, 192000.0f};

TEST(SNDravikResponseMatch, OnePoleKeepsTheDesignsGainAtTheMatchedFrequency) {
    for (float c : {0.1f, 0.382f, 0.9f})
        for (float rate : kRates) {
            const float moved = dravikOnePoleMatchedAt(c, dravikDesignRatio(rate), kDravikMatchedHz);
            ASSERT_GT(moved, 0.0f);
            ASSERT_LT(moved, 1.0f);
            EXPECT_NEAR(onePoleGain(moved, kDravikMatchedHz, rate), onePoleGain(c, kDravikMatchedHz, 44100.0),
                        1e-4)
                << "c " << c << " at " << rate << " Hz";
        }
}

TEST(SNDravikResponseMatch, AllPassesKeepTheirPhaseInHz) {
    for (float c : {-0.9f, -0.5f, 0.0f, 0.3f})
        for (float rate : kRates) {
            const float ratio = dravikDesignRatio(rate);
            // The -90 degree frequency of the design.
            const double t = (1.0 + c) / (1.0 - c);
            const double quarter = 44100.0 / kPi * std::atan(t);
            if (quarter < 0.45 * rate)
                EXPECT_NEAR(allPassPhase(dravikAllPassAt(c, ratio), quarter, rate), -kPi / 2.0, 1e-4)
                    << "c " << c << " at " << rate << " Hz";
            EXPECT_NEAR(allPassPhase(dravikAllPassMatchedAt(c, ratio, kDravikPhaseMatchedHz),
                                     kDravikPhaseMatchedHz, rate),
                        allPassPhase(c, kDravikPhaseMatchedHz, 44100.0), 1e-4)
                << "c " << c << " at " << rate << " Hz";
        }
}

TEST(SNDravikResponseMatch, TheDesignRateKeepsEveryCoefficient) {
    for (float c : {-0.7f, 0.2f, 0.6f}) {
        EXPECT_EQ(dravikAllPassAt(c, 1.0f), c);
        EXPECT_EQ(dravikAllPassMatchedAt(c, 1.0f, kDravikPhaseMatchedHz), c);
    }
    EXPECT_EQ(dravikOnePoleMatchedAt(0.382f, 1.0f, kDravikMatchedHz), 0.382f);
}

/** A sine through a delay read from a ring whose write index counts down, as the reverbs do;
    answers the output's gain and its lag behind the input in frames, after it settled. */
struct DelayedSine {
    double gain = 0.0, lag = 0.0;
};

DelayedSine delayedSine(double delay, double hz, double rate) {
    constexpr int32_t kSize = 64;
    std::vector<float> ring(kSize, 0.0f);
    SNDravikFractionalDelay d;
    d.set(delay);
    const double w = 2.0 * kPi * hz / rate;
    int32_t pos = 0;
    std::complex<double> in, out;
    constexpr int32_t kSettled = 2000, kCounted = 1920; // whole periods of the frequencies below
    for (int32_t n = 0; n < kSettled + kCounted; ++n) {
        ring[size_t(pos)] = float(std::sin(w * n));
        const int32_t at = (pos + d.whole) % kSize;
        const float y = d.read(ring.data(), at, kSize);
        if (n >= kSettled) { // correlate with the input's phasor
            in += std::polar(1.0, -w * n) * std::sin(w * n);
            out += std::polar(1.0, -w * n) * double(y);
        }
        pos = pos == 0 ? kSize - 1 : pos - 1;
    }
    const std::complex<double> h = out / in;
    return {std::abs(h), -std::arg(h) / w};
}

TEST(SNDravikFractionalDelay, ReadsWholeAndFractionalDelaysAtFullGain) {
    constexpr double kRate = 48000.0; // 100, 1000 and 8000 Hz repeat within 1920 frames
    struct Case {
        double delay;
        bool interpolated;
    };
    for (Case c : {Case{7.0, false}, Case{7.25, true}, Case{7.5, true}, Case{7.9, true}, Case{2.08, true}}) {
        SNDravikFractionalDelay d;
        d.set(c.delay);
        EXPECT_EQ(d.interpolated, c.interpolated) << c.delay;
        EXPECT_EQ(d.frames, int32_t(std::ceil(c.delay))) << c.delay;
        EXPECT_LE(d.whole + (d.interpolated ? 1 : 0), d.frames)
            << c.delay << ": reads beyond its part of the ring";
        for (double hz : {100.0, 1000.0, 8000.0}) {
            const DelayedSine s = delayedSine(c.delay, hz, kRate);
            EXPECT_NEAR(s.gain, 1.0, 1e-3) << c.delay << " frames at " << hz << " Hz";
            if (hz <= 1000.0) EXPECT_NEAR(s.lag, c.delay, 0.02) << c.delay << " frames at " << hz << " Hz";
        }
    }
}

} // namespace
} // namespace tonaro::testing
