/*
 * Checks how voice control turns delay and glide parameters into samples, and how a voice's glide
 * offset then moves. Parameters go in normalized, converted from plain values through the
 * parameter table, and the derived sample counts are read back from public fields. The glide tests
 * start a glide on a voice bound to such a control and tick it one 32 sample control block at a
 * time, so sample rates are chosen to give whole block counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sonvar/core/ParameterType.h"
#include "sonvar/registry/VoiceParameterTables.h"
#include "sonvar/voice/VoiceControl.h"
#include "sonvar/voice/VoiceControlledVoice.h"

namespace {

using Sonvar::VoiceControl;

// The id must exist in the table, as the result of find is used directly.
double voiceControlNormalized(int32_t id, double plain) {
    return Sonvar::voiceControlParameterTable().find(id)->type->toNormalized(plain);
}

TEST(VoiceControlTest, DelaysInMillisecondsAndSyncedToNoteValues) {
    struct Case {
        const char* name;
        bool sync;
        double ms;
        int32_t noteIndex; // "Off", "1/1", "1/2", "1/4" ...
        bool triplet;
        double sampleRate;
        double tempo;
        int64_t samples;
    };
    // At 120 a quarter lasts 0.5 s, 24000 samples, and its triplet two thirds of that, 16000. At
    // 90 an eighth lasts 1/3 s, so 44100 / 3 = 14700. When synced, the milliseconds are ignored,
    // and "Off" gives no delay.
    const Case cases[] = {
        {"free", false, 250, 3, false, 48000, 120, 12000},
        {"1/4 at 120", true, 250, 3, false, 48000, 120, 24000},
        {"1/4 triplet", true, 250, 3, true, 48000, 120, 16000},
        {"synced Off", true, 250, 0, false, 48000, 120, 0},
        {"1/8 at 90", true, 0, 4, false, 44100, 90, 14700},
    };
    for (const Case& c : cases) {
        VoiceControl control;
        control.setSampleRate(c.sampleRate);
        control.setTempo(c.tempo);
        control.setParameter(VoiceControl::kSync, c.sync ? 1.0 : 0.0);
        control.setParameter(VoiceControl::kKeyOnDelay, voiceControlNormalized(2, c.ms));
        control.setParameter(VoiceControl::kKeyOnDelayNote, voiceControlNormalized(3, c.noteIndex));
        control.setParameter(VoiceControl::kTriplets, c.triplet ? 1.0 : 0.0);
        EXPECT_EQ(control.keyOnDelaySamples, c.samples) << c.name;
        // The release delay has its own four parameters but follows the same rules, so the same
        // expected count applies.
        control.setParameter(VoiceControl::kReleaseDelaySync, c.sync ? 1.0 : 0.0);
        control.setParameter(VoiceControl::kReleaseDelay, voiceControlNormalized(28, c.ms));
        control.setParameter(VoiceControl::kReleaseDelaySyncValue, voiceControlNormalized(29, c.noteIndex));
        control.setParameter(VoiceControl::kReleaseDelaySyncTriplet, c.triplet ? 1.0 : 0.0);
        EXPECT_EQ(control.releaseDelaySamples, c.samples) << c.name;
    }
}

TEST(VoiceControlTest, TheReleaseDelaySwitchChangesOnlyTheReleaseDelay) {
    VoiceControl control;
    control.setSampleRate(48000);
    control.setParameter(VoiceControl::kKeyOnDelay, voiceControlNormalized(2, 100));
    control.setParameter(VoiceControl::kReleaseDelay, voiceControlNormalized(28, 100));
    control.setParameter(VoiceControl::kReleaseDelaySyncValue, voiceControlNormalized(29, 3));
    // The note value set just before has no effect while sync is off: 100 ms at 48000 are 4800
    // samples.
    EXPECT_EQ(control.releaseDelaySamples, 4800);
    control.setParameter(VoiceControl::kReleaseDelaySync, 1.0);
    // Now the quarter note counts. No tempo was set, so 24000 samples also shows that the control
    // starts out at 120.
    EXPECT_EQ(control.releaseDelaySamples, 24000);
    EXPECT_EQ(control.keyOnDelaySamples, 4800);
    EXPECT_EQ(control.fadeOutMs, 100u);
    EXPECT_EQ(control.priority, 1);
    control.setParameter(VoiceControl::kVoiceGroup, voiceControlNormalized(5, 3));
    // The stored group is one less than the plain value: 3 becomes 2.
    EXPECT_EQ(control.voiceGroup, 2);
}

/** Glide offsets after each control block until the glide ends. */
std::vector<double> voiceGlideOffsets(const VoiceControl& control, float interval, int32_t blocks) {
    Sonvar::VoiceControlledVoice voice(control);
    voice.startGlide(interval);
    std::vector<double> offsets;
    for (int32_t i = 0; i < blocks; ++i) {
        // Recorded before the tick, so entry i is the offset after i control blocks; with the last
        // one added below, the result has blocks + 1 entries.
        offsets.push_back(voice.offset);
        voice.tick(0);
    }
    offsets.push_back(voice.offset);
    return offsets;
}

TEST(VoiceControlTest, GlideCurves) {
    VoiceControl control;
    control.setSampleRate(3200); // 100 ms = 320 samples = 10 control blocks
    control.setParameter(VoiceControl::kGlideOn, 1.0);
    control.setParameter(VoiceControl::kGlideTime, voiceControlNormalized(8, 100.0));
    ASSERT_EQ(control.glideSamples, 320);

    std::vector<double> linear = voiceGlideOffsets(control, 2.5f, 10);
    // Half of the ten blocks have passed, which leaves half of 2.5 semitones.
    EXPECT_DOUBLE_EQ(linear[5], 1.25);
    EXPECT_DOUBLE_EQ(linear[10], 0.0);

    control.setParameter(VoiceControl::kGlideCurve, voiceControlNormalized(23, 2)); // "Quantized"
    std::vector<double> quantized = voiceGlideOffsets(control, 2.5f, 10);
    // Quantized rounds the linear offset down to whole semitones: 2.5 starts at 2, and after three
    // blocks 2.5 * 0.7 = 1.75 gives 1.
    EXPECT_EQ(quantized[0], 2.0);
    EXPECT_EQ(quantized[3], 1.0);  // floor(1.75)
    EXPECT_EQ(quantized[7], 0.0);  // floor(0.75)
    EXPECT_EQ(quantized[10], 0.0);

    control.setParameter(VoiceControl::kGlideCurve, voiceControlNormalized(23, 1)); // "Exponential"
    std::vector<double> exponential = voiceGlideOffsets(control, 1.0f, 10);
    // The distance covered is the fourth root of the elapsed share: about 0.84 semitones at half
    // time, so the glide moves fast at first and slows towards the end.
    EXPECT_NEAR(1.0 - exponential[5], std::pow(0.5, 0.25), 1e-9);

    control.setParameter(VoiceControl::kGlideCurve, 0.0);
    control.setParameter(VoiceControl::kGlideMode, 1.0); // "Constant Speed": time per semitone
    // Twelve semitones at 100 ms each take 120 blocks instead of 10. The interval is negative, so
    // the offset climbs to 0 from below and is still under it one block before the end.
    std::vector<double> speed = voiceGlideOffsets(control, -12.0f, 120);
    EXPECT_LT(speed[119], 0.0);
    EXPECT_DOUBLE_EQ(speed[120], 0.0);
}

TEST(VoiceControlTest, ChangingTheGlideTimeNeverMovesThePitchBack) {
    VoiceControl control;
    control.setSampleRate(3200);
    control.setParameter(VoiceControl::kGlideOn, 1.0);
    control.setParameter(VoiceControl::kGlideTime, voiceControlNormalized(8, 100.0));
    Sonvar::VoiceControlledVoice voice(control);
    voice.startGlide(4.0f);
    for (int i = 0; i < 5; ++i) voice.tick(0);
    const double halfway = voice.offset;
    // Five of ten blocks have covered half of 4 semitones. Judging the same 160 samples against
    // the new length of 3200 would count 5 % as done and throw the offset from 2 back to 3.8.
    control.setParameter(VoiceControl::kGlideTime, voiceControlNormalized(8, 1000.0));
    voice.tick(1); // held: no time passes
    EXPECT_DOUBLE_EQ(voice.offset, halfway);
}

} // namespace
