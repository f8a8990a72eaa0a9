/*
 * Compares the routines that filter two channels together with separate filters run one channel at
 * a time. Copies taken before the first block serve as the reference, so both sides start from the
 * same coefficients and states. Samples and final states are compared for exact equality, which
 * means that a paired routine must give the same rounded results as the single one, not merely
 * close ones.
 */
#include "brimvale/effects/dsp/IIRBiQuadFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using Brimvale::DSP::Tool::Filter::IIRBiQuadFilter;

namespace {

// Repeatable noise from a seed. The unsigned product wraps on overflow, which is well defined, and
// the remainder maps each step to one of 2001 values from -1 to 1. The seed is passed by value, so
// equal arguments give equal blocks.
std::vector<float> noise(int32_t n, unsigned seed) {
    std::vector<float> v(static_cast<size_t>(n));
    for (float& x : v) {
        seed = seed * 1664525u + 1013904223u;
        x = float(int32_t(seed >> 8) % 2001 - 1000) * 1e-3f;
    }
    return v;
}

// Sets the two states of section 0 directly, so that a test can start in the middle of a signal
// instead of from silence.
IIRBiQuadFilter filterWith(float b0, float b1, float b2, float a1, float a2, float s1, float s2) {
    IIRBiQuadFilter f;
    f.prepare();
    f.setCoefficients(b0, b1, b2, a1, a2);
    f.section(0).s1 = s1;
    f.section(0).s2 = s2;
    return f;
}

TEST(IIRBiQuadFilterTest, APairGivesEachChannelExactlyWhatItsFilterGivesAlone) {
    for (const int32_t frames : {1, 2, 3, 7, 64}) {
        // Unlike coefficients and states, in place, over two blocks.
        IIRBiQuadFilter left = filterWith(0.2f, 0.4f, 0.2f, -0.6f, 0.25f, 0.1f, -0.05f);
        IIRBiQuadFilter right = filterWith(0.9f, -1.7f, 0.85f, -1.75f, 0.8f, -0.3f, 0.2f);
        IIRBiQuadFilter leftAlone = left, rightAlone = right;
        // States carry over from the first block to the second, so a state left wrong at the end
        // of one block also spoils the samples of the next.
        for (unsigned block = 0; block < 2; ++block) {
            std::vector<float> l = noise(frames, 1 + block), r = noise(frames, 7 + block);
            std::vector<float> lAlone = l, rAlone = r;
            float* io[] = {l.data(), r.data()};
            IIRBiQuadFilter::processPair(left, right, io, io, frames);
            leftAlone.processBlock(lAlone.data(), lAlone.data(), frames);
            rightAlone.processBlock(rAlone.data(), rAlone.data(), frames);
            for (int32_t i = 0; i < frames; ++i) {
                ASSERT_EQ(l[size_t(i)], lAlone[size_t(i)]) << frames << " frames, left " << i;
                ASSERT_EQ(r[size_t(i)], rAlone[size_t(i)]) << frames << " frames, right " << i;
            }
        }
        EXPECT_EQ(left.section(0).s1, leftAlone.section(0).s1) << frames;
        EXPECT_EQ(left.section(0).s2, leftAlone.section(0).s2) << frames;
        EXPECT_EQ(right.section(0).s1, rightAlone.section(0).s1) << frames;
        EXPECT_EQ(right.section(0).s2, rightAlone.section(0).s2) << frames;
    }
}

TEST(IIRBiQuadFilterTest, APairOfCascadesRunsEachCascadeAlone) {
    IIRBiQuadFilter left = filterWith(0.2f, 0.4f, 0.2f, -0.6f, 0.25f, 0.0f, 0.0f);
    // Only the left filter is switched to two sections, so the pair has to cope with unlike
    // channels. The coefficients are given again after the count has changed.
    left.setSectionCount(2);
    left.setCoefficients(0.2f, 0.4f, 0.2f, -0.6f, 0.25f);
    IIRBiQuadFilter right = filterWith(0.9f, -1.7f, 0.85f, -1.75f, 0.8f, 0.0f, 0.0f);
    IIRBiQuadFilter leftAlone = left, rightAlone = right;
    std::vector<float> l = noise(32, 3), r = noise(32, 4), lAlone = l, rAlone = r;
    // Input and output are separate here, unlike in the test above, so the input can be checked
    // for being left alone.
    const float* in[] = {l.data(), r.data()};
    std::vector<float> outL(32), outR(32);
    float* out[] = {outL.data(), outR.data()};
    IIRBiQuadFilter::processPair(left, right, in, out, 32);
    leftAlone.processBlock(lAlone.data(), lAlone.data(), 32);
    rightAlone.processBlock(rAlone.data(), rAlone.data(), 32);
    EXPECT_EQ(outL, lAlone);
    EXPECT_EQ(outR, rAlone);
    EXPECT_EQ(l, noise(32, 3)) << "the input stays";
}

TEST(IIRBiQuadFilterTest, ACascadeOfPairsGivesEachChannelItsTwoSectionsInTurn) {
    for (const int32_t frames : {1, 2, 3, 4, 5, 64}) {
        IIRBiQuadFilter a0 = filterWith(0.2f, 0.4f, 0.2f, -0.6f, 0.25f, 0.1f, -0.05f);
        IIRBiQuadFilter a1 = filterWith(0.9f, -1.7f, 0.85f, -1.75f, 0.8f, -0.3f, 0.2f);
        IIRBiQuadFilter b0 = filterWith(0.5f, -0.9f, 0.45f, -1.2f, 0.5f, 0.02f, 0.01f);
        IIRBiQuadFilter b1 = filterWith(0.3f, 0.1f, -0.2f, 0.4f, -0.1f, -0.2f, 0.3f);
        // The order is both first stages, then both second stages: the left channel runs through 0
        // and 2, the right through 1 and 3.
        IIRBiQuadFilter alone[4] = {a0, a1, b0, b1};
        for (unsigned block = 0; block < 3; ++block) {
            std::vector<float> l = noise(frames, 11 + block), r = noise(frames, 17 + block);
            std::vector<float> lAlone = l, rAlone = r;
            IIRBiQuadFilter* first[] = {&a0, &a1};
            IIRBiQuadFilter* second[] = {&b0, &b1};
            float* io[] = {l.data(), r.data()};
            float lastOfFirst[2] = {};
            IIRBiQuadFilter::processCascadePair(first, second, io, io, frames, lastOfFirst);
            alone[0].processBlock(lAlone.data(), lAlone.data(), frames);
            // Must be checked before the second stage runs, because that overwrites the block in
            // place. For one moment the last sample is the output of the first stage alone, the
            // value the cascade reports separately.
            EXPECT_EQ(lastOfFirst[0], lAlone.back()) << frames;
            alone[2].processBlock(lAlone.data(), lAlone.data(), frames);
            alone[1].processBlock(rAlone.data(), rAlone.data(), frames);
            EXPECT_EQ(lastOfFirst[1], rAlone.back()) << frames;
            alone[3].processBlock(rAlone.data(), rAlone.data(), frames);
            ASSERT_EQ(l, lAlone) << frames << " frames, block " << block;
            ASSERT_EQ(r, rAlone) << frames << " frames, block " << block;
        }
        const IIRBiQuadFilter* paired[] = {&a0, &a1, &b0, &b1};
        for (int f = 0; f < 4; ++f) {
            EXPECT_EQ(paired[f]->section(0).s1, alone[f].section(0).s1) << frames << " filter " << f;
            EXPECT_EQ(paired[f]->section(0).s2, alone[f].section(0).s2) << frames << " filter " << f;
        }
    }
}

} // namespace
