#pragma once

#include <atomic>
#include <cstdint>

namespace tonaro {

class SNAudioUnitExtNode;

/** Any thread. Refuses a change made in a hosted unit's editor while an undo or a redo is asked
    for or runs: the reload replaces the unit's state, so the change is dropped from the node,
    never kept as a step, and told once an undo or redo. One per unit's observer. */
class HostedEditRefusal final {
public:
    /** True when the change just reported by `node` is refused. */
    bool refused(SNAudioUnitExtNode& node);

private:
    std::atomic<uint64_t> toldFor_{UINT64_MAX}; // the undo or redo told last
};

} // namespace tonaro
