#pragma once
// Down-sampling through the recursive low-pass.

#include "brimvale/effects/dsp/Resampler8HQ.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** Keeps every factor-th sample of the low-passed input. */
class Downsampler8HQ final : public Resampler8HQ {
public:
    using Resampler8HQ::Resampler8HQ;

    /** Audio thread. count x factor inputs, filtered in place, to count outputs. */
    void resample(float* input, float* output, int32_t count) override;
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
