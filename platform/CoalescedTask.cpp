#include "platform/CoalescedTask.h"

#include <atomic>

namespace platform {

struct CoalescedTask::State {
    QueuePriority priority;
    std::function<void()> task;
    Seconds delay;
    std::atomic<bool> pending{false};   // a request not yet served
    std::atomic<bool> scheduled{false}; // a run is on its way
    /** The state itself while a run is on its way: set by the request that schedules it, taken
        by the hand-over that queues the run. */
    std::shared_ptr<State> inFlight;
};

void CoalescedTask::scheduleRun(std::shared_ptr<State> state) {
    DispatchQueue& queue = DispatchQueue::global(state->priority);
    const Seconds delay = state->delay;
    queue.after(delay, [state = std::move(state)] {
        // Cleared before the run, so that a request during the run schedules the next one.
        state->scheduled.store(false, std::memory_order_release);
        if (state->pending.exchange(false, std::memory_order_acq_rel)) state->task();
    });
}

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
    // Crosses to the queue's side without allocating; the delayed run is made there.
    struct ScheduleHop {
        State* state;
        void operator()() const { scheduleRun(std::move(state->inFlight)); }
    };
    s.inFlight = state_; // a counted reference: no allocation
    if (asyncFromRealtime(DispatchQueue::global(s.priority), ScheduleHop{&s})) return;
    scheduleRun(std::move(s.inFlight)); // the hand-over is full: scheduled from here
}

} // namespace platform
