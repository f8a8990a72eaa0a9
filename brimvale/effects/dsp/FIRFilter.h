#pragma once
// A direct-form FIR filter of up to 512 taps.

#include "brimvale/effects/dsp/BaseDynamicTool.h"

namespace Brimvale::DSP::Tool::Filter::inline BRIMVALE_SIDE {

/** y[i] = sum over j of h[j] x[i - j], the inputs before a block coming from the history of the
    last taps - 1 inputs. Blocks of any length run through a line of history plus one maximum
    block, so input and output may be the same buffer. */
class FIRFilter final : public BaseDynamicTool {
public:
    static constexpr int32_t kMaxTaps = 512;

    /** `taps` is limited to 1 .. kMaxTaps; null coefficients are zero. */
    FIRFilter(int32_t maxBlockSize, int32_t taps, const float* coefficients);
    ~FIRFilter() override;
    FIRFilter(const FIRFilter&) = delete;
    FIRFilter& operator=(const FIRFilter&) = delete;

    /** Allocates the line; non-zero when that failed. */
    int32_t prepare() override;
    /** Frees the line. */
    int32_t release() override;
    /** Clears the history. */
    void clearState() override;

    /** Audio thread. */
    void processBlock(const float* input, float* output, int32_t frames);

    int32_t tapCount() const { return taps; }
    float coefficient(int32_t j) const { return h[j]; }

private:
    void filterChunk(const float* input, float* output, int32_t frames);

    int32_t maxBlockSize;
    int32_t taps;
    float h[kMaxTaps] = {};
    float* line = nullptr; // taps - 1 history samples (oldest first), then one block
};

} // namespace Brimvale::DSP::Tool::Filter::inline BRIMVALE_SIDE
