// The rotary speaker: the speed switch, the rotors' run-up, the stereo width and mono blocks.

#include <gtest/gtest.h>

#include "Model/Effects/SNDravikRotarySpeaker.h"
#include "tests/Model/Effects/EffectTestSupport.h"

namespace tonaro::testing {
namespace {

constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 512;
// The rotors advance once per 32 frames, which gives 1500 steps a second.
constexpr float kStepsPerSecond = kRate / 32.0f;

std::shared_ptr<SNDravikRotarySpeaker> makeRotary(uint8_t channels = 2) {
    auto e = std::make_shared<SNDravikRotarySpeaker>();
    e->setSampleRate(kRate);
    e->setChannels(channels);
    e->setEnabled(true);
    return e;
}

// dlfo1 is the horn's advance per step, and 2 units make one turn: 0.01 / 2 x 1500 = 7.5 turns a
// second. The drum below needs 4 units per turn, so 0.00884 gives 3.315.
float hornRevolutions(const SNDravikRotarySpeaker& e) {
    return e.dlfo1() / 2.0f * kStepsPerSecond;
}
float drumRevolutions(const SNDravikRotarySpeaker& e) {
    return e.dlfo2() / 4.0f * kStepsPerSecond;
}

// The loop starts afresh on each call but the effect keeps its state, so successive calls add up
// to one longer run.
void renderSeconds(SNDravikRotarySpeaker& e, float seconds) {
    StereoSignal s = makeTestLoop(kRate, seconds);
    renderInBlocks(e, s, kBlock);
}

TEST(RotarySpeaker, SpeedSwitchSetsTheRotorSpeeds) {
    struct Case {
        float rate, horn, drum;
    };
    // The pairs sit on either side of the two switch points: stopped up to 0.34, slow from 0.35 to
    // 0.68, fast from 0.69.
    for (const Case& c : {Case{0.34f, 0.0f, 0.0f}, Case{0.35f, 0.85f, 0.71f}, Case{0.68f, 0.85f, 0.71f},
                          Case{0.69f, 7.5f, 3.315f}}) {
        auto e = makeRotary();
        e->setRate(c.rate);
        renderSeconds(*e, 0.05f); // the first blocks take the speeds at once
        EXPECT_NEAR(hornRevolutions(*e), c.horn, 0.01f) << c.rate;
        EXPECT_NEAR(drumRevolutions(*e), c.drum, 0.01f) << c.rate;
    }
}

// A new effect takes its speeds at once, so the first short render gets that start out of the way
// and the clear then puts the rotors at rest. The checks fall 1.0, 1.2, 1.8 and 2.1 s after the
// clear, just before and just after each rotor arrives.
TEST(RotarySpeaker, RotorsRunUpFromStandstillAfterAClear) {
    auto e = makeRotary();
    renderSeconds(*e, 0.05f);
    e->clear();
    e->setRate(1.0f);
    renderSeconds(*e, 1.0f);
    EXPECT_LT(hornRevolutions(*e), 7.2f) << "the horn needs about 1.1 s";
    renderSeconds(*e, 0.2f);
    EXPECT_NEAR(hornRevolutions(*e), 7.5f, 0.05f);
    renderSeconds(*e, 0.6f);
    EXPECT_LT(drumRevolutions(*e), 3.2f) << "the drum needs about 1.9 s";
    renderSeconds(*e, 0.3f);
    EXPECT_NEAR(drumRevolutions(*e), 3.315f, 0.05f);

    e->setRate(0.0f);
    renderSeconds(*e, 3.0f);
    EXPECT_NEAR(hornRevolutions(*e), 0.0f, 0.05f) << "the rotors brake to a stop";
    EXPECT_NEAR(drumRevolutions(*e), 0.0f, 0.05f);
}

// The sine is the same on both channels, so any difference between them comes from the effect.
// Width 1 is the counter-check that the sides can differ at all.
TEST(RotarySpeaker, WidthZeroMovesBothSidesTogether) {
    for (float width : {0.0f, 1.0f}) {
        auto e = makeRotary();
        e->setWidth(width);
        e->setRate(1.0f);
        StereoSignal s = makeSine(kRate, size_t(kRate / 2), 300.0f, 0.4f);
        renderInBlocks(*e, s, kBlock);
        if (width == 0.0f)
            EXPECT_EQ(s.left, s.right);
        else
            EXPECT_NE(s.left, s.right);
    }
}

TEST(RotarySpeaker, LeavesAOneChannelBlockUntouched) {
    auto e = makeRotary(1);
    const StereoSignal input = makeTestLoop(kRate, 0.2f);
    StereoSignal s = input;
    renderInBlocks(*e, s, kBlock);
    EXPECT_EQ(s.left, input.left);
}

} // namespace
} // namespace tonaro::testing
