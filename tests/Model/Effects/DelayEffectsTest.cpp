// The tape, stereo and long delays: delay times free and synced, halving into the line,
// feedback routing, balance and the silence count.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "Model/Effects/SNDravikDelayTiming.h"
#include "Model/Effects/SNDravikHallReverb.h"
#include "Model/Effects/SNDravikLongDelay.h"
#include "Model/Effects/SNDravikStereoDelay.h"
#include "Model/Effects/SNDravikTapeDelay.h"
#include "tests/Model/Effects/EffectTestSupport.h"

namespace tonaro::testing {
namespace {

// These tests push impulses, silence and steady tones through the delay effects and check at which
// frame, on which channel and how smoothly the sound comes back. Most build their effect with
// makeDelay, which leaves time, sync, tempo and feedback at their defaults, so a test that sets
// none of these expects an echo after one beat at 120 bpm. The input signal is rendered in place:
// after a render call the same StereoSignal holds the output. Echo positions are frame counts, so
// each expected number follows from the sample rate in use.
constexpr uint32_t kBlock = 512;

// Works for any effect with these four setters; the click test also builds a hall reverb with it.
// Wet only matters because a dry impulse would sit in the output beside the echoes being measured.
template <typename Effect> std::shared_ptr<Effect> makeDelay(float rate) {
    auto e = std::make_shared<Effect>();
    e->setSampleRate(rate);
    e->setChannels(2);
    e->setEnabled(true);
    e->setDryWet(1.0f); // wet only
    return e;
}

/** Renders an impulse on one input channel and answers how many frames later the given
    output channel first carries more than 1e-3. The impulse comes after the tape delay's
    wow ring has settled from a clear. */
size_t firstEcho(SNEffectTemplate& e, size_t frames, bool impulseRight, bool outputRight) {
    // Two whole blocks of silence pass before the impulse.
    constexpr size_t kImpulse = 1024;
    StereoSignal s(kImpulse + frames);
    (impulseRight ? s.right : s.left)[kImpulse] = 1.0f;
    renderInBlocks(e, s, kBlock);
    const std::vector<float>& out = outputRight ? s.right : s.left;
    // The search starts one frame after the impulse, so 0 can only mean that no echo was found.
    // The largest answer is `frames` - 1, so callers must pass more frames than the delay they
    // expect, as the 100 spare ones after six seconds do.
    for (size_t i = kImpulse + 1; i < s.frames(); ++i)
        if (std::fabs(out[i]) > 1e-3f) return i - kImpulse;
    return 0;
}

// The value divides the beat: 0.125 lasts 1 / 0.125 = 8 beats, 1 lasts one beat and 16 a sixteenth
// of a beat. The cases at 0.05 and 0.04 pin the step from 8 to 16 near the bottom of the range.
TEST(DelayEffects, NoteValuesRunFromEightBeatsToASixteenth) {
    struct Case {
        float time, value;
    };
    for (const Case& c :
         {Case{1.0f, 0.125f}, Case{0.5f, 1.0f}, Case{0.05f, 8.0f}, Case{0.04f, 16.0f}, Case{0.0f, 16.0f}})
        EXPECT_FLOAT_EQ(SNDravikDelayTiming::noteValue(c.time), c.value) << c.time;
}

TEST(DelayEffects, TempoNotAboveZeroIsTakenAs120) {
    SNDravikTapeDelay tape;
    SNDravikStereoDelay stereo;
    SNDravikLongDelay longDelay;
    for (SNEffectTemplate* e :
         {static_cast<SNEffectTemplate*>(&tape), static_cast<SNEffectTemplate*>(&stereo),
          static_cast<SNEffectTemplate*>(&longDelay)}) {
        // Setting 80 first shows that the zero itself brings 120, rather than being ignored or
        // leaving a default in place.
        e->setTempo(80.0f);
        e->setTempo(0.0f);
    }
    EXPECT_EQ(tape.tempo(), 120.0f);
    EXPECT_EQ(stereo.tempo(), 120.0f);
    EXPECT_EQ(longDelay.tempo(), 120.0f);
}

TEST(DelayEffects, EightBeatsAtTwentyBpmAreHalvedIntoTheLine) {
    constexpr float kRate = 8000.0f;
    // At 20 bpm a beat lasts 3 s, so eight beats take 24 s. Halved twice, 24 to 12 to 6, that is 6
    // s, or 48000 frames at 8000 Hz. The low rate keeps the rendering short.
    constexpr size_t kSixSeconds = 48000;
    auto tape = makeDelay<SNDravikTapeDelay>(kRate);
    auto stereo = makeDelay<SNDravikStereoDelay>(kRate);
    auto longDelay = makeDelay<SNDravikLongDelay>(kRate);
    for (SNEffectTemplate* e :
         {static_cast<SNEffectTemplate*>(tape.get()), static_cast<SNEffectTemplate*>(stereo.get()),
          static_cast<SNEffectTemplate*>(longDelay.get())})
        e->setTempo(20.0f);
    tape->setTime(1.0f);
    tape->setVolume34(0.0f); // the right output carries head 1 alone
    stereo->setTime(1.0f);
    longDelay->setTime(1.0f);
    const size_t tapeEcho = firstEcho(*tape, kSixSeconds + 100, false, true); // head 1 plays on the right
    EXPECT_GE(tapeEcho, kSixSeconds);
    EXPECT_LE(tapeEcho, kSixSeconds + 2) << "plus the wow ring's short delay";
    EXPECT_EQ(firstEcho(*stereo, kSixSeconds + 100, false, false), kSixSeconds);
    EXPECT_EQ(firstEcho(*longDelay, kSixSeconds + 100, false, false), kSixSeconds);
}

TEST(DelayEffects, ShortestFreeTimes) {
    constexpr float kRate = 48000.0f;
    auto tape = makeDelay<SNDravikTapeDelay>(kRate);
    auto stereo = makeDelay<SNDravikStereoDelay>(kRate);
    auto longDelay = makeDelay<SNDravikLongDelay>(kRate);
    // With sync on, time 0 would stand for a sixteenth of a beat, 1500 frames at 120 bpm and this
    // rate, instead of the free minimum.
    tape->setSync(false);
    stereo->setSync(false);
    longDelay->setSync(false);
    tape->setTime(0.0f);
    tape->setVolume34(0.0f);
    stereo->setTime(0.0f);
    longDelay->setTime(0.0f);
    const size_t tapeEcho = firstEcho(*tape, 4000, false, true);
    EXPECT_GE(tapeEcho, 2400u) << "50 ms";
    EXPECT_LE(tapeEcho, 2408u);
    // 1.5 s is 72000 frames, and 0.001 x 71999 = 71.999 is cut to 71, not rounded to 72. Likewise
    // the long delay's 0.001 x 192479 = 192.479 gives 192.
    EXPECT_EQ(firstEcho(*stereo, 4000, false, false), 71u) << "0.001 x (1.5 s - 1 frame)";
    EXPECT_EQ(firstEcho(*longDelay, 4000, false, false), 192u) << "0.001 x (4.01 s - 1 frame)";
}

TEST(DelayEffects, StereoDelayFeedbackSignChoosesStraightOrCrossed) {
    struct Case {
        float feedback;
        bool crossed;
    };
    for (const Case& c : {Case{0.5f, true}, Case{0.2f, true}, Case{0.9f, false}}) {
        auto e = makeDelay<SNDravikStereoDelay>(48000.0f);
        e->setFeedback(c.feedback);
        // Long enough for the echo at 24000 but not for a repeat at 48000, so what is read is the
        // first echo.
        StereoSignal s(30000);
        s.right[0] = 1.0f;
        renderInBlocks(*e, s, kBlock);
        const size_t echo = 24000; // one beat at 120 bpm
        // The impulse enters on the right, so a crossed echo appears on the left and a straight
        // one stays on the right. The absolute value leaves the echo's polarity open.
        EXPECT_NEAR(std::fabs(s.left[echo]), c.crossed ? 1.0f : 0.0f, 1e-4f) << c.feedback;
        EXPECT_NEAR(std::fabs(s.right[echo]), c.crossed ? 0.0f : 1.0f, 1e-4f) << c.feedback;
    }
}

TEST(DelayEffects, BalanceShortensOneSide) {
    struct Case {
        float balance;
        size_t left, right;
    };
    // Moving the balance to one end halves one side's time and leaves the other at the full beat:
    // 1 brings the right echo to 12000, 0 the left one.
    for (const Case& c : {Case{0.5f, 24000, 24000}, Case{1.0f, 24000, 12000}, Case{0.0f, 12000, 24000}}) {
        for (bool longDelay : {false, true}) {
            std::shared_ptr<SNEffectTemplate> e;
            if (longDelay) {
                auto d = makeDelay<SNDravikLongDelay>(48000.0f);
                d->setBalance(c.balance);
                e = d;
            } else {
                auto d = makeDelay<SNDravikStereoDelay>(48000.0f);
                d->setFeedback(0.9f); // straight
                d->setBalance(c.balance);
                e = d;
            }
            StereoSignal s(30000);
            s.left[0] = s.right[0] = 1.0f;
            renderInBlocks(*e, s, kBlock);
            EXPECT_GT(std::fabs(s.left[c.left]), 0.4f) << c.balance << " long " << longDelay;
            EXPECT_GT(std::fabs(s.right[c.right]), 0.4f) << c.balance << " long " << longDelay;
            // The frame just before must still be quiet, which pins the echo's onset to the exact
            // frame; a loud sample alone could belong to an echo that began earlier.
            EXPECT_LT(std::fabs(s.left[c.left - 1]), 1e-4f);
            EXPECT_LT(std::fabs(s.right[c.right - 1]), 1e-4f);
        }
    }
}

TEST(DelayEffects, SilentAfterMoreThanTheDelayTimeOfSilence) {
    struct Case {
        std::shared_ptr<SNEffectTemplate> effect;
        uint32_t minimum;
    };
    auto freeStereo = makeDelay<SNDravikStereoDelay>(48000.0f);
    freeStereo->setSync(false);
    const Case cases[] = {
        {makeDelay<SNDravikTapeDelay>(48000.0f), 24000}, // one beat at 120 bpm
        {makeDelay<SNDravikLongDelay>(48000.0f), 24000},
        {freeStereo, uint32_t(10.0f * 0.25075f * 48000.0f)}, // ten times the free time
    };
    for (const Case& c : cases) {
        StereoSignal s(c.minimum);
        renderInBlocks(*c.effect, s, kBlock);
        // Read before the next render, since that render moves the silence count on. The effect
        // must still report sound after exactly the minimum and silence no later than one block of
        // 512 frames beyond it.
        const bool silentAtMinimum = c.effect->isSilent();
        StereoSignal more(kBlock);
        renderBlock(*c.effect, more, 0, kBlock);
        EXPECT_FALSE(silentAtMinimum) << c.effect->getId();
        EXPECT_TRUE(c.effect->isSilent()) << c.effect->getId();
    }
}

TEST(DelayEffects, ATimeChangeWhileATonePassesGivesNoClick) {
    // A steady low tone runs through; the time moves once its echoes have settled. A jump of
    // the read position shows as a spike in the output's second difference.
    constexpr float kRate = 48000.0f;
    // `make` and `move` belong together: `move` casts the effect to the concrete type its own
    // `make` built, so a new case must name the same type in both.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<SNEffectTemplate>()> make;
        std::function<void(SNEffectTemplate&)> move;
    };
    const Case cases[] = {
        {"StereoDelay",
         [] {
             // The lambda can use kRate without capturing it because it is a constant expression
             // passed by value.
             auto e = makeDelay<SNDravikStereoDelay>(kRate);
             e->setSync(false);
             e->setTime(0.3f);
             e->setFeedback(0.5f); // no feedback
             return e;
         },
         [](SNEffectTemplate& e) { static_cast<SNDravikStereoDelay&>(e).setTime(0.35f); }},
        {"TapeDelay",
         [] {
             auto e = makeDelay<SNDravikTapeDelay>(kRate);
             e->setSync(false);
             e->setTime(0.3f);
             e->setFeedback(0.0f);
             e->setVintage(0.0f); // no wow
             return e;
         },
         [](SNEffectTemplate& e) { static_cast<SNDravikTapeDelay&>(e).setTime(0.35f); }},
        {"HallReverb pre-delay",
         [] {
             auto e = makeDelay<SNDravikHallReverb>(kRate);
             e->setPreDelay(0.5f);
             return e;
         },
         [](SNEffectTemplate& e) { static_cast<SNDravikHallReverb&>(e).setPreDelay(0.6f); }},
    };
    constexpr size_t kMove = 96 * kBlock; // about 1 s in
    for (const Case& c : cases) {
        auto e = c.make();
        StereoSignal s = makeSine(kRate, kMove + 40 * kBlock, 220.0f, 0.5f);
        for (size_t offset = 0; offset < s.frames(); offset += kBlock) {
            // The blocks are rendered by hand here so that the change falls between two of them;
            // kMove has to stay a multiple of kBlock or this test never matches and nothing moves.
            if (offset == kMove) c.move(*e);
            renderBlock(*e, s, offset, kBlock);
        }
        // The 20 blocks before the move give the tone's own second difference as the yardstick,
        // taken late enough for the echoes to have settled.
        const float steady = clickPeakOf(s.left, kMove - 20 * kBlock, kMove);
        const float moving = clickPeakOf(s.left, kMove, s.frames());
        // A silent output would pass the click check below without proving anything.
        EXPECT_GT(steady, 0.0f) << c.name;
        // The cross-fade's corners leave about 1e-3; a jump of the read position leaves 0.1 to 1.
        EXPECT_LT(moving, steady + 3e-3f) << c.name << ": a click where the time moves";
        // The file is written even when a check above fails, as EXPECT does not end the test, so a
        // click can be listened to. Spaces in the case name become hyphens.
        std::string file = std::string("time-move-") + c.name + ".wav";
        std::replace(file.begin(), file.end(), ' ', '-');
        writeWav(renderFolder() / file, s, uint32_t(kRate));
    }
}

} // namespace
} // namespace tonaro::testing
