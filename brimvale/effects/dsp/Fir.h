#pragma once
// The FIR filter as an algorithm.

#include <memory>

#include "brimvale/effects/dsp/Algo.h"
#include "brimvale/effects/dsp/FIRFilter.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** Runs a FIR filter tool of 1 .. 512 taps over mono blocks; owners call filterBlock. */
class Fir final : public Algo<double> {
public:
    Fir(int32_t maxBlockSize, int32_t taps, const float* coefficients, float sampleRate);

    /** Stores the flag and clears the history. */
    void setProcessing(bool on) override;
    int32_t setChannelCounts(int32_t, int32_t, int32_t) override { return kAlgoAccepted; }
    /** Half the taps, plus one. */
    int32_t getLatencySamples() override { return int32_t(float(taps) * 0.5f + 1.0f); }
    int32_t initialize() override { return kAlgoAccepted; }
    int32_t terminate() override { return kAlgoAccepted; }
    void reset() override { tool.clearState(); }

    /** Audio thread. Input and output may be the same buffer. */
    void filterBlock(const float* input, float* output, int32_t frames) {
        tool.processBlock(input, output, frames);
    }
    const Tool::Filter::FIRFilter& filter() const { return tool; }

private:
    int32_t taps;
    Tool::Filter::FIRFilter tool;
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
