/*
 * Zero-stuffs the input into the output buffer, then low-pass filters and scales it there.
 */
#include "brimvale/effects/dsp/Upsampler8HQ.h"

#include <cstring>

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

void Upsampler8HQ::resample(float* input, float* output, int32_t count) {
    if (count <= 0) return;
    const int32_t n = count * factor;
    // The loop below writes one slot in every factor, so the rest must already be zero.
    std::memset(output, 0, sizeof(float) * size_t(n));
    for (int32_t k = 0; k < count; ++k)
        output[phase + k * factor] = input[k];
    filter.processBlock(output, output, n);
    for (int32_t i = 0; i < n; ++i)
        output[i] *= outputGain;
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
