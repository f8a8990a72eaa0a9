#include "brimvale/effects/dsp/SampleMemory.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "brimvale/base/AlignedMemory.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

namespace {

constexpr uintptr_t kHeaderBytes = 8; // the raw block pointer, kept just before the aligned start

/** The same layout as Brimvale::allocateAligned, answering null instead of throwing; the
    synth side's (the app side's build leaves it unused). */
[[maybe_unused]] void* allocateAlignedOrNull(size_t bytes) {
    void* block = std::malloc(bytes + size_t(kSampleAlignment) + kHeaderBytes);
    if (block == nullptr) return nullptr;
    const auto limit = reinterpret_cast<uintptr_t>(block) + uintptr_t(kSampleAlignment) + kHeaderBytes;
    const uintptr_t start = limit - limit % uintptr_t(kSampleAlignment);
    std::memcpy(reinterpret_cast<void*>(start - kHeaderBytes), &block, sizeof(block));
    return reinterpret_cast<void*>(start);
}

} // namespace

void* allocateSampleBytes(int64_t bytes) {
    if (bytes < 0 || bytes > std::numeric_limits<int32_t>::max() - 2 * kSampleAlignment) return nullptr;
    void* start = nullptr;
    if constexpr (kAppSide)
        start = Brimvale::allocateAligned(int32_t(bytes), kSampleAlignment);
    else
        start = allocateAlignedOrNull(size_t(bytes));
    if (start != nullptr) std::memset(start, 0, size_t(bytes));
    return start;
}

void freeSamples(void* block) {
    Brimvale::freeAligned(block);
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
