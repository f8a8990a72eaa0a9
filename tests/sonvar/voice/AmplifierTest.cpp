/*
 * Checks how an amplifier's settings turn into the gain and pan of a voice. The Amplifier holds
 * the settings and the state shared by its notes, such as the side of the alternating pan; an
 * AmplifierVoice works out fades and targets at noteOn, again in update, and moves towards them in
 * processBlock. Tests either write the fields directly or go through setParameter with normalized
 * values. The slew constants come from one shared voice sample rate, which has to be set before
 * voices are made.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sonvar/core/EngineRandom.h"
#include "VoiceTableTesting.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/registry/AmpFilterEnvelopeTables.h"
#include "sonvar/voice/Amplifier.h"
#include "sonvar/voice/VoiceSampleRate.h"

namespace {

using namespace Sonvar;

constexpr double kRate = 48000.0;

// Lets the tests name values in the parameter's own units, such as -50 for pan; the table's type
// for `id` does the conversion, so a change of range there shows up here.
double ampNormalized(int32_t id, double plain) {
    return sonvar_testing::normalizedOf(amplifierParameterTable(), id, plain);
}

class AmplifierTest : public testing::Test {
protected:
    // The rate is shared state outside the fixture, and one test below changes it, so it is set
    // again before each test.
    void SetUp() override { setVoiceSampleRate(kRate); }

    // Starts a note in a fixed zone of keys 40 to 80 and velocities 40 to 100. The zone's velocity
    // limits count to 127 while `velocity` itself runs from 0 to 1, hence the divisions by 127 in
    // the tests.
    void noteOn(AmplifierVoice& voice, int32_t key, float velocity, int32_t channels = 2, bool crossfadeOff = false,
                const AmplifierNoteContext& context = {}) {
        voice.noteOn(key, kKeyLo, kKeyHi, kVelLo, kVelHi, channels, crossfadeOff, velocity, 0.0, context);
    }

    static constexpr int32_t kKeyLo = 40, kKeyHi = 80, kVelLo = 40, kVelHi = 100;
    Amplifier amp;
};

TEST_F(AmplifierTest, TheLevelLawKeepsItsHeadroom) {
    const struct {
        int32_t headroom;
        float level;
        float gain;
    } cases[] = {{0, 0.5f, 0.25118864f}, {0, 1.0f, 1.0f},        {0, 0.0f, 0.0f},
                 {1, 0.5f, 0.5011872f},  {1, 1.0f, 1.9952623f},  {2, 0.5f, 1.0f},
                 {2, 1.0f, 3.9810717f},  {0, 0.25f, 0.25118864f * std::pow(0.25f, 3.9863136f) * 15.848932f}};
    for (const auto& c : cases) {
        amp.setParameter(Amplifier::kHeadroom, ampNormalized(Amplifier::kHeadroom, c.headroom));
        EXPECT_EQ(amp.headroom, c.headroom);
        EXPECT_NEAR(amp.levelToGain(c.level), c.gain, 1e-5f) << c.headroom << " " << c.level;
        EXPECT_NEAR(amp.levelToGain(0.4999f), amp.levelToGain(0.5f), 1e-3f); // continuous at 0.5
        EXPECT_FLOAT_EQ(amp.boostGain, amp.headroomGain * 15.848932f);
    }
    amp.setParameter(Amplifier::kHeadroom, 2.0); // item 4: the gain of the last item stays
    EXPECT_FLOAT_EQ(amp.headroomGain, 0.25118864f);
    // Eight cases and the value outside the list make nine: a change is counted even when its item
    // is not taken.
    EXPECT_EQ(amp.changeCount, 9);
}

TEST_F(AmplifierTest, ParametersConvertThroughTheirTypes) {
    amp.setParameter(Amplifier::kKeyFollow, ampNormalized(Amplifier::kKeyFollow, 100));
    EXPECT_DOUBLE_EQ(amp.levelKeyFollow, 1.0);
    amp.setParameter(Amplifier::kPan, ampNormalized(Amplifier::kPan, -50));
    EXPECT_FLOAT_EQ(amp.panLaw.pan(), -0.5f);
    const struct {
        int32_t item;
        int32_t law;
    } laws[] = {{0, PanLaw::kBalance}, {1, PanLaw::kConstantPower}, {2, PanLaw::kLinear}, {3, PanLaw::kUnity}};
    // The items of the list and the law constants are matched one by one, because the list's order
    // is not to be taken for the order of the constants.
    for (const auto& l : laws) {
        amp.setParameter(Amplifier::kPanMode, ampNormalized(Amplifier::kPanMode, l.item));
        EXPECT_EQ(amp.panLaw.law(), l.law) << l.item;
    }
    // The list has four items, so a normalized value of 1 is item 3 and 5 / 3 is item 5, past the
    // end.
    amp.setParameter(Amplifier::kPanMode, 5.0 / 3.0); // item 5: the law stays
    EXPECT_EQ(amp.panLaw.law(), PanLaw::kUnity);
    amp.setParameter(Amplifier::kCrossfadeKeyLo, ampNormalized(Amplifier::kCrossfadeKeyLo, 12));
    EXPECT_EQ(amp.keyFadeLo, 12);
    amp.setParameter(Amplifier::kCurveVelHi, ampNormalized(Amplifier::kCurveVelHi, -1));
    EXPECT_FLOAT_EQ(amp.curveVelHi, -1.0f);
    amp.setParameter(Amplifier::kLevelCenterKey, 72.0 / 127.0);
    EXPECT_EQ(amp.levelCenterKey, 72);
    const int32_t before = amp.changeCount;
    // An id the amplifier does not know still counts as one change.
    amp.setParameter(999, 1.0);
    EXPECT_EQ(amp.changeCount, before + 1);
    // Needs an amplifier of its own, since the law of `amp` has been changed above.
    EXPECT_EQ(Amplifier().panLaw.law(), PanLaw::kLinear);
}

// The zone takes velocities 40 to 100, both ends included. 20 and 110 are silent whether velocity
// crossfading is on, off, or switched off for the note, because with no fade width set there is
// nothing outside the range to fade over.
TEST_F(AmplifierTest, AVelocityOutsideTheRangeSilencesWithoutFades) {
    const struct {
        bool crossfadeVelocity;
        bool crossfadeOff;
        float velocity;
        float gain;
    } cases[] = {
        {false, false, 20.0f / 127.0f, 0.0f}, {false, false, 110.0f / 127.0f, 0.0f}, {false, false, 60.0f / 127.0f, 1.0f},
        {true, true, 20.0f / 127.0f, 0.0f},   {true, true, 70.0f / 127.0f, 1.0f},     {true, false, 20.0f / 127.0f, 0.0f},
        {true, false, 40.0f / 127.0f, 1.0f},  {true, false, 100.0f / 127.0f, 1.0f},
    };
    for (const auto& c : cases) {
        amp.crossfadeVelocity = c.crossfadeVelocity;
        AmplifierVoice voice(amp);
        noteOn(voice, 60, c.velocity, 2, c.crossfadeOff);
        EXPECT_FLOAT_EQ(voice.velFadeIn * voice.velFadeOut, c.gain) << c.velocity << " " << c.crossfadeVelocity;
        EXPECT_FLOAT_EQ(voice.gainTarget, c.gain);
    }
}

// With key crossfading on and the widths left as they are, the outermost keys and velocities must
// give exactly 1. Here a width of 0 must not lead to a division by zero or a fade of 0 at the
// edge.
TEST_F(AmplifierTest, ZeroWidthsFadeNothingInsideTheRange) {
    amp.crossfadeKeys = true;
    for (int32_t key : {kKeyLo, 60, kKeyHi}) {
        for (float velocity : {float(kVelLo) / 127.0f, 0.5f, float(kVelHi) / 127.0f}) {
            AmplifierVoice voice(amp);
            noteOn(voice, key, velocity);
            EXPECT_EQ(voice.crossfadeGain, 1.0f) << key << " " << velocity;
        }
    }
}

TEST_F(AmplifierTest, KeyAndVelocityCrossfadesFollowTheirCurves) {
    const double pi = std::acos(-1.0);
    // Key 41 is one key into a fade of four, so the linear fade is 0.25. Curve -1 gives sin(0.25 *
    // pi / 2) = 0.3827 and curve 1 gives 1 - cos(0.25 * pi / 2). Curve -0.5 is half of the sine
    // and half of the straight line, hence the 0.125.
    const struct {
        float curve;
        float fade;
    } curves[] = {{0.0f, 0.25f}, {-1.0f, 0.38268343f}, {1.0f, float(1.0 - std::cos(pi / 8))},
                  {-0.5f, float(0.5 * std::sin(pi / 8) + 0.125)}};
    amp.crossfadeKeys = true;
    amp.keyFadeLo = 4;
    amp.keyFadeHi = 4;
    for (const auto& c : curves) {
        amp.curveKeyLo = amp.curveKeyHi = c.curve;
        AmplifierVoice low(amp);
        noteOn(low, kKeyLo + 1, 0.5f);
        EXPECT_NEAR(low.keyFadeIn, c.fade, 1e-6f) << c.curve;
        AmplifierVoice high(amp);
        // Key 79 is as far from the upper end as 41 is from the lower, so the same fades are
        // expected of keyFadeOut.
        noteOn(high, kKeyHi - 1, 0.5f);
        EXPECT_NEAR(high.keyFadeOut, c.fade, 1e-6f) << c.curve;
        // Velocity 0.5 lies well inside the range and adds no fade, so the target is the key fade
        // alone.
        EXPECT_NEAR(high.gainTarget, c.fade, 1e-6f);
    }
    amp.crossfadeKeys = false; // key fades computed, not applied
    AmplifierVoice ignored(amp);
    noteOn(ignored, kKeyLo + 1, 0.5f);
    EXPECT_EQ(ignored.crossfadeGain, 1.0f);

    // The low side divides by both of its widths together, 4 + 4; the high side by its single
    // width of 8.
    amp.velFadeLo = 4;
    amp.velFadeLoOuter = 4;
    amp.velFadeHi = 8;
    AmplifierVoice velocity(amp);
    noteOn(velocity, 60, 44.0f / 127.0f); // scaled 44.5: (44.5 - 40) / 8
    EXPECT_NEAR(velocity.velFadeIn, 0.5625f, 1e-5f);
    noteOn(velocity, 60, 96.0f / 127.0f); // (100 + 0.5 - 96) / 8
    EXPECT_NEAR(velocity.velFadeOut, 0.5625f, 1e-5f);
    // Sets a new velocity on the sounding voice without another noteOn: (100 + 0.5 - 99) / 8.
    velocity.setVelocity(kVelLo, kVelHi, 99.0f / 127.0f);
    EXPECT_NEAR(velocity.velFadeOut, 1.5f / 8.0f, 1e-5f);
}

// Key 72 is 12 semitones above the centre key 60, which gives 2^(12 / 12) = 2. A keyOffset of -12
// takes it back to the centre, but the target only follows once update has run.
TEST_F(AmplifierTest, KeyFollowDoublesTheGainPerOctave) {
    amp.levelKeyFollow = 1.0;
    AmplifierVoice voice(amp);
    noteOn(voice, 72, 0.5f);
    EXPECT_NEAR(voice.gainTarget, 2.0f, 1e-5f);
    voice.keyOffset = -12.0;
    voice.update(false);
    EXPECT_NEAR(voice.gainTarget, 1.0f, 1e-5f);
}

TEST_F(AmplifierTest, RandomAndAlternatingPan) {
    {
        AmplifierVoice voice(amp);
        noteOn(voice, 60, 0.5f);
        EXPECT_EQ(voice.panTarget, 0.0f);
    }
    amp.panAlternate = 0.4;
    // The side changes with the note, not with the voice: the voices are new ones, and the
    // amplifier remembers whose turn it is.
    const float expected[] = {0.4f, -0.4f, 0.4f, -0.4f};
    for (float pan : expected) {
        AmplifierVoice voice(amp);
        noteOn(voice, 60, 0.5f);
        EXPECT_FLOAT_EQ(voice.panTarget, pan);
        EXPECT_FLOAT_EQ(voice.panCurrent, pan); // no slew at note start
        voice.update(false);
        EXPECT_FLOAT_EQ(voice.panOffset, pan); // kept during the note
    }
    // This fifth note goes to the positive side again, so without the reset the next one would get
    // -0.4.
    AmplifierVoice first(amp);
    noteOn(first, 60, 0.5f);
    amp.setParameter(Amplifier::kPanAltReset, 1.0);
    AmplifierVoice afterReset(amp);
    noteOn(afterReset, 60, 0.5f);
    EXPECT_FLOAT_EQ(afterReset.panTarget, 0.4f);

    amp.panAlternate = 0.0;
    amp.panRandom = 0.5;
    // Set right before the note, since any other draw in between would move the generator on.
    EngineRandom::setState(1234u);
    // Repeats one step of the generator by hand. The unsigned arithmetic wraps at 2^32, the factor
    // 2^-31 brings the result to 0 up to 2, and taking off 1 centres it around 0.
    const double draw = double(1234u * 1664525u + 1013904223u) * 0x1p-31 - 1.0;
    AmplifierVoice random(amp);
    noteOn(random, 60, 0.5f);
    EXPECT_NEAR(random.panOffset, 0.5 * draw, 1e-6);

    amp.panRandom = 0.0;
    amp.panKeyFollow = 1.0;
    AmplifierVoice follow(amp);
    noteOn(follow, 72, 0.5f);
    EXPECT_FLOAT_EQ(follow.panTarget, 0.5f);
}

// A mono request still gets two channels, since pan needs a left and a right gain to work on.
TEST_F(AmplifierTest, MonoRequestsRenderTwoPannedChannels) {
    amp.panLaw.setLaw(PanLaw::kConstantPower);
    AmplifierVoice voice(amp);
    noteOn(voice, 60, 0.5f, 1);
    EXPECT_EQ(voice.channelsRequested, 1);
    EXPECT_EQ(voice.channels, 2);
    voice.processBlock(1.0f, 0.0f, 0.0f);
    // The first block only sets up a ramp towards the target; finishRamps below puts the gains on
    // it and clears the increments.
    EXPECT_GT(voice.channelIncrement[0], 0.0f);
    EXPECT_FLOAT_EQ(voice.channelIncrement[0], voice.channelIncrement[1]);
    voice.finishRamps();
    const PanLaw centre = [] {
        PanLaw law;
        law.setLaw(PanLaw::kConstantPower);
        return law;
    }();
    // headroomGain on its own is what levelToGain gives at level 0.5, so the expected value is
    // that gain times the law's centre gain.
    EXPECT_NEAR(voice.channelGain[0], amp.headroomGain * centre.gain(0), 1e-6f);
    EXPECT_EQ(voice.channelIncrement[0], 0.0f);
    voice.processBlock(1.0f, 0.0f, -1.0f); // full left
    voice.finishRamps();
    EXPECT_GT(voice.channelGain[0], voice.channelGain[1]);
}

TEST_F(AmplifierTest, TheJumpLimitAgainstSteppedSlews) {
    const float jump = voiceRate().jumpLimit;
    const float fraction = voiceRate().excessFraction;
    amp.crossfadeKeys = true;
    AmplifierVoice voice(amp);
    noteOn(voice, 60, 0.5f);
    // The starting point for the steps below: a note begins on its target without a slew.
    ASSERT_EQ(voice.gainCurrent, 1.0f);

    voice.keyFadeIn = 1.0f - jump * 0.5f; // within the jump limit: taken at once
    voice.update(false);
    voice.processBlock(1.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(voice.gainCurrent, voice.gainTarget);

    // Now the distance is far above the limit. At 48000 Hz the limit is 0.0018375 and the fraction
    // 0.018375, so from about 0.999 towards 0.5 a block moves by 0.0018375 + 0.018375 * 0.497,
    // about 0.011.
    voice.keyFadeIn = 0.5f;
    voice.update(false);
    const float before = voice.gainCurrent;
    const float d = voice.gainTarget - before;
    voice.processBlock(1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(voice.gainCurrent, before + fraction * (d + jump) - jump, 1e-6f);
    int32_t blocks = 1;
    // The gain can be compared exactly because the last step, once within the limit, lands on the
    // target. The cap only keeps a voice that never arrives from hanging the test.
    while (voice.gainCurrent != voice.gainTarget && blocks < 10000) {
        voice.processBlock(1.0f, 0.0f, 0.0f);
        ++blocks;
    }
    EXPECT_GT(blocks, 10);
    EXPECT_LT(blocks, 1000);
}

TEST_F(AmplifierTest, LevelSlewsPerBlockAndOuterFactorsApply) {
    AmplifierNoteContext context;
    context.hasOuterLevel = true;
    context.outerLevel = 0.5;
    context.hasSlot = true;
    context.slotExpressionGain = 0.25f;
    AmplifierVoice voice(amp);
    noteOn(voice, 60, 0.5f, 2, false, context);
    EXPECT_EQ(voice.expressionFactor, 0.25f);
    EXPECT_EQ(voice.extLevelCurrent, 0.5);
    // Raised after the note has started, so the level has to slew: 288 / 48000 = 0.006 for one
    // block, from 0.5 to 0.506.
    amp.level = 1.0;
    voice.processBlock(1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(voice.levelPrevious, 0.5 + 288.0 / kRate, 1e-12);
    EXPECT_NEAR(voice.levelCache, float(0.5 + 288.0 / kRate), 1e-6f);

    amp.expression = false;
    // The factor is taken at noteOn, so a new voice is needed to see the switch. The context still
    // offers 0.25, which must be left out.
    AmplifierVoice noExpression(amp);
    noteOn(noExpression, 60, 0.5f, 2, false, context);
    EXPECT_EQ(noExpression.expressionFactor, 1.0f);
}

TEST_F(AmplifierTest, TheSharedSampleRateConstants) {
    // The limits are 88.2 and 882 divided by the rate, held to at most 1. At 441 Hz that is 0.2
    // and a fraction of 2 cut to 1; at 50 Hz both are cut.
    const struct {
        double rate;
        float jump;
        float excess;
    } cases[] = {{44100, 0.002f, 0.02f}, {48000, 88.2f / 48000, 882.0f / 48000}, {441, 0.2f, 1.0f}, {50, 1.0f, 1.0f}};
    for (const auto& c : cases) {
        setVoiceSampleRate(c.rate);
        const VoiceRateConstants& k = voiceRate();
        EXPECT_DOUBLE_EQ(k.sampleRate, c.rate);
        EXPECT_DOUBLE_EQ(k.slewStep, 288.0 / c.rate);
        EXPECT_DOUBLE_EQ(k.rate96, 96.0 / c.rate);
        EXPECT_DOUBLE_EQ(k.rate9, 9.0 / c.rate);
        EXPECT_NEAR(k.jumpLimit, c.jump, 1e-7f) << c.rate;
        EXPECT_NEAR(k.excessFraction, c.excess, 1e-6f) << c.rate;
        // Made inside the loop because a voice picks up its slew step when it is constructed.
        AmplifierVoice voice(amp);
        EXPECT_DOUBLE_EQ(voice.levelSlewStep, 288.0 / c.rate);
    }
    setVoiceSampleRate(kRate);
}

} // namespace
