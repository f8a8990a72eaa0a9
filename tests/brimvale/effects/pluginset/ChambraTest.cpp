#include "brimvale/effects/pluginset/Chambra.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "brimvale/effects/pluginset/ChambraMappings.h"
#include "tests/support/AllocationCounter.h"

using namespace Brimvale::PluginSet::ChambraPlugin;

namespace {

constexpr double kRate = 44100.0;
constexpr int32_t kBlock = 512;

/** Four channels of one block. */
struct Buffers {
    explicit Buffers(int32_t channels, int32_t frames = kBlock)
        : data(size_t(channels), std::vector<float>(size_t(frames), 0.0f)) {
        for (auto& channel : data)
            pointers.push_back(channel.data());
    }
    float** ptr() { return pointers.data(); }
    std::vector<std::vector<float>> data;
    std::vector<float*> pointers;
};

double energy(const Buffers& b) {
    double sum = 0.0;
    for (const auto& channel : b.data)
        for (float x : channel)
            sum += double(x) * x;
    return sum;
}

struct MixCase {
    double mix;
    double send;
    double width;
    float dry, wetA, wetB;
};

class ChambraMixTest : public ::testing::TestWithParam<MixCase> {};

TEST_P(ChambraMixTest, MixSendAndWidthSetTheThreeGains) {
    const MixCase c = GetParam();
    auto reverb = Chambra::create(kRate, kBlock);
    ASSERT_NE(reverb, nullptr);
    reverb->setParameter(Chambra::kWidth, c.width);
    reverb->setParameter(Chambra::kSend, c.send);
    reverb->setParameter(Chambra::kMix, c.mix);
    EXPECT_NEAR(reverb->dryTarget(), c.dry, 1e-6);
    EXPECT_NEAR(reverb->wetATarget(), c.wetA, 1e-6);
    EXPECT_NEAR(reverb->wetBTarget(), c.wetB, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChambraMixTest,
                         ::testing::Values(MixCase{0.0, 1.0, 1.0, 0.0f, 1.0f, 0.0f},   // send: wet only
                                           MixCase{0.0, 0.0, 1.0, 1.0f, 0.0f, 0.0f},   // dry only
                                           MixCase{0.25, 0.0, 1.0, 0.8660254f, 0.5f, 0.0f}, // full stereo
                                           MixCase{1.0, 0.0, 0.0, 0.0f, 0.7071068f, 0.7071068f}, // mono tail
                                           MixCase{1.0, 0.0, 0.5, 0.0f, 0.8660254f, 0.5f}));

TEST(ChambraTest, MappingsConvertTheNormalizedValues) {
    const ChambraMappings& m = ChambraMappings::shared();
    EXPECT_NEAR(m.decay.toPlain(0.0f), 100.0f, 1e-3);
    EXPECT_NEAR(m.decay.toPlain(1.0f), 20000.0f, 0.1);
    EXPECT_NEAR(m.decay.toNormalized(m.decay.toPlain(0.37f)), 0.37f, 1e-5);
    EXPECT_NEAR(m.preDelay.toPlain(1.0f), 500.0f, 1e-3);
    EXPECT_NEAR(m.preDelay.toNormalized(125.0f), 0.5f, 1e-5);
    EXPECT_NEAR(m.density.toPlain(0.5f), 32.5f, 1e-5);
    EXPECT_NEAR(m.variation.toPlain(0.0f), 3966889.0f, 1.0f);
}

TEST(ChambraTest, EfficiencyChoosesThePairsDensestAtZero) {
    auto reverb = Chambra::create(kRate, kBlock);
    reverb->setParameter(Chambra::kEfficiency, 0.0);
    Buffers in(2), out(2);
    reverb->process(in.ptr(), out.ptr(), kBlock);
    EXPECT_EQ(reverb->network().getDensity(), 64);
    reverb->setParameter(Chambra::kEfficiency, 1.0);
    reverb->process(in.ptr(), out.ptr(), kBlock);
    reverb->process(in.ptr(), out.ptr(), kBlock);
    EXPECT_EQ(reverb->network().getDensity(), 1);
}

TEST(ChambraTest, ZeroDecibelShelvesAreTransparent) {
    const ShelfCoefficientRamp::Set flat = Chambra::designShelf(false, 0.01f, 0.0f);
    EXPECT_EQ(flat.b0, 1.0f);
    EXPECT_EQ(flat.pole, 0.0f);
    EXPECT_EQ(flat.zero, 0.0f);
    // A low shelf of -12 dB: a quarter at DC, 1 at Nyquist.
    const ShelfCoefficientRamp::Set low = Chambra::designShelf(false, 0.01f, -12.0f);
    EXPECT_NEAR(low.b0 * (1 + low.zero) / (1 - low.pole), 0.2512, 1e-3);
    EXPECT_NEAR(low.b0 * (1 - low.zero) / (1 + low.pole), 1.0, 1e-3);
    const ShelfCoefficientRamp::Set high = Chambra::designShelf(true, 0.1f, 6.0f);
    EXPECT_NEAR(high.b0 * (1 + high.zero) / (1 - high.pole), 1.0, 1e-3);
    EXPECT_NEAR(high.b0 * (1 - high.zero) / (1 + high.pole), 1.9953, 1e-3);
}

TEST(ChambraTest, ThePreDelayCrossFadesAndTakesAChangeAfterTheRunningFade) {
    auto line = PreDelayLine::create(44100.0f);
    line->setDelay(10.0f);
    EXPECT_TRUE(line->isFading());
    EXPECT_EQ(line->delayFrames(), 441);
    line->setDelay(20.0f); // waits
    float l = 0, r = 0;
    for (int32_t i = 0; i < 1102; ++i)
        line->frame(0, 0, l, r);
    EXPECT_EQ(line->delayFrames(), 441);
    line->frame(0, 0, l, r); // the fade of 1103 frames ends: the waiting change starts
    EXPECT_TRUE(line->isFading());
    EXPECT_EQ(line->delayFrames(), 882);
    line->setDelay(1e6f);
    line->clear();
    EXPECT_FALSE(line->isFading());
    EXPECT_EQ(line->delayFrames(), PreDelayLine::kMaxDelayFrames);
}

/** A reverb with a short, audible tail: mix full wet, no pre-delay. */
std::unique_ptr<Chambra> wetReverb() {
    auto reverb = Chambra::create(kRate, kBlock);
    reverb->setParameter(Chambra::kMix, 1.0);
    reverb->setParameter(Chambra::kPreDelay, 0.0);
    reverb->setParameter(Chambra::kTime, 0.5);
    reverb->setParameter(Chambra::kDiffusion, 0.5);
    return reverb;
}

TEST(ChambraTest, BypassOnAndOffClearsTheTail) {
    auto reverb = wetReverb();
    Buffers in(2), out(2);
    reverb->process(in.ptr(), out.ptr(), kBlock);
    in.data[0][0] = in.data[1][0] = 1.0f;
    reverb->process(in.ptr(), out.ptr(), kBlock);
    in.data[0][0] = in.data[1][0] = 0.0f;
    reverb->process(in.ptr(), out.ptr(), kBlock);
    EXPECT_GT(energy(out), 1e-6);
    reverb->setParameter(Chambra::kBypass, 0.0);
    reverb->setParameter(Chambra::kBypass, 1.0);
    reverb->process(in.ptr(), out.ptr(), kBlock);
    EXPECT_GT(energy(out), 1e-6); // the tail runs on while bypassed
    reverb->setParameter(Chambra::kBypass, 0.0);
    reverb->process(in.ptr(), out.ptr(), kBlock);
    EXPECT_EQ(energy(out), 0.0);
}

TEST(ChambraTest, ProcessingAndLayoutChangesAllocateNothing) {
    auto reverb = wetReverb();
    Buffers in(2), out(2);
    in.data[0][0] = 1.0f;
    reverb->process(in.ptr(), out.ptr(), kBlock);
    const tonaro::testing::ThreadAllocationCount count;
    for (double x : {0.1, 0.9, 0.4}) {
        reverb->setParameter(Chambra::kEfficiency, x);
        reverb->setParameter(Chambra::kTime, x);
        reverb->setParameter(Chambra::kHiShelfGain, x);
        reverb->setParameter(Chambra::kPreDelay, x);
        for (int32_t b = 0; b < 4; ++b)
            reverb->process(in.ptr(), out.ptr(), kBlock);
    }
    EXPECT_EQ(count.total(), 0u);
}

TEST(ChambraTest, InfiniteAndNaNInputsBecomeSilence) {
    auto reverb = wetReverb();
    Buffers in(2), out(2);
    for (int32_t i = 0; i < kBlock; i += 7) {
        in.data[0][size_t(i)] = std::numeric_limits<float>::quiet_NaN();
        in.data[1][size_t(i)] = -std::numeric_limits<float>::infinity();
    }
    for (int32_t b = 0; b < 8; ++b)
        reverb->process(in.ptr(), out.ptr(), kBlock);
    EXPECT_EQ(energy(out), 0.0);
}

TEST(ChambraTest, AnOfflineRunUsesTheDensestNetworkUntilDeactivated) {
    auto reverb = Chambra::create(kRate, kBlock);
    reverb->setParameter(Chambra::kEfficiency, 0.5);
    reverb->setParameter(Chambra::kProcessMode, 2.0);
    Buffers in(2), out(2);
    reverb->process(in.ptr(), out.ptr(), kBlock);
    EXPECT_EQ(reverb->network().getDensity(), 64);
    EXPECT_FLOAT_EQ(reverb->savedEfficiencyValue(), 0.5f);
    reverb->setParameter(Chambra::kEfficiency, 1.0); // replaces the temporary density
    reverb->process(in.ptr(), out.ptr(), kBlock);
    reverb->process(in.ptr(), out.ptr(), kBlock);
    EXPECT_EQ(reverb->network().getDensity(), 1);
    reverb->setProcessing(false);
    EXPECT_EQ(reverb->savedEfficiencyValue(), -1.0f);
    reverb->setParameter(Chambra::kProcessMode, 0.0); // a real-time run next
    reverb->process(in.ptr(), out.ptr(), kBlock);
    EXPECT_EQ(reverb->network().getDensity(), 33);

    auto noExport = Chambra::create(kRate, kBlock);
    noExport->setParameter(Chambra::kExport, 0.0);
    noExport->setParameter(Chambra::kEfficiency, 0.5);
    noExport->setParameter(Chambra::kProcessMode, 2.0);
    noExport->process(in.ptr(), out.ptr(), kBlock);
    EXPECT_EQ(noExport->network().getDensity(), 33);
}

TEST(ChambraTest, TheSmallerEditionIgnoresSizeAndLetsTimeSetIt) {
    auto reverb = Chambra::create(kRate, kBlock);
    reverb->setParameter(Chambra::kEdition, 66.0);
    const float size = reverb->network().getSize();
    reverb->setParameter(Chambra::kSize, 1.0);
    EXPECT_EQ(reverb->network().getSize(), size);
    reverb->setParameter(Chambra::kTime, 0.5);
    EXPECT_NEAR(reverb->network().getSize(), ChambraMappings::shared().size.toPlain(0.25f), 1e-3);
    EXPECT_NEAR(reverb->network().getDecayTime(), ChambraMappings::shared().decay.toPlain(0.5f), 1e-2);
}

TEST(ChambraTest, FourChannelsRouteTheDryFrontAndRearAndRotate) {
    auto reverb = Chambra::create(kRate, kBlock);
    ASSERT_EQ(reverb->setChannelCounts(2, 4, 0), 1);
    ASSERT_EQ(reverb->setChannelCounts(4, 4, 0), 0);
    EXPECT_TRUE(reverb->isFourChannel());
    reverb->setParameter(Chambra::kMix, 0.0);
    reverb->setParameter(Chambra::kBalance, 0.75);
    Buffers in(4), out(4);
    for (int32_t i = 0; i < kBlock; ++i) {
        in.data[0][size_t(i)] = 0.5f;
        in.data[1][size_t(i)] = 0.25f;
        in.data[2][size_t(i)] = 0.125f;
        in.data[3][size_t(i)] = -0.125f;
    }
    reverb->process(in.ptr(), out.ptr(), kBlock);
    const size_t last = kBlock - 1;
    EXPECT_FLOAT_EQ(out.data[0][last], 0.75f * 0.5f);
    EXPECT_FLOAT_EQ(out.data[1][last], 0.75f * 0.25f);
    EXPECT_FLOAT_EQ(out.data[2][last], 0.25f * 0.5f + 0.125f);
    EXPECT_FLOAT_EQ(out.data[3][last], 0.25f * 0.25f - 0.125f);
    reverb->setParameter(Chambra::kRotate, 1.0);
    reverb->process(in.ptr(), out.ptr(), kBlock);
    EXPECT_FLOAT_EQ(out.data[0][last], 0.75f * 0.25f);       // FR
    EXPECT_FLOAT_EQ(out.data[1][last], 0.25f * 0.25f);       // RR
    EXPECT_FLOAT_EQ(out.data[2][last], 0.75f * 0.5f + 0.125f); // FL + rear left
    EXPECT_FLOAT_EQ(out.data[3][last], 0.25f * 0.5f - 0.125f); // RL + rear right
    float peaks[2] = {};
    EXPECT_EQ(reverb->getData(Chambra::kPeakData, peaks, 0), 1);
    EXPECT_GT(peaks[0], 0.0f);
    EXPECT_EQ(reverb->getData(Chambra::kPeakData, nullptr, 0), 1);
}

} // namespace
