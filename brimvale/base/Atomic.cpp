/*
 * Runs each operation through std::atomic_ref, so callers keep plain integers and pointers, which
 * must be suitably aligned and must not be accessed non-atomically while other threads use them
 * here.
 */
#include "brimvale/base/Atomic.h"

#include <atomic>

namespace Brimvale {

int32_t atomicFetchIncrement(int32_t* value) {
    return atomicFetchAdd(value, 1);
}

int32_t atomicFetchDecrement(int32_t* value) {
    return atomicFetchAdd(value, -1);
}

int32_t atomicFetchAdd(int32_t* value, int32_t delta) {
    return std::atomic_ref<int32_t>(*value).fetch_add(delta, std::memory_order_seq_cst);
}

int32_t atomicAdd(int32_t* value, int32_t delta) {
    // fetch_add answers the value before the addition, so delta is added again for the answer: 5
    // with -2 stores 3 and answers 3.
    return std::atomic_ref<int32_t>(*value).fetch_add(delta, std::memory_order_seq_cst) + delta;
}

// On a mismatch the value found lands in the local `expected` and is dropped, so a caller that
// retries has to read the value again first.
bool atomicCompareAndSwap32(int32_t* value, int32_t expected, int32_t desired) {
    return std::atomic_ref<int32_t>(*value).compare_exchange_strong(expected, desired,
                                                                    std::memory_order_seq_cst);
}

bool atomicCompareAndSwapPointer(void** value, void* expected, void* desired) {
    return std::atomic_ref<void*>(*value).compare_exchange_strong(expected, desired,
                                                                  std::memory_order_seq_cst);
}

} // namespace Brimvale
