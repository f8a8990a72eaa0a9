/*
 * Low-passes count x factor samples in the caller's buffer, then copies those at phase, phase +
 * factor and so on.
 */
#include "brimvale/effects/dsp/Downsampler8HQ.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

void Downsampler8HQ::resample(float* input, float* output, int32_t count) {
    if (count <= 0) return;
    filter.processBlock(input, input, count * factor);
    for (int32_t k = 0; k < count; ++k)
        output[k] = input[phase + k * factor];
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
