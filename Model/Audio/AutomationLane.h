#pragma once

#include <cstdint>

namespace tonaro {

/** One lane of the automation store: the points of one automation type of one target.
    Minimal form: the type and the target id that tracks re-target; points, flags and the
    lane lock come with the automation store. */
struct AutomationLane {
    uint32_t type = 0;
    int32_t targetId = 0;
};

} // namespace tonaro
