/*
 * Hands out records by atomic counting; a take beyond the last one gives its count back and
 * answers null.
 */
#include "sonvar/core/AllocDataPool.h"

namespace Sonvar {

NoteRecord* AllocDataPool::take() {
    const int32_t index = next_.fetch_add(1, std::memory_order_relaxed);
    if (index >= kRecordCount) {
        next_.fetch_sub(1, std::memory_order_relaxed);
        return nullptr;
    }
    return &records_[index];
}

} // namespace Sonvar
