#pragma once
// A delay line whose buffer is a power of two, wrapped by a mask.

#include "brimvale/effects/dsp/Delay.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** Delay with the buffer rounded up to the next power of two above the request; the capacity in
    milliseconds grows to match. A zero delay copies its input without touching the buffer. */
class DelayPow2 : public Delay {
public:
    DelayPow2(int32_t maxBlockSize, double sampleRate, float maxDelayMs);

    /** Answers 1. */
    int32_t setSampleRate(double rate) override;
    /** The smallest power of two strictly above `samples` (at least 2). */
    void setBufferSize(int32_t samples) override;
    /** Audio thread. In groups of four samples, then the rest. */
    void processBlock(const float* input, float* output, int32_t count) override;
    /** Audio thread. */
    float processSample(float x) override;

protected:
    /** The smallest power of two strictly greater than `samples`, at least 2. */
    static int32_t powerOfTwoAbove(double samples);
    void resizeToPowerOfTwo(int32_t samples);

    int32_t mask = 0;
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
