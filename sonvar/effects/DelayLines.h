#pragma once
// Sample memory for delay lines: sized off the audio thread, cleared on it.

#include <cstddef>
#include <cstring>
#include <new>

#include "brimvale/effects/SilentSamples.h"

namespace Sonvar {

/** A float array whose `resize` allocates only when the count changes. A new array comes zeroed
    and resident from the kernel (see Brimvale::makeSilentSamples), so that neither the owner's
    clearing after sizing nor a render faults its pages in. */
class DelayLines final {
public:
    /** Allocates (throws std::bad_alloc when it cannot); the samples come zeroed. */
    void resize(size_t count) {
        if (count == size_) return;
        samples_.reset();
        samples_ = Brimvale::makeSilentSamples(count);
        if (!samples_) throw std::bad_alloc();
        size_ = count;
    }
    /** Audio thread. */
    void clear() {
        if (size_ > 0) std::memset(samples_.get(), 0, size_ * sizeof(float));
    }

    size_t size() const { return size_; }
    float* data() { return samples_.get(); }
    const float* data() const { return samples_.get(); }
    float& operator[](size_t i) { return samples_[i]; }

private:
    Brimvale::SilentSamples samples_;
    size_t size_ = 0;
};

} // namespace Sonvar
