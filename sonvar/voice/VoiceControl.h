#pragma once
// A zone's voice-management settings: delays, priority, voice group, fade-out, glide, unison,
// release mode and variation group, with the time settings as sample counts.

#include <cstdint>

#include "sonvar/core/Component.h"

namespace Sonvar {

/** Counts follow every change of a time setting, the sample rate and the tempo. Audio thread. */
class VoiceControl : public Component<VoiceControl> {
public:
    enum Parameter : int32_t {
        kSync = 1, kKeyOnDelay = 2, kKeyOnDelayNote = 3, kPriority = 4, kVoiceGroup = 5, kTriplets = 6,
        kFadeOut = 7, kGlideTime = 8, kGlideOn = 9, kGlideFingered = 10, kUseStartRange = 11,
        kGlideGroup = 13, kReleaseMode = 14, kReleaseLevelAmount = 15, kUnisonEnable = 16,
        kUnisonVoices = 17, kUnisonDetune = 18, kUnisonPan = 19, kUnisonDelay = 20, kVariationGroup = 21,
        kGlideMode = 22, kGlideCurve = 23, kGlideSync = 25, kGlideSyncTriplet = 26, kGlideSyncValue = 27,
        kReleaseDelay = 28, kReleaseDelaySyncValue = 29, kReleaseDelaySyncTriplet = 30, kReleaseDelaySync = 31,
        kUnisonDistribution = 32, kTriggerNoteOff = 40,
    };
    enum GlideMode : int32_t { kConstantTime = 0, kConstantSpeed = 1 };
    enum GlideCurve : int32_t { kLinear = 0, kExponential = 1, kQuantized = 2 };
    /** Denominators of the note-value menu "Off", "1/1" .. "1/256"; 0 for "Off" and beyond. */
    static uint32_t noteValueLength(int32_t index);

    VoiceControl();

    void setParameter(int32_t id, double normalized) override;
    void setSampleRate(double sampleRate) override;
    /** Once per block with the host tempo (quarter notes per minute). */
    void setTempo(double tempo);

    uint32_t keyOnDelayMs = 0;
    int32_t lastNoteValueIndex = 0;
    bool keyOnDelaySync = false;
    bool glideSync = false;
    bool releaseDelaySync = false;
    uint32_t sampleRate = 44100;
    int32_t priority = 1;
    uint32_t keyOnDelayNote = 0;
    uint32_t glideNote = 0;
    uint32_t releaseDelayNote = 0;
    /** -1 "Off", 0..127 groups 1..128. */
    int32_t voiceGroup = -1;
    int32_t glideGroup = 0;
    double tempo = 120.0;
    uint32_t fadeOutMs = 100;
    uint32_t glideMs = 100;
    uint32_t releaseDelayMs = 0;
    int64_t keyOnDelaySamples = 0;
    int64_t glideSamples = 0;
    int64_t releaseDelaySamples = 0;
    int32_t releaseMode = 0;
    float releaseLevelAmount = 1.0f;
    /** -1 none, 0..15. */
    int32_t variationGroup = -1;
    int32_t glideCurve = kLinear;
    int32_t glideMode = kConstantTime;
    bool keyOnTriplet = false;
    bool glideTriplet = false;
    bool releaseTriplet = false;
    bool triggerNoteOff = false;
    bool glideOn = false;
    bool glideFingered = false;
    bool useStartRange = false;
    bool unisonOn = false;
    uint32_t unisonVoices = 1;
    double unisonDetune = 1.0;
    double unisonDistribution = 0.0;
    double unisonPanOffset = 0.0;
    uint32_t unisonDelayMs = 0;

private:
    void recomputeKeyOnDelay();
    void recomputeGlide();
    void recomputeReleaseDelay();
    /** Samples of a 1/`note` note at the tempo (2/3 of it as a triplet); 0 for note 0. */
    int64_t syncedSamples(uint32_t note, bool triplet) const;
    /** (rate × ms) / 1000 in unsigned 32-bit arithmetic. */
    int64_t delaySamples(uint32_t ms) const;
};

} // namespace Sonvar
