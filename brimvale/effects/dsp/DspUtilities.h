#pragma once
// Small measuring and signal helpers of the DSP blocks.

#include <cstdint>

#include "brimvale/effects/dsp/Dsp.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** The largest magnitude of `count` samples (count at least 1). */
float peakOfBuffer(const float* samples, int32_t count);
/** Dry and wet gains of a mix 0 .. 1: up to 0.5 the wet rises to 1, above it the dry falls to 0. */
void dryWetGains(float& dry, float& wet, float mix);
/** `count` samples of pink noise (six one-pole filters over the C library's generator) into
    channel 0, copied into every further channel. */
void fillPinkNoise(float** channels, int32_t channelCount, int32_t count);
/** A band-pass weighting (one-pole low-pass minus a twice smoothed copy of it) of `count`
    samples; answers its second coefficient. */
float bandWeight(const float* input, float* output, int32_t count, float sampleRate);
/** The value nearest to `target`: writes it and its index and answers true, or answers false
    with index -1 for an empty list. */
bool findNearest(const float* values, int32_t count, float& value, int32_t& index, float target);

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
