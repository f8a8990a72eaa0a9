/*
 * Runs a noise source and a pitch setting together with the per-voice objects that read them.
 * Settings go in as normalized values, which two small helpers compute from plain values and a
 * parameter table. The shared Noise or Pitch object turns them into scales, levels and ratios, and
 * a NoiseVoice or PitchVoiceState built on it is then run and compared with worked-out numbers.
 * The noise tests share a fixture that sets the sample rate first and holds a separate random
 * chain for each test. Voices draw their seeds from that chain, so the number and order of voices
 * made decides the signal.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "VoiceSoundTesting.h"
#include "VoiceTableTesting.h"
#include "sonvar/core/EngineRandom.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/registry/OscillatorParameterTables.h"
#include "sonvar/voice/Noise.h"
#include "sonvar/voice/Pitch.h"
#include "sonvar/voice/VoiceSampleRate.h"
#include "tests/support/TestOutputs.h"

namespace {

using namespace Sonvar;

constexpr double kRate = 48000.0;

// Goes through the parameter table, so a test can name a plain value such as type 3 without
// knowing the range that scales it.
double noiseNormalized(int32_t id, double plain) {
    return sonvar_testing::normalizedOf(noiseParameterTable(), id, plain);
}

double pitchNormalized(int32_t id, double plain) {
    return sonvar_testing::normalizedOf(pitchParameterTable(), id, plain);
}

class NoiseTest : public testing::Test {
protected:
    void SetUp() override {
        setVoiceSampleRate(kRate);
        noise.setSampleRate(kRate);
        noise.on = true;
    }

    std::vector<float> render(NoiseVoice& voice, int32_t samples) {
        std::vector<float> out(static_cast<size_t>(samples));
        for (int32_t i = 0; i < samples; ++i) {
            // The level moves once per block of 32 samples, ahead of the block's first tick, so
            // 48000 samples make 1500 updates.
            if (i % 32 == 0) voice.updateLevel();
            out[size_t(i)] = voice.tick();
        }
        return out;
    }

    Noise noise;
    // Each test's voices draw their seeds from a chain of its own, started as an engine's: not
    // from where the voices of earlier tests left the thread's chain.
    EngineRandom::State random;
    // Has to stay below `random`: members are built in order and destroyed in reverse, so the
    // chain exists before the scope refers to it and outlives it.
    EngineRandom::Scope randomScope{random};
};

TEST_F(NoiseTest, TypesSetTheirScales) {
    const struct {
        int32_t type;
        double scale;
    } cases[] = {{0, 0x1p-31}, {1, 3.655441227490286e-10}, {2, 0x1p-29}, {3, 2.212822369784817e-9}};
    for (const auto& c : cases) {
        noise.setParameter(Noise::kType, noiseNormalized(Noise::kType, c.type));
        EXPECT_EQ(noise.type, c.type);
        EXPECT_EQ(noise.scale, c.scale);
    }
    noise.setParameter(Noise::kType, 2.0); // plain 6: no type
    // A value outside the four types leaves the scale at that of type 0, not at the
    // 2.212822369784817e-9 set last by the loop.
    EXPECT_EQ(noise.scale, 0x1p-31);
    noise.setParameter(Noise::kLevel, 0.25);
    EXPECT_EQ(noise.level, 0.25);
    // SetUp switched the noise on, so a false afterwards can only come from this write: 0.4 counts
    // as off.
    noise.setParameter(Noise::kOn, 0.4);
    EXPECT_FALSE(noise.on);
    noise.setParameter(9, 1.0);
    // Also holds after the write to id 9. The value is 2 * sin(pi * 1500 / 48000), about 0.196, so
    // it depends on the sample rate that SetUp passed in.
    EXPECT_NEAR(noise.bandCoefficient, 2.0 * std::sin(std::acos(-1.0) * 1500.0 / kRate), 1e-6);
}

TEST_F(NoiseTest, LevelZeroLeavesTheGeneratorAlone) {
    NoiseVoice voice(noise);
    const uint32_t seed = voice.seed;
    // At level zero a tick returns plain silence without stepping the generator, which the
    // unchanged seed below shows.
    for (int32_t i = 0; i < 100; ++i) EXPECT_EQ(voice.tick(), 0.0f);
    EXPECT_EQ(voice.seed, seed);
    // Modulation alone is enough to wake the generator: the next tick steps the seed although no
    // updateLevel call came in between.
    voice.levelModulation = 0.5f;
    voice.tick();
    EXPECT_NE(voice.seed, seed);

    NoiseVoice next(noise);
    EXPECT_NE(next.seed, seed); // every voice its own seed
}

TEST_F(NoiseTest, WhiteStaysInRangeAndBandTypesSoftClip) {
    // The seeds these bounds hold for: the chain past the two voices that the suite's test before
    // this one makes (pink noise is not bounded by itself).
    for (int32_t i = 0; i < 2; ++i) NoiseVoice{noise};
    noise.level = 1.0;
    for (int32_t type : {0, 1, 2, 3}) {
        noise.setParameter(Noise::kType, noiseNormalized(Noise::kType, type));
        NoiseVoice voice(noise);
        // Starts at the target level, which skips the ramp; otherwise the quiet first blocks would
        // lower the rms and peak measured over the whole second.
        voice.levelCurrent = 1.0;
        const std::vector<float> out = render(voice, 48000);
        EXPECT_TRUE(sonvar_testing::allFinite(out)) << type;
        // Types 2 and 3 are held to 0.7, the other two to full scale.
        EXPECT_LE(sonvar_testing::peakOf(out), type >= 2 ? 0.7f : 1.0f) << type;
        EXPECT_GT(sonvar_testing::rmsOf(out), 0.1f) << type;
        EXPECT_NEAR(sonvar_testing::meanOf(out), 0.0, 0.02) << type;
        if (type == Noise::kWhiteBand) {
            // Compares a bin at 1500 Hz, the frequency in the band coefficient, with one ten times
            // higher.
            const double inBand = sonvar_testing::dftMagnitude(out, 1500, kRate);
            const double outOfBand = sonvar_testing::dftMagnitude(out, 15000, kRate);
            EXPECT_GT(inBand, 4.0 * outOfBand);
        }
        if (type == Noise::kPink) { // more energy low than high
            // Both sums take six bins, 100 to 350 Hz and 10000 to 10250 Hz, so they can be
            // compared without dividing by a bandwidth.
            double low = 0.0, high = 0.0;
            for (double f = 100; f < 400; f += 50) low += sonvar_testing::dftMagnitude(out, f, kRate);
            for (double f = 10000; f < 10300; f += 50) high += sonvar_testing::dftMagnitude(out, f, kRate);
            EXPECT_GT(low, 3.0 * high);
        }
    }
}

TEST_F(NoiseTest, TheLevelRampsPerControlBlock) {
    noise.level = 1.0;
    NoiseVoice voice(noise);
    int32_t blocks = 0;
    // The limit of 1000 ends the loop if the level never arrives; the count check below then fails
    // instead of the test hanging.
    while (voice.levelCurrent < 1.0 && blocks < 1000) {
        voice.updateLevel();
        ++blocks;
    }
    // 48000 / 288 is 166.67, so 167 calls are expected. That matches a rise of 0.006 per call: 166
    // calls give 0.996 and the next one reaches full level.
    EXPECT_EQ(blocks, int32_t(std::ceil(kRate / 288.0)));
}

TEST_F(NoiseTest, TheNoiseTypesWrittenForALook) {
    noise.level = 0.8;
    std::vector<float> all;
    for (int32_t type : {0, 1, 2, 3}) {
        noise.setParameter(Noise::kType, noiseNormalized(Noise::kType, type));
        // A new voice per type begins its own ramp, so each second of the joined file fades in
        // from the voice's starting level.
        NoiseVoice voice(noise);
        const std::vector<float> out = render(voice, 48000);
        all.insert(all.end(), out.begin(), out.end());
        // Writes one file per type as it goes; a failed write ends the test here, before the
        // joined file is written.
        ASSERT_TRUE(sonvar_testing::writeFloatWav(tonaro::testing::outputPath("sonvar_noise_" + std::to_string(type) + ".wav"), out, 1,
                                                  int32_t(kRate)));
    }
    EXPECT_TRUE(sonvar_testing::writeFloatWav(tonaro::testing::outputPath("sonvar_noise_types.wav"), all, 1, int32_t(kRate)));
}

TEST(PitchTest, RatiosFromOctaveCoarseAndFine) {
    // The ratio is 2 to the power of octave + (coarse + fine / 100) / 12. For 0, 7 and 50 that is
    // 2^(7.5 / 12), about 1.542; in the first row one octave up and twelve semitones down cancel
    // to 1.
    const struct {
        double octave, coarse, fine;
        double ratio;
    } cases[] = {{1, -12, 0, 1.0}, {0, 7, 50, std::exp2(7.5 / 12.0)}, {-5, 0, 0, 1.0 / 32.0}, {0, 0, -100, std::exp2(-1.0 / 12.0)}};
    for (const auto& c : cases) {
        Pitch pitch;
        pitch.setParameter(kPitchOctave, pitchNormalized(kPitchOctave, c.octave));
        pitch.setParameter(kPitchCoarse, pitchNormalized(kPitchCoarse, c.coarse));
        pitch.setParameter(kPitchFine, pitchNormalized(kPitchFine, c.fine));
        EXPECT_NEAR(pitch.ratio, c.ratio, 1e-6) << c.octave << " " << c.coarse << " " << c.fine;
        // Each of the three writes counts once, also the ones that pass a plain 0.
        EXPECT_EQ(pitch.changeCount, 3);
    }
    Pitch pitch;
    pitch.setParameter(kPitchEnvAmount, pitchNormalized(kPitchEnvAmount, 12));
    // The amount is entered in semitones and kept in octaves, so 12 becomes 1.
    EXPECT_NEAR(pitch.envAmount, 1.0, 1e-9);
    pitch.setParameter(kPitchBendDown, 23.0 / 36.0);
    EXPECT_EQ(pitch.bendDown, -2);
    pitch.setParameter(kPitchKeyFollow, 0.75);
    EXPECT_DOUBLE_EQ(pitch.keyFollow, 1.0);
    pitch.setMidiTuneOffset(1.0f);
    EXPECT_DOUBLE_EQ(pitch.ratio, 1.0); // not in use yet
    // The tune offset was only stored until now. Switching MIDI values on must itself recompute
    // the ratio, giving 2^(1 / 12), about 1.059 for one semitone.
    pitch.setUseMidiValues(true);
    EXPECT_NEAR(pitch.ratio, std::exp2(1.0 / 12.0), 1e-6);
}

TEST(PitchTest, AnUnknownIdChangesNothing) {
    Pitch pitch;
    pitch.setParameter(kPitchCoarse, pitchNormalized(kPitchCoarse, 5));
    const double ratio = pitch.ratio;
    const int32_t changes = pitch.changeCount;
    // In a debug build this runs the call in a child process that must die with the message. With
    // NDEBUG the call runs in place, so only there do the checks below say something about this
    // object; the casts keep the two variables from being reported as unused.
    EXPECT_DEBUG_DEATH(pitch.setParameter(77, 0.9), "unknown pitch parameter");
#ifdef NDEBUG
    EXPECT_EQ(pitch.ratio, ratio);
    EXPECT_EQ(pitch.changeCount, changes);
#else
    (void)ratio;
    (void)changes;
#endif
}

TEST(PitchTest, KeyFollowAndFixedPitch) {
    // The voice ratio is 2^((keyFollow - 1) * (key - 60) / 12), or 1 with a fixed pitch. Key 72
    // without key follow gives 2^-1 = 0.5, which cancels the octave the key itself adds; with key
    // follow 2 it gives 2.
    const struct {
        double keyFollow;
        int32_t key;
        bool fixed;
        double ratio;
    } cases[] = {{0.0, 72, false, 0.5}, {0.0, 48, false, 2.0}, {1.0, 100, false, 1.0},
                 {2.0, 72, false, 2.0}, {0.0, 72, true, 1.0},  {2.0, 60, false, 1.0}};
    for (const auto& c : cases) {
        Pitch pitch;
        pitch.keyFollow = c.keyFollow;
        pitch.setFixedPitch(c.fixed);
        PitchVoiceState state;
        state.init(pitch);
        state.startNote(c.key);
        EXPECT_NEAR(state.voiceRatio, c.ratio, 1e-9) << c.keyFollow << " " << c.key;
    }
}

TEST(PitchTest, BendsAndMidiBendRanges) {
    // A positive value is scaled by `up`, a negative one by its size times `down`, both over 12.
    // So -1 with down = -2 gives -1/6, while down = 2 turns the same movement into a rise of 1/6.
    // With MIDI values on, the MIDI range replaces both: 0.5 * 12 / 12 = 0.5, whatever the 24
    // says.
    const struct {
        int32_t up, down;
        bool midi;
        float midiRange;
        double value;
        double octaves;
    } cases[] = {{2, -2, false, 0, 1.0, 1.0 / 6.0},   {2, -2, false, 0, -1.0, -1.0 / 6.0},
                 {2, 2, false, 0, -1.0, 1.0 / 6.0},   {2, -2, true, 12, -1.0, -1.0},
                 {24, -2, true, 12, 0.5, 0.5},        {12, -12, false, 0, 0.5, 0.5}};
    for (const auto& c : cases) {
        Pitch pitch;
        pitch.bendUp = c.up;
        pitch.bendDown = c.down;
        pitch.setMidiBendRange(c.midiRange);
        pitch.setUseMidiValues(c.midi);
        PitchVoiceState state;
        state.init(pitch);
        state.startNote(60);
        const float stale = state.cachedEnvOffset;
        state.setPitchBend(c.value);
        EXPECT_NEAR(state.bendOffset, c.octaves, 1e-9) << c.up << " " << c.down << " " << c.value;
        // A new bend has to alter the cached envelope offset, which marks it as out of date. The
        // mark must be an ordinary number, since a NaN would fail the equality check further down.
        EXPECT_NE(state.cachedEnvOffset, stale);
        const float marked = state.cachedEnvOffset;
        state.setPitchBend(c.value); // unchanged: nothing
        EXPECT_EQ(state.cachedEnvOffset, marked);
    }
}

TEST(PitchTest, RandomIsDrawnAtStartNoteOnly) {
    Pitch pitch;
    PitchVoiceState state;
    state.init(pitch);
    // Set after init, so the state read back below shows what startNote alone does to the chain.
    EngineRandom::setState(42u);
    state.startNote(60);
    EXPECT_EQ(state.randomFactor, 1.0);
    EXPECT_EQ(EngineRandom::state(), 42u); // random 0: no draw

    pitch.setParameter(kPitchRandom, pitchNormalized(kPitchRandom, 50));
    // refresh takes no argument yet sees the changed parameter, so the state still refers to the
    // Pitch given to init, which has to outlive it.
    state.refresh();
    EXPECT_EQ(state.randomFactor, 1.0); // no new note, no draw
    EXPECT_EQ(EngineRandom::state(), 42u);

    state.startNote(60);
    // One step of the chain from 42 gives 1083814273, so u is about -0.4953. The factor is then
    // 2^(0.5 * (u - 0.5)), about 0.708.
    const uint32_t drawn = 42u * 1664525u + 1013904223u;
    const double u = double(drawn) * 0x1p-31 - 1.0;
    EXPECT_NEAR(state.randomFactor, std::exp2(0.5 * (u - 0.5)), 1e-12);
    const double factor = state.randomFactor;
    pitch.setParameter(kPitchCoarse, pitchNormalized(kPitchCoarse, 12));
    // Recomputes the voice ratio for the new coarse value but keeps the factor drawn at note
    // start, so a sounding note does not jump to another random pitch.
    state.refresh();
    EXPECT_EQ(state.randomFactor, factor);
    EXPECT_NEAR(state.voiceRatio, 2.0 * factor, 1e-6);
    // u lies from -1 up to 1, so the exponent 0.5 * (u - 0.5) runs from -0.75 to 0.25; the range
    // is not centred on zero.
    for (int32_t i = 0; i < 200; ++i) {
        state.startNote(60);
        EXPECT_GE(std::log2(state.randomFactor), -0.75 - 1e-9);
        EXPECT_LE(std::log2(state.randomFactor), 0.25 + 1e-9);
    }
}

} // namespace
