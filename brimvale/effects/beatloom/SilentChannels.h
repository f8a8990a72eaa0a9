#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "brimvale/effects/SilentSamples.h"
#include "brimvale/effects/beatloom/Beatloom.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRIMVALE_POISONS_GAPS 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define BRIMVALE_POISONS_GAPS 1
#endif
#if BRIMVALE_POISONS_GAPS
#include <sanitizer/asan_interface.h>
#endif

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

/** One silent, resident block for all the rings of a build, handed out in runs that each keep
    the block alive: one allocation, mostly on huge pages, instead of one per ring. Made off the
    audio thread (it is seconds long). Under the address sanitizer the gap after each run is
    poisoned, so that a ring overrunning its run is caught as at the end of a block of its own. */
class SilentBlock final {
public:
    /** Block samples a run of `samples` takes, its gap included. */
    static size_t runSamples(size_t samples) { return (samples + 2 * kLine - 1) / kLine * kLine; }

    /** Room for runs of runSamples() summing to `samples`. Throws std::bad_alloc without memory. */
    explicit SilentBlock(size_t samples) : samples_(makeSilentSamples(samples)), size_(samples) {
        if (!samples_) throw std::bad_alloc();
    }

    /** The next `samples`, silent; throws std::bad_alloc when the block has no room left. */
    std::shared_ptr<float> take(size_t samples) {
        const size_t run = runSamples(samples);
        if (run > size_ - used_) throw std::bad_alloc();
        float* start = samples_.get() + used_;
        used_ += run;
#if BRIMVALE_POISONS_GAPS
        ASAN_POISON_MEMORY_REGION(start + samples, (run - samples) * sizeof(float));
#endif
        return std::shared_ptr<float>(samples_, start);
    }

private:
    static constexpr size_t kLine = 16; // samples of a cache line: runs start on one

    std::shared_ptr<float[]> samples_;
    size_t size_;
    size_t used_ = 0;
};

/** `channelCount` runs of `length` samples taken from a SilentBlock, silent and resident. */
class SilentChannels final {
public:
    /** Block samples that SilentChannels of this shape take. */
    static size_t blockSamples(int32_t channelCount, int32_t length) {
        return SilentBlock::runSamples(count(channelCount) * count(length));
    }

    SilentChannels(SilentBlock& block, int32_t channelCount, int32_t length)
        : length_(count(length)), samples_(block.take(count(channelCount) * length_)) {}

    float* channel(int32_t index) { return samples_.get() + static_cast<size_t>(index) * length_; }
    const float* channel(int32_t index) const {
        return samples_.get() + static_cast<size_t>(index) * length_;
    }

private:
    static size_t count(int32_t n) { return n > 0 ? static_cast<size_t>(n) : 0; }

    size_t length_;
    std::shared_ptr<float> samples_;
};

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
