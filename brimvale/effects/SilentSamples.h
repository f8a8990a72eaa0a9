#pragma once
// Long sample blocks of the effects (rings, delay lines) that start silent.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace Brimvale {

/** The least alignment of a block, in bytes: that of the sample buffers' vector loads. */
inline constexpr size_t kSilentSamplesAlignment = 16;

/** Frees a block of makeSilentSamples the way it was allocated. */
class SilentSamplesRelease final {
public:
    SilentSamplesRelease() = default;
    /** For a block allocated with `alignment` (0: an array of floats). */
    explicit SilentSamplesRelease(size_t alignment) : alignment_(alignment) {}
    void operator()(float* samples) const {
        if (alignment_ != 0) ::operator delete[](samples, std::align_val_t(alignment_));
        else delete[] samples;
    }

private:
    size_t alignment_ = 0;
};

using SilentSamples = std::unique_ptr<float[], SilentSamplesRelease>;

/** Bytes of the system's transparent huge page; 0 where it has none. */
inline size_t hugePageBytes() {
    static const size_t bytes = [] {
        size_t answer = 0;
        if (FILE* file = std::fopen("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size", "r")) {
            unsigned long long read = 0;
            if (std::fscanf(file, "%llu", &read) == 1 && read != 0 && (read & (read - 1)) == 0) answer = size_t(read);
            std::fclose(file);
        }
        return answer;
    }();
    return bytes;
}

/** Zeroes `bytes` from `start` and makes their pages resident. The whole pages inside go back
    to the kernel and are populated again, which zero-fills them in one call (heap memory is
    private and anonymous) instead of a fault and a clearing pass per page; the whole huge pages
    among them are asked for as such, so that the kernel maps, zeroes and later unmaps them by
    the huge page. The partial pages at the ends, or everything where the system cannot do
    that, are cleared by memset. */
inline void zeroResident(void* start, size_t bytes) {
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<uintptr_t>(start);
    const uintptr_t first = (begin + page - 1) & ~(page - 1);
    const uintptr_t end = (begin + bytes) & ~(page - 1);
    bool wholePages = false;
#ifdef MADV_POPULATE_WRITE
    if (end > first) {
        auto* pages = reinterpret_cast<void*>(first);
        if (const uintptr_t huge = hugePageBytes(); huge > page) {
            const uintptr_t hugeFirst = (begin + huge - 1) & ~(huge - 1);
            const uintptr_t hugeEnd = (begin + bytes) & ~(huge - 1);
            if (hugeEnd > hugeFirst) (void)::madvise(reinterpret_cast<void*>(hugeFirst), hugeEnd - hugeFirst, MADV_HUGEPAGE);
        }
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
    A block of a huge page or more starts on one, any other on kSilentSamplesAlignment. Not on
    the audio thread: made here, the pages are never first touched by a render. */
inline SilentSamples makeSilentSamples(size_t count) {
    const size_t samples = count != 0 ? count : 1;
    const size_t bytes = samples * sizeof(float);
    const size_t huge = hugePageBytes();
    const size_t alignment = huge != 0 && bytes >= huge ? huge : kSilentSamplesAlignment;
    SilentSamples block;
    try {
        block = SilentSamples(static_cast<float*>(::operator new[](bytes, std::align_val_t(alignment))),
                              SilentSamplesRelease(alignment));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    zeroResident(block.get(), bytes);
    return block;
}

} // namespace Brimvale
