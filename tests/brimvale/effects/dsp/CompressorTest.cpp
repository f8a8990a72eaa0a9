/*
 * Checks a compressor by the gain it applies and by the figures its getters return. Most tests use
 * Mono, which feeds steady levels through processSample with look-ahead off, so that output over
 * input is the gain of that same sample. They set ratio and threshold first, then compare the
 * gains with the static curve, the knee, the release bounds or the meter. The last two tests run
 * linked pairs through processDynamics and require exactly the results of processFrame, or of mono
 * compressors given an external key. Detector, gain and release state carry over between calls, so
 * both sides of such a comparison must start fresh and see the same samples.
 */
#include "brimvale/effects/dsp/Compressor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace BRIMVALE_DSP_NAMESPACE;

namespace {

constexpr double kRate = 44100.0;
constexpr int32_t kBlock = 256;

// This is the share of the old value kept per sample, the complement of the coefficient release()
// returns. For 25 ms it is exp(-1 / 1102.5), about 0.99909; a longer time gives a value closer to
// 1.
float keepFor(double ms) {
    return float(std::exp(-1000.0 / (kRate * ms)));
}

struct Mono {
    Compressor compressor{kBlock, kRate};
    Mono() {
        compressor.initialize();
        compressor.setProcessing(true);
        // With look-ahead on, the output would belong to an earlier input sample and the division
        // in gains() would not give a gain.
        compressor.setLookAhead(false);
    }
    /** Gains (output over input) of `n` samples at a steady level. */
    std::vector<float> gains(int32_t n, float level) {
        // The level serves as both signal and key, and it must not be zero because the output is
        // divided by it. Tests that want quiet pass a small level such as 1e-4. The gain returned
        // includes any make-up.
        std::vector<float> out;
        for (int32_t k = 0; k < n; ++k)
            out.push_back(compressor.processSample(level, level) / level);
        return out;
    }
};

TEST(CompressorTest, CurveAndMakeupFollowThresholdAndRatio) {
    struct Case {
        float thresholdDb, ratio, exponent, curveFactor, makeup;
    };
    const Case cases[] = {
        {-20.0f, 4.0f, -0.75f, std::pow(10.0f, -0.75f), std::pow(10.0f, 0.125f)},
        {-20.0f, 1.0f, 0.0f, 1.0f, 1.0f},
        {-10.0f, 2.0f, -0.5f, std::pow(10.0f, -0.25f), std::pow(10.0f, 0.5f * 0.5f * 0.5f * 20.0f * 0.025f / 3.0f)},
    };
    for (const Case& c : cases) {
        Mono m;
        m.compressor.setRatio(c.ratio);
        m.compressor.setThreshold(c.thresholdDb);
        EXPECT_NEAR(m.compressor.curveExponent(), c.exponent, 1e-6) << c.ratio;
        EXPECT_NEAR(m.compressor.curveScale(), c.curveFactor, 1e-5) << c.ratio;
        EXPECT_NEAR(m.compressor.makeupTarget(), c.makeup, 1e-4) << c.ratio;
    }
    Mono m;
    m.compressor.setRatio(4.0f);
    m.compressor.setThreshold(-20.0f);
    EXPECT_NEAR(m.compressor.makeupTarget(), 1.334, 1e-3); // +2.5 dB
    // The automatic make-up in decibels is inversely proportional to the divisor: 1.5 gives 5 dB
    // where the initial divisor gave 2.5 dB. With automatic make-up off, the target is just the
    // manual gain, 6 dB or about 2.0.
    m.compressor.setAutoMakeupDivisor(1.5f);
    EXPECT_NEAR(m.compressor.makeupTarget(), std::pow(10.0f, 0.25f), 1e-4);
    m.compressor.setAutoMakeup(false);
    m.compressor.setMakeupGain(6.0f);
    EXPECT_NEAR(m.compressor.makeupTarget(), std::pow(10.0f, 0.3f), 1e-5);
}

TEST(CompressorTest, AfterInitializeTheRatioOfOneLeavesTheSignalAlone) {
    Mono m;
    // The level 0.9 lies well above the initial threshold of -10 dB, or 0.316. The gain stays 1
    // because a ratio of 1 makes the exponent 0 and the make-up 1, not because the signal is too
    // quiet.
    for (float g : m.gains(2000, 0.9f))
        ASSERT_FLOAT_EQ(g, 1.0f);
    EXPECT_NEAR(m.compressor.thresholdAmplitude(), std::pow(10.0f, -0.5f), 1e-6);
}

TEST(CompressorTest, TheCurveIsRecomputedOnEveryThirtiethCall) {
    Mono m;
    m.compressor.setSoftKnee(false);
    m.compressor.setAutoMakeup(false);
    m.compressor.setRatio(4.0f);
    m.compressor.setThreshold(-20.0f);
    // Index 29 is the thirtieth call and the first to see the curve; the next recomputation falls
    // on index 59. The three gains used for the steps below lie between the two, where the target
    // is constant.
    const auto g = m.gains(61, 0.5f);
    for (int32_t k = 0; k < 29; ++k)
        ASSERT_FLOAT_EQ(g[size_t(k)], 1.0f) << k;
    EXPECT_LT(g[29], 1.0f);
    // Between recomputations the held gain stays: attack toward one fixed target.
    const float step1 = g[31] - g[30], step2 = g[32] - g[31];
    // A one-pole approach to a fixed target shrinks the remaining distance by 1 - attack per
    // sample, so successive steps have that same ratio whatever the target is.
    EXPECT_NEAR(step2 / step1, 1.0f - m.compressor.attack(), 1e-3);
}

TEST(CompressorTest, ASteadyLevelSettlesOnTheStaticCurve) {
    struct Case {
        bool softKnee;
        float level, expected;
    };
    // Threshold -20 dB, ratio 4. The detector of a steady level x is 0.8 x + 0.2 x after settling.
    const Case cases[] = {{false, 0.5f, std::pow(0.5f / 0.1f, -0.75f)},
                          {true, 0.5f, std::pow(0.5f / 0.1f, -0.75f)},
                          {false, 0.05f, 1.0f},
                          {true, 0.05f, 1.0f}};
    for (const Case& c : cases) {
        Mono m;
        m.compressor.setSoftKnee(c.softKnee);
        m.compressor.setAutoMakeup(false);
        m.compressor.setRatio(4.0f);
        m.compressor.setThreshold(-20.0f);
        const auto g = m.gains(int32_t(kRate), c.level);
        EXPECT_NEAR(g.back(), c.expected, 2e-3) << c.softKnee << " " << c.level;
    }
}

TEST(CompressorTest, TheSoftKneeStartsFourDecibelsBelowTheThreshold) {
    struct Case {
        float levelDb;
        bool hardCompresses, softCompresses;
    };
    // Only -22 dB separates the two curves, as it lies between the knee's start at -24 dB and the
    // threshold at -20 dB.
    const Case cases[] = {{-30.0f, false, false}, {-22.0f, false, true}, {-10.0f, true, true}};
    for (const Case& c : cases) {
        Mono hard, soft;
        for (Mono* m : {&hard, &soft}) {
            m->compressor.setSoftKnee(m == &soft);
            // Make-up would lift the gain above 1 and hide slight compression from the comparison
            // with 0.999.
            m->compressor.setAutoMakeup(false);
            m->compressor.setRatio(4.0f);
            m->compressor.setThreshold(-20.0f);
        }
        const float level = std::pow(10.0f, c.levelDb / 20.0f);
        EXPECT_EQ(hard.gains(int32_t(kRate), level).back() < 0.999f, c.hardCompresses) << c.levelDb;
        EXPECT_EQ(soft.gains(int32_t(kRate), level).back() < 0.999f, c.softCompresses) << c.levelDb;
    }
}

TEST(CompressorTest, AutomaticReleaseStaysWithinItsBounds) {
    Mono m;
    m.compressor.setSoftKnee(false);
    m.compressor.setRatio(4.0f);
    m.compressor.setThreshold(-20.0f);
    m.compressor.setHold(5.0f);
    m.compressor.setAutoRelease(true);
    const float shortest = keepFor(25.0), longest = keepFor(5000.0);
    // Bursts of different lengths, each followed by silence.
    for (int32_t burst : {40, 400, 4000, 40000, 200000}) {
        m.gains(burst, 0.9f);
        for (int32_t k = 0; k < 20000; ++k) {
            m.compressor.processSample(1e-4f, 1e-4f);
            const float keep = 1.0f - m.compressor.release();
            // The allowance of 1e-7 covers float rounding, as neighbouring floats just below 1 are
            // about 6e-8 apart.
            ASSERT_GE(keep, shortest - 1e-7f) << burst;
            ASSERT_LE(keep, longest + 1e-7f) << burst;
        }
    }
    // A short burst: few recomputations above the threshold give the shortest release.
    Mono a;
    a.compressor.setSoftKnee(false);
    a.compressor.setRatio(4.0f);
    a.compressor.setThreshold(-20.0f);
    a.compressor.setHold(5.0f);
    a.compressor.setAutoRelease(true);
    // Sixty samples contain just two recomputations, on calls 30 and 60. The 3000 quiet samples
    // that follow outlast the 5 ms hold of about 220 samples, so the automatic release has taken
    // effect when it is read.
    a.gains(60, 0.9f);
    a.gains(3000, 1e-4f);
    EXPECT_NEAR(a.compressor.release(), 1.0f - shortest, 1e-7);
}

TEST(CompressorTest, ReductionIsMeteredAsTheLowestGain) {
    Mono m;
    m.compressor.setSoftKnee(false);
    m.compressor.setRatio(4.0f);
    m.compressor.setThreshold(-20.0f);
    const auto g = m.gains(20000, 0.5f);
    m.compressor.collectGainReduction();
    const float makeup = m.compressor.makeupTarget();
    // The measured gain contains the automatic make-up while the meter leaves it out, so it is
    // divided away: about 0.399 / 1.334 = 0.299. The last gain can stand for the lowest because a
    // steady level brings the gain down to its final value and leaves it there.
    EXPECT_NEAR(m.compressor.getGainReduction(), g.back() / makeup, 1e-4);
    m.compressor.resetGainReductionMeter();
    EXPECT_FLOAT_EQ(m.compressor.getGainReduction(), 1.0f);
}

TEST(CompressorTest, ALinkedStereoBlockGivesWhatTheSameFramesGiveOneByOne) {
    // Each gain variant, with its make-up ramp moving: the block loop against the frame path.
    struct Variant {
        bool softKnee, autoRelease;
    };
    // Equality is exact, so the block loop must do the same float operations in the same order as
    // the frame path. A change to one of them needs the matching change in the other.
    for (const Variant v : {Variant{false, false}, Variant{true, false}, Variant{false, true}, Variant{true, true}}) {
        Compressor byBlock(kBlock, kRate), byFrame(kBlock, kRate);
        for (Compressor* c : {&byBlock, &byFrame}) {
            c->initialize();
            c->setChannelCounts(2, 2, 0);
            c->setProcessing(true);
            c->setLookAhead(false);
            c->setRatio(4.0f);
            c->setThreshold(-20.0f);
            c->setHold(2.0f);
            c->setSoftKnee(v.softKnee);
            c->setAutoRelease(v.autoRelease);
        }
        ASSERT_TRUE(byBlock.isLinked());
        // Every third block is loud, starting with the second, and the two quiet blocks after it
        // last 512 samples, longer than the 2 ms hold of 88. Attack, hold and release therefore
        // all occur. As 256 is not a multiple of 30, the recomputation falls at different places
        // in successive blocks, and its counter has to survive the block boundary.
        for (int32_t block = 0; block < 12; ++block) {
            std::vector<float> left(kBlock), right(kBlock);
            for (int32_t k = 0; k < kBlock; ++k) {
                const float level = block % 3 == 1 ? 0.9f : 0.02f;
                left[size_t(k)] = level * std::sin(0.07f * float(block * kBlock + k));
                // The right channel is inverted and half as loud, so the left one sets the shared
                // gain.
                right[size_t(k)] = -0.5f * left[size_t(k)];
            }
            std::vector<float> outLeft(kBlock), outRight(kBlock);
            float* in[] = {left.data(), right.data()};
            float* out[] = {outLeft.data(), outRight.data()};
            byBlock.processDynamics(in, in, out, kBlock);
            for (int32_t k = 0; k < kBlock; ++k) {
                const float frame[] = {left[size_t(k)], right[size_t(k)]};
                float result[2];
                byFrame.processFrame(frame, frame, result);
                ASSERT_EQ(outLeft[size_t(k)], result[0]) << v.softKnee << v.autoRelease << " block " << block << ", " << k;
                ASSERT_EQ(outRight[size_t(k)], result[1]) << v.softKnee << v.autoRelease << " block " << block << ", " << k;
            }
        }
        EXPECT_EQ(byBlock.channelGain(0), byFrame.channelGain(0));
        EXPECT_EQ(byBlock.release(), byFrame.release());
        byBlock.collectGainReduction();
        byFrame.collectGainReduction();
        EXPECT_EQ(byBlock.getGainReduction(), byFrame.getGainReduction());
        EXPECT_LT(byBlock.getGainReduction(), 0.9f) << "it compressed";
    }
}

TEST(CompressorTest, ALinkedPairIsCompressedAsAMonoChannelKeyedByTheirLargestMagnitude) {
    // Blocks within and beyond the length whose gains stay on the stack, for each curve.
    constexpr int32_t kLongest = 1024;
    for (const bool softKnee : {false, true}) {
        for (const int32_t frames : {1, 7, 64, 256, 257, 1024}) {
            // Each mono compressor is keyed by the pair's largest magnitude and carries one channel.
            Compressor pair(kLongest, kRate), monoLeft(kLongest, kRate), monoRight(kLongest, kRate);
            for (Compressor* c : {&pair, &monoLeft, &monoRight}) {
                c->initialize();
                // Only the pair gets two channels; the others keep the single channel they are
                // built with, which the assertions below confirm.
                if (c == &pair) c->setChannelCounts(2, 2, 0);
                c->setProcessing(true);
                c->setLookAhead(false);
                c->setRatio(4.0f);
                c->setThreshold(-20.0f);
                c->setSoftKnee(softKnee);
            }
            ASSERT_TRUE(pair.isLinked());
            ASSERT_FALSE(monoLeft.isLinked());
            const auto n = size_t(frames);
            std::vector<float> left(n), right(n), key(n), pairLeft(n), pairRight(n), aloneLeft(n), aloneRight(n);
            // The three extra blocks guarantee loud passages even at the longest size: 1024 frames
            // give 7 blocks, and block 2 is loud. Short sizes get many blocks, so the state
            // crosses many boundaries.
            for (int32_t block = 0; block < 4096 / frames + 3; ++block) {
                for (int32_t k = 0; k < frames; ++k) {
                    // Far from zero, so that the linked floor never applies.
                    const float t = float(block * frames + k);
                    // The louder channel changes over time. In quiet blocks the left reaches at
                    // most 0.125 and the right, at 0.2 to 1.0, sets the key; in loud blocks the
                    // left can reach 2.25 and take over. The key never falls below 0.2, so it
                    // stays above the threshold of 0.1.
                    left[size_t(k)] = (block % 5 == 2 ? 0.9f : 0.05f) * (1.5f + std::sin(0.05f * t));
                    right[size_t(k)] = -0.4f * (1.5f + std::sin(0.31f * t));
                    key[size_t(k)] = std::max(std::fabs(left[size_t(k)]), std::fabs(right[size_t(k)]));
                }
                float* in[] = {left.data(), right.data()};
                float* out[] = {pairLeft.data(), pairRight.data()};
                pair.processDynamics(in, in, out, frames);
                // The second argument of processDynamics is the key. Both mono compressors get the
                // same one, so their gains match the pair's shared gain while each carries its own
                // channel.
                float* keyed[] = {key.data()};
                float* leftIn[] = {left.data()};
                float* leftOut[] = {aloneLeft.data()};
                monoLeft.processDynamics(leftIn, keyed, leftOut, frames);
                float* rightIn[] = {right.data()};
                float* rightOut[] = {aloneRight.data()};
                monoRight.processDynamics(rightIn, keyed, rightOut, frames);
                for (int32_t k = 0; k < frames; ++k) {
                    ASSERT_EQ(pairLeft[size_t(k)], aloneLeft[size_t(k)]) << softKnee << " " << frames << " " << block;
                    ASSERT_EQ(pairRight[size_t(k)], aloneRight[size_t(k)]) << softKnee << " " << frames << " " << block;
                }
            }
            EXPECT_EQ(pair.channelGain(0), monoLeft.channelGain(0));
            pair.collectGainReduction();
            monoLeft.collectGainReduction();
            EXPECT_EQ(pair.getGainReduction(), monoLeft.getGainReduction());
            EXPECT_LT(pair.getGainReduction(), 0.9f) << "it compressed";
        }
    }
}

} // namespace
