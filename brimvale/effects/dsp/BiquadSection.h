#pragma once
// A designed biquad with its filter.

#include "brimvale/effects/dsp/BiquadCoefficients.h"
#include "brimvale/effects/dsp/IIRBiQuadFilter.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** The record that owners of a designed biquad keep: the designed coefficients (floats, divided
    by a0), the sample rate it was made for and its filter. FilterFade::designSection writes it.
    Aligned to a cache line, whose first holds all that a block reads: the unity flag and the
    filter's first stage. */
struct alignas(64) BiquadSection {
    explicit BiquadSection(double rate) : sampleRate(rate), inverseSampleRate(1.0 / rate) {
        filter.prepare();
    }

    /** Loads a coefficient set into designed and the filter, clearing unity; states stay. */
    void load(const BiquadCoefficients& c);
    /** The designed coefficients as doubles. */
    BiquadCoefficients coefficients() const {
        return {designed[0], designed[1], designed[2], designed[3], designed[4]};
    }
    /** Audio thread. Runs `frames` samples through the filter; input and output may alias. */
    void processBlock(const float* input, float* output, int32_t frames) {
        filter.processBlock(input, output, frames);
    }

    /** Set for a gain-based design at 0 dB: owners copy instead of filtering. */
    bool unity = false;
    Tool::Filter::IIRBiQuadFilter filter;
    float designed[5] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f}; // b0, b1, b2, a1, a2
    double sampleRate;
    double inverseSampleRate;
};

inline void BiquadSection::load(const BiquadCoefficients& c) {
    unity = false;
    designed[0] = float(c.b0);
    designed[1] = float(c.b1);
    designed[2] = float(c.b2);
    designed[3] = float(c.a1);
    designed[4] = float(c.a2);
    filter.setCoefficients(designed[0], designed[1], designed[2], designed[3], designed[4]);
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
