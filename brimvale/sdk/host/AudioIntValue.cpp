/*
 * Rounds a normalized position to a whole step: in the range 0..4, 0.4 gives int(1.6 + 0.5) = 2.
 */
#include "brimvale/sdk/host/AudioIntValue.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

void AudioIntValue::setNormalizedEx(float normalized, bool notify) {
    storeClamped(minimum_ + float(int32_t((maximum_ - minimum_) * normalized + 0.5f)));
    if (notify) notifyOwner();
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
