#pragma once
// Long sample blocks of the effects (rings, delay lines) that start silent.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace Brimvale {

using SilentSamples = std::unique_ptr<float[]>;

/** Zeroes `bytes` from `start` and makes their pages resident. The whole pages inside go back
    to the kernel and are populated again, which zero-fills them in one call (heap memory is
    private and anonymous) instead of a fault and a clearing pass per page; the partial pages
    at the ends, or everything where the system cannot do that, are cleared by memset. */
inline void zeroResident(void* start, size_t bytes) {
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<uintptr_t>(start);
    const uintptr_t first = (begin + page - 1) & ~(page - 1);
    const uintptr_t end = (begin + bytes) & ~(page - 1);
    bool wholePages = false;
#ifdef MADV_POPULATE_WRITE
    if (end > first) {
        auto* pages = reinterpret_cast<void*>(first);
        wholePages = ::madvise(pages, end - first, MADV_DONTNEED) == 0 &&
                     ::madvise(pages, end - first, MADV_POPULATE_WRITE) == 0;
    }
#endif
    if (!wholePages) {
        std::memset(start, 0, bytes);
        return;
    }
    std::memset(start, 0, first - begin);
    std::memset(reinterpret_cast<void*>(end), 0, begin + bytes - end);
}

/** `count` zeroed floats whose pages are all resident; null when the memory cannot be had.
    Not on the audio thread: made here, the pages are never first touched by a render. */
inline SilentSamples makeSilentSamples(size_t count) {
    const size_t samples = count != 0 ? count : 1;
    SilentSamples block(new (std::nothrow) float[samples]);
    if (block) zeroResident(block.get(), samples * sizeof(float));
    return block;
}

} // namespace Brimvale
