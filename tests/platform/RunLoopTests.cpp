/*
 * Drives the run loop through posted work, timers, nested waits and stops, and checks what runs,
 * how often and in which order. Timer arithmetic is tested on a ManualClock put in place of the
 * host clock, and null must be set again before that clock goes out of scope. Sleeping is tested
 * in real time, with upper bounds left wide for a busy machine. Several tests share the main loop,
 * so they have to leave no timer or task behind. The last two give a loop a waiter that counts its
 * sleeps and wake-ups.
 */
#include "platform/RunLoop.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/HostTime.h"

namespace {

using namespace platform;

TEST(RunLoop, PerformedWorkRunsInOrderAtTheNextDrain) {
    std::vector<int> order;
    std::thread other([&] { RunLoop::main().perform([&] { order.push_back(1); }); });
    // Joining before the second perform fixes the queue's order at 1, 2; without it either task
    // could come first.
    other.join();
    RunLoop::main().perform([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(MainLoop::drain(), 2);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(MainLoop::drain(), 0);
}

TEST(RunLoop, TimersFollowTheHostClock) {
    ManualClock clock;
    setClockForTesting(&clock);
    RunLoop loop;
    int once = 0, repeating = 0;
    // A period of zero makes a one-shot timer. At 5 ms of clock only the periodic timer is due; at
    // 10 ms both are, which gives the counts 2 and 1.
    auto oneShot = loop.addTimer(Seconds(0.010), Seconds(0), [&] { ++once; });
    auto periodic = loop.addTimer(Seconds(0.005), Seconds(0.005), [&] { ++repeating; });
    EXPECT_EQ(loop.drain(), 0);
    clock.advanceNanos(5'000'000);
    loop.drain();
    EXPECT_EQ(repeating, 1);
    EXPECT_EQ(once, 0);
    clock.advanceNanos(5'000'000);
    loop.drain();
    EXPECT_EQ(repeating, 2);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(oneShot->isValid());
    periodic->invalidate();
    // Ten periods pass here, and an invalidated timer fires for none of them.
    clock.advanceNanos(50'000'000);
    EXPECT_EQ(loop.drain(), 0);
    EXPECT_EQ(repeating, 2);
    setClockForTesting(nullptr);
}

// Firings fall at 5, 10, 15 ms and so on. Skipping to 17 ms drops the first three, so the first
// call comes at 20, the fourth look; skipping to exactly 15 keeps the one at 15. A one-shot timer
// is put off rather than dropped: skipped to 12 ms, it fires at the 15 ms look.
TEST(RunLoop, SkippedFiringsPassAndARepeatingTimerKeepsItsGrid) {
    struct Case {
        const char* what;
        double period;
        uint64_t skipTo;          // ns after the timer was added
        std::vector<int> firings; // total after each 5 ms of clock
    };
    const Case cases[] = {
        {"repeating, to between two firings", 0.005, 17'000'000, {0, 0, 0, 1, 2}},
        {"repeating, to a firing", 0.005, 15'000'000, {0, 0, 1, 2, 3}},
        {"repeating, to the past", 0.005, 1'000'000, {1, 2, 3, 4, 5}},
        {"one-shot, later", 0, 12'000'000, {0, 0, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        ManualClock clock;
        setClockForTesting(&clock);
        RunLoop loop;
        const uint64_t start = hostTime();
        int fired = 0;
        auto timer = loop.addTimer(Seconds(0.005), Seconds(c.period), [&] { ++fired; });
        timer->skipFiringsBefore(start + c.skipTo);
        std::vector<int> seen;
        for (size_t i = 0; i < c.firings.size(); ++i) {
            clock.advanceNanos(5'000'000);
            loop.drain();
            seen.push_back(fired);
        }
        EXPECT_EQ(seen, c.firings) << c.what;
        timer->invalidate();
        setClockForTesting(nullptr);
    }
}

// However many firings were missed, the late look makes one call. At 7 ms late the clock stands at
// 12 ms: the firings of 5 and 10 merge, and the next comes at 15, the third 1 ms look. At 10 ms
// late the firing of 15 is merged too, and the next is at 20, the fifth look.
TEST(RunLoop, ARepeatingTimerFoundLateFiresOnceAndStaysOnItsGrid) {
    struct Case {
        const char* what;
        uint64_t late;            // ns past the first firing when the loop first looks
        std::vector<int> firings; // total after each later 1 ms of clock
    };
    // A 5 ms timer first due at 5 ms: its grid is 10, 15, 20 ms.
    const Case cases[] = {
        {"within a period", 2'000'000, {1, 1, 2, 2, 2}},
        {"by more than a period", 7'000'000, {1, 1, 2, 2, 2}},
        {"by more than two periods", 12'000'000, {1, 1, 2, 2, 2}},
        {"on a later firing", 10'000'000, {1, 1, 1, 1, 2}},
    };
    for (const Case& c : cases) {
        ManualClock clock;
        setClockForTesting(&clock);
        RunLoop loop;
        int fired = 0;
        auto timer = loop.addTimer(Seconds(0.005), Seconds(0.005), [&] { ++fired; });
        clock.advanceNanos(5'000'000 + c.late);
        loop.drain();
        EXPECT_EQ(fired, 1) << c.what;
        std::vector<int> seen;
        for (size_t i = 0; i < c.firings.size(); ++i) {
            clock.advanceNanos(1'000'000);
            loop.drain();
            seen.push_back(fired);
        }
        EXPECT_EQ(seen, c.firings) << c.what;
        timer->invalidate();
        setClockForTesting(nullptr);
    }
}

TEST(RunLoop, ATolerantTimerSharesALaterWakeUpWithinItsToleranceAndADrainFiresItWhenDue) {
    struct Case {
        const char* what;
        double tolerance, stopAt; // seconds; the tolerant timer is due after 5 ms
        double firedAfterAtLeast, firedBefore;
    };
    // In the first case the tolerance reaches to 505 ms, so the timer due at 5 ms waits for the
    // wake-up at 60 ms. In the second it reaches only to 35 ms, far short of the stop at 600 ms,
    // so the timer must fire by itself before 450 ms.
    const Case cases[] = {
        {"a later timer within the tolerance", 0.5, 0.06, 0.055, 0.45},
        {"no later timer within the tolerance", 0.03, 0.6, 0.005, 0.45},
    };
    for (const Case& c : cases) {
        RunLoop loop;
        const auto start = std::chrono::steady_clock::now();
        // Negative until the timer fires, so one that never fires fails the lower bound.
        double firedAt = -1;
        auto tolerant = loop.addTimer(Seconds(0.005), Seconds(0), [&] {
            firedAt = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
        tolerant->setTolerance(Seconds(c.tolerance));
        auto stop = loop.addTimer(Seconds(c.stopAt), Seconds(0), [&] { loop.stop(); });
        loop.run();
        EXPECT_GE(firedAt, c.firedAfterAtLeast) << c.what;
        EXPECT_LT(firedAt, c.firedBefore) << c.what;
    }
    // Tolerance bears on when a sleeping loop wakes, not on what a drain finds due: with a 2 ms
    // period and 15 ms of tolerance each of the five drains must still fire once.
    ManualClock clock;
    setClockForTesting(&clock);
    RunLoop loop;
    int fired = 0;
    auto timer = loop.addTimer(Seconds(0.002), Seconds(0.002), [&] { ++fired; });
    timer->setTolerance(Seconds(0.015));
    for (int tick = 1; tick <= 5; ++tick) {
        clock.advanceNanos(2'000'000);
        loop.drain();
        EXPECT_EQ(fired, tick) << "every tick on the test clock";
    }
    timer->invalidate();
    setClockForTesting(nullptr);
}

TEST(RunLoop, RunSleepsUntilItsNextTimer) {
    RunLoop& loop = RunLoop::main();
    const auto start = std::chrono::steady_clock::now();
    auto stop = loop.addTimer(Seconds(0.05), Seconds(0), [&] { loop.stop(); });
    loop.run();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(50));
    EXPECT_LT(took, std::chrono::milliseconds(900));
}

TEST(RunLoop, RunUntilNestsAndTimersFireInsideIt) {
    RunLoop& loop = RunLoop::main();
    int ticks = 0;
    bool innerDone = false, outerSawInner = false;
    auto timer = loop.addTimer(Seconds(0.001), Seconds(0.001), [&] { ++ticks; });
    // The inner wait runs inside a task of the outer one and is ended by timer calls alone, so the
    // timer must go on firing while that task has not returned.
    loop.perform([&] {
        innerDone = loop.runUntil([&] { return ticks >= 5; }, Seconds(5));
        outerSawInner = true;
    });
    EXPECT_TRUE(loop.runUntil([&] { return outerSawInner; }, Seconds(5)));
    EXPECT_TRUE(innerDone);
    timer->invalidate();
    EXPECT_FALSE(loop.runUntil([] { return false; }, Seconds(0.01)));
}

TEST(RunLoop, AWaitNestedInATaskRunsTheTasksQueuedBehindIt) {
    // The tasks are queued before the loop turns, so that one turn finds all three.
    RunLoop& loop = RunLoop::main();
    std::vector<int> order;
    bool behindRan = false, waitEnded = false;
    loop.perform([&] { order.push_back(1); });
    // This task cannot end until the third has set behindRan, so the nested wait has to take the
    // third from the same queue. That is why 3 is recorded before 2.
    loop.perform([&] {
        waitEnded = loop.runUntil([&] { return behindRan; }, Seconds(30));
        order.push_back(2);
    });
    loop.perform([&] {
        behindRan = true;
        order.push_back(3);
    });
    EXPECT_TRUE(loop.runUntil([&] { return order.size() == 3; }, Seconds(30)));
    EXPECT_TRUE(waitEnded);
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(MainLoop::drain(), 0);
}

TEST(RunLoop, ATaskThatQueuesItselfAgainRunsOncePerTurn) {
    RunLoop& loop = RunLoop::main();
    int ran = 0;
    bool again = true;
    std::function<void()> requeue = [&] {
        ++ran;
        if (again) loop.perform(requeue);
    };
    loop.perform(requeue);
    // The drain must return although the task queues itself each time, so the turns it takes are
    // limited.
    const int drained = MainLoop::drain();
    EXPECT_EQ(drained, ran);
    EXPECT_GT(ran, 1);
    // The task still queued refers to this test's locals, so it has to run out now, without
    // queueing another, before they are gone.
    again = false;
    MainLoop::drain();
}

TEST(RunLoop, RunEndsWhenStoppedFromAnotherThread) {
    std::atomic<RunLoop*> loop{nullptr};
    std::atomic<int> ticks{0};
    std::thread owner([&] {
        RunLoop& mine = RunLoop::current();
        EXPECT_NE(&mine, &RunLoop::main());
        auto timer = mine.addTimer(Seconds(0.001), Seconds(0.001), [&] { ++ticks; });
        loop = &mine;
        mine.run();
    });
    while (!loop || ticks < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    bool ran = false;
    // Posted before the stop, because after it the owner may end and take its loop with it.
    loop.load()->perform([&] { ran = true; });
    loop.load()->stop();
    owner.join();
    EXPECT_TRUE(ran || ticks >= 3);
}

TEST(RunLoop, AThreadMayEndAndFreeItsLoopAsSoonAsAStopFromAnotherThreadLetsItRun) {
    // stop() touches nothing of the loop once the loop's thread may see the request.
    for (int round = 0; round < 100; ++round) {
        std::atomic<RunLoop*> loop{nullptr};
        std::thread owner([&] {
            RunLoop& mine = RunLoop::current();
            // The pointer is visible before run() begins, so a stop can arrive first. It must
            // still end the run, or join() would wait forever.
            loop = &mine;
            mine.run();
        });
        while (!loop)
            std::this_thread::yield();
        loop.load()->stop();
        owner.join();
    }
}

} // namespace

namespace {

/** A waiter of a condition of its own, counting its sleeps and the wake-ups it was sent. */
class CountingWaiter final : public platform::RunLoopWaiter {
public:
    // pending_ remembers a wake-up that comes before the sleep, so the wait then returns at once
    // and nothing is lost. It also keeps spurious wake-ups from ending a wait. Several wake-ups
    // before one wait count as one.
    void wait(std::optional<std::chrono::steady_clock::time_point> deadline) override {
        std::unique_lock lock(mutex_);
        ++waits;
        const auto woken = [this] { return pending_; };
        if (deadline)
            condition_.wait_until(lock, *deadline, woken);
        else
            condition_.wait(lock, woken);
        pending_ = false;
    }
    void wake() override {
        std::lock_guard lock(mutex_);
        ++wakes;
        pending_ = true;
        condition_.notify_all();
    }
    std::atomic<int> waits{0}, wakes{0};

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    bool pending_ = false;
};

TEST(RunLoop, ALoopSleepsOnItsWaiterWhichPostedWorkTimersAndStopWake) {
    platform::RunLoop loop;
    CountingWaiter waiter;
    loop.setWaiter(&waiter);
    std::atomic<int> ran{0};
    std::thread runner([&] { loop.run(); });
    // Work posted before the loop first sleeps might need no wake-up, so the test holds back until
    // a wait has begun.
    while (waiter.waits == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    loop.perform([&] { ++ran; });
    while (ran == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    auto timer = loop.addTimer(platform::Seconds(0.02), platform::Seconds(0), [&] { ++ran; });
    while (ran == 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    loop.stop();
    runner.join();
    EXPECT_GE(waiter.wakes, 2); // the work and the stop; the timer's deadline bounds a sleep
    EXPECT_LE(waiter.wakes, waiter.waits);
    // The waiter is declared after the loop and so destroyed before it; the loop must let go of
    // the pointer first.
    loop.setWaiter(nullptr);
}

TEST(RunLoop, ALoopWhoseTimerOutlastsItsPeriodStillLooksAtItsWaitersEvents) {
    platform::RunLoop loop;
    CountingWaiter waiter;
    loop.setWaiter(&waiter);
    // Always late: the loop never finds itself idle.
    auto timer = loop.addTimer(platform::Seconds(0), platform::Seconds(0.001),
                               [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); });
    // Each call takes 5 ms against a period of 1 ms, so the next firing is overdue whenever one
    // returns. Five waits show that the loop turns to its waiter between firings all the same.
    loop.runUntil([&] { return waiter.waits >= 5; }, platform::Seconds(2));
    EXPECT_GE(waiter.waits, 5) << "input would never be handled";
    timer->invalidate();
    loop.setWaiter(nullptr);
}

} // namespace
