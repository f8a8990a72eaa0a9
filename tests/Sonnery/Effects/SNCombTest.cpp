/*
 * Checks a comb delay by feeding it ramps, impulses and constant blocks, rendered in place, and
 * comparing the samples that come out. Most tests start from makeDelay, which returns a comb with
 * settled gains and an empty line, then render one or more blocks, since the delay line carries
 * sound from one call to the next. Line lengths follow from duration times sample rate, cut to
 * whole samples: 0.001 s at 44100 Hz gives 44.
 */
#include "Sonnery/Effects/SNComb.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "tests/support/AllocationCounter.h"

namespace tonaro {
namespace {

struct Stereo {
    std::vector<float> l, r;
    // Points into l and r, which are declared first so that they exist when it is set. Refresh it
    // if either vector may have reallocated.
    float* ch[2];
    explicit Stereo(uint32_t n, float value = 0.0f) : l(n, value), r(n, value), ch{l.data(), r.data()} {}
};

/** An enabled stereo comb at 44100 Hz, fully wet, gains settled. */
std::shared_ptr<SNComb> makeDelay(float seconds, float feedback = 0.0f, float dryWet = 1.0f) {
    auto c = std::make_shared<SNComb>();
    c->setSampleRate(44100.0f);
    c->setEnabled(true);
    c->setChannels(2);
    c->setDryWet(dryWet);
    c->setFeedback(feedback);
    c->setDuration(seconds);
    // Gain changes ramp over the next block, so one throwaway frame finishes the ramp. The clear
    // afterwards empties the line again.
    Stereo settle(1);
    c->renderBuffer(settle.ch, 1); // applies the gains
    c->clear();
    return c;
}

TEST(SNComb, WithoutADurationTheBlockPassesAndTheCombIsSilent) {
    SNComb c;
    c.setEnabled(true);
    Stereo block(32, 0.5f);
    c.renderBuffer(block.ch, 32);
    EXPECT_EQ(block.l, std::vector<float>(32, 0.5f));
    EXPECT_TRUE(c.isSilent());
    EXPECT_EQ(c.bufferLength(), 0u);
    c.setDuration(0.0f);
    c.setDuration(-1.0f);
    EXPECT_EQ(c.duration(), 0.0f);
}

// The input counts 1, 2, 3 and so on over 1024 samples, so a shift by one sample would show. With
// a line of 441, the second block of 256 crosses the line's end midway.
TEST(SNComb, APlainDelayOutputsTheInputLaterAndSilenceBefore) {
    auto c = makeDelay(0.01f);
    ASSERT_EQ(c->bufferLength(), 441u);
    c->setDuration(-0.5f); // kept
    EXPECT_EQ(c->bufferLength(), 441u);
    std::vector<float> out;
    for (int b = 0; b < 4; ++b) {
        Stereo block(256);
        for (uint32_t i = 0; i < 256; ++i)
            block.l[i] = float(b * 256 + i + 1);
        c->renderBuffer(block.ch, 256);
        out.insert(out.end(), block.l.begin(), block.l.end());
    }
    for (size_t i = 0; i < 441; ++i)
        ASSERT_EQ(out[i], 0.0f) << i;
    for (size_t i = 441; i < out.size(); ++i)
        ASSERT_EQ(out[i], float(i - 441 + 1)) << i;
}

// A run of 100 wraps the 44-sample line at 44 and 88; the other comb gets the same input as 30 and
// 70. Exact equality, with feedback and a frequency set, means that nothing kept between calls
// depends on where a block ends.
TEST(SNComb, ABlockAcrossTheLineEndEqualsTwoRuns) {
    auto whole = makeDelay(0.001f, 0.6f); // 44 samples
    auto split = makeDelay(0.001f, 0.6f);
    whole->setFrequency(3000.0f);
    split->setFrequency(3000.0f);
    std::vector<float> input(100);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = float(i % 7) - 3.0f;
    Stereo a(100), b(100);
    a.l = a.r = input;
    b.l = b.r = input;
    // The assignments above may have moved the vectors' storage.
    a.ch[0] = a.l.data();
    a.ch[1] = a.r.data();
    b.ch[0] = b.l.data();
    b.ch[1] = b.r.data();
    whole->renderBuffer(a.ch, 100);
    float* first[2] = {b.l.data(), b.r.data()};
    split->renderBuffer(first, 30);
    float* rest[2] = {b.l.data() + 30, b.r.data() + 30};
    split->renderBuffer(rest, 70);
    EXPECT_EQ(a.l, b.l);
    EXPECT_EQ(whole->bufferCursor(), split->bufferCursor());
}

TEST(SNComb, FeedbackRepeatsTheEchoAndTheSilenceTestSeesTheTail) {
    auto c = makeDelay(0.001f, 0.5f); // 44 samples
    Stereo impulse(44);
    impulse.l[0] = impulse.r[0] = 1.0f;
    c->renderBuffer(impulse.ch, 44);
    EXPECT_FALSE(c->isSilent());
    // Two line lengths of silence: the impulse returns at sample 0 and again 44 samples later,
    // scaled by the feedback of 0.5.
    Stereo next(88);
    c->renderBuffer(next.ch, 88);
    EXPECT_EQ(next.l[0], 1.0f);  // the echo
    EXPECT_EQ(next.l[44], 0.5f); // its repeat
    c->clear();
    EXPECT_TRUE(c->isSilent());
    c->setWet(0.0f);
    c->renderBuffer(impulse.ch, 44);
    EXPECT_TRUE(c->isSilent()); // nothing can be heard without wet
}

TEST(SNComb, DryWetChangesRampAcrossTheNextBlock) {
    // Half a second is 22050 samples, so no echo can reach the six frames rendered here.
    auto c = makeDelay(0.5f); // fully wet: dry 0
    c->setDryWet(0.5f);       // dry 1, wet 1
    Stereo block(4, 1.0f);
    c->renderBuffer(block.ch, 4);
    // The line is still empty: only the dry share, ramping 0, 1/4, 2/4, 3/4.
    EXPECT_EQ(block.l, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
    Stereo steady(2, 1.0f);
    c->renderBuffer(steady.ch, 2);
    EXPECT_EQ(steady.l, (std::vector<float>{1.0f, 1.0f}));
}

TEST(SNComb, FirstPoleReducedScalesWhatIsHeard) {
    auto c = makeDelay(0.001f, 0.5f);
    c->setFirstPoleReduced(true);
    Stereo impulse(44);
    impulse.l[0] = 1.0f;
    c->renderBuffer(impulse.ch, 44);
    Stereo next(44);
    c->renderBuffer(next.ch, 44);
    // The echo comes at half level; the feedback test, with the same duration and feedback, hears
    // it at 1.
    EXPECT_EQ(next.l[0], 0.5f);
}

TEST(SNComb, ChannelChangesAndCopiesStartFromEmptyLines) {
    auto c = makeDelay(0.001f, 0.3f);
    c->setFrequency(100000.0f);
    EXPECT_EQ(c->frequency(), 22050.0f); // clamped to half the rate
    Stereo block(44, 1.0f);
    c->renderBuffer(block.ch, 44);
    // The copy takes over settings such as length and feedback, but not the sound still held in
    // the line.
    auto copy = std::dynamic_pointer_cast<SNComb>(c->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getId(), 1u);
    EXPECT_EQ(copy->bufferLength(), 44u);
    EXPECT_EQ(copy->feedback(), c->feedback());
    EXPECT_TRUE(copy->isSilent());
    // Going to one channel and back must drop the ones rendered above; otherwise they would return
    // as echoes in the next 44 samples.
    c->setChannels(1);
    c->setChannels(2);
    Stereo after(44);
    c->renderBuffer(after.ch, 44);
    EXPECT_EQ(after.l, std::vector<float>(44, 0.0f));

    std::stringstream params;
    c->getParams(params);
    EXPECT_EQ(params.str().size(), 4u);
}

TEST(SNComb, RenderingAllocatesNothingAndTheSetterResizes) {
    auto c = makeDelay(0.25f, 0.4f);
    Stereo block(256, 0.5f);
    // Counting starts after the setup, whose allocations are allowed, and the total is read before
    // the rate change that resizes the line.
    testing::ThreadAllocationCount count;
    for (int i = 0; i < 20; ++i)
        c->renderBuffer(block.ch, 256);
    c->isSilent();
    EXPECT_EQ(count.total(), 0u);
    c->setSampleRate(48000.0f);
    // 0.25 s * 48000 = 12000: the duration is kept in seconds and the length worked out anew for
    // the new rate.
    EXPECT_EQ(c->bufferLength(), 12000u);
}

} // namespace
} // namespace tonaro
