#pragma once
// The bytes the process's heap holds in use, from the sanitizer's allocator when one runs.

#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TONARO_HEAP_BYTES_FROM_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TONARO_HEAP_BYTES_FROM_SANITIZER 1
#endif

#ifdef TONARO_HEAP_BYTES_FROM_SANITIZER
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

namespace tonaro::testing {

inline std::size_t heapBytesInUse() {
#ifdef TONARO_HEAP_BYTES_FROM_SANITIZER
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks + mallinfo2().hblkhd;
#endif
}

} // namespace tonaro::testing
