#pragma once
// A zone's tuning as one frequency ratio, with bend ranges, key follow and random detune, and
// the per-voice state that combines it with the key, the note's random factor and the bend.

#include <cstdint>

#include "sonvar/core/Component.h"

namespace Sonvar {

/** Parameter ids of the pitch component. */
enum PitchParameter : int32_t {
    kPitchOctave = 1, kPitchCoarse = 2, kPitchFine = 3, kPitchEnvAmount = 10, kPitchBypassEnvelope = 11,
    kPitchRandom = 12, kPitchKeyFollow = 20, kPitchCenterKey = 21, kPitchBendUp = 30, kPitchBendDown = 31,
};

/** Shared by the zone's voices; counts its changes. Audio thread. */
class Pitch : public Component<Pitch> {
public:
    /** Ids outside the table are ignored (they may come from presets); debug builds assert. */
    void setParameter(int32_t id, double normalized) override;
    void updateRatio();
    void setFixedPitch(bool on);
    void setMidiBendRange(float range);
    void setMidiTuneOffset(float semitones);
    void setUseMidiValues(bool on);

    double octave = 0.0;
    double coarse = 0.0;
    double fine = 0.0;
    /** Octaves of pitch-envelope depth. */
    double envAmount = 1.0;
    double random = 0.0;
    double keyFollow = 0.0;
    int32_t centerKey = 60;
    int32_t bendUp = 2;
    int32_t bendDown = 2;
    float midiBendUp = 2.0f;
    float midiBendDown = 2.0f;
    float midiTuneOffset = 0.0f;
    bool useMidiBendUp = false;
    bool useMidiBendDown = false;
    bool useMidiTuneOffset = false;
    int32_t changeCount = 0;
    double ratio = 1.0;
    bool fixedPitch = false;
    bool bypassEnvelope = false;
};

/** One voice's pitch. Audio thread. */
class PitchVoiceState final {
public:
    /** Added to cachedEnvOffset to make the owner recompute finalRatio. */
    static constexpr float kStaleMarker = 999.999f;

    void init(Pitch& pitch);
    /** Draws the note's random factor. */
    void startNote(int32_t key);
    void recompute(bool drawRandom);
    /** Once per block: picks up component changes. */
    void refresh();
    /** -1..1. */
    void setPitchBend(double value);

    Pitch* pitch = nullptr;
    int32_t key = 0;
    int32_t seenChangeCount = 0;
    double randomFactor = 1.0;
    double voiceRatio = 1.0;
    /** Octaves. */
    double bendOffset = 0.0;
    double finalRatio = 1.0;
    double tuneSemitones = 0.0;
    double lastBend = 0.0;
    float cachedEnvOffset = 0.0f;

private:
    void applyKeyFollow();
};

} // namespace Sonvar
