// The hall reverb, the non-linear reverb and the early reflections: pre-delay, the gate
// time, cutting the tail and rendering on with a dry mix.

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "Model/Effects/SNDravikEarlyReflections.h"
#include "Model/Effects/SNDravikHallReverb.h"
#include "Model/Effects/SNDravikNonLinearReverb.h"
#include "tests/Model/Effects/EffectTestSupport.h"

namespace tonaro::testing {
namespace {

constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 512;
constexpr float kHeard = 1e-6f; // above the denormal offset's residue

// The wet-only mix keeps the input out of the output, so what the tests hear is the reverb. A new
// mix takes a block to settle, however, and the dry signal can still show in the first one.
template <typename Effect> std::shared_ptr<Effect> makeReverb(float rate = kRate) {
    auto e = std::make_shared<Effect>();
    e->setSampleRate(rate);
    e->setChannels(2);
    e->setEnabled(true);
    e->setDryWet(1.0f); // wet only
    return e;
}

// Counts from `from`, on the left channel only. When nothing is heard it returns the full length,
// which no real hit can give, so a comparison with an expected delay fails.
size_t firstHeard(const StereoSignal& s, size_t from) {
    for (size_t i = from; i < s.frames(); ++i)
        if (std::fabs(s.left[i]) > kHeard) return i - from;
    return s.frames();
}

TEST(ReverbEffects, HallPreDelayHoldsBackTheReverb) {
    struct Case {
        float preDelay;
        // The control counts twice, so the delay grows with its square: at 0.5, 48000 x 0.399 x
        // 0.5 = 9576, and half of that is 4788.
        size_t frames; // preDelay x (rate x 0.399 x preDelay)
    };
    for (const Case& c : {Case{0.0f, 0}, Case{0.5f, 4788}, Case{1.0f, 19152}}) {
        auto e = makeReverb<SNDravikHallReverb>();
        e->setPreDelay(c.preDelay);
        // Frame 1000 lies in the second block, after the mix has settled to wet. The 20000 frames
        // after it leave room for the longest delay, 19152.
        constexpr size_t kImpulse = 1000;
        StereoSignal s(kImpulse + 20000);
        s.left[kImpulse] = 1.0f;
        renderInBlocks(*e, s, kBlock);
        EXPECT_EQ(firstHeard(s, kImpulse), c.frames) << c.preDelay;
    }
}

TEST(ReverbEffects, ANewPreDelayKeepsTheSoundWaitingInTheLine) {
    auto e = makeReverb<SNDravikHallReverb>();
    e->setPreDelay(1.0f);
    StereoSignal s(30000);
    s.left[100] = 1.0f;
    renderBlock(*e, s, 0, kBlock); // the impulse waits in the pre-delay
    // The setter runs on a thread other than the rendering one, and the join ends it before the
    // next block, so the two do not overlap.
    std::thread caller([&] { e->setPreDelay(0.9f); });
    caller.join();
    for (size_t offset = kBlock; offset + kBlock <= s.frames(); offset += kBlock)
        renderBlock(*e, s, offset, kBlock);
    // 0.9 x (48000 x 0.399 x 0.9) frames after the impulse, after the cross-fade to the new tap
    // (the first block also carries the dry impulse while the mix settles).
    EXPECT_EQ(firstHeard(s, kBlock), 100 + 15513 - kBlock);
    EXPECT_GT(peakOf(s, kBlock, s.frames()), 1000.0f * kHeard) << "the waiting impulse is heard";
}

// isSilent must be true even though the loop passes through at full level: at a dry mix it speaks
// for the reverb, not for the output. The input is compared exactly, so the mix has to have
// reached 0 in the block before.
TEST(ReverbEffects, DryMixKeepsTheInputAndReportsSilence) {
    std::shared_ptr<SNEffectTemplate> effects[] = {makeReverb<SNDravikHallReverb>(),
                                                   makeReverb<SNDravikNonLinearReverb>(),
                                                   makeReverb<SNDravikEarlyReflections>()};
    for (auto& e : effects) {
        e->setDryWet(0.0f);
        StereoSignal ramp = makeTestLoop(kRate, 0.05f);
        renderBlock(*e, ramp, 0, kBlock); // the mix moves to dry in this block
        const StereoSignal input = makeTestLoop(kRate, 0.3f);
        StereoSignal s = input;
        renderInBlocks(*e, s, kBlock);
        EXPECT_EQ(s.left, input.left) << e->getId();
        EXPECT_TRUE(e->isSilent()) << e->getId();
    }
}

TEST(ReverbEffects, HallTurnsSilentSoonAfterItsTailFalls) {
    auto e = makeReverb<SNDravikHallReverb>();
    e->setPreDelay(0.0f);
    StereoSignal s = makeTestLoop(kRate, 0.2f);
    renderInBlocks(*e, s, kBlock);
    EXPECT_FALSE(e->isSilent());
    // The limit of 2000 blocks, about 21 s, ends the loop if the tail never falls; the last check
    // then fails.
    for (int block = 0; block < 2000 && !e->isSilent(); ++block) {
        // A new silent block each time, because rendering is in place and a reused buffer would
        // feed the reverb its own output.
        StereoSignal silence(kBlock);
        renderBlock(*e, silence, 0, kBlock);
        if (e->isSilent()) {
            EXPECT_LT(peakOf(silence, 0, kBlock), 1e-4f) << "the tail is below -80 dB when it turns silent";
        }
    }
    EXPECT_TRUE(e->isSilent());
}

// At 48 kHz the longest gate is 9 x 2520 = 22680 frames, at 96 kHz 19 x 2520 = 47880, so its
// length in seconds stays near 0.5 at both rates. Time 0 still leaves one unit. rmax is read after
// a rendered block.
TEST(ReverbEffects, NonLinearGateTimeInUnitsOf2520Frames) {
    struct Case {
        float rate, time;
        int32_t rmax;
    };
    for (const Case& c : {Case{48000.0f, 0.0f, 1}, Case{96000.0f, 1.0f, 19}, Case{48000.0f, 1.0f, 9}}) {
        auto e = makeReverb<SNDravikNonLinearReverb>(c.rate);
        e->setTime(c.time);
        StereoSignal s(kBlock);
        renderBlock(*e, s, 0, kBlock);
        EXPECT_EQ(e->rmax(), c.rmax) << c.rate << " " << c.time;
    }
}

TEST(ReverbEffects, NonLinearTimeChangeCutsTheTail) {
    auto e = makeReverb<SNDravikNonLinearReverb>();
    StereoSignal s = makeTestLoop(kRate, 0.5f);
    renderInBlocks(*e, s, kBlock);
    StereoSignal tail(kBlock);
    renderBlock(*e, tail, 0, kBlock);
    // Without this check the last one would also pass for a reverb that made no sound at all.
    EXPECT_GT(peakOf(tail, 0, kBlock), 1e-3f) << "the reverb rings on";
    e->setTime(0.7f);
    StereoSignal next(kBlock), after(kBlock);
    renderBlock(*e, next, 0, kBlock); // update raises the clear
    renderBlock(*e, after, 0, kBlock);
    EXPECT_LT(peakOf(after, 0, kBlock), kHeard);
}

// The gate is a whole number of rounds of each comb: 5 x 504, 7 x 360, 8 x 315 and 9 x 280 are all
// 2520. The late window begins 29000 frames after the impulse, more than 11 gates on, and must lie
// 80 dB below the early peak.
TEST(ReverbEffects, NonLinearEchoesStopAfterTheGate) {
    auto e = makeReverb<SNDravikNonLinearReverb>();
    e->setTime(0.0f); // gate 2520 frames, combs 504, 360, 315 and 280
    StereoSignal s(40000);
    s.left[1000] = 1.0f;
    renderInBlocks(*e, s, kBlock);
    EXPECT_GT(peakOf(s, 1000, 3000), 1e-3f);
    EXPECT_LT(peakOf(s, 30000, 40000), 1e-4f * peakOf(s, 1000, 3000));
}

} // namespace
} // namespace tonaro::testing
