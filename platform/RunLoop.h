#pragma once
// Run loops: a loop per thread that wants one; the main loop also runs the main queue.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/Dispatch.h"

namespace platform {

class RunLoopTimer;

/** What a loop sleeps on in place of its own condition, so that it also wakes for the events
    of another source (a window's). */
class RunLoopWaiter {
public:
    virtual ~RunLoopWaiter() = default;
    /** The loop's thread: sleeps until wake(), an event of the source, or `deadline` (none:
        no limit); then may handle the source's events. */
    virtual void wait(std::optional<std::chrono::steady_clock::time_point> deadline) = 0;
    /** Any thread: ends the wait in progress. */
    virtual void wake() = 0;
};

/** A thread's event loop with timers and posted work. */
class RunLoop {
public:
    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    /** The main thread's loop, on which the main queue runs. */
    static RunLoop& main();
    /** The calling thread's loop, created on first use. */
    static RunLoop& current();

    /** A timer on this loop: first firing after `firstDelay`, then every `period`;
        a period of 0 fires once. Fires in every mode, also inside nested runUntil. */
    std::shared_ptr<RunLoopTimer> addTimer(Seconds firstDelay, Seconds period, std::function<void()> fn);
    /** The loop's thread, before it runs: sleeps on `waiter` (not owned; nullptr: the loop's
        own condition). */
    void setWaiter(RunLoopWaiter* waiter);
    /** Queues work to run on this loop's thread at its next turn (any thread). */
    void perform(std::function<void()> fn);

    /** Runs until stop() is called (from any thread), sleeping until the next timer or
        posted work. */
    void run();
    void stop();
    /** A stop() that run() has not yet taken: a nested wait may end early for it. */
    bool stopRequested() const;
    /** Runs (nestable) until `done()` is true or `timeout` passed; answers done(). Checks
        `done()` at least every 2 ms, since another thread may change what it reads. */
    bool runUntil(const std::function<bool()>& done, Seconds timeout);
    /** Runs the work and timers that are due now, without waiting; answers how many ran. */
    int drain();

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

/** A run-loop timer; invalidate() stops it (any thread). */
class RunLoopTimer {
public:
    virtual ~RunLoopTimer() = default;
    virtual void invalidate() = 0;
    virtual bool isValid() const = 0;
    /** Lets the firings due before `time` (hostTime() ns) pass, so that the loop need not
        wake for them; a repeating timer keeps its period's grid. Meant for the timer's own
        function or the loop's thread: the loop is not woken to sleep longer. */
    virtual void skipFiringsBefore(uint64_t time) = 0;
    /** How late a firing may come (default 0): a sleeping loop wakes for the last moment
        that suits all its timers, so that timers with a tolerance share its wake-ups. Work
        that is due runs at once, as does every firing a drain or a test clock finds due. */
    virtual void setTolerance(Seconds tolerance) = 0;
};

/** Tests: the main loop's due work. */
struct MainLoop {
    /** Runs the main queue's and the main loop's due work; answers how many ran. */
    static int drain() { return RunLoop::main().drain(); }
    static bool runUntil(const std::function<bool()>& done, Seconds timeout) {
        return RunLoop::main().runUntil(done, timeout);
    }
};

} // namespace platform
