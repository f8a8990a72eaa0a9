#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "brimvale/effects/beatloom/Beatloom.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

/** `channelCount` runs of `length` samples in one block, silent when made. Made off the audio
    thread: the block is seconds long and is first touched here. It is cleared by one memset
    rather than sample by sample, which the sanitizer builds check one store at a time. */
class SilentChannels final {
public:
    SilentChannels(int32_t channelCount, int32_t length)
        : length_(count(length)), size_(count(channelCount) * length_), samples_(new float[size_]) {
        std::memset(samples_.get(), 0, size_ * sizeof(float));
    }

    float* channel(int32_t index) { return samples_.get() + static_cast<size_t>(index) * length_; }
    const float* channel(int32_t index) const { return samples_.get() + static_cast<size_t>(index) * length_; }

private:
    static size_t count(int32_t n) { return n > 0 ? static_cast<size_t>(n) : 0; }

    size_t length_;
    size_t size_;
    std::unique_ptr<float[]> samples_;
};

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
