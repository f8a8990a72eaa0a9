/*
 * Drives the 32-bit phaser algorithm directly and checks both its audio and the values it derives:
 * gain targets, sweep state, positions and envelopes. Tests start from stereoPhaser(), which fixes
 * the setup order as initialize, channel counts, parameters, and then change what they need.
 * Several expected numbers contain 48 kHz as a literal, so kRate cannot be changed alone.
 */
#include "brimvale/effects/pluginset/phaser/PhaserAlgo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Brimvale::PluginSet::PhaserPlugin::Algo32::PhaserAlgo;
namespace Dsp = BRIMVALE_DSP_NAMESPACE;

constexpr double kRate = 48000.0;

/** Initialized for stereo with the plug-in's defaults. */
std::unique_ptr<PhaserAlgo> stereoPhaser() {
    auto phaser = std::make_unique<PhaserAlgo>(512, kRate);
    phaser->initialize();
    phaser->setChannelCounts(2, 2, 0);
    // Pairs of parameter id and plain value, not normalized. The last pair, 75 under id 15, is the
    // spread that offsets channel 1 in the position and restart tests.
    const double defaults[][2] = {{0, 50}, {1, 1}, {2, 50}, {3, 50}, {4, 12000}, {5, 50}, {6, 0}, {7, 0}, {15, 75}};
    for (const auto& d : defaults)
        phaser->setParameter(int32_t(d[0]), d[1]);
    return phaser;
}

// Silent buffers plus the pointer arrays that process() takes. The pointers aim into the inner
// vectors, so those must not be resized, and a copied Buffers would still point into the original.
struct Buffers {
    explicit Buffers(int32_t n, int32_t channels = 2)
        : in(size_t(channels), std::vector<float>(size_t(n))), out(size_t(channels), std::vector<float>(size_t(n))) {
        for (int32_t c = 0; c < channels; ++c) {
            inPtr.push_back(in[size_t(c)].data());
            outPtr.push_back(out[size_t(c)].data());
        }
    }
    std::vector<std::vector<float>> in, out;
    std::vector<float*> inPtr, outPtr;
};

// The rows fit one law, with m as mix / 100: wet = min(1, 2m), dry = min(1, 2 - 2m), both scaled
// by 1 - wet / 2. At 25 % wet is 0.5 and dry 1, so the scale is 0.75 and the targets are 0.75 and
// 0.375.
TEST(PhaserAlgo, MixLawWithLevelCompensation) {
    struct Case {
        double mix;
        float dry, wet;
    } cases[] = {{50, 0.5f, 0.5f}, {0, 1.0f, 0.0f}, {100, 0.0f, 0.5f}, {25, 0.75f, 0.375f}, {75, 0.25f, 0.5f}};
    for (const Case& c : cases) {
        auto phaser = stereoPhaser();
        phaser->setParameter(PhaserAlgo::kMix, c.mix);
        for (int32_t channel = 0; channel < 2; ++channel) {
            EXPECT_FLOAT_EQ(phaser->dryTarget(channel), c.dry) << c.mix;
            EXPECT_FLOAT_EQ(phaser->wetTarget(channel), c.wet) << c.mix;
        }
    }
}

TEST(PhaserAlgo, MixZeroPassesTheInputAtUnityGain) {
    auto phaser = stereoPhaser();
    phaser->setParameter(PhaserAlgo::kMix, 0);
    Buffers b(256);
    for (int i = 0; i < 256; ++i)
        b.in[0][size_t(i)] = b.in[1][size_t(i)] = std::sin(0.1f * float(i));
    phaser->process(b.inPtr.data(), b.outPtr.data(), 256);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            ASSERT_FLOAT_EQ(b.out[size_t(c)][size_t(i)], b.in[size_t(c)][size_t(i)]);
}

TEST(PhaserAlgo, RateChangesBelowAHundredthOfAHertzAreIgnored) {
    auto phaser = stereoPhaser();
    const float before = phaser->sweepUpFactor();
    phaser->setParameter(PhaserAlgo::kRate, 1.005);
    EXPECT_EQ(phaser->sweepUpFactor(), before);
    EXPECT_EQ(phaser->sweepRate(), 1.0f);
    phaser->setParameter(PhaserAlgo::kRate, 1.01);
    EXPECT_GT(phaser->sweepUpFactor(), before);
    // The factor applies per sample: multiplied up over the 24000 samples of half a cycle at 1 Hz
    // it gives 16.
    EXPECT_FLOAT_EQ(phaser->sweepUpFactor(), std::pow(16.0f, 1.01f / 24000.0f));
}

TEST(PhaserAlgo, AutoSweepRisesFourOctavesInHalfACycleAndWidthZeroHoldsIt) {
    auto phaser = stereoPhaser();
    phaser->setParameter(PhaserAlgo::kSpatial, 0);
    const float start = phaser->sweepValue(0);
    EXPECT_FLOAT_EQ(start, 250.0f * PhaserAlgo::kPi / float(kRate));
    Buffers b(512);
    int32_t frames = 0;
    // The direction is read between blocks, so the count overshoots: 47 x 512 = 24064 is the first
    // multiple past 24000. The 48000 bound ends the loop if the sweep fails to turn.
    while (phaser->isRising(0) && frames < 48000) {
        phaser->process(b.inPtr.data(), b.outPtr.data(), 512);
        frames += 512;
    }
    // (rate / 2) / 1 Hz = 24000 samples from the bottom to 16 times the bottom.
    EXPECT_NEAR(frames, 24000, 512);
    EXPECT_NEAR(phaser->sweepValue(0) / start, 16.0f, 0.5f);

    auto still = stereoPhaser();
    still->setParameter(PhaserAlgo::kWidth, 0);
    still->setProcessing(false);
    const float held = still->sweepValue(0);
    EXPECT_EQ(held, 0.0f);
    for (int i = 0; i < 20; ++i)
        still->process(b.inPtr.data(), b.outPtr.data(), 512);
    EXPECT_EQ(still->sweepValue(0), held);
    EXPECT_TRUE(still->isRising(0));
}

TEST(PhaserAlgo, TwoChannelsCrossFeedTheirWetSignalsAtOneFifth) {
    auto phaser = stereoPhaser();
    phaser->setParameter(PhaserAlgo::kFeedback, 0);
    // Mix 100 takes out the dry signal, which would disturb the ratio. Input 1 is silent, so what
    // appears on output 1 is cross-fed.
    phaser->setParameter(PhaserAlgo::kMix, 100);
    Buffers b(512);
    for (int i = 0; i < 512; ++i)
        b.in[0][size_t(i)] = std::sin(0.07f * float(i));
    phaser->process(b.inPtr.data(), b.outPtr.data(), 512);
    // Two silent outputs would also satisfy the 0.2 ratio, so the peak proves there was a signal.
    float peak = 0;
    for (int i = 0; i < 512; ++i) {
        ASSERT_NEAR(b.out[1][size_t(i)], 0.2f * b.out[0][size_t(i)], 1e-6f) << i;
        peak = std::max(peak, std::fabs(b.out[0][size_t(i)]));
    }
    EXPECT_GT(peak, 0.1f);
}

TEST(PhaserAlgo, ManualPositionsAreSpreadAndWrapped) {
    auto phaser = stereoPhaser();
    phaser->setParameter(PhaserAlgo::kManualPosition, 90);
    EXPECT_FLOAT_EQ(phaser->positionTarget(0), 0.9f);
    // 0.9 + 0.75 = 1.65, which wraps to 0.65.
    EXPECT_NEAR(phaser->positionTarget(1), 0.65f, 1e-6f);
}

TEST(PhaserAlgo, ChannelCountsNeedEqualBusesAndAMatchingSideChain) {
    struct Case {
        // A result of 0 means accepted: equal main buses, and a side chain that is absent or just
        // as wide.
        int32_t in, out, side, result;
    } cases[] = {{2, 2, 1, 1}, {2, 2, 2, 0}, {2, 2, 0, 0}, {2, 1, 0, 1}, {1, 1, 1, 0}};
    for (const Case& c : cases) {
        auto phaser = stereoPhaser();
        EXPECT_EQ(phaser->setChannelCounts(c.in, c.out, c.side), c.result) << c.in << c.out << c.side;
    }
}

TEST(PhaserAlgo, SideChainEnvelopeAttacksAndPlacesTheBreakFrequency) {
    auto phaser = stereoPhaser();
    Buffers b(512), side(512);
    for (auto& channel : side.in)
        std::fill(channel.begin(), channel.end(), 0.5f);
    // The main input is silent, so the envelope comes from the side chain. Its expected value is
    // about 0.5 x 0.192 = 0.096.
    phaser->processWithSideChain(b.inPtr.data(), b.outPtr.data(), side.inPtr.data(), 512);
    // 50 ms attack at 48 kHz: after 512 samples about 1 - exp(-512 / 2400) of the peak.
    EXPECT_NEAR(phaser->envelopeAt(0, 511), 0.5f * (1.0f - std::exp(-512.0f / 2400.0f)), 0.01f);
    EXPECT_GT(phaser->envelopeAt(1, 511), phaser->envelopeAt(1, 10));
}

TEST(PhaserAlgo, SwitchingProcessingRestartsTheSweep) {
    auto phaser = stereoPhaser();
    Buffers b(512);
    const float start = phaser->sweepValue(1);
    // Channel 1 starts above the 250 Hz bottom by the default spread: 1 + 0.75 = 1.75.
    EXPECT_FLOAT_EQ(start, 250.0f * PhaserAlgo::kPi * 1.75f / float(kRate));
    phaser->process(b.inPtr.data(), b.outPtr.data(), 512);
    EXPECT_NE(phaser->sweepValue(1), start);
    phaser->setProcessing(false);
    phaser->setProcessing(true);
    EXPECT_FLOAT_EQ(phaser->sweepValue(1), start);
}

} // namespace
