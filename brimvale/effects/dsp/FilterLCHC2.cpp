/*
 * Passes each sample through a low pass and then subtracts a second low pass of that result, which
 * leaves the band between the cuts. selectRoutines installs this pair when both cuts are on and
 * otherwise leaves the choice to the base class.
 */
#include "brimvale/effects/dsp/FilterLCHC2.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

void FilterLCHC2::selectRoutines() {
    if (lowCutOn && highCutOn)
        useRoutines(static_cast<BlockRoutine>(&FilterLCHC2::bothAveragedBlock),
                    static_cast<SampleRoutine>(&FilterLCHC2::bothAveragedSample));
    else
        FilterLCHC::selectRoutines();
}

void FilterLCHC2::bothAveragedBlock(const float* input, float* output, int32_t frames) {
    const float* r = highCutRamp.renderRamp(frames);
    const float* q = lowCutRamp.renderRamp(frames);
    for (int32_t i = 0; i < frames; ++i) {
        const float h = averagedLowPass(input[i], r[i], highCutState, highCutPrevIn);
        // The input sample is read before this write, so both pointers may name one buffer.
        output[i] = h - averagedLowPass(h, q[i], lowCutState, lowCutPrevIn);
    }
    // Once per block here, but after every sample in the single-sample routine.
    flushDenormals();
}

float FilterLCHC2::bothAveragedSample(float x) {
    const float h = averagedLowPass(x, highCutRamp.nextGain(), highCutState, highCutPrevIn);
    const float y = h - averagedLowPass(h, lowCutRamp.nextGain(), lowCutState, lowCutPrevIn);
    flushDenormals();
    return y;
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
