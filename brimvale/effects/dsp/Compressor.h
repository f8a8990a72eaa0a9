#pragma once
// A downward compressor on the dynamics engine.

#include "brimvale/effects/dsp/Dynamics.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** Ratio above the threshold, an optional soft knee spanning 4 dB below the threshold to a
    little above it, automatic release and automatic make-up gain. The static curve (a powf) is
    evaluated once per gain update interval; followers and smoothing run every sample. The
    engine's threshold member holds log10 of the threshold amplitude here. */
class Compressor : public Dynamics {
public:
    static constexpr float kKneeBelowLog = 0.2f; // 4 dB
    static constexpr float kDefaultMakeupDivisor = 3.0f;

    Compressor(int32_t maxBlockSize, double sampleRate);

    /** dB; updates the curve and the make-up. */
    void setThreshold(float dB) override;
    /** Manual make-up in dB (used while automatic make-up is off). */
    void setMakeupGain(float dB) override;

    /** 1 = no compression; owners pass ratios of at least 1. */
    virtual void setRatio(float value);
    virtual void setAutoMakeup(bool on);
    /** Does nothing; keeps its place among the operations. */
    virtual void reservedOperation() {}
    /** The divisor of the automatic make-up exponent (3 by default). */
    virtual void setAutoMakeupDivisor(float divisor);
    virtual void updateCurve();
    /** The make-up ramp's target: automatic from threshold and ratio, else the manual gain. */
    virtual void updateMakeup();

    float compressionRatio() const { return ratio; }
    float curveExponent() const { return exponent; }
    float curveScale() const { return curveFactor; }
    float thresholdAmplitude() const { return thresholdLinear; }
    float kneeStart() const { return kneeLow; }
    float kneeEnd() const { return kneeHigh; }
    bool isAutoMakeup() const { return autoMakeup; }

protected:
    float computeGain(int32_t channel, float detector) final;
    float computeGainAutoRelease(int32_t channel, float detector) final;
    float computeGainSoftKnee(int32_t channel, float detector) final;
    float computeGainSoftKneeAutoRelease(int32_t channel, float detector) final;
    /** Audio thread. The block in one loop of the variant the flags select (as the gain
        function), its state in locals. */
    void computeGains(int32_t channel, const float* detector, float* gains, int32_t n) override;

    /** Audio thread. One sample of the variant (a block of one). */
    template <bool kSoftKnee, bool kAutoRelease> float compress(int32_t channel, float x);
    /** Audio thread. The variant over a block: per sample the followers, the curve at the
        update interval, then attack, hold and release toward it. */
    template <bool kSoftKnee, bool kAutoRelease>
    void compressBlock(int32_t channel, const float* detector, float* gains, int32_t n);
    float hardKneeCurve(float detector) const;
    float softKneeCurve(float detector) const;

    bool autoMakeup = true;
    float ratio = 1.0f;
    float exponent = 0.0f;
    float curveFactor = 1.0f;
    float thresholdLinear;
    float heldGain = 1.0f;
    float makeupGain = 1.0f;
    float autoMakeupDivisor = kDefaultMakeupDivisor;
    float kneeLowLog = -0.95f;
    float kneeHighLog = -0.53f;
    float kneeLow;
    float kneeHigh;
    float kneeInverseWidth;
    float kneeLogOffset = kKneeBelowLog;
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
