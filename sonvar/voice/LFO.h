#pragma once
// The settings of a low-frequency oscillator: waveform, rate or synced note length, shape,
// start phase, retrigger and sync modes, and its delay / fade-in / hold / fade-out envelope.
// The generators that run it read these fields once per control block.

#include <cstdint>

#include "sonvar/core/Component.h"
#include "sonvar/voice/MultiPointEnvelope.h"
#include "sonvar/voice/TriggeredVoice.h"

namespace Sonvar {

class EnvelopeVoice;
class ParameterType;

struct LFOParameter {};

/** Audio thread for the parameter operations. */
class LFO : public Component<LFO>, public KeyTriggerController<1>, public LFOParameter {
public:
    enum Parameter : int32_t {
        kWaveformId = 1, kFrequencyId = 2, kSyncNoteId = 3, kSyncModeId = 4, kShapeId = 5, kRetriggerId = 6,
        kDelayId = 10, kFadeInId = 11, kHoldId = 12, kFadeOutId = 13, kEnvelopeInverseId = 14,
        kEnvelopeModeId = 15, kPhaseId = 20, kRandomPhaseId = 21, kY3CompatibilityId = 22,
    };
    enum Waveform : int32_t { kSine = 0, kTriangle, kSaw, kPulse, kRamp, kLog, kSampleHold1, kSampleHold2 };
    enum EnvelopeMode : int32_t {
        kOneShot = 0, kOneShotSustain = 1, kHoldFadeOut = 2, kSustainFadeOut = 3, kSustain = 4,
    };
    /** The envelope's points: delay, fade in, hold, fade out, end. */
    enum EnvelopePointIndex : int32_t { kDelayPoint = 0, kFadeInPoint, kHoldPoint, kFadeOutPoint, kEndPoint };
    static constexpr float kFadeOutSeconds = 0.005f;
    static constexpr int32_t kDefaultSyncNote = 9;

    LFO();

    /** Keeps the rate in Hz: the per-tick increment is rescaled. */
    void setSampleRate(double sampleRate) override;
    /** Ids without an entry change nothing. */
    void setParameter(int32_t id, double normalized) override;

    /** The type of `id` in the LFO table, or null. */
    static ParameterType* parameterType(int32_t id);
    /** The phase a host shows: fast rates (6 Hz and up) are drawn toward the middle. */
    static float displayPhase(float phase, float rateHz);
    /** The note-off rule of an LFO voice's envelope for `envelopeMode`. */
    static void releaseEnvelope(int32_t envelopeMode, EnvelopeVoice& voice);
    /** The level of the first point with a time above 0, else 0. */
    static float firstTimedLevel(const MultiPointEnvelope& envelope);

    int32_t envelopeMode = kOneShot;
    MultiPointEnvelopeN<5, 5, false> envelope;
    int32_t waveform = kSine;
    float shape = 0.0f;
    /** Cycles per control tick (Hz / controlRate). */
    float increment = 1.0f / 1378.125f;
    float controlRate = 1378.125f;
    float sampleRate = 44100.0f;
    /** Index into kSyncNoteTable. */
    uint32_t syncNote = kDefaultSyncNote;
    float minutesPerTick = 1.0f / 82687.5f;
    bool randomPhase = false;
    bool y3Compatibility = false;
    /** "Retrigger Mode" read as "Off" / "On", any "On" retriggering on each note (the synth
        zone's own LFOs). */
    bool twoStateRetrigger = false;

private:
    void initEnvelope();
    void setEnvelopeTime(int32_t point, double milliseconds);
    static uint32_t sustainPointOf(int32_t envelopeMode);
};

} // namespace Sonvar
