#pragma once
// Up-sampling by zero-stuffing and the recursive low-pass.

#include "brimvale/effects/dsp/Resampler8HQ.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** Spreads each input sample over `factor` outputs: zero-stuffing, the low-pass, and the output
    gain factor x 1.105. */
class Upsampler8HQ final : public Resampler8HQ {
public:
    using Resampler8HQ::Resampler8HQ;

    /** Audio thread. count inputs to count x factor outputs (input and output must not overlap). */
    void resample(float* input, float* output, int32_t count) override;
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
