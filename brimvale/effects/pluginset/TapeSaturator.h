#pragma once
// The tape saturation stage's base: the level rider's state and the shaping amounts.

#include "brimvale/effects/dsp/Algo.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** A fast peak-holding level rider with its coefficients, and the shaping amounts set by the
    amount operations. Processing is the derived stage's. */
class alignas(64) TapeSaturator : public Algo<double> {
public:
    static constexpr float kHoldSeconds = 0.00068f;
    static constexpr float kInitialDecayMs = 2.2562f;
    static constexpr float kDecayMs = 0.002f;
    static constexpr float kAttackMs = 0.062f;
    static constexpr float kReleaseMs = 20.0f;

    TapeSaturator(int32_t blockSize, double sampleRate);

    /** A new rate recomputes the hold length and the coefficients. */
    int32_t setSampleRate(double rate) override;
    /** Equal counts only. */
    int32_t setChannelCounts(int32_t inputs, int32_t outputs, int32_t sideChainInputs) override;
    int32_t initialize() override;
    int32_t terminate() override;
    /** The rider keeps its state. */
    void reset() override {}

    void setShapeA(float x);
    void setShapeB(float x);
    /** The master amount; the shapes are applied again. */
    void setAmount(float a);

    float amount() const { return masterAmount; }
    float shapeCoefficient(int32_t index) const { return shape[index]; }
    float envelopeLevel() const { return envelope; }
    int32_t holdSamples() const { return holdLength; }
    float decay() const { return decayFactor; }

protected:
    void computeCoefficients();

    // What a block reads fills the first line (the stage is line-aligned): the rider's state and
    // coefficients, the channel count and the drive.
    int32_t holdCounter = 0;
    int32_t holdLength;
    int32_t channelCount = 1;
    float decayFactor;
    float envelope = 1.0f;
    float heldPeak = 1.0f;
    float attackCoef = 0.0f;
    float releaseCoef = 0.0f;
    float inverseEnvelope = 1.0f;
    float drive = 1.0f;
    float peakAtHoldStart = 1.0f;
    float attackComplement = 1.0f;
    float releaseComplement = 1.0f;
    float shape[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    float masterAmount = 1.0f;
    float shapeX[2] = {0.275f, 0.275f};
    bool initialized = false;
    bool terminated = false;
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
