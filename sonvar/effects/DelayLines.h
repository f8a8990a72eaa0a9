#pragma once
// Sample memory for delay lines: sized off the audio thread, cleared on it.

#include <cstddef>
#include <cstring>
#include <memory>

namespace Sonvar {

/** A float array whose `resize` allocates only when the count changes and leaves the samples
    unset (every owner clears after sizing), so building a line writes its memory once. */
class DelayLines final {
public:
    /** Allocates; the contents are unset until `clear`. */
    void resize(size_t count) {
        if (count == size_) return;
        samples_.reset(new float[count]);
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
    std::unique_ptr<float[]> samples_;
    size_t size_ = 0;
};

} // namespace Sonvar
