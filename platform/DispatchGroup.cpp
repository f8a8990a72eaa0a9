#include "platform/DispatchGroup.h"

#include <utility>

#include "platform/Dispatch.h"

namespace platform {

void DispatchGroup::async(DispatchQueue& queue, std::function<void()> task) {
    enter();
    // The task and what it captured go before the group is left: a waiter may free what
    // they point to as soon as wait() returns.
    queue.async([this, task = std::move(task)]() mutable {
        std::exchange(task, nullptr)();
        leave();
    });
}

void DispatchGroup::enter() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++inFlight_;
}

void DispatchGroup::leave() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (inFlight_ > 0 && --inFlight_ == 0) idle_.notify_all();
}

void DispatchGroup::wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return inFlight_ == 0; });
}

} // namespace platform
