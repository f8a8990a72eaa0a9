/*
 * Fills the producer end of a ring whose fill level is the difference of two running counters.
 */
#include "brimvale/sdk/host/AudioParameterChangesList.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

void AudioParameterChangesList::setSize(int32_t size) {
    entries_.assign(size_t(size > 0 ? size : 0), AudioParameterChanges{});
    size_ = size > 0 ? size : 0;
    read_.store(0);
    write_.store(0);
}

bool AudioParameterChangesList::push(double time, int32_t id, double value) {
    const int32_t w = write_.load(std::memory_order_relaxed);
    if (size_ == 0 || w - read_.load(std::memory_order_acquire) >= size_) return false;
    // With size 8, counter 10 lands in slot 10 & 7 = 2.
    entries_[size_t(w & (size_ - 1))] = AudioParameterChanges{time, id, value};
    // Stored after the entry, so a consumer that sees the new counter also sees the entry's
    // contents.
    write_.store(w + 1, std::memory_order_release);
    return true;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
