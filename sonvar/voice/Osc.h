#pragma once
// One oscillator of a zone: the component with its values, and its per-voice half.

#include <cstdint>

#include "sonvar/core/Component.h"
#include "sonvar/voice/OscAlgorithmFactory.h"

namespace Sonvar {

/** The values of an oscillator. */
struct OscParameter {
    /** 2^(octave + coarse + fine). */
    float pitchFactor = 1.0f;
    float sampleRate = 44100.0f;
    /** Normalised 0..1. */
    float level = 0.33f;
    /** Octave, coarse and fine, each in octaves. */
    float octave = 0.0f;
    float coarse = 0.0f;
    float fine = 0.0f;
    /** Fixed ratio set by the owner (0.5 for the sub oscillator). */
    float frequencyMultiplier = 1.0f;
    /** Bit 0: pitchFactor was recomputed. */
    uint8_t changeFlags = 0;
    bool on = true;
    /** Set by the owner: the compound algorithms take their 2x and per-sample paths. */
    bool quality = false;
    /** Algorithm id (OscAlgorithmId). */
    int32_t type = kOscSaw;
    float waveform = 0.0f;
    float phase = 0.0f;
    /** 0 Free Phase, 1 Random Phase, 2 Fixed Phase. */
    int32_t retriggerMode = 0;
    float multiVoices = 2.0f;
    float multiDetune = 0.0f;
    float multiPan = 0.5f;
};

/** Shared by all voices of the zone. Audio thread. */
class Osc : public Component<Osc>, public OscParameter {
public:
    enum Parameter : int32_t {
        kType = 1, kOn = 2, kWaveform = 3, kPhase = 4, kOctave = 5, kCoarse = 6, kFine = 7, kRetriggerMode = 8,
        kLevel = 10, kMultiOn = 30, kMultiVoices = 31, kMultiDetune = 32, kMultiPan = 33,
    };
    enum RetriggerMode : int32_t { kFreePhase = 0, kRandomPhase = 1, kFixedPhase = 2 };
    /** Algorithm ids of the 16 "Type" entries. */
    static constexpr int32_t kTypeAlgorithms[16] = {
        kOscSine,     kOscTriangle,      kOscSaw,      kOscSquarePWM,   kOscSyncSine,  kOscSyncTriangle,
        kOscSyncSaw,  kOscSyncSquare,    kOscCrossSine, kOscCrossTriangle, kOscCrossSaw, kOscCrossSquare,
        kOscXorSine,  kOscXorTriangle,   kOscXorSaw,   kOscXorSquare};

    void setSampleRate(double rate) override { sampleRate = float(rate); }
    /** Unknown ids and "Type" values outside the list change nothing. */
    void setParameter(int32_t id, double normalized) override;
    /** The sub oscillator's wave: "Sine", "Triangle", "Saw", "Square", "Pulse Wide", "Pulse Narrow". */
    void setSubOscType(int32_t index);

private:
    void updatePitchFactor();
};

/** One oscillator of one voice: pitch, its algorithm built in place, smoothed level and
    waveform. Lives in the voice processor; allocates nothing. Audio thread. */
class OscVoice final : public VoiceComponentBase {
public:
    static constexpr int32_t kBufferSize = 96;
    static constexpr int32_t kMaxRenderCount = 64;

    explicit OscVoice(Osc& osc);
    ~OscVoice() override;
    OscVoice(const OscVoice&) = delete;
    OscVoice& operator=(const OscVoice&) = delete;

    /** Starts pitch and smoothers for a note; a running algorithm keeps its phase. */
    void noteOn(int32_t key);
    /** After pitchOffset changed: the key's frequency again. */
    void updateFrequency();
    void updateIncrement();
    /** Once per control block, after pitchFactor, the modulations and updateIncrement. */
    void update();
    /** Once per processing block while the oscillator is on: builds and starts the algorithm
        of the component's type when it differs. */
    void applyType();
    /** Adds `count` (at most 64) samples, scaled by the smoothed level, to `out`. */
    void render(float* out, int32_t count);
    void getSample(int32_t index, float* out) const { *out = buffer[index]; }

    OscAlgorithmBase* currentAlgorithm() const { return algorithm; }

    Osc* osc;
    float baseIncrement = 0.0f;
    float pitchFactor = 1.0f;
    float levelModulation = 0.0f;
    float waveformModulation = 0.0f;
    /** Cycles per sample, always in (0, 0.5). */
    float increment = 0.0f;
    /** Semitones added to the key (glide, bend). */
    float pitchOffset = 0.0f;
    int32_t key = 0;
    OscParams params;
    double waveformStep;
    double waveformCurrent;
    double waveformTarget;
    double levelStep;
    double levelCurrent;
    double levelTarget;
    float buffer[kBufferSize] = {};

private:
    float clampedIncrement(float raw) const;
    double levelWithModulation() const;
    void copyComponentParams();

    OscAlgorithmStorage algorithmStorage;
    OscAlgorithmBase* algorithm = nullptr;
};

} // namespace Sonvar
