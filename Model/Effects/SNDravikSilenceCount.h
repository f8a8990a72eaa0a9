#pragma once

#include <atomic>
#include <cstdint>

namespace tonaro {

/** Counts the frames an effect with a tail has rendered in silence; the effect is silent
    once the count passes its minimum (the length of its tail). */
class SNDravikSilenceCount final {
public:
    explicit SNDravikSilenceCount(uint32_t minimum) : minimum_(minimum) {}

    bool exceeded() const {
        return count_.load(std::memory_order_relaxed) > minimum_.load(std::memory_order_relaxed);
    }
    uint32_t count() const { return count_.load(std::memory_order_relaxed); }
    uint32_t minimum() const { return minimum_.load(std::memory_order_relaxed); }
    void setMinimum(uint32_t frames) { minimum_.store(frames, std::memory_order_relaxed); }
    /** Audio thread. A silent block adds its length, any other starts the count over. */
    void addBlock(bool silent, uint32_t length) {
        count_.store(silent ? count() + length : 0, std::memory_order_relaxed);
    }

private:
    std::atomic<uint32_t> count_{0};
    std::atomic<uint32_t> minimum_;
};

} // namespace tonaro
