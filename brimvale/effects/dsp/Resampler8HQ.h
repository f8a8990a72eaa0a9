#pragma once
// Integer-factor resampling through a fourth-order recursive low-pass.

#include "brimvale/effects/dsp/Algo.h"
#include "brimvale/effects/dsp/IIRFilter.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** The shared part of the up- and down-sampler: a Chebyshev low-pass (0.1 dB ripple, -3 dB near
    19.4 kHz at factor 8) chosen once from a table by the base sample rate, running at factor x
    that rate. Mono. */
class Resampler8HQ : public Algo<double> {
public:
    static constexpr float kGainPerFactor = 1.105f; // the up-sampler's output gain is factor x this

    Resampler8HQ(int32_t maxBlockSize, int32_t factor, double sampleRate);
    ~Resampler8HQ() override = default;

    /** One in, one out only. */
    int32_t setChannelCounts(int32_t inputs, int32_t outputs, int32_t sideChainInputs) override;
    int32_t initialize() override { return kAlgoAccepted; }
    int32_t terminate() override { return kAlgoAccepted; }
    /** Phase 0 and the filter states cleared. */
    void reset() override;
    /** Audio thread. Up: count inputs give count x factor outputs. Down: count x factor inputs
        (filtered in place, so changed) give count outputs. */
    virtual void resample(float* input, float* output, int32_t count) = 0;

    int32_t resampleFactor() const { return factor; }
    /** The delay of an up- and down-sampling pair like this one for low frequencies, in whole
        samples at the base rate: the filter's delay at DC, twice, over the factor. */
    int32_t roundTripLatency() const;
    float gain() const { return outputGain; }

protected:
    float outputGain;
    int32_t phase = 0;
    int32_t factor;
    double dcDelay = 0.0; // the filter's group delay at DC, in samples at the oversampled rate
    Tool::Filter::IIRFilter<4> filter;
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
