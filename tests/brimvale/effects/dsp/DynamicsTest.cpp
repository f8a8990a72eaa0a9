/*
 * These tests run a dynamics engine whose gain stays at 1, so what remains is the framework around
 * it: channel routing, look-ahead delay, makeup gain, side-chain filters and metering. The Engine
 * helper sets an engine up and sends a ramp through it in place, with the same buffers as side
 * chain. As each ramp sample has its own value, outputs show both delay and gain. A probe subclass
 * records the detector values that reach the gain function.
 */
#include "brimvale/effects/dsp/Dynamics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace BRIMVALE_DSP_NAMESPACE;

namespace {

constexpr double kRate = 44100.0;
constexpr int32_t kBlock = 256;
constexpr int32_t kLatency = 88; // trunc(44100 x 0.002)

/** The engine with a recording gain function. */
class ProbeDynamics final : public Dynamics {
public:
    using Dynamics::Dynamics;
    float smallestDetector = 1e9f;

protected:
    float computeGain(int32_t, float detector) override {
        smallestDetector = std::min(smallestDetector, detector);
        return 1.0f;
    }
};

template <class T = Dynamics> struct Engine {
    T dynamics;
    // The channel count is set before initialize because linking is decided there from the count:
    // one channel starts unlinked, two start linked.
    explicit Engine(int32_t channels, int32_t block = kBlock) : dynamics(block, kRate) {
        dynamics.setChannelCounts(channels, channels, 0);
        dynamics.initialize();
        dynamics.setProcessing(true);
    }
    /** Runs `frames` of a ramp signal through all channels in place; answers channel 0 and 1. */
    std::vector<std::vector<float>> run(int32_t frames, float zeroSignal = 1.0f) {
        std::vector<std::vector<float>> io(size_t(dynamics.channels()), std::vector<float>(size_t(frames)));
        std::vector<float*> pointers;
        for (auto& channel : io) {
            for (int32_t k = 0; k < frames; ++k)
                channel[size_t(k)] = zeroSignal * 0.001f * float(k + 1) * float(pointers.size() + 1);
            pointers.push_back(channel.data());
        }
        dynamics.processWithSideChain(pointers.data(), pointers.data(), pointers.data(), frames);
        return io;
    }
};

// Repeats the formula of Engine::run for its default factor, so an expected output can be written
// as the input sample it came from.
float ramp(int32_t k, int32_t channel) {
    return 0.001f * float(k + 1) * float(channel + 1);
}

TEST(DynamicsTest, LatencyIsTheLookAheadUntilSwitchedOff) {
    Engine<> e(2);
    EXPECT_EQ(e.dynamics.getLatencySamples(), kLatency);
    e.dynamics.setLookAhead(false);
    EXPECT_EQ(e.dynamics.getLatencySamples(), 0);
}

TEST(DynamicsTest, MonoIsUnlinkedAndStereoLinkedAfterInitialize) {
    EXPECT_FALSE(Engine<>(1).dynamics.isLinked());
    EXPECT_TRUE(Engine<>(2).dynamics.isLinked());
}

TEST(DynamicsTest, PassesAudioUnchangedButDelayedByTheLookAhead) {
    struct Case {
        int32_t channels;
        bool lookAhead;
        bool bypass;
    };
    // Bypass is combined with look-ahead both on and off: a bypassed engine must still delay by 88
    // samples when look-ahead is on, so that the reported latency stays true. Sample 100 is then
    // input sample 12.
    const Case cases[] = {{1, true, false}, {1, false, false}, {2, true, false}, {2, false, false},
                          {3, true, false}, {1, true, true},   {2, true, true},  {2, false, true}};
    for (const Case& c : cases) {
        Engine<> e(c.channels);
        e.dynamics.setLookAhead(c.lookAhead);
        e.dynamics.setBypass(c.bypass);
        const auto out = e.run(kBlock);
        const int32_t delay = c.lookAhead ? kLatency : 0;
        for (int32_t ch = 0; ch < c.channels; ++ch)
            for (int32_t k = 0; k < kBlock; ++k)
                ASSERT_FLOAT_EQ(out[size_t(ch)][size_t(k)], k < delay ? 0.0f : ramp(k - delay, ch))
                    << "channels " << c.channels << " look-ahead " << c.lookAhead << " bypass " << c.bypass
                    << " sample " << k;
    }
}

TEST(DynamicsTest, BlocksLongerThanTheBuffersRunInPieces) {
    // 300 frames are more than four times the block size of 64. The delay of 88 is also longer
    // than one piece, so it has to reach back across pieces.
    Engine<> e(2, 64);
    const auto out = e.run(300);
    for (int32_t k = 0; k < 300; ++k)
        ASSERT_FLOAT_EQ(out[1][size_t(k)], k < kLatency ? 0.0f : ramp(k - kLatency, 1)) << k;
}

TEST(DynamicsTest, MakeupGainRampsToItsTarget) {
    Engine<> e(1);
    e.dynamics.setLookAhead(false);
    e.dynamics.setMakeupGain(6.0f);
    // 0.2 s is 8820 samples, twice the ramp's length, so the makeup gain has settled before it is
    // measured.
    e.run(int32_t(kRate * 0.2)); // the ramp's 0.1 s
    const auto out = e.run(4);
    // 6 dB is 10^(6/20) = 10^0.3, about 1.995. With look-ahead off, output 3 belongs to input 3
    // and their ratio is the gain itself.
    EXPECT_NEAR(out[0][3] / ramp(3, 0), std::pow(10.0f, 0.3f), 1e-4);
    e.dynamics.processSilence(0);
    EXPECT_FLOAT_EQ(e.dynamics.makeupTarget(), std::pow(10.0f, 0.3f));
}

TEST(DynamicsTest, ChannelSetUpsNeedEqualCountsAndAMatchingSideChain) {
    struct Case {
        int32_t in, out, sideChain, answer;
    };
    // An answer of 0 means accepted and 1 refused. A side chain of 0 channels is accepted too;
    // otherwise its count has to equal the main one.
    const Case cases[] = {{2, 2, 0, 0}, {2, 2, 2, 0}, {2, 2, 1, 1}, {2, 1, 0, 1}, {1, 1, 0, 0}, {4, 4, 4, 0}};
    for (const Case& c : cases) {
        Engine<> e(1);
        EXPECT_EQ(e.dynamics.setChannelCounts(c.in, c.out, c.sideChain), c.answer)
            << c.in << " " << c.out << " " << c.sideChain;
        // A refused set-up must leave the engine at the one channel it was built with.
        EXPECT_EQ(e.dynamics.channels(), c.answer == 0 ? c.in : 1);
    }
}

TEST(DynamicsTest, RelaxedRoutingSkipsTheSideChainComparisonOnTheSynthSide) {
    // The switch is static and so shared by all engines. It is put back below, or later tests
    // would run with the relaxed rule.
    Dynamics::setRelaxedRouting(true);
    Engine<> e(1);
    EXPECT_EQ(e.dynamics.setChannelCounts(2, 2, 1), kAppSide ? 1 : 0);
    Dynamics::setRelaxedRouting(false);
}

TEST(DynamicsTest, TimeConstantsAndHoldFollowTheSampleRate) {
    Engine<> e(1);
    e.dynamics.setAttack(1.0f);
    // The coefficient is 1 - exp(-1 / (time x rate)). For 1 ms there are 44.1 samples in the time
    // constant, which gives 0.02242.
    EXPECT_NEAR(e.dynamics.attack(), 1.0 - std::exp(-1000.0 / 44100.0), 1e-6);
    EXPECT_NEAR(e.dynamics.attack(), 0.02242, 1e-5);
    e.dynamics.setHold(10.0f);
    EXPECT_EQ(e.dynamics.holdLength(), 441);
    e.dynamics.setThreshold(-20.0f);
    EXPECT_NEAR(e.dynamics.thresholdValue(), 0.1f, 1e-6);
}

TEST(DynamicsTest, LinkedPathsFloorTheDetector) {
    struct Case {
        int32_t channels;
        bool lookAhead;
        float smallest;
    };
    const Case cases[] = {{2, false, Dynamics::kDetectorFloor},
                          {3, true, Dynamics::kDetectorFloor},
                          {2, true, kAppSide ? Dynamics::kDetectorFloor : 0.0f}};
    for (const Case& c : cases) {
        Engine<ProbeDynamics> e(c.channels);
        e.dynamics.setLookAhead(c.lookAhead);
        // A silent input makes the detector fall to whatever lower limit the path applies.
        e.run(kBlock, 0.0f);
        EXPECT_FLOAT_EQ(e.dynamics.smallestDetector, c.smallest) << c.channels << " " << c.lookAhead;
    }
}

TEST(DynamicsTest, SideChainSectionsFollowTheDesignSettings) {
    Engine<> e(2);
    e.dynamics.setSideChainFilterType(Dynamics::kLowPass, false);
    e.dynamics.setSideChainQ(0.5f, false);
    // The last of the three setters passes true, and the coefficients read afterwards must reflect
    // all three settings.
    e.dynamics.setSideChainFrequency(1000.0f, true);
    const float* k = e.dynamics.sideChainSection(1).coefficients;
    // With a Q of 0.5, alpha equals sin(w0). The expected values are those of a second-order
    // low-pass, divided by a0 so that the leading feedback coefficient is 1 and needs no slot.
    const double w0 = 2.0 * M_PI * 1000.0 / kRate, alpha = std::sin(w0) / (2.0 * 0.5), a0 = 1.0 + alpha;
    EXPECT_NEAR(k[0], (1.0 - std::cos(w0)) / 2.0 / a0, 1e-6);
    EXPECT_NEAR(k[3], -2.0 * std::cos(w0) / a0, 1e-6);
    EXPECT_NEAR(k[4], (1.0 - alpha) / a0, 1e-6);
    EXPECT_FLOAT_EQ(e.dynamics.secondSideChainSection(1).coefficients[0], k[0]);
    // Shelves at 0 dB are flat.
    Dynamics::SideChainSection flat;
    // At 0 dB the feedforward and feedback parts coincide, so they cancel: the first coefficient
    // is 1 and index 1 equals index 3.
    Dynamics::designSideChainSection(flat, Dynamics::kLowShelf, false, 500.0, kRate, 0.7, 0.0);
    EXPECT_NEAR(flat.coefficients[0], 1.0f, 1e-6);
    EXPECT_NEAR(flat.coefficients[1], flat.coefficients[3], 1e-6);
}

TEST(DynamicsTest, GainReductionMeterKeepsTheLowestCollectedGain) {
    // No audio has run, so collecting finds no reduction and the meter must stay at 1, which
    // stands for unchanged level.
    Engine<> e(1);
    EXPECT_FLOAT_EQ(e.dynamics.getGainReduction(), 1.0f);
    e.dynamics.collectGainReduction();
    EXPECT_FLOAT_EQ(e.dynamics.getGainReduction(), 1.0f);
}

} // namespace
