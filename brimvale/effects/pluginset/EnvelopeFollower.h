#pragma once
// The reverb's input-level envelope that shapes its tail.

#include <algorithm>
#include <cmath>

#include "brimvale/sdk/Kmx.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

/** Follows the input power with an attack and a release time; the gain is the envelope raised to
    the exponent (1 while the exponent is 0). */
class EnvelopeFollower {
public:
    static constexpr float kDefaultRate = 44100.0f;
    static constexpr float kDefaultTimeMs = 50.0f;
    static constexpr float kFloor = 1e-30f;
    static constexpr float kShortestMs = 1e-4f;

    void setSampleRate(float rate) { sampleRate = rate; }
    void setAttack(float ms) { setTime(attack, attackCoef, ms); }
    void setRelease(float ms) { setTime(release, releaseCoef, ms); }
    void setExponent(float e) { exponent = e; }
    void reset() { envelope = kFloor; }

    /** Audio thread. The gain for input sample s. */
    float process(float s) {
        const float d = s * s + kFloor - envelope;
        envelope = std::min(1.0f, envelope + (d > 0.0f ? attackCoef : releaseCoef) * d);
        return exponent > 0.0f ? std::pow(envelope, exponent) : 1.0f;
    }

    float level() const { return envelope; }
    float exponentValue() const { return exponent; }

private:
    static float coefficientFor(float ms, float rate) {
        return 1.0f - std::pow(0.01f, 1000.0f / (ms * rate));
    }
    void setTime(float& stored, float& coefficient, float ms) {
        ms = std::max(ms, kShortestMs);
        if (ms == stored) return;
        stored = ms;
        coefficient = coefficientFor(ms, sampleRate);
    }

    float sampleRate = kDefaultRate;
    float attack = kDefaultTimeMs;
    float release = kDefaultTimeMs;
    float attackCoef = coefficientFor(kDefaultTimeMs, kDefaultRate);
    float releaseCoef = coefficientFor(kDefaultTimeMs, kDefaultRate);
    float envelope = kFloor;
    float exponent = 0.0f;
};

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
