#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "brimvale/sdk/Kmx.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** One time-stamped parameter change of the synth-side effect host. */
struct AudioParameterChanges {
    double time = 0; // nanoseconds
    int32_t id = 0;
    double value = 0;
};

/** A single-producer single-consumer ring of time-stamped changes. The counters only grow; the
    entry of counter c is at c & (size - 1). */
class AudioParameterChangesList final {
public:
    AudioParameterChangesList() = default;
    AudioParameterChangesList(const AudioParameterChangesList&) = delete;
    AudioParameterChangesList& operator=(const AudioParameterChangesList&) = delete;

    /** Makes `size` zeroed entries (a power of two) and empties the ring. Before use. */
    void setSize(int32_t size);
    int32_t size() const { return size_; }

    /** Producer. False when the ring is full. */
    bool push(double time, int32_t id, double value);
    /** Consumer. Takes the oldest entry when `qualifies` (entry) says so; false otherwise or
        when the ring is empty. */
    template <class Qualifies> bool take(const Qualifies& qualifies, AudioParameterChanges& out) {
        const int32_t r = read_.load(std::memory_order_relaxed);
        if (r == write_.load(std::memory_order_acquire)) return false;
        const AudioParameterChanges& entry = entries_[size_t(r & (size_ - 1))];
        if (!qualifies(entry)) return false;
        out = entry;
        read_.store(r + 1, std::memory_order_release);
        return true;
    }

private:
    std::vector<AudioParameterChanges> entries_;
    int32_t size_ = 0;
    std::atomic<int32_t> read_{0};
    std::atomic<int32_t> write_{0};
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
