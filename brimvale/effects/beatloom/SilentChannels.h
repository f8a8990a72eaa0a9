#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "brimvale/effects/SilentSamples.h"
#include "brimvale/effects/beatloom/Beatloom.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

/** `channelCount` runs of `length` samples in one block, silent and resident when made (off
    the audio thread: the block is seconds long). Throws std::bad_alloc without memory. */
class SilentChannels final {
public:
    SilentChannels(int32_t channelCount, int32_t length)
        : length_(count(length)), samples_(makeSilentSamples(count(channelCount) * length_)) {
        if (!samples_) throw std::bad_alloc();
    }

    float* channel(int32_t index) { return samples_.get() + static_cast<size_t>(index) * length_; }
    const float* channel(int32_t index) const {
        return samples_.get() + static_cast<size_t>(index) * length_;
    }

private:
    static size_t count(int32_t n) { return n > 0 ? static_cast<size_t>(n) : 0; }

    size_t length_;
    SilentSamples samples_;
};

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
