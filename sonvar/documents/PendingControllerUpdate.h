#pragma once
// The parameters of one module controller queued in an open controller-update batch.

#include <cstdint>
#include <utility>
#include <vector>

namespace Sonvar {

struct PendingControllerUpdate {
    bool queued = false;
    int32_t firstIndex = -1;
    uint32_t firstFlags = 0;
    /** Further (parameter index, flags) pairs. */
    std::vector<std::pair<int32_t, uint32_t>> further;
};

} // namespace Sonvar
