/*
 * Extends the plain bus description with a channel count, so arrangement 0b11 reports 2.
 */
#include "brimvale/sdk/kmx/AudioBus.h"

#include <bit>

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

bool AudioBus::describe(BusInfo& info) {
    info.channelCount = std::popcount(arrangement_);
    return Bus::describe(info);
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
