#pragma once
// The voice's noise source: white, pink and band-passed noise, with its per-voice generator.

#include <cstdint>

#include "sonvar/core/Component.h"

namespace Sonvar {

/** The values of the noise source. */
struct NoiseParameter {
    /** 0 White, 1 Pink, 2 White BPF, 3 Pink BPF. */
    int32_t type = 0;
    double level = 0.0;
    double sampleRate = 44100.0;
    /** 2 sin(pi 1500 / rate): the band-pass frequency coefficient. */
    double bandCoefficient = 0.0;
    double scale = 1.0;
    bool on = false;
};

/** Shared by the zone's voices. Audio thread. */
class Noise : public Component<Noise>, public NoiseParameter {
public:
    enum Parameter : int32_t { kType = 1, kLevel = 2, kOn = 3 };
    enum Type : int32_t { kWhite = 0, kPink = 1, kWhiteBand = 2, kPinkBand = 3 };

    void setSampleRate(double rate) override;
    /** Unknown ids change nothing. */
    void setParameter(int32_t id, double normalized) override;
};

/** One voice's generator: its own seed, silent filters at construction. Audio thread. */
class NoiseVoice final : public VoiceComponentBase {
public:
    explicit NoiseVoice(Noise& noise);

    /** Once per control block: the level moves toward the component's by at most its step. */
    void updateLevel();
    /** Advances the generator one sample and answers the value to add (0 at level 0, when the
        generator stays where it is). */
    float tick();

    Noise* noise;
    float levelModulation = 0.0f;
    double levelStep;
    double levelCurrent = 0.0;
    double levelTarget = 0.0;
    uint32_t seed;
    float pinkSum = 0.0f;
    float band = 0.0f;
    float pink[6] = {};
    float bandF;
    float bandDamping = 0.7f;
    float low = 0.0f;
    float high = 0.0f;
    float bandState = 0.0f;

private:
    void advancePink(int32_t white);
    void advanceBand(float x);
};

} // namespace Sonvar
