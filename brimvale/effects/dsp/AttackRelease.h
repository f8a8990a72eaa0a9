#pragma once
// A one-pole envelope follower with separate attack and release times.

#include <cmath>
#include <cstdint>

#include "brimvale/effects/dsp/Dsp.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** Follows its input with the attack coefficient while the input is above the envelope and with
    the release coefficient otherwise. T names the precision of the release coefficient's maths. */
template <class T> class AttackRelease {
public:
    static constexpr float kDefaultAttackMs = 1.0f;
    static constexpr float kDefaultReleaseMs = 50.0f;
    static constexpr double kDefaultSampleRate = 44100.0;

    AttackRelease() { computeCoefficients(); }
    virtual ~AttackRelease() = default;

    /** Audio thread. One envelope value per input sample. */
    virtual void processBlock(const float* input, float* output, int32_t frames) {
        for (int32_t i = 0; i < frames; ++i)
            output[i] = follow(input[i]);
    }
    /** Audio thread. The new envelope; a zero input below 1e-9 drops the envelope to 0. */
    virtual float processSample(float x) {
        if (x == 0.0f && envelope < kFloor) {
            envelope = 0.0f;
            return envelope;
        }
        return follow(x);
    }
    virtual void reset() { envelope = 0.0f; }
    virtual void setAttack(float ms) {
        attackMs = ms;
        computeCoefficients();
    }
    virtual void setRelease(float ms) {
        releaseMs = ms;
        computeCoefficients();
    }
    /** Recomputes the coefficients only for a change above 0.01 Hz. */
    virtual void setSampleRate(double rate) {
        if (std::fabs(rate - sampleRate) <= kRateTolerance) return;
        sampleRate = rate;
        computeCoefficients();
    }

    float currentEnvelope() const { return envelope; }
    void setEnvelope(float value) { envelope = value; }
    float attack() const { return attackCoefficient; }
    float release() const { return releaseCoefficient; }

private:
    static constexpr float kFloor = 1e-9f;
    static constexpr double kRateTolerance = 0.01;

    float follow(float x) {
        if (x > envelope)
            envelope = envelope * attackCoefficient + x * attackComplement;
        else
            envelope = envelope * releaseCoefficient + x * releaseComplement;
        return envelope;
    }
    void computeCoefficients() {
        attackCoefficient = std::exp(-1000.0f / (float(sampleRate) * attackMs));
        attackComplement = 1.0f - attackCoefficient;
        releaseCoefficient = float(std::exp(T(-1000) / (T(releaseMs) * T(sampleRate))));
        releaseComplement = 1.0f - releaseCoefficient;
    }

    float envelope = 0.0f;
    float attackCoefficient = 0.0f;
    float attackComplement = 0.0f;
    float releaseCoefficient = 0.0f;
    float releaseComplement = 0.0f;
    float attackMs = kDefaultAttackMs;
    float releaseMs = kDefaultReleaseMs;
    double sampleRate = kDefaultSampleRate;
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
