/*
 * Drives a gate one sample at a time with a unit signal and a separate detector level, so that the
 * output is the gain itself. The threshold is -20 dB, a level of 0.1: 0.01 closes the gate and 0.5
 * opens it.
 */
#include "brimvale/effects/dsp/Gate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using Brimvale::PluginSet::DynamicsPlugin::Gate;

namespace {

constexpr double kRate = 44100.0;
constexpr int32_t kBlock = 256;

struct Mono {
    Gate gate{kBlock, kRate};
    Mono() {
        gate.initialize();
        gate.setProcessing(true);
        gate.setLookAhead(false);
        gate.setThreshold(-20.0f);
    }
    /** Output of a unit signal gated by `n` detector samples of `level`. */
    std::vector<float> run(int32_t n, float level) {
        std::vector<float> out;
        for (int32_t k = 0; k < n; ++k)
            out.push_back(gate.processSample(1.0f, level));
        return out;
    }
};

TEST(GateTest, RangeGivesTheClosedGain) {
    struct Case {
        float dB, gain;
    };
    // -60 dB is 10^(-60/20) = 0.001. By the same formula -99.5 dB would be about 0.00001, well
    // outside the tolerance, so the bottom of the range has to give exactly 0.
    const Case cases[] = {{-100.0f, 0.0f}, {-99.5f, 0.0f}, {-60.0f, 0.001f}, {-6.0f, std::pow(10.0f, -0.3f)}, {0.0f, 1.0f}};
    for (const Case& c : cases) {
        Mono m;
        m.gate.setRange(c.dB);
        EXPECT_NEAR(m.gate.range(), c.gain, 1e-7) << c.dB;
    }
}

TEST(GateTest, AClosedGateIsSilentAndALoudSignalOpensIt) {
    Mono m;
    m.gate.setRange(-100.0f);
    m.gate.setRelease(10.0f);
    EXPECT_FLOAT_EQ(m.run(20000, 0.01f).back(), 0.0f);
    EXPECT_FLOAT_EQ(m.gate.getGateState(), 0.0f);
    const auto opening = m.run(4000, 0.5f);
    EXPECT_NEAR(opening.back(), 1.0f, 1e-5);
    EXPECT_FLOAT_EQ(m.gate.getGateState(), 1.0f);
    m.gate.setRange(-60.0f);
    EXPECT_NEAR(m.run(40000, 0.0f).back(), 0.001f, 1e-5);
}

TEST(GateTest, StateIsHalfWhileTheGainMoves) {
    Mono m;
    m.gate.setAttack(100.0f);
    m.run(20000, 0.0f);
    // 300 samples are about 7 ms, far less than the 100 ms attack, so the gain is still on its way
    // up.
    m.run(300, 0.5f);
    EXPECT_FLOAT_EQ(m.gate.getGateState(), 0.5f);
}

TEST(GateTest, ClosingWaitsForTheHoldAfterOpening) {
    for (float holdMs : {0.0f, 10.0f}) {
        Mono m;
        m.gate.setAttack(100.0f); // still opening when the detector falls
        m.gate.setRelease(10.0f);
        m.gate.setHold(holdMs);
        m.run(20000, 0.0f);
        auto out = m.run(3000, 1.0f);
        const auto closing = m.run(4000, 0.0f);
        out.insert(out.end(), closing.begin(), closing.end());
        // Counts the samples whose gain equals the one before, which are those spent in hold. It
        // stops at zero, since a closed gate also stands still.
        int32_t unchanged = 0;
        for (size_t k = 3001; k < out.size() && out[k] != 0.0f; ++k)
            if (out[k] == out[k - 1]) ++unchanged;
        EXPECT_EQ(unchanged, m.gate.holdLength()) << holdMs;
    }
}

TEST(GateTest, AutomaticReleaseStaysWithinItsBounds) {
    Mono m;
    m.gate.setHold(5.0f);
    m.gate.setAutoRelease(true);
    // One minus the release step is compared with exp(-1 / (rate x seconds)), here for 100 ms and
    // for 10 s.
    const float shortest = float(std::exp(-1000.0 / (kRate * 100.0)));
    const float longest = float(std::exp(-1000.0 / (kRate * 10000.0)));
    for (int32_t quiet : {5, 50, 5000}) {
        m.run(3000, 0.8f);
        for (int32_t k = 0; k < quiet + 2000; ++k) {
            m.gate.processSample(1.0f, k < quiet ? 0.0f : 0.8f);
            const float keep = 1.0f - m.gate.release();
            ASSERT_GE(keep, std::min(shortest, 1.0f - 1.0f / 44100.0f * 20.0f));
            ASSERT_LE(keep, longest + 1e-7f);
        }
    }
}

} // namespace
