#pragma once
// A count of tasks in flight that a thread can wait for.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace platform {

class DispatchQueue;

/** Tasks enter the group when they are queued and leave it when they have run; `wait`
    returns once every task that entered has left. Any thread. */
class DispatchGroup final {
public:
    /** Queues the task on `queue` as a member of the group; it leaves the group once it has run
        and its captures are released. The group must outlive it. */
    void async(DispatchQueue& queue, std::function<void()> task);
    void enter();
    void leave();
    /** Blocks until no task of the group is queued or running. */
    void wait();

private:
    std::mutex mutex_;
    std::condition_variable idle_;
    uint32_t inFlight_ = 0; // guarded by mutex_
};

} // namespace platform
