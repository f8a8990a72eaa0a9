#pragma once
// Atomic counter operations with a full memory barrier. Audio thread: all are lock-free and
// allocate nothing.

#include <cstdint>

namespace Brimvale {

/** Adds 1; answers the previous value. */
int32_t atomicFetchIncrement(int32_t* value);
/** Subtracts 1; answers the previous value. */
int32_t atomicFetchDecrement(int32_t* value);
/** Adds `delta`; answers the previous value. */
int32_t atomicFetchAdd(int32_t* value, int32_t delta);
/** Adds `delta`; answers the new value. */
int32_t atomicAdd(int32_t* value, int32_t delta);
/** Stores `desired` when the value equals `expected`; answers whether it stored. */
bool atomicCompareAndSwap32(int32_t* value, int32_t expected, int32_t desired);
bool atomicCompareAndSwapPointer(void** value, void* expected, void* desired);

} // namespace Brimvale
