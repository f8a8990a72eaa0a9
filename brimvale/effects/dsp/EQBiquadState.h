#pragma once
// One channel's filter of one equaliser band.

#include <cstdint>

#include "brimvale/effects/dsp/Dsp.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** A single-precision direct-form I biquad (a0 = 1). New coefficients keep the history. */
struct EQBiquadState {
    /** Takes designed coefficients; the history stays. */
    void load(const double numerator[3], const double denominator[3]) {
        b0 = float(numerator[0]);
        b1 = float(numerator[1]);
        b2 = float(numerator[2]);
        a1 = float(denominator[1]);
        a2 = float(denominator[2]);
    }
    /** The pass-through set; the history stays. */
    void loadIdentity() {
        b0 = 1.0f;
        b1 = b2 = a1 = a2 = 0.0f;
    }
    /** Audio thread. Filters `frames` samples in place. */
    void process(float* samples, int64_t frames) {
        // Locals, since the samples could alias the members.
        const float c0 = b0, c1 = b1, c2 = b2, d1 = a1, d2 = a2;
        float px1 = x1, px2 = x2, py1 = y1, py2 = y2;
        for (int64_t i = 0; i < frames; ++i) {
            const float x = samples[i];
            const float y = c0 * x + c1 * px1 + c2 * px2 - d1 * py1 - d2 * py2;
            px2 = px1;
            px1 = x;
            py2 = py1;
            py1 = y;
            samples[i] = y;
        }
        // A decaying tail ends at 0 instead of running on in subnormal numbers.
        x1 = flushed(px1);
        x2 = flushed(px2);
        y1 = flushed(py1);
        y2 = flushed(py2);
    }

    /** History values below this (about -400 dB) are flushed to 0 after each block. */
    static constexpr float kFlushBelow = 1e-20f;
    static float flushed(float v) { return v < kFlushBelow && v > -kFlushBelow ? 0.0f : v; }

    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
