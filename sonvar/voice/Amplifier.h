#pragma once
// A zone's amplifier: level law with headroom, key follow, key and velocity crossfades,
// expression and pan, with the per-voice half that ramps each channel's gain.

#include <cstdint>

#include "sonvar/core/Component.h"
#include "sonvar/core/PanLaw.h"

namespace Sonvar {

/** The values of an amplifier. */
struct AmplifierParameter {};

/** Shared by all voices of a zone; counts its changes. Audio thread. */
class Amplifier : public Component<Amplifier>, public AmplifierParameter {
public:
    enum Parameter : int32_t {
        kLevel = 1, kBypassEnvelope = 4, kKeyFollow = 10, kLevelCenterKey = 11, kPan = 20, kPanRandom = 21,
        kPanAlternate = 22, kPanAltReset = 23, kPanMode = 24, kPanKeyFollow = 30, kPanCenterKey = 31,
        kNormalizedVelocity = 32, kHeadroom = 33, kExpression = 34, kCrossfadePitch = 40, kCrossfadeVelocity = 41,
        kCrossfadeKeyLo = 42, kCrossfadeKeyHi = 43, kCrossfadeVelLo = 44, kCrossfadeVelHi = 45,
        kCurveKeyLo = 46, kCurveKeyHi = 47, kCurveVelLo = 48, kCurveVelHi = 49, kCrossfadeVelLoOuter = 50,
        kCrossfadeVelHiOuter = 51,
    };
    /** Gains of "12dB", "6dB", "0dB" headroom. */
    static constexpr float kHeadroomGains[3] = {0.25118864f, 0.5011872f, 1.0f};
    /** 10^(24/20): the boost that makes the low branch of the level law meet the high one. */
    static constexpr float kBoost24dB = 15.848931924611133f;
    static constexpr float kLowExponent = 3.9863136f;

    Amplifier();

    /** Unknown ids change nothing but the change count. */
    void setParameter(int32_t id, double normalized) override;
    /** Normalised level 0..1 to gain: 0.5 is the headroom gain, 1 is 12 dB above it, 0 is 0. */
    float levelToGain(float x) const;

    double level = 0.5;
    /** Percent / 100, -2..2. */
    double levelKeyFollow = 0.0;
    int32_t levelCenterKey = 60;
    PanLaw panLaw;
    double panRandom = 0.0;
    double panAlternate = 0.0;
    double panKeyFollow = 0.0;
    int32_t panCenterKey = 60;
    /** Crossfade widths in keys or velocity steps. */
    int32_t keyFadeLo = 0, keyFadeHi = 0, velFadeLo = 0, velFadeHi = 0, velFadeLoOuter = 0, velFadeHiOuter = 0;
    /** Crossfade curves -1..1. */
    float curveKeyLo = 0.0f, curveKeyHi = 0.0f, curveVelLo = 0.0f, curveVelHi = 0.0f;
    /** 0 = 12 dB, 1 = 6 dB, 2 = 0 dB. */
    int32_t headroom = 0;
    float headroomGain = kHeadroomGains[0];
    float boostGain = kHeadroomGains[0] * kBoost24dB;
    float lowExponent = kLowExponent;
    int32_t changeCount = 0;
    bool crossfadeKeys = false;
    bool crossfadeVelocity = true;
    bool bypassEnvelope = false;
    bool panAltReset = false;
    /** The alternation toggle all voices of the zone share. */
    bool panAltState = false;
    bool normalizedVelocity = false;
    bool expression = true;

private:
    void setHeadroom(int32_t item);
};

/** What a voice's note start takes from the processors above its zone. */
struct AmplifierNoteContext {
    /** Set when the block carries the level and pan of the processors above the zone. */
    bool hasOuterLevel = false;
    double outerLevel = 1.0;
    double outerPan = 0.0;
    /** Set when the block names a slot: its expression gain applies. */
    bool hasSlot = false;
    float slotExpressionGain = 1.0f;
};

/** One voice's amplifier: gains per control block, ramped over its 32 samples. Audio thread. */
class AmplifierVoice final : public VoiceComponentBase {
public:
    static constexpr int32_t kControlBlock = 32;
    static constexpr int32_t kMaxChannels = 4;

    explicit AmplifierVoice(Amplifier& amplifier);

    /** Key and velocity ranges are the zone's; `channels` is 1 or 2 (1 renders 2). */
    void noteOn(int32_t key, int32_t keyLo, int32_t keyHi, int32_t velLo, int32_t velHi, int32_t channels,
                bool velocityCrossfadeOff, float velocity, double keyOffset, const AmplifierNoteContext& context);
    /** Velocity 0..1 against the zone's velocity range. */
    void setVelocity(int32_t velLo, int32_t velHi, float velocity);
    /** Crossfade, key-follow and pan targets; a new note also draws its pan offset. */
    void update(bool newNote);
    /** Once per control block: the channel ramps of the next 32 samples. */
    void processBlock(float amplitude, float levelModulation, float panModulation);
    /** Jumps every rendered channel to its ramp's end. */
    void finishRamps();
    /** Whether the component changed since the last update. */
    bool isStale() const { return seenChangeCount != amplifier->changeCount; }

    /** fade = shaped x |c| + x (1 - |c|): c < 0 a quarter sine, c > 0 one minus a quarter cosine. */
    static float crossfadeCurve(double x, double curve);

    Amplifier* amplifier;
    float gainTarget = 0.0f;
    float gainCurrent = 0.0f;
    PanLaw voicePan;
    float panTarget = 0.0f;
    float panCurrent = 0.0f;
    float levelCache = 0.5f;
    float gainCache;
    float keyFadeIn = 1.0f, keyFadeOut = 1.0f, velFadeIn = 1.0f, velFadeOut = 1.0f;
    float crossfadeGain = 1.0f;
    float panOffset = 0.0f;
    /** Magnitude of the last sample written to channel 0 (by the output routine). */
    float outputLevel = 0.0f;
    double levelSlewStep, levelPrevious = 0.0, levelRaw = 0.0;
    double extLevelStep, extLevelCurrent = 0.0, extLevelTarget = 0.0;
    double extPanStep, extPanCurrent = 0.0, extPanTarget = 0.0;
    int32_t key = 0;
    double keyOffset = 0.0;
    int32_t channelsRequested = 0;
    int32_t channels = 0;
    int32_t seenChangeCount = 0;
    float channelGain[kMaxChannels] = {};
    float channelIncrement[kMaxChannels] = {};
    /** Set at note start and on resume by the voice processor. */
    float voiceFactor = 1.0f, resumeFactor = 1.0f, expressionFactor = 1.0f;
    bool velocityCrossfadeOff = false;

private:
    /** The jump-and-fraction slew of gain and pan. */
    float slewLimited(float current, float target) const;
};

} // namespace Sonvar
