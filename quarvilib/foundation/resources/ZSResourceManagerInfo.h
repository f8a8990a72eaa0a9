#pragma once
// Counters of the resource manager's containers.

#include <cstdint>

namespace qrQuarviV12_6_0_140 {

/** Added to by RM::GetResourceManagerInfo, never reset by it. */
struct ZSResourceManagerInfo {
    uint64_t fContainers = 0;
    /** The sum of the containers' reference counts. */
    uint64_t fRetainCount = 0;
    /** The sum of their loaded resources. */
    uint64_t fLoadedResources = 0;
};

} // namespace qrQuarviV12_6_0_140
