#pragma once
// The process-wide count of versions the audio threads gave up to the control side.

#include <atomic>
#include <cstdint>

namespace LockFree {

/** Counts every version an audio thread retires in a lock-free holder. While the count stands
    still, no holder has a retired version that a collection begun at the earlier reading missed:
    the control side may skip collecting. */
class RetiredVersions final {
public:
    /** Audio thread, after the retired version is stored. */
    static void count() { total_.fetch_add(1, std::memory_order_release); }
    /** Control side. Read before collecting: a version retired after the reading raises it. */
    static uint64_t total() { return total_.load(std::memory_order_acquire); }

private:
    static inline std::atomic<uint64_t> total_{0};
};

} // namespace LockFree
