#include "platform/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/HostTime.h"

namespace platform {
namespace {

using Task = std::function<void()>;
using SteadyClock = std::chrono::steady_clock;

// Longest sleep while timers exist and a test clock replaces the host clock: that clock
// may move without waking the loop.
constexpr auto kMaxTestClockSleep = std::chrono::milliseconds(10);
// Longest sleep of runUntil: its condition may change on another thread.
constexpr auto kMaxConditionSleep = std::chrono::milliseconds(2);
constexpr int kMaxDrainRounds = 64;
// Tasks taken from the front of a queue that never empties before its buffer moves them up.
constexpr std::size_t kCompactAfterTaken = 64;
// Longest time a loop with due work or timers goes without looking at its waiter's events
// (a window's input): timers that take longer than their period never let it sleep.
constexpr auto kLongestBusySpell = std::chrono::milliseconds(10);
constexpr auto kNoDeadline = SteadyClock::time_point::max();

void runReportingErrors(const Task& task) {
    try {
        task();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "uncaught exception in run-loop work: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "uncaught exception in run-loop work\n");
    }
}

uint64_t toNanos(Seconds s) {
    if (!(s > Seconds(0))) return 0;
    // Rounded: a period given as whole nanoseconds keeps them (a display link's refresh grid).
    return uint64_t(std::llround(s.count() * 1e9));
}

class LoopTimer final : public RunLoopTimer {
public:
    LoopTimer(uint64_t due, uint64_t period, Task fn) : due(due), period(period), fn(std::move(fn)) {}
    void invalidate() override { valid.store(false); }
    bool isValid() const override { return valid.load(); }
    void skipFiringsBefore(uint64_t time) override {
        uint64_t at = due.load();
        while (at < time) {
            const uint64_t next = period == 0 ? time : at + (time - at + period - 1) / period * period;
            if (due.compare_exchange_weak(at, next)) return;
        }
    }
    void setTolerance(Seconds t) override { tolerance.store(toNanos(t)); }
    /** The latest wake-up for this timer's next firing. */
    uint64_t wakeBy() const { return due.load() + tolerance.load(); }

    std::atomic<uint64_t> due; // hostTime() ns
    std::atomic<uint64_t> tolerance{0}; // ns
    const uint64_t period;     // ns; 0 = one-shot
    const Task fn;
    bool firing = false; // guarded by the loop's mutex; no re-entrant firing from nested loops
    std::atomic<bool> valid{true};
};

} // namespace

class RunLoop::Impl {
public:
    std::shared_ptr<RunLoopTimer> addTimer(Seconds firstDelay, Seconds period, Task fn) {
        auto timer =
            std::make_shared<LoopTimer>(hostTime() + toNanos(firstDelay), toNanos(period), std::move(fn));
        {
            std::lock_guard lock(mutex_);
            timers_.push_back(timer);
            wakeLocked();
        }
        return timer;
    }

    void perform(Task fn) {
        {
            std::lock_guard lock(mutex_);
            work_.push_back(std::move(fn));
            ++posted_;
            wakeLocked();
        }
    }

    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopRequested_ = true;
            wakeLocked();
        }
    }

    void setWaiter(RunLoopWaiter* waiter) {
        std::lock_guard lock(mutex_);
        waiter_ = waiter;
    }

    bool takeStopRequest() {
        std::lock_guard lock(mutex_);
        return std::exchange(stopRequested_, false);
    }

    bool stopRequested() {
        std::lock_guard lock(mutex_);
        return stopRequested_;
    }

    /** One turn: when nothing is due, sleeps until the next timer, posted work or `until`
        (kNoDeadline: no limit), then runs the work queued so far and the due timers. No
        `until` runs what is due without sleeping. A pending stop request ends the sleep
        only for `run()`. Answers how many ran. The work is taken one task at a time, so that
        a turn nested inside a task (a wait that serves the loop) runs the tasks queued
        behind it. */
    int turn(std::optional<SteadyClock::time_point> until, bool stopEndsWait = false) {
        uint64_t lastToRun = 0;
        {
            std::unique_lock lock(mutex_);
            pruneTimers();
            if (until && !hasWorkLocked() && !hasDueTimer() && !(stopEndsWait && stopRequested_))
                sleep(lock, *until);
            else if (until && waiter_ && SteadyClock::now() - lastSlept_ >= kLongestBusySpell)
                sleep(lock, SteadyClock::now()); // a loop always busy still takes its events
            lastToRun = posted_;
        }
        int ran = 0;
        while (Task task = takeWorkPostedUpTo(lastToRun)) {
            runReportingErrors(task);
            ++ran;
        }
        return ran + fireDueTimers();
    }

private:
    bool hasWorkLocked() const { return next_ < work_.size(); }

    /** The oldest queued task if it was the `last`-th posted or earlier; otherwise none. The
        queue's buffer keeps its capacity, so that posting allocates no more. */
    Task takeWorkPostedUpTo(uint64_t last) {
        std::lock_guard lock(mutex_);
        if (!hasWorkLocked() || taken_ >= last) return nullptr;
        Task task = std::move(work_[next_]);
        ++next_;
        ++taken_;
        if (next_ == work_.size()) {
            work_.clear();
            next_ = 0;
        } else if (next_ >= kCompactAfterTaken && next_ * 2 >= work_.size()) {
            work_.erase(work_.begin(), work_.begin() + std::ptrdiff_t(next_));
            next_ = 0;
        }
        return task;
    }

    void sleep(std::unique_lock<std::mutex>& lock, SteadyClock::time_point until) {
        auto wakeAt = until;
        if (auto due = nextTimerWakeBy()) {
            const uint64_t now = hostTime();
            SteadyClock::duration wait = std::chrono::nanoseconds(*due > now ? *due - now : 0);
            if (clockForTestingInstalled()) wait = std::min<SteadyClock::duration>(wait, kMaxTestClockSleep);
            wakeAt = std::min(wakeAt, SteadyClock::now() + wait);
        }
        if (waiter_) {
            // Set under the lock: work posted after the check above wakes the waiter.
            waiterSleeps_.store(true);
            RunLoopWaiter* waiter = waiter_;
            lock.unlock();
            waiter->wait(wakeAt == kNoDeadline ? std::nullopt : std::optional(wakeAt));
            waiterSleeps_.store(false);
            lock.lock();
        } else if (wakeAt == kNoDeadline) {
            wake_.wait(lock);
        } else {
            wake_.wait_until(lock, wakeAt);
        }
        lastSlept_ = SteadyClock::now();
    }

    /** Under the lock: wakes the loop's sleep, a sleeping waiter once (a waiter that is not
        asleep sees the change before it sleeps). Nothing of the loop is touched after the
        lock is let go: a stopped loop's thread may free it at once (a thread's own loop). */
    void wakeLocked() {
        wake_.notify_all();
        if (waiter_ && waiterSleeps_.exchange(false)) waiter_->wake();
    }

    void pruneTimers() {
        std::erase_if(timers_, [](const auto& t) { return !t->valid.load() && !t->firing; });
    }

    bool hasDueTimer() const {
        const uint64_t now = hostTime();
        return std::any_of(timers_.begin(), timers_.end(),
                           [&](const auto& t) { return t->valid.load() && !t->firing && t->due.load() <= now; });
    }

    std::optional<uint64_t> nextTimerWakeBy() const {
        std::optional<uint64_t> next;
        for (const auto& t : timers_)
            if (t->valid.load() && !t->firing && (!next || t->wakeBy() < *next)) next = t->wakeBy();
        return next;
    }

    // Fires the timers due at the start, earliest first.
    int fireDueTimers() {
        const uint64_t now = hostTime();
        int fired = 0;
        for (;;) {
            std::shared_ptr<LoopTimer> timer;
            {
                std::lock_guard lock(mutex_);
                uint64_t earliest = 0;
                for (const auto& t : timers_) {
                    const uint64_t due = t->due.load();
                    if (t->valid.load() && !t->firing && due <= now && (!timer || due < earliest)) {
                        timer = t;
                        earliest = due;
                    }
                }
                if (!timer) return fired;
                if (timer->period == 0) {
                    timer->valid.store(false);
                } else {
                    // On its grid: a firing that came more than a period late does not shift
                    // the later ones (a display link stays on the refreshes).
                    const uint64_t missed = (now - earliest) / timer->period;
                    timer->due.store(earliest + (missed + 1) * timer->period);
                }
                timer->firing = true;
            }
            runReportingErrors(timer->fn);
            ++fired;
            std::lock_guard lock(mutex_);
            timer->firing = false;
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Task> work_;                         // guarded by mutex_; from next_ on: queued
    std::size_t next_ = 0;                           // guarded by mutex_
    uint64_t posted_ = 0;                            // guarded by mutex_; tasks queued ever
    uint64_t taken_ = 0;                             // guarded by mutex_; tasks taken to run ever
    std::vector<std::shared_ptr<LoopTimer>> timers_; // guarded by mutex_
    bool stopRequested_ = false;                     // guarded by mutex_
    RunLoopWaiter* waiter_ = nullptr;                // guarded by mutex_
    SteadyClock::time_point lastSlept_;              // guarded by mutex_
    std::atomic<bool> waiterSleeps_{false};
};

RunLoop::RunLoop() : impl_(std::make_unique<Impl>()) {}
RunLoop::~RunLoop() = default;

RunLoop& RunLoop::main() {
    static RunLoop* loop = new RunLoop();
    return *loop;
}

RunLoop& RunLoop::current() {
    if (isMainThread()) return main();
    thread_local std::unique_ptr<RunLoop> loop;
    if (!loop) loop = std::make_unique<RunLoop>();
    return *loop;
}

std::shared_ptr<RunLoopTimer> RunLoop::addTimer(Seconds firstDelay, Seconds period,
                                                std::function<void()> fn) {
    return impl_->addTimer(firstDelay, period, std::move(fn));
}

void RunLoop::setWaiter(RunLoopWaiter* waiter) {
    impl_->setWaiter(waiter);
}

void RunLoop::perform(std::function<void()> fn) {
    if (fn) impl_->perform(std::move(fn));
}

void RunLoop::run() {
    while (!impl_->takeStopRequest()) impl_->turn(kNoDeadline, true);
}

void RunLoop::stop() {
    impl_->stop();
}

bool RunLoop::stopRequested() const {
    return impl_->stopRequested();
}

bool RunLoop::runUntil(const std::function<bool()>& done, Seconds timeout) {
    const auto deadline = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                                   std::clamp(timeout, Seconds(0), Seconds(1e9)));
    for (;;) {
        if (done()) return true;
        if (SteadyClock::now() >= deadline) return false;
        impl_->turn(std::min(deadline, SteadyClock::now() + kMaxConditionSleep));
    }
}

int RunLoop::drain() {
    int total = 0;
    for (int round = 0; round < kMaxDrainRounds; ++round) {
        const int ran = impl_->turn(std::nullopt);
        if (ran == 0) break;
        total += ran;
    }
    return total;
}

} // namespace platform
