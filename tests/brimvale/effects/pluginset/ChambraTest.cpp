/*
 * Drives the reverb engine directly, without a plug-in host, and compares its gains, network size
 * and density, filter coefficients and output samples with worked values. A typical test creates a
 * Chambra, sets parameters by index, runs blocks held in Buffers and reads the result from the
 * output or from accessors. Targets and sizes can be read straight after a parameter is set, but
 * density and coefficients move on only while blocks are processed, so the number of process calls
 * is part of those checks. The pre-delay line, the mappings, the shelf design and the envelope
 * follower are also tested on their own.
 */
#include "brimvale/effects/pluginset/Chambra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "brimvale/effects/pluginset/ChambraMappings.h"
#include "brimvale/effects/pluginset/EnvelopeFollower.h"
#include "tests/support/AllocationCounter.h"

using namespace Brimvale::PluginSet::ChambraPlugin;

namespace {

constexpr double kRate = 44100.0;
constexpr int32_t kBlock = 512;

/** Four channels of one block. */
struct Buffers {
    // The caller picks the channel count, 2 for stereo or 4 for quad, and a block of one frame
    // lets a test look at the engine after every frame.
    explicit Buffers(int32_t channels, int32_t frames = kBlock)
        : data(size_t(channels), std::vector<float>(size_t(frames), 0.0f)) {
        for (auto& channel : data)
            pointers.push_back(channel.data());
    }
    float** ptr() { return pointers.data(); }
    std::vector<std::vector<float>> data;
    // These point into the vectors of data, so resizing a channel or copying a Buffers would leave
    // them aimed at the old storage.
    std::vector<float*> pointers;
};

// Sums the squares in double, where even the smallest float does not vanish when squared. A result
// of exactly 0.0 therefore means that every sample is zero, and a single NaN makes such a
// comparison fail.
double energy(const Buffers& b) {
    double sum = 0.0;
    for (const auto& channel : b.data)
        for (float x : channel)
            sum += double(x) * x;
    return sum;
}

// The expected gains follow dry = sqrt(1 - mix), wetA = sqrt(mix x (1 + width) / 2) and wetB =
// sqrt(mix x (1 - width) / 2), so their squares add up to 1. For mix 1 and width 0.5 that is 0,
// sqrt(0.75) = 0.866 and sqrt(0.25) = 0.5. A send of 1 gives wet only, whatever the mix of 0 says.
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
    // The targets are read without processing a block, so they must be worked out as soon as a
    // parameter is set.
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

TEST(ChambraTest, AWidthSetBeforeAnyMixUsesTheDefaultMix) {
    auto reverb = Chambra::create(kRate, kBlock);
    ASSERT_NE(reverb, nullptr);
    reverb->setParameter(Chambra::kWidth, 1.0);
    // The default mix is 0.4, so full width puts sqrt(0.4) = 0.632 into the first wet gain and
    // nothing into the second.
    EXPECT_NEAR(reverb->wetATarget(), std::sqrt(0.4f), 1e-6);
    EXPECT_NEAR(reverb->wetBTarget(), 0.0f, 1e-6);
}

TEST(ChambraTest, MappingsConvertTheNormalizedValues) {
    const ChambraMappings& m = ChambraMappings::shared();
    EXPECT_NEAR(m.decay.toPlain(0.0f), 100.0f, 1e-3);
    EXPECT_NEAR(m.decay.toPlain(1.0f), 20000.0f, 0.1);
    EXPECT_NEAR(m.decay.toNormalized(m.decay.toPlain(0.37f)), 0.37f, 1e-5);
    EXPECT_NEAR(m.preDelay.toPlain(1.0f), 500.0f, 1e-3);
    // The pre-delay grows with the square of the normalized value: 500 x 0.5^2 = 125 ms.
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
    // A change made after processing has begun is given two blocks to reach the network, whereas
    // the setting made before the first block shows after one.
    reverb->process(in.ptr(), out.ptr(), kBlock);
    reverb->process(in.ptr(), out.ptr(), kBlock);
    EXPECT_EQ(reverb->network().getDensity(), 1);
}

TEST(ChambraTest, ZeroDecibelShelvesAreTransparent) {
    // At 0 dB the coefficients must be exactly 1, 0 and 0, which pass a sample through unaltered,
    // so these checks allow no tolerance.
    const ShelfCoefficientRamp::Set flat = Chambra::designShelf(false, 0.01f, 0.0f);
    EXPECT_EQ(flat.b0, 1.0f);
    EXPECT_EQ(flat.pole, 0.0f);
    EXPECT_EQ(flat.zero, 0.0f);
    // A low shelf of -12 dB: a quarter at DC, 1 at Nyquist.
    const ShelfCoefficientRamp::Set low = Chambra::designShelf(false, 0.01f, -12.0f);
    // The filter is b0 x (1 + zero / z) / (1 - pole / z). DC is z = 1 and Nyquist z = -1, which
    // flips the signs of zero and pole in the next line. The expected gain is 10^(-12/20) =
    // 0.2512, and 10^(6/20) = 1.9953 for the high shelf.
    EXPECT_NEAR(low.b0 * (1 + low.zero) / (1 - low.pole), 0.2512, 1e-3);
    EXPECT_NEAR(low.b0 * (1 - low.zero) / (1 + low.pole), 1.0, 1e-3);
    const ShelfCoefficientRamp::Set high = Chambra::designShelf(true, 0.1f, 6.0f);
    EXPECT_NEAR(high.b0 * (1 + high.zero) / (1 - high.pole), 1.0, 1e-3);
    EXPECT_NEAR(high.b0 * (1 - high.zero) / (1 + high.pole), 1.9953, 1e-3);
}

TEST(ChambraTest, ThePreDelayCrossFadesAndTakesAChangeAfterTheRunningFade) {
    auto line = PreDelayLine::create(44100.0f);
    // 10 ms at 44.1 kHz are 441 frames. delayFrames already answers the delay being faded to, not
    // the one being left.
    line->setDelay(10.0f);
    EXPECT_TRUE(line->isFading());
    EXPECT_EQ(line->delayFrames(), 441);
    line->setDelay(20.0f); // waits
    float l = 0, r = 0;
    // One frame short of the fade's 1103, so the 20 ms request must still be waiting.
    for (int32_t i = 0; i < 1102; ++i)
        line->frame(0, 0, l, r);
    EXPECT_EQ(line->delayFrames(), 441);
    line->frame(0, 0, l, r); // the fade of 1103 frames ends: the waiting change starts
    EXPECT_TRUE(line->isFading());
    EXPECT_EQ(line->delayFrames(), 882);
    // A fade is running again, so this request waits too; clear ends the fade and takes it up at
    // once, cut to the longest delay the line can hold.
    line->setDelay(1e6f);
    line->clear();
    EXPECT_FALSE(line->isFading());
    EXPECT_EQ(line->delayFrames(), PreDelayLine::kMaxDelayFrames);
}

TEST(ChambraTest, APreDelaySizedForItsLongestDelayHoldsItAtEveryRate) {
    for (const float rate : {44100.0f, 48000.0f, 96000.0f, 192000.0f}) {
        auto line = PreDelayLine::create(rate, 500.0f);
        // The longest delay is 22050 frames at 44.1 kHz and 96000 at 192 kHz. The line may be
        // longer than that, but the upper bound keeps its memory in proportion to the rate.
        const auto longest = int32_t(std::trunc(500.0f * rate / 1000.0f));
        EXPECT_GE(line->maxDelayFrames(), longest) << rate;
        EXPECT_LE(line->maxDelayFrames(), std::max(2 * longest, PreDelayLine::kMaxDelayFrames / 4)) << rate;
        // Followed by clear, a new delay applies at once, with no need to run the frames of a
        // fade.
        line->setDelay(500.0f);
        line->clear();
        EXPECT_EQ(line->delayFrames(), longest) << rate;
        line->setDelay(5000.0f); // beyond the line: cut to its length
        line->clear();
        EXPECT_EQ(line->delayFrames(), line->maxDelayFrames()) << rate;
    }
}

TEST(ChambraTest, MovingThePreDelayKeepsTheLevelOfATone) {
    // A slow knob move: 10 ms, then a step of 0.2 ms every fade. Nearly equal signals are
    // faded into each other, which must not swell (equal power gave up to +3 dB, a zipper).
    constexpr float kRate = 44100.0f;
    auto line = PreDelayLine::create(kRate);
    line->setDelay(10.0f);
    // steady and moving collect the peak of the left output in the first and the second half
    // second.
    float l = 0, r = 0, steady = 0, moving = 0;
    for (int32_t i = 0; i < 44100; ++i) {
        const float x = 0.5f * std::sin(2.0f * 3.14159265f * 200.0f * float(i) / kRate);
        // The steps fall on multiples of 1103, the length of a fade, so each comes when the one
        // before has finished. The first is at frame 22060 with 10.2 ms and the twentieth and last
        // at 43017 with 14 ms. A step of 0.2 ms is 1/25 of a period at 200 Hz, or 14.4 degrees;
        // halfway through a fade whose weights add up to 1 the level is cos(7.2 degrees) = 0.992,
        // which the lower bound of 0.98 admits.
        if (i >= 22050 && i % 1103 == 0) line->setDelay(10.0f + 0.2f * float((i - 22050) / 1103 + 1));
        line->frame(x, x, l, r);
        (i < 22050 ? steady : moving) = std::max(i < 22050 ? steady : moving, std::fabs(l));
    }
    EXPECT_NEAR(steady, 0.5f, 1e-3f);
    EXPECT_LT(moving, 1.01f * steady);
    EXPECT_GT(moving, 0.98f * steady);
}

/** A reverb with a short, audible tail: mix full wet, no pre-delay. */
std::unique_ptr<Chambra> wetReverb() {
    auto reverb = Chambra::create(kRate, kBlock);
    reverb->setParameter(Chambra::kMix, 1.0);
    // With no pre-delay the tail is heard within a block or two; 50 ms would be 2205 frames, more
    // than four blocks of silence.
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
    // Switching bypass off when it is already off must not clear anything: the tail has to be
    // there still in the next block. Only the step from on to off, further down, empties the
    // reverb.
    reverb->setParameter(Chambra::kBypass, 0.0);
    reverb->setParameter(Chambra::kBypass, 1.0);
    reverb->process(in.ptr(), out.ptr(), kBlock);
    EXPECT_GT(energy(out), 1e-6); // the tail runs on while bypassed
    reverb->setParameter(Chambra::kBypass, 0.0);
    reverb->process(in.ptr(), out.ptr(), kBlock);
    // Exact silence is expected, so whatever the delays and the network still held must be gone,
    // not merely faded.
    EXPECT_EQ(energy(out), 0.0);
}

TEST(ChambraTest, ProcessingAndLayoutChangesAllocateNothing) {
    auto reverb = wetReverb();
    Buffers in(2), out(2);
    in.data[0][0] = 1.0f;
    reverb->process(in.ptr(), out.ptr(), kBlock);
    // Counting starts after the first block and after the buffers are built, so only parameter
    // changes and running blocks are measured. These belong on the audio thread, where an
    // allocation could block.
    const tonaro::testing::ThreadAllocationCount count;
    for (double x : {0.1, 0.9, 0.4}) {
        reverb->setParameter(Chambra::kEfficiency, x);
        reverb->setParameter(Chambra::kTime, x);
        reverb->setParameter(Chambra::kHiShelfGain, x);
        reverb->setParameter(Chambra::kPreDelay, x);
        // Four blocks per round let the change of network layout run its course while allocations
        // are counted.
        for (int32_t b = 0; b < 4; ++b)
            reverb->process(in.ptr(), out.ptr(), kBlock);
    }
    EXPECT_EQ(count.total(), 0u);
}

TEST(ChambraTest, InfiniteAndNaNInputsBecomeSilence) {
    auto reverb = wetReverb();
    Buffers in(2), out(2);
    for (int32_t i = 0; i < kBlock; i += 7) {
        // A NaN that got into a feedback network would circulate for good, so bad samples have to
        // be replaced before they reach it. All other samples are zero, which is why the output
        // must be exactly silent.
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
    // Efficiency 0.5 would give 33 pairs, but process mode 2 puts in the densest network for the
    // run and keeps the 0.5 aside.
    reverb->process(in.ptr(), out.ptr(), kBlock);
    EXPECT_EQ(reverb->network().getDensity(), 64);
    EXPECT_FLOAT_EQ(reverb->savedEfficiencyValue(), 0.5f);
    reverb->setParameter(Chambra::kEfficiency, 1.0); // replaces the temporary density
    reverb->process(in.ptr(), out.ptr(), kBlock);
    reverb->process(in.ptr(), out.ptr(), kBlock);
    EXPECT_EQ(reverb->network().getDensity(), 1);
    // Stopping restores the value kept aside and marks it as none with -1. The next run therefore
    // has 33 pairs, from 0.5 (32.5 rounded up), and not the single pair that the 1.0 set during
    // the offline run had chosen.
    reverb->setProcessing(false);
    EXPECT_EQ(reverb->savedEfficiencyValue(), -1.0f);
    reverb->setParameter(Chambra::kProcessMode, 0.0); // a real-time run next
    reverb->process(in.ptr(), out.ptr(), kBlock);
    EXPECT_EQ(reverb->network().getDensity(), 33);

    auto noExport = Chambra::create(kRate, kBlock);
    // With the export parameter at 0 the offline mode leaves the density to the efficiency.
    noExport->setParameter(Chambra::kExport, 0.0);
    noExport->setParameter(Chambra::kEfficiency, 0.5);
    noExport->setParameter(Chambra::kProcessMode, 2.0);
    noExport->process(in.ptr(), out.ptr(), kBlock);
    EXPECT_EQ(noExport->network().getDensity(), 33);
}

TEST(ChambraTest, TheSmallerEditionIgnoresSizeAndLetsTimeSetIt) {
    auto reverb = Chambra::create(kRate, kBlock);
    // The edition is passed as a plain number, not as a normalized value.
    reverb->setParameter(Chambra::kEdition, 66.0);
    const float size = reverb->network().getSize();
    reverb->setParameter(Chambra::kSize, 1.0);
    EXPECT_EQ(reverb->network().getSize(), size);
    reverb->setParameter(Chambra::kTime, 0.5);
    // Time sets both: the decay takes 0.5 itself, the size its square, 0.25.
    EXPECT_NEAR(reverb->network().getSize(), ChambraMappings::shared().size.toPlain(0.25f), 1e-3);
    EXPECT_NEAR(reverb->network().getDecayTime(), ChambraMappings::shared().decay.toPlain(0.5f), 1e-2);
}

TEST(ChambraTest, FourChannelsRouteTheDryFrontAndRearAndRotate) {
    auto reverb = Chambra::create(kRate, kBlock);
    // The answer 1 refuses two inputs with four outputs; 0 accepts four and four.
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
    // The last frame is compared because gains may still be moving at the start of the block.
    const size_t last = kBlock - 1;
    EXPECT_FLOAT_EQ(out.data[0][last], 0.75f * 0.5f);
    EXPECT_FLOAT_EQ(out.data[1][last], 0.75f * 0.25f);
    // The balance of 0.75 sends a quarter of the front signal to the rear, and the rear input is
    // added unscaled: 0.125 + 0.125 = 0.25.
    EXPECT_FLOAT_EQ(out.data[2][last], 0.25f * 0.5f + 0.125f);
    EXPECT_FLOAT_EQ(out.data[3][last], 0.25f * 0.25f - 0.125f);
    reverb->setParameter(Chambra::kRotate, 1.0);
    reverb->process(in.ptr(), out.ptr(), kBlock);
    // Rotation moves the balanced front signal one place round the four outputs, but the rear
    // inputs are added afterwards and stay where they were. Output 2 is now 0.375 + 0.125 = 0.5
    // and output 3 is 0.125 - 0.125 = 0.
    EXPECT_FLOAT_EQ(out.data[0][last], 0.75f * 0.25f);       // FR
    EXPECT_FLOAT_EQ(out.data[1][last], 0.25f * 0.25f);       // RR
    EXPECT_FLOAT_EQ(out.data[2][last], 0.75f * 0.5f + 0.125f); // FL + rear left
    EXPECT_FLOAT_EQ(out.data[3][last], 0.25f * 0.5f - 0.125f); // RL + rear right
    float peaks[2] = {};
    EXPECT_EQ(reverb->getData(Chambra::kPeakData, peaks, 0), 1);
    EXPECT_GT(peaks[0], 0.0f);
    // The peak query is answered with 1 even without a buffer, so the pointer must be tested
    // before anything is written.
    EXPECT_EQ(reverb->getData(Chambra::kPeakData, nullptr, 0), 1);
}

// The two flags say which parameter may move the size in a mode; with both false it has to keep
// its initial value.
struct SizeModeCase {
    double mode;
    bool sizeFollowsSizeParameter;
    bool sizeFollowsTime;
};

class ChambraSizeModeTest : public ::testing::TestWithParam<SizeModeCase> {};

TEST_P(ChambraSizeModeTest, TheSizeModeChoosesWhatSetsTheSize) {
    const SizeModeCase c = GetParam();
    auto reverb = Chambra::create(kRate, kBlock);
    reverb->setParameter(Chambra::kEdition, c.mode);
    // Read after the mode is set, so a size changed by the mode itself would not be taken for an
    // effect of the size parameter.
    const float initial = reverb->network().getSize();
    const FFXMappingExpon& size = ChambraMappings::shared().size;
    reverb->setParameter(Chambra::kSize, 0.75);
    EXPECT_NEAR(reverb->network().getSize(), c.sizeFollowsSizeParameter ? size.toPlain(0.75f) : initial, 1e-3);
    reverb->setParameter(Chambra::kTime, 0.5);
    const float expected = c.sizeFollowsTime            ? size.toPlain(0.25f)
                           : c.sizeFollowsSizeParameter ? size.toPlain(0.75f)
                                                        : initial;
    EXPECT_NEAR(reverb->network().getSize(), expected, 1e-3);
}

// For a mode other than 65 and 66 the expectation depends on a constant of the build: the size
// parameter works there unless it is reserved for mode 65.
INSTANTIATE_TEST_SUITE_P(Cases, ChambraSizeModeTest,
                         ::testing::Values(SizeModeCase{65.0, true, false}, SizeModeCase{66.0, false, true},
                                           SizeModeCase{65.6, false, true}, // rounds to 66
                                           SizeModeCase{70.0, !Chambra::kSizeParameterOnlyInModeA, false}));

TEST(ChambraTest, DistanceMovesThePreDelayBetweenFrontAndRearInQuad) {
    auto reverb = Chambra::create(kRate, kBlock);
    reverb->setParameter(Chambra::kPreDelay, 0.8);
    EXPECT_NEAR(reverb->frontLine().delayMs(), 500.0f * 0.64f, 1e-2); // stereo: the front line alone
    ASSERT_EQ(reverb->setChannelCounts(4, 4, 0), 0);
    reverb->setParameter(Chambra::kDistance, 0.25);
    // Distance splits the normalized pre-delay before it is squared: 0.8 x 0.25 = 0.2 gives 20 ms
    // in front and 0.8 x 0.75 = 0.6 gives 180 ms at the rear.
    EXPECT_NEAR(reverb->frontLine().delayMs(), 500.0f * 0.2f * 0.2f, 1e-2);
    EXPECT_NEAR(reverb->rearLine().delayMs(), 500.0f * 0.6f * 0.6f, 1e-2);
}

TEST(ChambraTest, NonFiniteRearInputsReachOnlyTheRearOutputs) {
    auto reverb = wetReverb();
    ASSERT_EQ(reverb->setChannelCounts(4, 4, 0), 0);
    Buffers in(4), out(4);
    in.data[0][0] = 1.0f;
    in.data[2][5] = std::numeric_limits<float>::quiet_NaN();
    in.data[3][9] = std::numeric_limits<float>::infinity();
    for (int32_t b = 0; b < 4; ++b)
        reverb->process(in.ptr(), out.ptr(), kBlock);
    for (int32_t c = 0; c < 2; ++c)
        for (float x : out.data[size_t(c)])
            ASSERT_TRUE(std::isfinite(x));
    // The same input is sent in every block, so the last output holds the bad samples at their own
    // frames unless the build cleans the rear inputs.
    EXPECT_EQ(std::isnan(out.data[2][5]), !Chambra::kCleansRearInputs);
    EXPECT_EQ(std::isinf(out.data[3][9]), !Chambra::kCleansRearInputs);
}

struct FollowerCase {
    float rate;
    float attackMs;
    float releaseMs;
};

class EnvelopeFollowerTest : public ::testing::TestWithParam<FollowerCase> {};

TEST_P(EnvelopeFollowerTest, AttackAndReleaseCloseNinetyNinePercentOfAStepInTheirTime) {
    const FollowerCase c = GetParam();
    EnvelopeFollower follower;
    follower.setSampleRate(c.rate);
    follower.setAttack(c.attackMs);
    follower.setRelease(c.releaseMs);
    follower.setExponent(0.5f); // amount 1: the gain is the smoothed |x|
    const auto attackFrames = int32_t(c.attackMs * c.rate / 1000.0f);
    float gain = 0.0f;
    for (int32_t i = 0; i < attackFrames; ++i)
        gain = follower.process(0.5f);
    // The level follows the square of the input, 0.5^2 = 0.25, so after the attack time it should
    // have reached 0.2475.
    EXPECT_NEAR(follower.level(), 0.99f * 0.25f, 0.003f);
    // Twenty more attack times bring the level practically to 0.25. The gain is the level raised
    // to the exponent, 0.25^0.5 = 0.5, and the release below starts from a full level.
    for (int32_t i = 0; i < 20 * attackFrames; ++i)
        gain = follower.process(0.5f);
    EXPECT_NEAR(gain, 0.5f, 1e-3f);
    const auto releaseFrames = int32_t(c.releaseMs * c.rate / 1000.0f);
    for (int32_t i = 0; i < releaseFrames; ++i)
        follower.process(0.0f);
    EXPECT_NEAR(follower.level(), 0.01f * 0.25f, 0.003f);
    follower.setExponent(0.0f);
    EXPECT_EQ(follower.process(0.3f), 1.0f); // amount 0: no envelope gain
}

INSTANTIATE_TEST_SUITE_P(Cases, EnvelopeFollowerTest,
                         ::testing::Values(FollowerCase{44100, 10, 1500}, FollowerCase{48000, 200, 30},
                                           FollowerCase{96000, 1500, 10}));

TEST(ChambraTest, ShelfCoefficientsGlideGeometricallyOverTwentyThreeMilliseconds) {
    auto reverb = Chambra::create(kRate, kBlock);
    reverb->setParameter(Chambra::kLoShelfGain, 0.0); // -18 dB
    const ShelfCoefficientRamp::Set target = Chambra::designShelf(false, 25.0f / float(kRate), -18.0f);
    Buffers in(2, 1), out(2, 1);
    // Blocks of one frame make it possible to stop at an exact point of the glide: after 507
    // frames, after 1013 and after 1014.
    const auto ramp = int32_t(kRate * 0.023); // 1014 frames
    for (int32_t i = 0; i < ramp / 2; ++i)
        reverb->process(in.ptr(), out.ptr(), 1);
    // Halfway along the bit patterns: near the geometric mean of start and end.
    EXPECT_NEAR(reverb->lowShelf().b0, std::sqrt(target.b0), 0.1f * std::sqrt(target.b0));
    for (int32_t i = ramp / 2; i < ramp - 1; ++i)
        reverb->process(in.ptr(), out.ptr(), 1);
    // One frame before the end the target must not be reached yet; the next frame has to land on
    // it.
    EXPECT_NE(reverb->lowShelf().b0, target.b0);
    reverb->process(in.ptr(), out.ptr(), 1);
    EXPECT_FLOAT_EQ(reverb->lowShelf().b0, target.b0);
    EXPECT_FLOAT_EQ(reverb->lowShelf().pole, target.pole);
    EXPECT_FLOAT_EQ(reverb->lowShelf().zero, target.zero);
}

TEST(ChambraTest, CreationAnswersNullWhenTheRingOrALineCannotBeAllocated) {
    if (!tonaro::testing::kAllocationsCanBeRefused) GTEST_SKIP() << tonaro::testing::kAllocationsCannotBeRefused;
    {
        // Each refusal lasts until its braces close, so the final creation runs with normal memory
        // and shows that the failed attempts left nothing in its way.
        const tonaro::testing::FailingLargeAllocations noRing(sizeof(float) * size_t(Planner::largestRingFor(float(kRate))));
        EXPECT_EQ(WorkerFpu::create(), nullptr);
        EXPECT_EQ(Chambra::create(kRate, kBlock), nullptr);
    }
    {
        const tonaro::testing::FailingLargeAllocations noLines(1 << 20);
        EXPECT_EQ(Chambra::create(kRate, kBlock), nullptr);
    }
    EXPECT_NE(Chambra::create(kRate, kBlock), nullptr);
}

TEST(ChambraTest, IndexesAboveTwentyEightAndOtherQueriesChangeAndAnswerNothing) {
    auto reverb = Chambra::create(kRate, kBlock);
    const float size = reverb->network().getSize();
    // Both sides of the index range are tried, and the network size serves as the sign that
    // nothing was changed.
    reverb->setParameter(29, 1.0);
    reverb->setParameter(-1, 1.0);
    EXPECT_EQ(reverb->network().getSize(), size);
    float peaks[2] = {1.0f, 1.0f};
    // An unknown query answers 0 and must leave the caller's buffer as it was.
    EXPECT_EQ(reverb->getData(25, peaks, 0), 0);
    EXPECT_EQ(peaks[0], 1.0f);
    // The engine does not report its settings here: the answer is 0 although the default mix is
    // 0.4.
    EXPECT_EQ(reverb->getParameter(Chambra::kMix), 0.0);
}

} // namespace
