/*
 * Checks how oscillator settings turn into sound: parameter values reach the shared oscillator,
 * and voices built on it follow its later changes while they play. A voice is taken through noteOn
 * and applyType, which choose pitch, start phase and algorithm, and then through update and render
 * for blocks of up to 32 samples. The expected numbers are worked out from the 48 kHz rate that
 * the fixture sets, so a different rate would break them. Random start phases depend on the global
 * EngineRandom state, which the test seeds itself. Two tests also write WAV files for inspection
 * by eye.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "VoiceSoundTesting.h"
#include "VoiceTableTesting.h"
#include "sonvar/core/EngineRandom.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/registry/OscillatorParameterTables.h"
#include "sonvar/voice/Osc.h"
#include "sonvar/voice/VoiceSampleRate.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestOutputs.h"

namespace {

using namespace Sonvar;

constexpr double kRate = 48000.0;

// Looks up the parameter's range in the oscillator table, so the tests can state plain values such
// as 12 semitones while setParameter gets the normalized value it takes.
double oscNormalized(int32_t id, double plain) {
    return sonvar_testing::normalizedOf(oscParameterTable(), id, plain);
}

class OscVoiceTest : public testing::Test {
protected:
    void SetUp() override {
        // The rate is held in two places, one shared by the voices and one in the oscillator. Both
        // must match kRate, from which the expected increments and slew times are computed.
        setVoiceSampleRate(kRate);
        osc.setSampleRate(kRate);
    }

    /** Renders `samples` samples of a note with the control-block updates a voice makes. */
    std::vector<float> play(OscVoice& voice, int32_t key, int32_t samples) {
        voice.noteOn(key);
        voice.applyType();
        std::vector<float> out(size_t(samples), 0.0f);
        // The last block is cut to what is left, so a sample count that is not a multiple of 32
        // never writes past the buffer.
        for (int32_t done = 0; done < samples; done += 32) {
            voice.update();
            voice.render(out.data() + done, std::min(32, samples - done));
        }
        return out;
    }

    // Voices keep following this object after construction: a test can change level, type or
    // waveform here and see a playing voice react.
    Osc osc;
};

TEST_F(OscVoiceTest, ParametersSetPitchFactorTypeAndLevels) {
    osc.setParameter(Osc::kOctave, oscNormalized(Osc::kOctave, 4));
    osc.setParameter(Osc::kCoarse, oscNormalized(Osc::kCoarse, 12));
    osc.setParameter(Osc::kFine, oscNormalized(Osc::kFine, 100));
    // The three settings add up as octaves: 4 from kOctave, 12 semitones make 1, and 100 cents
    // make 1/12. The factor is 2^5.0833, about 33.9.
    EXPECT_NEAR(osc.pitchFactor, std::exp2(4.0 + 1.0 + 1.0 / 12.0), 1e-3);
    EXPECT_EQ(osc.changeFlags & 1, 1);

    const struct {
        int32_t entry;
        int32_t algorithm;
    } types[] = {{0, kOscSine}, {2, kOscSaw}, {3, kOscSquarePWM}, {4, kOscSyncSine}, {6, kOscSyncSaw},
                 {8, kOscCrossSine}, {12, kOscXorSine}, {15, kOscXorSquare}};
    // The position in the type list is not the algorithm number, so the pairs are spelled out. The
    // last one leaves entry 15 selected, which the two checks after the loop rely on.
    for (const auto& t : types) {
        osc.setParameter(Osc::kType, oscNormalized(Osc::kType, t.entry));
        EXPECT_EQ(osc.type, t.algorithm) << t.entry;
    }
    // Sixteen entries are spaced 1/15 apart, so 16/15 and -1/15 fall one step beyond either end.
    // Such values leave the type alone instead of being clamped to the nearest entry.
    osc.setParameter(Osc::kType, 16.0 / 15.0); // plain 16: kept
    EXPECT_EQ(osc.type, kOscXorSquare);
    osc.setParameter(Osc::kType, -1.0 / 15.0);
    EXPECT_EQ(osc.type, kOscXorSquare);

    osc.setParameter(Osc::kWaveform, oscNormalized(Osc::kWaveform, 25));
    EXPECT_FLOAT_EQ(osc.waveform, 0.25f);
    osc.setParameter(Osc::kLevel, 0.33);
    EXPECT_FLOAT_EQ(osc.level, 0.33f);
    osc.setParameter(Osc::kRetriggerMode, oscNormalized(Osc::kRetriggerMode, 2));
    EXPECT_EQ(osc.retriggerMode, Osc::kFixedPhase);
    // An on/off parameter switches at the middle of its range, so 0.4 counts as off.
    osc.setParameter(Osc::kOn, 0.4);
    EXPECT_FALSE(osc.on);
    osc.setParameter(Osc::kMultiVoices, oscNormalized(Osc::kMultiVoices, 4));
    EXPECT_FLOAT_EQ(osc.multiVoices, 4.0f);
    osc.setParameter(9, 1.0); // not a parameter
    EXPECT_FLOAT_EQ(osc.waveform, 0.25f);
}

TEST_F(OscVoiceTest, TheSubOscillatorWaves) {
    const struct {
        int32_t index;
        int32_t type;
        float waveform;
    } cases[] = {{0, kOscSine, 0.9f}, {1, kOscTriangle, 0.9f}, {2, kOscSaw, 0.9f},
                 {3, kOscSquare, 0.5f}, {4, kOscSquare, 0.284f}, {5, kOscSquare, 0.1325f}, {6, kOscSquare, 0.1325f}};
    Osc sub;
    for (const auto& c : cases) {
        // Sine, triangle and saw must leave the waveform alone, which shows because 0.9 is put
        // there first. The square entries set their own pulse width, and index 6 gives the same
        // result as index 5.
        if (c.waveform == 0.9f) sub.waveform = 0.9f;
        sub.setSubOscType(c.index);
        EXPECT_EQ(sub.type, c.type) << c.index;
        EXPECT_FLOAT_EQ(sub.waveform, c.waveform) << c.index;
    }
}

TEST_F(OscVoiceTest, IncrementsStayBelowHalfTheSampleRate) {
    OscVoice voice(osc);
    voice.noteOn(69);
    EXPECT_NEAR(voice.increment, 440.0 / kRate, 1e-7);
    voice.pitchFactor = 64.0f;
    voice.noteOn(127);
    // Key 127 is about 12544 Hz, and 64 times that would be nearly 17 cycles per sample. The
    // increment is capped at about 0.49999, compared by its bits so that the exact limit stays
    // fixed.
    EXPECT_EQ(std::bit_cast<uint32_t>(voice.increment), 0x3EFFFEB0u);
    voice.pitchFactor = 0.0f;
    voice.updateIncrement();
    // A pitch factor of zero does not stop the oscillator: the frequency has a floor of 1 Hz.
    EXPECT_FLOAT_EQ(voice.increment, float(1.0 / kRate));
    voice.pitchFactor = 1.0f;
    voice.pitchOffset = 12.0f;
    voice.noteOn(69);
    EXPECT_NEAR(voice.increment, 880.0 / kRate, 1e-6);
    // The 12 semitone offset is still in force, so halving the 880 Hz gives 440 Hz again. The new
    // multiplier takes effect through updateFrequency, without another noteOn.
    osc.frequencyMultiplier = 0.5f;
    voice.updateFrequency();
    EXPECT_NEAR(voice.increment, 440.0 / kRate, 1e-6); // one octave down
}

TEST_F(OscVoiceTest, StartPhasesFollowTheRetriggerMode) {
    osc.type = kOscHardSaw;
    {
        OscVoice voice(osc);
        // Time and key are both zero here, so the expected Free Phase start is a plain constant.
        voice.params.time = 0;
        voice.noteOn(0);
        voice.applyType();
        EXPECT_NEAR(voice.currentAlgorithm()->phase, 0.162f, 1e-6f); // Free Phase, key 0
    }
    osc.retriggerMode = Osc::kFixedPhase;
    osc.phase = 0.5f;
    {
        OscVoice voice(osc);
        voice.noteOn(60);
        voice.update();
        voice.applyType();
        EXPECT_FLOAT_EQ(voice.currentAlgorithm()->phase, 0.5f);
        EXPECT_EQ(voice.currentAlgorithm()->drift, 0.0f);
    }
    osc.retriggerMode = Osc::kRandomPhase;
    for (uint32_t state : {1u, 0x80000000u, 0x12345678u}) {
        EngineRandom::setState(state);
        // Repeats the generator's single step, with the multiplication wrapping at 32 bits.
        // Scaling by 2^-31 and subtracting 1 gives a phase from -1 up to 1: state 1 yields about
        // -0.527, state 0x80000000 about 0.472. Removing the whole part matters just at -1, which
        // becomes 0.
        const uint32_t drawn = state * 1664525u + 1013904223u;
        double expected = double(drawn) * 0x1p-31 - 1.0;
        expected -= std::trunc(expected);
        OscVoice voice(osc);
        voice.noteOn(60);
        voice.update();
        voice.applyType();
        const OscAlgorithmBase& a = *voice.currentAlgorithm();
        EXPECT_NEAR(a.phase, expected, 1e-6) << state;
        // The integer counter has to agree with the float phase, or the oscillator would start
        // somewhere other than the phase it reports.
        EXPECT_EQ(a.phaseCounter, OscAlgorithmBase::phaseToCounter(a.phase));
        EXPECT_EQ(EngineRandom::state(), drawn); // one draw, no drift
    }
}

TEST_F(OscVoiceTest, ATypeChangeRestartsTheAlgorithmAndLegatoKeepsIt) {
    OscVoice voice(osc);
    voice.noteOn(60);
    voice.applyType();
    OscAlgorithmBase* first = voice.currentAlgorithm();
    ASSERT_EQ(first->typeId, kOscSaw);
    float out[32] = {};
    voice.render(out, 32);
    const uint32_t counter = first->phaseCounter;
    // A second note while the type is unchanged is the legato case: the counter reached after 32
    // samples must survive both noteOn and applyType.
    voice.noteOn(62);
    voice.applyType();
    EXPECT_EQ(voice.currentAlgorithm()->phaseCounter, counter);
    osc.type = kOscTriangle;
    voice.applyType();
    // The algorithm is fetched again instead of using first, because a type change may put another
    // object in its place.
    EXPECT_EQ(voice.currentAlgorithm()->typeId, kOscTriangle);
    EXPECT_TRUE(voice.currentAlgorithm()->started);
}

TEST_F(OscVoiceTest, LevelAndWaveformSlew) {
    osc.level = 0.0f;
    OscVoice voice(osc);
    voice.noteOn(60);
    voice.applyType();
    osc.level = 1.0f;
    osc.waveform = 1.0f;
    std::vector<float> out(64);
    int32_t samples = 0;
    // The sample limit ends the loop if the level never arrives, so a broken slew fails the check
    // below instead of hanging the test.
    while (voice.levelCurrent < 1.0 && samples < 20000) {
        voice.update();
        voice.render(out.data(), 32);
        samples += 32;
    }
    // The level moves by 9 / 48000 per sample and needs about 5333 samples. The loop looks once
    // per block, so it stops at a multiple of 32, hence the tolerance of one block.
    EXPECT_NEAR(samples, kRate / 9.0, 32.0); // sampleRate / 9 samples for a full change
    // The waveform moves once per update, by 96 / 48000 = 0.002. After 167 blocks it has reached
    // 0.334, well behind the level.
    EXPECT_NEAR(voice.waveformCurrent, std::min(1.0, samples / 32 * 96.0 / kRate), 1e-9);

    // A new voice starts at the oscillator's present waveform, here 1, without slewing to it. One
    // update towards 0 then gives 0.998.
    OscVoice other(osc);
    osc.waveform = 0.0f;
    other.update();
    EXPECT_NEAR(other.waveformCurrent, 1.0 - 96.0 / kRate, 1e-12);
    other.waveformModulation = 5.0f;
    other.update();
    // Modulation is added after the slew, and the sum is limited to 1 before the algorithm gets
    // it.
    EXPECT_EQ(other.params.waveform, 1.0f);
}

TEST_F(OscVoiceTest, ALevelSettlingInsideABlockScalesEachSampleByItsOwnLevel) {
    OscVoice voice(osc);
    voice.noteOn(60);
    voice.applyType();
    voice.update();
    for (const double stepsToGo : {0.0, 2.5, 40.0}) { // settled, settles at the third sample, still slewing
        voice.levelTarget = 0.8;
        voice.levelCurrent = 0.8 - stepsToGo * voice.levelStep;
        double level = voice.levelCurrent;
        std::vector<float> out(37), before(37);
        // The buffers start with a ramp instead of silence, because render adds to what is already
        // there and must not overwrite it.
        for (size_t i = 0; i < out.size(); ++i) out[i] = before[i] = 0.01f * float(i) - 0.1f;
        voice.render(out.data(), 37);
        for (int32_t i = 0; i < 37; ++i) {
            float raw = 0.0f;
            // After render, getSample gives the oscillator's sample before the level is applied,
            // so the mix can be recomputed from outside.
            voice.getSample(i, &raw);
            // Equality is exact: the product and sum are made in double and rounded to float once.
            // Doing the mix in float would change the last bits and fail here.
            ASSERT_EQ(out[size_t(i)], float(double(before[size_t(i)]) + double(raw) * level)) << stepsToGo << " " << i;
            // The level is used first and advanced afterwards. With 2.5 steps to go, samples 0 to
            // 2 are scaled at 2.5, 1.5 and 0.5 steps below 0.8, and from sample 3 on the level is
            // exactly 0.8. Landing on the target avoids overshoot and rounding drift.
            level = 0.8 - level > voice.levelStep ? level + voice.levelStep : 0.8;
        }
        EXPECT_EQ(voice.levelCurrent, level);
    }
}

TEST_F(OscVoiceTest, ASawSoundsAtItsKeyWithoutAllocating) {
    osc.level = 1.0f;
    OscVoice voice(osc);
    voice.noteOn(69);
    voice.applyType();
    std::vector<float> out(4800, 0.0f);
    // Counting starts after the buffer, the voice and its first applyType, so it covers just the
    // 150 rounds of update and render. The total is read before the analysis helpers run.
    const tonaro::testing::ThreadAllocationCount allocations;
    for (int32_t done = 0; done < 4800; done += 32) {
        voice.update();
        voice.render(out.data() + done, 32);
    }
    EXPECT_EQ(allocations.total(), 0u);
    EXPECT_TRUE(sonvar_testing::allFinite(out));
    EXPECT_NEAR(sonvar_testing::strongestFrequency(out, kRate, 100, 2000, 10), 440.0, 10.0);
    EXPECT_LT(sonvar_testing::peakOf(out), 1.5f);
    EXPECT_GT(sonvar_testing::rmsOf(out), 0.6f);
}

TEST_F(OscVoiceTest, EveryOscillatorTypePlaysItsKey) {
    osc.level = 1.0f;
    for (int32_t entry = 0; entry < 16; ++entry) {
        osc.type = Osc::kTypeAlgorithms[entry];
        for (bool quality : {false, true}) {
            osc.quality = quality;
            // A fresh voice for each type and quality keeps phase and level state of the previous
            // one out of the result.
            OscVoice voice(osc);
            const std::vector<float> out = play(voice, 57, 4800);
            EXPECT_TRUE(sonvar_testing::allFinite(out)) << entry;
            EXPECT_LT(sonvar_testing::peakOf(out), 3.0f) << entry;
            // The floor catches a type that renders silence. It is low, and the peak limit wide,
            // because the waves differ a lot in level.
            EXPECT_GT(sonvar_testing::rmsOf(out), 0.05f) << entry << " " << quality;
        }
    }
}

TEST_F(OscVoiceTest, ASawSweepWrittenForALook) {
    osc.level = 0.5f;
    OscVoice voice(osc);
    voice.noteOn(24);
    voice.applyType();
    const int32_t samples = int32_t(kRate) * 4;
    std::vector<float> out(size_t(samples), 0.0f);
    for (int32_t done = 0; done < samples; done += 32) {
        voice.pitchOffset = float(112.0 * done / samples); // key 24 .. 136 (21 kHz)
        // Setting pitchOffset does not change the increment by itself. Without this call the sweep
        // would stay on key 24.
        voice.updateFrequency();
        voice.update();
        voice.render(out.data() + done, 32);
    }
    EXPECT_TRUE(sonvar_testing::allFinite(out));
    EXPECT_LT(sonvar_testing::peakOf(out), 1.0f);
    // The top of the sweep (from about 20 kHz on) fades out instead of folding back.
    const std::vector<float> middle(out.begin() + samples / 2, out.begin() + samples / 2 + 4800);
    // The last 480 samples are the final 10 ms, where the pitch is above 20 kHz. The middle part
    // starts at key 80, about 831 Hz, and serves as the reference level.
    const std::vector<float> top(out.end() - 480, out.end());
    EXPECT_LT(sonvar_testing::rmsOf(top), 0.5f * sonvar_testing::rmsOf(middle));
    EXPECT_TRUE(sonvar_testing::writeFloatWav(tonaro::testing::outputPath("sonvar_saw_sweep.wav"), out, 1, int32_t(kRate)));
}

} // namespace

namespace {

TEST_F(OscVoiceTest, TheOscillatorTypesWrittenForALook) {
    osc.level = 0.5f;
    osc.quality = true;
    const int32_t perType = int32_t(kRate) / 2;
    std::vector<float> all;
    // Half a second per type is appended in list order, so entry 3 begins at 1.5 s in the written
    // file, and the whole file lasts 8 seconds.
    for (int32_t entry = 0; entry < 16; ++entry) {
        osc.type = Osc::kTypeAlgorithms[entry];
        OscVoice voice(osc);
        voice.noteOn(45);
        voice.applyType();
        std::vector<float> out(static_cast<size_t>(perType), 0.0f);
        for (int32_t done = 0; done < perType; done += 32) {
            voice.waveformModulation = float(done) / float(perType); // the waveform swept 0..1
            voice.update();
            voice.render(out.data() + done, 32);
        }
        EXPECT_TRUE(sonvar_testing::allFinite(out)) << entry;
        EXPECT_LT(sonvar_testing::peakOf(out), 1.5f) << entry;
        all.insert(all.end(), out.begin(), out.end());
    }
    EXPECT_TRUE(sonvar_testing::writeFloatWav(tonaro::testing::outputPath("sonvar_osc_types.wav"), all, 1, int32_t(kRate)));
}

} // namespace
