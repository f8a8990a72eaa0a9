#pragma once
// 16-byte-aligned sample buffers of the DSP blocks.

#include <cstdint>

#include "brimvale/effects/dsp/Dsp.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** Alignment of every DSP buffer, in bytes. */
inline constexpr int32_t kSampleAlignment = 16;

/** A zeroed, 16-byte-aligned block of `count` values of T. The app-side build throws
    "Not enough memory!" when memory runs out; the synth-side build answers null. */
template <class T> T* allocateSamples(int32_t count);
/** Frees a block of allocateSamples (nothing for null). */
void freeSamples(void* block);

/** The untyped form of allocateSamples: `bytes` zeroed bytes. */
void* allocateSampleBytes(int64_t bytes);

template <class T> T* allocateSamples(int32_t count) {
    return static_cast<T*>(allocateSampleBytes(int64_t(count < 0 ? 0 : count) * int64_t(sizeof(T))));
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
