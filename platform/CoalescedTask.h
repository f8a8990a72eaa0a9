#pragma once
// A task run at most once per display frame, however often it is asked for.

#include <functional>
#include <memory>

#include "platform/Dispatch.h"

namespace platform {

/** Runs a task on a global queue about one display frame after it is first requested; the
    requests that follow before it runs join that one run. A request is one atomic flag
    unless no run is scheduled yet; then it passes the schedule through the realtime
    hand-over (asyncFromRealtime), so that a caller that asks on every event, as the
    sequencer's playback thread does, allocates nothing. The task must keep alive what it uses:
    a run may come after the owner has gone. */
class CoalescedTask final {
public:
    static constexpr Seconds kDisplayFrame{1.0 / 60.0};

    CoalescedTask(QueuePriority priority, std::function<void()> task, Seconds delay = kDisplayFrame);
    CoalescedTask(const CoalescedTask&) = delete;
    CoalescedTask& operator=(const CoalescedTask&) = delete;

    /** Any thread. The task runs once after this, on the queue, within about one delay.
        Allocates nothing unless the realtime hand-over is full. */
    void request();

private:
    struct State;
    /** Queues the delayed run that holds `state`. */
    static void scheduleRun(std::shared_ptr<State> state);

    std::shared_ptr<State> state_;
};

} // namespace platform
