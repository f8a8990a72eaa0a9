#pragma once
// The low-cut and high-cut pair with averaged stages in series.

#include "brimvale/effects/dsp/FilterLCHC.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** FilterLCHC whose combined routines run both stages in the averaged form (a zero at the
    Nyquist frequency in each), the low cut fed by the high cut's output. */
class FilterLCHC2 final : public FilterLCHC {
public:
    FilterLCHC2(int32_t maxBlockSize, double sampleRate, float lowCutHz, float highCutHz)
        : FilterLCHC(maxBlockSize, sampleRate, lowCutHz, highCutHz) {
        FilterLCHC2::selectRoutines();
    }

protected:
    void selectRoutines() override;

private:
    void bothAveragedBlock(const float* input, float* output, int32_t frames);
    float bothAveragedSample(float x);
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
