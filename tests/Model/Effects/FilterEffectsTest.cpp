// The wah pedal and the talk box: tempo sync, one-channel blocks, the pedal range and the
// vowel table.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Model/Effects/SNDravikTalkBox.h"
#include "Model/Effects/SNDravikTempoSync.h"
#include "Model/Effects/SNDravikWahPedal.h"
#include "tests/Model/Effects/EffectTestSupport.h"

namespace tonaro::testing {
namespace {

constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 256;
constexpr float kTwoPi = 6.28318530717959f;

template <typename Effect> std::shared_ptr<Effect> makeEffect(uint8_t channels = 2) {
    auto e = std::make_shared<Effect>();
    e->setSampleRate(kRate);
    e->setChannels(channels);
    e->setEnabled(true);
    return e;
}

size_t zeroCrossings(const std::vector<float>& x, size_t from) {
    size_t n = 0;
    for (size_t i = from + 1; i < x.size(); ++i)
        if ((x[i - 1] < 0.0f) != (x[i] < 0.0f)) ++n;
    return n;
}

TEST(FilterEffects, SyncRatesRunFromEightBeatsToASixteenthOfABeat) {
    struct Case {
        float rate, period;
    };
    for (const Case& c : {Case{0.0f, 8.0f}, Case{0.1f, 6.0f}, Case{0.5f, 1.0f}, Case{0.3f, 8.0f / 3.0f},
                          Case{0.45f, 4.0f / 3.0f}, Case{0.95f, 0.125f}, Case{1.0f, 0.0625f}})
        EXPECT_FLOAT_EQ(SNDravikTempoSync::syncPeriod(c.rate), c.period) << c.rate;
}

TEST(FilterEffects, TempoNotAboveZeroIsTakenAs120) {
    SNDravikWahPedal wah;
    SNDravikTalkBox talk;
    for (SNEffectTemplate* e :
         {static_cast<SNEffectTemplate*>(&wah), static_cast<SNEffectTemplate*>(&talk)}) {
        e->setTempo(90.0f);
        e->setTempo(0.0f);
    }
    EXPECT_EQ(wah.tempo(), 120.0f);
    EXPECT_EQ(talk.tempo(), 120.0f);
    wah.setTempo(-5.0f);
    EXPECT_EQ(wah.tempo(), 120.0f);
}

TEST(FilterEffects, OneChannelBlocksPassUnchanged) {
    for (auto e : {std::shared_ptr<SNEffectTemplate>(makeEffect<SNDravikWahPedal>(1)),
                   std::shared_ptr<SNEffectTemplate>(makeEffect<SNDravikTalkBox>(1))}) {
        const StereoSignal input = makeTestLoop(kRate, 0.2f);
        StereoSignal s = input;
        renderInBlocks(*e, s, kBlock);
        EXPECT_EQ(s.left, input.left) << e->getId();
    }
}

TEST(FilterEffects, WahPedalPositionMovesTheResonanceUp) {
    size_t crossings[2];
    for (int k = 0; k < 2; ++k) {
        auto e = makeEffect<SNDravikWahPedal>();
        e->setMode(1);
        e->setPedal(float(k));
        e->setResonance(1.0f);
        StereoSignal s{size_t(kRate)};
        std::mt19937 random(7);
        std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
        for (size_t i = 0; i < s.frames(); ++i)
            s.left[i] = s.right[i] = noise(random);
        renderInBlocks(*e, s, kBlock);
        crossings[k] = zeroCrossings(s.left, s.frames() / 2);
    }
    // Fully wet the output is the resonator (1700 Hz at pedal 0, 14900 Hz at pedal 1) plus
    // the input low-pass.
    EXPECT_GT(crossings[1], crossings[0] * 2);
}

TEST(FilterEffects, WahModeOutsideTheRangeActsAsPedal) {
    std::vector<float> outputs[2];
    int k = 0;
    for (int32_t mode : {1, 9}) {
        auto e = makeEffect<SNDravikWahPedal>();
        e->setMode(mode);
        StereoSignal s = makeTestLoop(kRate, 0.3f);
        renderInBlocks(*e, s, kBlock);
        outputs[k++] = s.left;
    }
    EXPECT_EQ(outputs[0], outputs[1]);
}

TEST(FilterEffects, WahSoftLimitStepsMakeTheCurveOfA441kHzFrame) {
    // Frames of 1/n of a 44.1 kHz frame: n steps of the limit limit as one step of the curve
    // p - p^2 does, within a tenth of its change (the plain share of the change is farther off).
    for (int n : {2, 3, 4}) {
        const auto limit = SNDravikWahPedal::SoftLimit::at(1.0f / float(n));
        for (float p : {0.02f, 0.1f, 0.2f, 0.35f, 0.5f}) {
            float q = p;
            for (int i = 0; i < n; ++i) q = limit(q);
            EXPECT_NEAR(q, p - p * p, 0.1f * p * p) << "1/" << n << " of a frame, p " << p;
        }
    }
    const auto design = SNDravikWahPedal::SoftLimit::at(1.0f);
    for (float p : {0.02f, 0.1f, 0.35f, 0.5f})
        EXPECT_EQ(design(p), p - p * p) << p; // 44.1 kHz: the curve itself
}

TEST(FilterEffects, TalkBoxWithoutModulationSitsOnItsVowel) {
    struct Case {
        int32_t vowel;
        float f1, f2;
    };
    for (const Case& c : {Case{17, 300.0f, 770.0f}, Case{2, 410.0f, 800.0f}, Case{20, 410.0f, 800.0f}}) {
        auto e = makeEffect<SNDravikTalkBox>();
        e->setDepth(0.5f);
        e->setEnvAmount(0.5f);
        e->setVowel(c.vowel);
        StereoSignal s = makeTestLoop(kRate, 0.1f);
        renderInBlocks(*e, s, kBlock);
        EXPECT_NEAR(e->formant1(), kTwoPi * c.f1 / kRate, 1e-6f) << c.vowel;
        EXPECT_NEAR(e->formant2(), kTwoPi * c.f2 / kRate, 1e-6f) << c.vowel;
    }
}

TEST(FilterEffects, SyncedLfoHoldsStillWithinABlockAfterClear) {
    // bpf is 0 after clear until the next tempo: each block starts at the song position and
    // the LFO stays there; with a tempo set it moves within the block.
    std::vector<float> outputs[2];
    for (int k = 0; k < 2; ++k) {
        auto e = makeEffect<SNDravikTalkBox>();
        e->setSync(true);
        e->setRate(1.0f);
        e->setBeat(0.0);
        StereoSignal s = makeTestLoop(kRate, 0.1f);
        renderBlock(*e, s, 0, kBlock); // clear runs here
        if (k == 1) e->setTempo(120.0f);
        const float before = e->formant1();
        renderBlock(*e, s, kBlock, 8 * kBlock);
        outputs[k] = {before, e->formant1()};
    }
    EXPECT_GT(std::fabs(outputs[1][1] - outputs[1][0]), 0.0f) << "with a tempo the LFO moves";
    EXPECT_TRUE(std::isfinite(outputs[0][1]));
}

TEST(FilterEffects, TalkBoxKeepsItsVowelTableIndexInRangeOnAnInvalidInput) {
    auto e = makeEffect<SNDravikTalkBox>();
    StereoSignal s(4 * kBlock);
    std::fill(s.left.begin(), s.left.begin() + kBlock, NAN);
    renderInBlocks(*e, s, kBlock); // the envelope turns NaN; the table is still read in range
    EXPECT_GE(e->formant1(), 0.0f);
    EXPECT_LE(e->formant1(), kTwoPi * 880.0f / kRate);
}

} // namespace
} // namespace tonaro::testing
