#pragma once
// The band-limiting tables the oscillator algorithms share.

#include <cstdint>

namespace Sonvar {

/** Residuals of a band-limited step (widths 4, 8, 16, 32 samples) and corner (4, 8, 16) for the
    samples before a discontinuity, 1024 points per sample; entry W x 1024 sits at the
    discontinuity. Process-wide, rebuilt by buildOscTables while no voice renders. */
class OscTables final {
public:
    static constexpr int32_t kPointsPerSample = 1024;

    /** W = 4, 8, 16 or 32; W x 1024 + 1 entries, the last 1. */
    static const float* stepResidual(int32_t width);
    /** W = 4, 8 or 16; W x 1024 + 1 entries, peak 1. */
    static const float* rampResidual(int32_t width);
};

/** Control side. Rebuilds the tables unless the clamped cutoff (500..sampleRate), the rate and
    beta equal the last build's. */
void buildOscTables(double sampleRate, float cutoff, float beta);

/** A Kaiser-windowed sinc step of 2 x width samples (width x points + 1 entries in `out`),
    turned into its residual against the ideal step and scaled so that it reaches 1 next to the
    centre. */
void makeBandLimitedStep(int32_t width, int32_t points, float* out, double sampleRate, float cutoff, float scale,
                         float beta);

} // namespace Sonvar
