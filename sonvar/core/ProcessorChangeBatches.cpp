/*
 * Sizes the storage for a whole round up front, so that add and handOut never allocate on the
 * audio thread.
 */
#include "sonvar/core/ProcessorChangeBatches.h"

namespace Sonvar {

void ProcessorChangeBatches::layOut(const std::vector<ModuleProcessor*>& processors, const std::vector<int32_t>& capacities) {
    batches_.assign(processors.size(), Batch{});
    int32_t room = 0;
    for (size_t i = 0; i < processors.size(); ++i) {
        // Capacities 3, 0 and 2 give starts 0, 3 and 3, and five changes in all.
        batches_[i] = {processors[i], room, capacities[i], 0};
        room += capacities[i];
    }
    changes_.assign(size_t(room), Change{});
    touched_.assign(processors.size(), 0);
    touchedCount_ = 0;
}

} // namespace Sonvar
