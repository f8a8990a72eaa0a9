/*
 * Wraps the FIR tool: construction readies it with an empty history, and switching processing on
 * or off empties that history again.
 */
#include "brimvale/effects/dsp/Fir.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

Fir::Fir(int32_t maxBlockSize, int32_t tapCount, const float* coefficients, float rate)
    : Algo<double>(rate, maxBlockSize), tool(maxBlockSize, tapCount, coefficients) {
    // Asked of the tool, so the latency follows the tool's own count.
    taps = tool.tapCount();
    tool.prepare();
    tool.clearState();
}

void Fir::setProcessing(bool on) {
    processing = on;
    tool.clearState();
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
