// The phaser, flanger, chorus and pan and tremolo: LFO rates, the fully wet start, fixed
// delays and the gain curves.

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "Model/Effects/SNDravikChorus.h"
#include "Model/Effects/SNDravikFlanger.h"
#include "Model/Effects/SNDravikLfo.h"
#include "Model/Effects/SNDravikPanTremolo.h"
#include "Model/Effects/SNDravikPhaser.h"
#include "tests/Model/Effects/EffectTestSupport.h"

namespace tonaro::testing {
namespace {

// The frame counts and cycle lengths expected below hold for this rate only: a 12 ms delay is 576
// frames and one cycle of a 1 Hz LFO is 48000.
constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 512;

// Sets the rate and channel count before enabling, and returns the concrete type so that a test
// can reach the setters of that effect. Whatever a test does not set stays at the effect's own
// default.
template <typename Effect> std::shared_ptr<Effect> makeEffect(uint8_t channels = 2) {
    auto e = std::make_shared<Effect>();
    e->setSampleRate(kRate);
    e->setChannels(channels);
    e->setEnabled(true);
    return e;
}

// The three points lie on an exponential curve: each half turn of the control multiplies the rate
// by 20, from 0.05 Hz to 1 Hz to 20 Hz. The tests below that set a rate of 0.5 rely on the middle
// point, one cycle per second.
TEST(ModulationEffects, LfoRateRunsFromAHundredthToTwentyHertz) {
    EXPECT_NEAR(dravikLfoHz(0.0f), 0.05f, 1e-5f);
    EXPECT_NEAR(dravikLfoHz(0.5f), 1.0f, 1e-5f);
    EXPECT_NEAR(dravikLfoHz(1.0f), 20.0f, 1e-3f);
}

// The mix is left alone on purpose, since the test is about what a newly made effect plays. With
// depth at 0 the LFO cannot move the delay, so an impulse must come back at one known place.
TEST(ModulationEffects, FreshDelayEffectsPlayHalfTheWetSignalAndNoDry) {
    struct Case {
        std::shared_ptr<SNEffectTemplate> effect;
        size_t from, to; // window of the delayed impulse after it
        float sum;
    };
    auto flanger = makeEffect<SNDravikFlanger>();
    flanger->setDepth(0.0f);
    flanger->setFeedback(0.0f); // a fixed delay of 0.4 x 12 ms = 230.4 frames
    auto chorus = makeEffect<SNDravikChorus>();
    chorus->setDepth(0.0f);
    chorus->setPreDelay(0.0f); // the shortest delay, 1 frame
    // 230.4 frames falls between two samples, so the echo may be spread over neighbours; the
    // window of 228 to 233 holds them, and the sum is compared instead of one sample. The
    // flanger's sum is negative because its wet signal comes back inverted.
    const Case cases[] = {{flanger, 228, 234, -0.5f}, {chorus, 1, 3, 0.5f}};
    for (const Case& c : cases) {
        constexpr size_t kImpulse = 4000;
        StereoSignal s(kImpulse + 1000);
        s.left[kImpulse] = 1.0f;
        renderInBlocks(*c.effect, s, kBlock);
        EXPECT_NEAR(s.left[kImpulse], 0.0f, 1e-7f) << c.effect->getId() << ": no dry signal";
        const float sum = std::accumulate(s.left.begin() + long(kImpulse + c.from),
                                          s.left.begin() + long(kImpulse + c.to), 0.0f);
        EXPECT_NEAR(sum, c.sum, 1e-3f) << c.effect->getId();
        // The sum from the impulse to the end must equal the window's sum, so a second echo or a
        // leftover of feedback would show here.
        const float all = std::accumulate(s.left.begin() + long(kImpulse), s.left.end(), 0.0f);
        EXPECT_NEAR(all, c.sum, 1e-3f) << c.effect->getId() << ": nothing outside the fixed delay";
    }
}

// Feedback is off because a fed-back all-pass chain no longer has a flat response, and the level
// would then depend on the sine's frequency. The peak is taken over the second half, after the
// start has settled.
TEST(ModulationEffects, PhaserSweepsAllPassStagesAndKeepsTheLevel) {
    auto e = makeEffect<SNDravikPhaser>();
    e->setFeedback(0.0f);
    e->setDryWet(1.0f);
    StereoSignal s = makeSine(kRate, size_t(kRate), 1000.0f, 0.5f);
    renderInBlocks(*e, s, kBlock);
    // All-pass stages keep the magnitude: the fully wet output is half the input.
    EXPECT_NEAR(peakOf(s, s.frames() / 2, s.frames()), 0.25f, 0.01f);
}

// A constant input of 1 makes each output sample the gain itself. Phases 0 and 1 are a whole cycle
// apart and so equal, while 0.5 puts the sides half a cycle apart. Two seconds at 1 Hz cover two
// cycles.
TEST(ModulationEffects, PanTremoloPhaseChoosesTremoloOrAutoPan) {
    struct Case {
        float phase;
        bool together;
    };
    for (const Case& c : {Case{0.0f, true}, Case{1.0f, true}, Case{0.5f, false}}) {
        auto e = makeEffect<SNDravikPanTremolo>();
        e->setPhase(c.phase);
        e->setRate(0.5f);
        StereoSignal s{size_t(2 * kRate)};
        std::fill(s.left.begin(), s.left.end(), 1.0f);
        std::fill(s.right.begin(), s.right.end(), 1.0f);
        renderInBlocks(*e, s, kBlock);
        if (c.together) {
            for (size_t i = 0; i < s.frames(); i += 97)
                ASSERT_NEAR(s.left[i], s.right[i], 1e-3f) << c.phase;
        } else {
            double sumL = 0, sumR = 0, sumLR = 0, sumLL = 0, sumRR = 0;
            const size_t n = s.frames();
            for (size_t i = 0; i < n; ++i) {
                sumL += s.left[i];
                sumR += s.right[i];
            }
            // Correlation of the two gain curves, from -1 for opposed to 1 for equal. The means
            // must be removed first: both gains are offset from 0, and that offset would otherwise
            // dominate the products and hide the opposition.
            for (size_t i = 0; i < n; ++i) {
                const double a = s.left[i] - sumL / double(n), b = s.right[i] - sumR / double(n);
                sumLR += a * b;
                sumLL += a * a;
                sumRR += b * b;
            }
            EXPECT_LT(sumLR / std::sqrt(sumLL * sumRR), -0.5) << "the gains move in opposition";
        }
    }
}

TEST(ModulationEffects, PanTremoloShapeSetsTheGainCurve) {
    struct Case {
        float shape, ceiling;
        float silentShare; // share of the cycle at gain 0
    };
    for (const Case& c : {Case{0.0f, 1.3125f, 0.0f}, Case{1.0f, 2.0625f, 0.6f}}) {
        auto e = makeEffect<SNDravikPanTremolo>();
        e->setShape(c.shape);
        e->setRate(0.5f); // 1 Hz
        StereoSignal s{size_t(3 * kRate)};
        std::fill(s.left.begin(), s.left.end(), 1.0f);
        std::fill(s.right.begin(), s.right.end(), 1.0f);
        renderInBlocks(*e, s, kBlock);
        // At 1 Hz a window of kRate frames holds one full cycle wherever the LFO starts, so both
        // the peak and the silent share are independent of its phase. A share of 0.6 means about
        // 28800 of the 48000 frames.
        const size_t from = size_t(kRate); // one whole cycle after the fade-in
        EXPECT_NEAR(peakOf(s, from, from + size_t(kRate)), c.ceiling, 0.01f) << c.shape;
        size_t zero = 0;
        for (size_t i = from; i < from + size_t(kRate); ++i)
            if (s.left[i] < 1e-3f) ++zero;
        EXPECT_NEAR(float(zero) / kRate, c.silentShare, 0.02f) << c.shape;
    }
}

// Both effects keep the same defaults and get the same block sizes, so their LFOs advance alike
// and frames can be compared one to one.
TEST(ModulationEffects, PanTremoloMonoPlaysTheMeanOfBothGains) {
    auto mono = makeEffect<SNDravikPanTremolo>(1);
    auto stereo = makeEffect<SNDravikPanTremolo>();
    StereoSignal m{size_t(kRate)}, s{size_t(kRate)};
    std::fill(m.left.begin(), m.left.end(), 1.0f);
    std::fill(s.left.begin(), s.left.end(), 1.0f);
    std::fill(s.right.begin(), s.right.end(), 1.0f);
    renderInBlocks(*mono, m, kBlock);
    renderInBlocks(*stereo, s, kBlock);
    for (size_t i = 0; i < m.frames(); i += 101)
        ASSERT_NEAR(m.left[i], 0.5f * (s.left[i] + s.right[i]), 1e-6f) << i;
}

} // namespace
} // namespace tonaro::testing
