#include "Model/Project/RegionEditCount.h"

#include <mutex>
#include <vector>

namespace tonaro {

namespace {

/** Counters of regions gone, for the next regions; never freed. */
struct CounterPool {
    std::mutex lock;
    std::vector<RegionEditCount::Counter*> free; // guarded by lock
};

CounterPool& pool() {
    static CounterPool* counters = new CounterPool(); // outlives every region
    return *counters;
}

} // namespace

RegionEditCount::RegionEditCount() {
    CounterPool& counters = pool();
    std::lock_guard guard(counters.lock);
    if (counters.free.empty()) {
        counter_ = new Counter(0);
    } else {
        counter_ = counters.free.back();
        counters.free.pop_back();
    }
}

RegionEditCount::~RegionEditCount() {
    // Moved on, so that bytes kept for this region never match the next one's.
    changed();
    CounterPool& counters = pool();
    std::lock_guard guard(counters.lock);
    counters.free.push_back(counter_);
}

} // namespace tonaro
