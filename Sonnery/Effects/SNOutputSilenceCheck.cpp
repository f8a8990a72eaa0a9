/*
 * Advances a wrapping counter on each render and measures the first channel's peak only when the
 * counter reads 1.
 */
#include "Sonnery/Effects/SNOutputSilenceCheck.h"

#include "Sonnery/SNBufferFunctions.h"

namespace tonaro {

void SNOutputSilenceCheck::check(const float* channel, uint32_t length, bool& silent) {
    counter_ = uint16_t((counter_ + 1) % kInterval);
    if (counter_ != 1 || !channel) return;
    const float peak = getBufferAbsMax(channel, length);
    silent = peak * peak < kSilenceEnergy;
}

} // namespace tonaro
