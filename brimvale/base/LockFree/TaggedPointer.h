#pragma once
// The pointer with a modification counter under the lock-free stacks, and its compare-and-swaps.

#include <atomic>

#include "platform/Atomic128.h"

namespace LockFree {

/** A pointer and a 64-bit modification counter, 16-byte aligned. Every successful push or pop
    stores counter + 1, so a stale pointer that happens to be equal again is still refused. */
using TaggedPointer = platform::TaggedWord128;

/** Audio thread. Stores *desired when the pointer equals *expected; answers whether it stored. */
inline bool compareAndSwapPointer(void** target, void* const* expected, void* const* desired) {
    void* wanted = *expected;
    return std::atomic_ref<void*>(*target).compare_exchange_strong(wanted, *desired,
                                                                   std::memory_order_seq_cst);
}

/** Audio thread. Stores both words of *desired when both equal *expected (one cmpxchg16b). */
inline bool compareAndSwap128(TaggedPointer* target, const TaggedPointer* expected,
                              const TaggedPointer* desired) {
    return platform::compareAndSwap128(target, *expected, *desired);
}

/** Audio thread. As compareAndSwap128; on failure *expected receives the current value. */
inline bool compareExchange128(TaggedPointer* target, TaggedPointer* expected, const TaggedPointer* desired) {
    return platform::compareExchange128(target, *expected, *desired);
}

} // namespace LockFree
