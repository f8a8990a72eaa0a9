/*
 * Steps a 32-bit random integer once per sample and shapes it into white, pink or band-passed
 * noise. The component holds the type, scale and level that its voices read through a pointer,
 * while each voice keeps its own seed, filter memory and sliding level. updateLevel moves that
 * level and tick consumes it, so a new voice, which starts at level 0, answers 0 until updateLevel
 * or levelModulation raises it.
 */
#include "sonvar/voice/Noise.h"

#include <algorithm>
#include <cmath>

#include "sonvar/core/EngineRandom.h"
#include "sonvar/registry/OscillatorParameterTables.h"
#include "sonvar/voice/VoiceSampleRate.h"

namespace Sonvar {

namespace {

constexpr float kBandFrequency = 1500.0f;
// The first entry is 2^-31, which brings a full-range int32 to about -1..1.
constexpr double kTypeScales[4] = {4.656612873077393e-10, 3.655441227490286e-10, 1.862645149230957e-9,
                                   2.212822369784817e-9};
constexpr float kPinkPoles[6] = {0.997f, 0.985f, 0.95f, 0.85f, 0.62f, 0.25f};
constexpr float kPinkGains[6] = {0.029591f, 0.032534f, 0.048056f, 0.090579f, 0.10899f, 0.255784f};
constexpr float kPinkInput = 0.55f;
constexpr float kBandOutput = 0.7f;

} // namespace

void Noise::setSampleRate(double rate) {
    sampleRate = rate;
    bandCoefficient = 2.0f * std::sin(3.14159265358979f * kBandFrequency / float(rate));
}

void Noise::setParameter(int32_t id, double normalized) {
    switch (id) {
    case kType: {
        type = int32_t(noiseParameterTable().toPlain(id, normalized));
        scale = type >= 0 && type < 4 ? kTypeScales[type] : kTypeScales[0];
        return;
    }
    case kLevel: level = normalized; return;
    case kOn: on = normalized >= 0.5; return;
    default: return;
    }
}

// bandF is copied here, so setSampleRate has to come first: a coefficient still at 0 keeps
// bandState, and with it the band output, at 0.
NoiseVoice::NoiseVoice(Noise& component)
    : noise(&component), levelStep(voiceRate().slewStep), bandF(float(component.bandCoefficient)) {
    uint32_t& chain = EngineRandom::noiseSeed();
    // Writing the step back to the shared chain gives voices built one after another different
    // seeds.
    chain = chain * 1103515245u + 12345u;
    seed = chain;
}

void NoiseVoice::updateLevel() {
    levelTarget = noise->level;
    const double d = levelTarget - levelCurrent;
    // With a target of 0.5 and a step of 0.25, two calls give 0.25 and then exactly 0.5.
    if (d > levelStep)
        levelCurrent += levelStep;
    else if (d < -levelStep)
        levelCurrent -= levelStep;
    else
        levelCurrent = levelTarget;
}

void NoiseVoice::advancePink(int32_t white) {
    const float w = float(white) * kPinkInput;
    float sum = 0.0f;
    for (int32_t k = 0; k < 6; ++k) {
        pink[k] = pink[k] * kPinkPoles[k] + w * kPinkGains[k];
        sum += pink[k];
    }
    pinkSum = sum;
}

void NoiseVoice::advanceBand(float x) {
    // low takes the previous sample's bandState and high the new low; reordering these lines
    // changes the filter.
    low += bandF * bandState;
    high = x - low - bandState * bandDamping;
    bandState += bandF * high;
    band = bandState;
}

float NoiseVoice::tick() {
    const float level = std::clamp(float(levelCurrent) + levelModulation, 0.0f, 1.0f);
    if (level == 0.0f) return 0.0f;
    seed = seed * 1664525u + 1013904223u;
    const int32_t white = int32_t(seed);
    const int32_t type = noise->type;
    const float scale = float(noise->scale);
    if (type == Noise::kPink || type == Noise::kPinkBand) advancePink(white);
    if (type == Noise::kWhiteBand || type == Noise::kPinkBand) advanceBand(type == Noise::kWhiteBand ? float(white) : pinkSum);
    switch (type) {
    case Noise::kWhite: return level * scale * float(white);
    case Noise::kPink: return level * scale * pinkSum;
    case Noise::kWhiteBand:
    case Noise::kPinkBand: {
        const float y = std::clamp(scale * band, -1.0f, 1.0f);
        // The cubic is flat at y = -1 and 1, so it meets the clamp without a corner; the peak is
        // 0.7 times level.
        return level * kBandOutput * (1.5f * y - 0.5f * y * y * y);
    }
    default: return 0.0f;
    }
}

} // namespace Sonvar
