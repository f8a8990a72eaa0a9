/*
 * Feeds impulses, steps and sines through the two-line delay algorithm and checks when and on
 * which channel echoes appear. Most cases build a ready instance with delays(), push a signal
 * through run() and search the output around a computed sample index; others read back gain
 * targets or the result of an arrangement. At 48 kHz a millisecond is 48 samples, which turns each
 * delay time into its expected index. An instance keeps its lines and ducking state between runs,
 * and some cases depend on that.
 */
#include "brimvale/effects/pluginset/delays/MultiDelaysAlgo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Brimvale::PluginSet::DelaysPlugin::Algo32::MultiDelaysAlgo;
namespace Dsp = BRIMVALE_DSP_NAMESPACE;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;

/** Stereo, both lines at the given delays, feedback, mix and wide-open filters. */
std::unique_ptr<MultiDelaysAlgo> delays(float msA, float msB, float feedback, float mix) {
    auto algo = std::make_unique<MultiDelaysAlgo>(kBlock, kRate);
    // The routing setup goes in before the channel counts and the line settings after them, since
    // a line setting made while no lines exist is dropped.
    algo->setParameter(MultiDelaysAlgo::kRoutingSetup, 2);
    EXPECT_EQ(algo->setChannelCounts(2, 2, 1), Dsp::kAlgoAccepted);
    // Ids for the second line are those of the first plus 8, so 0 and 8 are the two delay times
    // and 7 and 15 the two pans, here hard left and hard right.
    const double settings[][2] = {{0, msA}, {8, msB},   {1, feedback}, {9, feedback}, {2, 10},  {10, 10},
                                  {4, 20000}, {12, 20000}, {6, mix},      {14, mix},     {7, -100}, {15, 100}};
    for (const auto& s : settings)
        algo->setParameter(int32_t(s[0]), s[1]);
    return algo;
}

/** Runs a two-channel signal through the algorithm block by block; answers both outputs. */
std::vector<std::vector<float>> run(MultiDelaysAlgo& algo, std::vector<std::vector<float>> in,
                                    const std::vector<float>* side = nullptr) {
    // The input was taken by value because process() gets writable pointers; the caller's copy
    // stays intact for comparison. Blocks never exceed the size the algorithm was built with, and
    // the last one may be shorter: 52000 samples end in a block of 288. A side chain must be at
    // least as long as the input.
    const size_t n = in[0].size();
    std::vector<std::vector<float>> out(2, std::vector<float>(n));
    for (size_t at = 0; at < n; at += kBlock) {
        const int32_t frames = int32_t(std::min<size_t>(kBlock, n - at));
        float* inputs[2] = {in[0].data() + at, in[1].data() + at};
        float* outputs[2] = {out[0].data() + at, out[1].data() + at};
        if (side != nullptr) {
            float* sideChain[1] = {const_cast<float*>(side->data()) + at};
            algo.processWithSideChain(inputs, outputs, sideChain, frames);
        } else {
            algo.process(inputs, outputs, frames);
        }
    }
    return out;
}

/** The index of the largest magnitude within `radius` of `around`. */
size_t peakNear(const std::vector<float>& x, size_t around, size_t radius = 8) {
    // The window must lie inside the signal: around may not be less than radius, as the unsigned
    // subtraction would wrap. On equal magnitudes the earliest index wins.
    size_t best = around - radius;
    for (size_t i = around - radius; i <= around + radius; ++i)
        if (std::fabs(x[i]) > std::fabs(x[best])) best = i;
    return best;
}

TEST(MultiDelaysAlgo, MixZeroIsDryAndMixHundredIsOnlyTheEcho) {
    std::vector<std::vector<float>> in(2, std::vector<float>(4096));
    for (size_t i = 0; i < 4096; ++i)
        in[0][i] = in[1][i] = std::sin(0.03f * float(i));
    auto dry = delays(10, 10, 0, 0);
    auto out = run(*dry, in);
    for (size_t i = 0; i < 4096; ++i)
        ASSERT_FLOAT_EQ(out[0][i], in[0][i]) << i;
    auto wet = delays(10, 10, 0, 100);
    out = run(*wet, in);
    // 10 ms is 480 samples, so nothing may sound before that index in a fully wet mix.
    for (size_t i = 0; i < 480; ++i)
        ASSERT_NEAR(out[0][i], 0.0f, 1e-6f) << i;
    float echo = 0;
    // Starting at 1000 skips the onset of the echo, and the 2000 samples hold about nine periods
    // of the sine, enough to meet its peak.
    for (size_t i = 1000; i < 3000; ++i)
        echo = std::max(echo, std::fabs(out[0][i]));
    EXPECT_GT(echo, 0.9f);
}

TEST(MultiDelaysAlgo, LineInputIsClippedToFullScale) {
    std::vector<std::vector<float>> in(2, std::vector<float>(4800, 0.0f));
    for (size_t i = 0; i < 200; ++i)
        in[0][i] = 2.0f;
    // 50 ms puts the echo at samples 2400 to 2600, well inside the 4800 that are run. The lower
    // bound on the peak shows that the echo did arrive and was limited, not just attenuated.
    auto algo = delays(50, 50, 0, 100);
    auto out = run(*algo, in);
    float peak = 0;
    for (float v : out[0])
        peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, 1.0f + 1e-6f);
    EXPECT_GT(peak, 0.99f);
}

// Line B answers on the right after 250 ms and line A on the left after 500. What returns at 500
// enters both lines again, giving 500 + 250 = 750 and 500 + 500 = 1000 ms. Feedback from the
// shorter line would put an echo on the right at 500 ms, where the opposite channel is required to
// be silent.
TEST(MultiDelaysAlgo, PingPongAlternatesAndFeedsBackFromTheLongerLine) {
    auto algo = delays(500, 250, 50, 100);
    algo->setRouting(MultiDelaysAlgo::kPingPong);
    std::vector<std::vector<float>> in(2, std::vector<float>(52000, 0.0f));
    in[0][0] = 1.0f;
    auto out = run(*algo, in);
    struct Echo {
        int channel;
        size_t at;
    } echoes[] = {{1, 12000}, {0, 24000}, {1, 36000}, {0, 48000}};
    for (const Echo& e : echoes) {
        const size_t peak = peakNear(out[size_t(e.channel)], e.at);
        EXPECT_NEAR(double(peak), double(e.at), 2.0) << e.channel << " " << e.at;
        EXPECT_GT(std::fabs(out[size_t(e.channel)][peak]), 0.02f) << e.at;
        EXPECT_NEAR(out[size_t(1 - e.channel)][peak], 0.0f, 1e-4f) << e.at;
    }
}

TEST(MultiDelaysAlgo, AnActiveEffectStartsAtTheTimeSetBeforeSoundArrives) {
    // Switched on, then set (as a stored state is), then fed: the first echo comes at the
    // time set, not from where the line started.
    auto algo = delays(10, 10, 0, 100);
    algo->setProcessing(true);
    algo->setParameter(0, 250);
    algo->setParameter(8, 250);
    std::vector<std::vector<float>> in(2, std::vector<float>(24000, 0.0f));
    in[0][0] = in[1][0] = 1.0f;
    auto out = run(*algo, in);
    const size_t peak = peakNear(out[0], 12000);
    EXPECT_NEAR(double(peak), 12000.0, 2.0);
    EXPECT_GT(std::fabs(out[0][peak]), 0.5f);
    // The former 10 ms would show up at sample 480, and a line still gliding toward its new time
    // would also sound somewhere in this range.
    for (size_t i = 0; i < 11000; ++i)
        ASSERT_NEAR(out[0][i], 0.0f, 1e-6f) << i;
}

TEST(MultiDelaysAlgo, CrossSendsTheLeftInputThroughLineBFirst) {
    auto algo = delays(300, 100, 50, 100);
    algo->setRouting(MultiDelaysAlgo::kCross);
    std::vector<std::vector<float>> in(2, std::vector<float>(24000, 0.0f));
    in[0][0] = 1.0f;
    auto out = run(*algo, in);
    // Left input: line B (right, 100 ms), then through the feedback into line A (left, 400 ms).
    EXPECT_GT(std::fabs(out[1][peakNear(out[1], 4800)]), 0.05f);
    EXPECT_GT(std::fabs(out[0][peakNear(out[0], 19200)]), 0.01f);
    // 14400 samples are 300 ms, where an echo would appear if the left input also went straight
    // into line A.
    EXPECT_NEAR(out[0][peakNear(out[0], 14400)], 0.0f, 1e-4f);
}

// At 50 both gains are 0.7071, whose squares add up to 1. A pan target is the share a line sends
// to its own side: (100 - pan) / 200 for A and (100 + pan) / 200 for B, so pan 0 gives 0.5 and B
// at -100 gives 0.
TEST(MultiDelaysAlgo, MixIsEqualPowerAndPansSpreadTheLines) {
    struct Case {
        double mix;
        float dry, wet;
    } cases[] = {{0, 1.0f, 0.0f}, {50, 0.70710677f, 0.70710677f}, {100, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        auto algo = delays(10, 10, 0, float(c.mix));
        EXPECT_NEAR(algo->dryTarget(0), c.dry, 1e-6f) << c.mix;
        EXPECT_NEAR(algo->wetTarget(1), c.wet, 1e-6f) << c.mix;
    }
    auto algo = delays(10, 10, 0, 50);
    EXPECT_FLOAT_EQ(algo->panTarget(0), 1.0f);
    EXPECT_FLOAT_EQ(algo->panTarget(1), 1.0f);
    algo->setParameter(MultiDelaysAlgo::kPanA, 0);
    algo->setParameter(MultiDelaysAlgo::kPanB, -100);
    EXPECT_FLOAT_EQ(algo->panTarget(0), 0.5f);
    EXPECT_FLOAT_EQ(algo->panTarget(1), 0.0f);
}

// -40 dB is an amplitude of 0.01; 0.02 is about -34 dB and 0.005 about -46 dB. The runs share one
// instance, so each has to change the state left by the one before. The last run has no side chain
// at all, which must also end the ducking.
TEST(MultiDelaysAlgo, SideChainAboveMinus40dBDucksTheWetSignal) {
    auto algo = delays(10, 10, 0, 50);
    std::vector<std::vector<float>> in(2, std::vector<float>(kBlock * 8, 0.1f));
    std::vector<float> loud(kBlock * 8, 0.02f), quiet(kBlock * 8, 0.005f);
    run(*algo, in, &loud);
    EXPECT_TRUE(algo->isDucking());
    run(*algo, in, &quiet);
    EXPECT_FALSE(algo->isDucking());
    run(*algo, in, &loud);
    run(*algo, in);
    EXPECT_FALSE(algo->isDucking());
}

// A result of 0 means accepted and 1 refused. The mono side chain is mandatory: stereo with none
// is refused as well.
TEST(MultiDelaysAlgo, OnlyStereoWithAMonoSideChainIsAccepted) {
    struct Case {
        int32_t in, out, side, result;
    } cases[] = {{2, 2, 1, 0}, {2, 2, 2, 1}, {2, 2, 0, 1}, {1, 1, 1, 1}, {2, 1, 1, 1}};
    for (const Case& c : cases) {
        MultiDelaysAlgo algo(kBlock, kRate);
        EXPECT_EQ(algo.setChannelCounts(c.in, c.out, c.side), c.result) << c.in << c.out << c.side;
    }
}

TEST(MultiDelaysAlgo, LinesAreMadeOnlyForAnAcceptedStereoArrangement) {
    MultiDelaysAlgo algo(kBlock, kRate);
    algo.setParameter(MultiDelaysAlgo::kRoutingSetup, 2);
    algo.setParameter(MultiDelaysAlgo::kDelay, 300); // no line yet: dropped
    EXPECT_EQ(algo.channelCount(), 0);
    EXPECT_EQ(algo.getParameter(0), 0.0);
    EXPECT_EQ(algo.setChannelCounts(1, 1, 1), Dsp::kAlgoRefused);
    EXPECT_EQ(algo.channelCount(), 0);
    // Filling the outputs with 7 tells buffers that were left alone from buffers that were
    // cleared.
    std::vector<float> left(kBlock, 0.5f), right(kBlock, 0.5f), outL(kBlock, 7.0f), outR(kBlock, 7.0f);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outL.data(), outR.data()};
    algo.process(inputs, outputs, kBlock);
    EXPECT_EQ(outL[0], 7.0f) << "nothing routes without lines";
    EXPECT_EQ(algo.setChannelCounts(2, 2, 1), Dsp::kAlgoAccepted);
    EXPECT_EQ(algo.channelCount(), 2);
    // With both lines at the same time, parameter 0 reads back as twice that time. The value is
    // the start delay, so the 300 sent earlier was not kept for later.
    EXPECT_NEAR(algo.getParameter(0), 2 * double(MultiDelaysAlgo::kStartDelayMs), 0.05);
}

TEST(MultiDelaysAlgo, SwitchingOffAndOnEmptiesTheLines) {
    auto algo = delays(100, 100, 80, 100);
    std::vector<std::vector<float>> in(2, std::vector<float>(kBlock, 0.5f));
    run(*algo, in);
    algo->setProcessing(false);
    algo->setProcessing(true);
    // The 9600 samples are long enough for the first echo of the 0.5 block, about 4288 samples in,
    // and for the start of its repeat at 80 percent feedback. Comparing with exact zero also
    // catches faint leftovers in the filters.
    std::vector<std::vector<float>> silence(2, std::vector<float>(9600, 0.0f));
    auto out = run(*algo, silence);
    for (size_t i = 0; i < out[0].size(); ++i)
        ASSERT_EQ(out[0][i], 0.0f) << i;
    // Emptying the lines must leave their settings alone: two lines at 100 ms still read 200.
    EXPECT_NEAR(algo->getParameter(0), 200.0, 0.05);
}

} // namespace
