#include "platform/CoalescedTask.h"

#include <atomic>

namespace platform {

struct CoalescedTask::State {
    QueuePriority priority;
    std::function<void()> task;
    Seconds delay;
    std::atomic<bool> pending{false};   // a request not yet served
    std::atomic<bool> scheduled{false}; // a run is on its way
};

CoalescedTask::CoalescedTask(QueuePriority priority, std::function<void()> task, Seconds delay)
    : state_(std::make_shared<State>()) {
    state_->priority = priority;
    state_->task = std::move(task);
    state_->delay = delay;
}

void CoalescedTask::request() {
    State& s = *state_;
    s.pending.store(true, std::memory_order_release);
    if (s.scheduled.exchange(true, std::memory_order_acq_rel)) return;
    DispatchQueue::global(s.priority).after(s.delay, [state = state_] {
        // Cleared before the run, so that a request during the run schedules the next one.
        state->scheduled.store(false, std::memory_order_release);
        if (state->pending.exchange(false, std::memory_order_acq_rel)) state->task();
    });
}

} // namespace platform
