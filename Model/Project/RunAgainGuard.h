#pragma once

#include <mutex>

namespace tonaro {

/** Keeps an operation from overlapping itself without losing a request: a request made
    while a run is in progress is remembered, and that run then hands over to one more run
    instead of ending, however many requests came meanwhile. Any thread. */
class RunAgainGuard final {
public:
    /** true: the caller now holds the run. false: a run is in progress; it will be followed
        by another one. */
    bool tryStart();
    /** The holder ends its run. true: requests came meanwhile, the holder keeps the run and
        must run once more (and call finish() again after it). false: the run is released. */
    bool finish();

private:
    std::mutex lock_;
    bool running_ = false; // guarded by lock_
    bool again_ = false;   // guarded by lock_
};

} // namespace tonaro
