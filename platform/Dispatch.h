#pragma once
// Dispatch queues: named serial queues, global concurrent queues by priority and the
// main queue, which runs on the main thread's run loop.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/LockRank.h"

namespace platform {

using Seconds = std::chrono::duration<double>;

enum class QueuePriority { High, Default, Low, Background };

class DispatchTimer;
class DispatchQueue;

/** Audio thread. A task of at most kRealtimeTaskBytes of captured state, passed to `queue`
    without allocating or locking. Answers false (and counts a drop) when the ring is full.
    The queue must outlive the task's hand-over (main and global queues always do). A serial
    queue takes the task into preallocated room of its own, so that neither the hand-over
    nor the queue allocates for it. */
constexpr std::size_t kRealtimeTaskBytes = 64;
using RealtimeTask = void (*)(void* state);
bool asyncFromRealtime(DispatchQueue& queue, RealtimeTask task, const void* state, std::size_t stateBytes);

/** A queue of tasks: serial (named, one worker), global (concurrent pool) or main. */
class DispatchQueue {
public:
    /** A new serial queue; its tasks run one at a time in submission order. */
    /** A serial queue; `kind` places its tasks, and the syncs that wait for them, in the written
        lock order (platform/LockRank.h). */
    explicit DispatchQueue(std::string name, LockKind kind = LockKind::kQueue);
    ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    /** The main queue: its tasks run on the main thread when its run loop turns. */
    static DispatchQueue& main();
    /** The process-wide concurrent queue of a priority. */
    static DispatchQueue& global(QueuePriority priority = QueuePriority::Default);

    void async(std::function<void()> task);
    /** Runs the task and returns when it is done. Called on the queue itself (serial or
        main) it runs at once instead of deadlocking. */
    void sync(const std::function<void()>& task);
    /** Runs the task no earlier than `delay` from now (about 1 ms accuracy). */
    void after(Seconds delay, std::function<void()> task);
    /** A repeating timer: first firing after `start`, then every `interval`; a zero
        interval fires once. `leeway` is accepted for shape and may be ignored. */
    std::shared_ptr<DispatchTimer> timer(Seconds start, Seconds interval, Seconds leeway,
                                         std::function<void()> task);

    const std::string& name() const;
    /** True on a thread that is running a task of this queue right now. */
    bool isCurrent() const;

    class Impl;

private:
    friend bool asyncFromRealtime(DispatchQueue&, RealtimeTask, const void*, std::size_t);
    explicit DispatchQueue(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

/** A timer of a queue; cancel() stops further firings (a running one completes). */
class DispatchTimer {
public:
    virtual ~DispatchTimer() = default;
    virtual void cancel() = 0;
    virtual bool isCancelled() const = 0;
};

/** True on the process's main thread (the thread that started the program). */
bool isMainThread();

/** Runs `task` at once on the main thread, otherwise synchronously on the main queue. */
void runOnMainWithoutDeadlocking(const std::function<void()>& task);

/** Audio thread. Typed convenience over the raw form: `fn` is copied into the ring. */
template <typename Fn> bool asyncFromRealtime(DispatchQueue& queue, const Fn& fn) {
    static_assert(sizeof(Fn) <= kRealtimeTaskBytes, "realtime task state too large");
    static_assert(std::is_trivially_copyable_v<Fn>, "realtime task state must be trivially copyable");
    return asyncFromRealtime(
        queue, [](void* state) { (*static_cast<Fn*>(state))(); }, &fn, sizeof(Fn));
}

/** Not the audio thread. Moves every task the audio thread handed over and the ring's drainer
    has not moved yet to its queue, at once on the calling thread (also while draining is paused
    for testing). A `sync` on a queue afterwards runs after every such task for that queue: a
    queue that takes tasks from the audio thread is flushed, or may be destroyed, only so. */
void handOverRealtimeTasks();

/** Number of realtime tasks dropped because the ring was full, since start. */
std::size_t realtimeTasksDropped();

/** Tests: returns once no global queue has a task queued or running (a task that queues
    another on a global queue is waited for with it). */
void waitUntilGlobalQueuesIdleForTesting();
/** Tests: no global queue has a task queued or running at this moment. */
bool globalQueuesIdleForTesting();

/** Tests: holds realtime tasks in the ring (so that it fills) until called with false. */
void pauseRealtimeDrainingForTesting(bool paused);

} // namespace platform
