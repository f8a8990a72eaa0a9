/*
 * Checks the dispatch queues and the ways in which tasks reach them: serial, global and main
 * queues, timers, the ring that takes tasks from real-time threads, and queues used in a forked
 * child. Results cross threads through atomics, a mutex, a join or a later sync on the same serial
 * queue, and waits have a time limit, so that a lost task tends to fail a test and not hang it.
 * Main-queue tasks need the test's own thread to turn the loop. Pausing the real-time ring affects
 * the whole process, so a test that pauses it must also resume it.
 */
#include "platform/Dispatch.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/HostTime.h"
#include "platform/RunLoop.h"
#include "platform/Sync.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/LoadScale.h"

namespace {

using namespace platform;
using namespace std::chrono_literals;

// Takes the steady clock's count as nanoseconds, so the result is in seconds where the clock ticks
// in nanoseconds. Only differences between two readings mean anything.
double nowSeconds() {
    return double(std::chrono::steady_clock::now().time_since_epoch().count()) * 1e-9;
}

// Polls about once a millisecond and returns false when the time, stretched for a loaded machine,
// is over. The condition is tested before the clock, so one that already holds succeeds at once.
// It runs on the calling thread, often many times, and must only read data that is safe to read
// from there.
bool waitFor(const std::function<bool()>& done, double seconds = 5) {
    const double end = nowSeconds() + tonaro::testing::scaledSeconds(seconds).count();
    while (!done()) {
        if (nowSeconds() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(DispatchQueue, SerialQueueKeepsSubmissionOrderAcrossAsyncAndSync) {
    DispatchQueue queue("test.serial");
    std::vector<int> order; // touched only on the queue
    for (int i = 0; i < 100; ++i) {
        if (i % 10 == 9)
            queue.sync([&, i] { order.push_back(i); });
        else
            queue.async([&, i] { order.push_back(i); });
    }
    // An empty sync is a barrier: it returns after the tasks queued before it, so order can be
    // read here without a lock.
    queue.sync([] {});
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_EQ(queue.name(), "test.serial");
}

TEST(DispatchQueue, SyncOnTheQueueItselfRunsInline) {
    DispatchQueue queue("test.reentrant");
    bool inner = false, wasCurrent = false;
    queue.sync([&] {
        wasCurrent = queue.isCurrent();
        // The queue is busy with the outer task, so queueing this one and waiting for it would
        // never end; it has to run in place.
        queue.sync([&] { inner = true; });
    });
    EXPECT_TRUE(wasCurrent);
    EXPECT_TRUE(inner);
    EXPECT_FALSE(queue.isCurrent());
}

TEST(DispatchQueue, SyncPassesTheTasksExceptionToTheCaller) {
    DispatchQueue queue("test.throws");
    EXPECT_THROW(queue.sync([] { throw std::runtime_error("bad"); }), std::runtime_error);
    bool ranAfter = false;
    // Shows that the exception left the queue able to run further tasks.
    queue.sync([&] { ranAfter = true; });
    EXPECT_TRUE(ranAfter);
}

TEST(DispatchQueue, DestroyingASerialQueueRunsWhatIsQueued) {
    std::atomic<int> ran{0};
    {
        // Declared after the counter and in a scope of its own, so that its destructor runs the
        // queued tasks while ran still exists.
        DispatchQueue queue("test.teardown");
        for (int i = 0; i < 50; ++i)
            queue.async([&] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 50);
}

TEST(DispatchQueue, AfterFiresNoEarlierThanAskedAndInOrder) {
    DispatchQueue queue("test.after");
    std::mutex m;
    std::vector<std::pair<int, double>> fired; // guarded by m
    // Asked for out of order: when the calls are quick, the timers fire as 1, 2, 0.
    const double delays[] = {0.030, 0.005, 0.015};
    // Each timer is due between its call's start and its return, plus its delay: a busy machine
    // may stretch the calls, and a timer due surely before another fires before it.
    double earliest[3], latest[3];
    for (int i = 0; i < 3; ++i) {
        earliest[i] = nowSeconds() + delays[i];
        queue.after(Seconds(delays[i]), [&, i] {
            std::lock_guard lock(m);
            fired.emplace_back(i, nowSeconds());
        });
        latest[i] = nowSeconds() + delays[i];
    }
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard lock(m);
        return fired.size() == 3;
    }));
    int place[3];
    for (int k = 0; k < 3; ++k) {
        // Turns the firing order into a position for each timer: fired as 1, 2, 0, place becomes
        // {2, 0, 1}. The lock is not needed any more, as all three timers have fired.
        const auto [i, at] = fired[k];
        place[i] = k;
        EXPECT_GE(at, earliest[i]) << "timer " << i << " fired early";
    }
    // Only pairs whose possible due times do not overlap are compared. With quick calls, timer 1
    // is due at about 5 ms and timer 2 at about 15 ms, so 1 must come first; after a long stall
    // between the calls either order is accepted.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (latest[i] < earliest[j])
                EXPECT_LT(place[i], place[j]) << "timer " << i << " fired after " << j;
}

TEST(DispatchQueue, GlobalQueuesRunConcurrentlyOnOtherThreadsAtEveryPriority) {
    for (auto priority :
         {QueuePriority::High, QueuePriority::Default, QueuePriority::Low, QueuePriority::Background}) {
        DispatchQueue& queue = DispatchQueue::global(priority);
        EXPECT_EQ(&queue, &DispatchQueue::global(priority));
        // Two tasks that each wait for the other can only finish when they run at once.
        Semaphore a, b;
        std::atomic<int> done{0};
        std::atomic<bool> offMain{true};
        queue.async([&] {
            offMain = offMain && !isMainThread() && queue.isCurrent();
            a.signal();
            // The limit on the wait makes a queue that runs one task at a time fail and not hang:
            // the first task would give up, the second would find its signal, and done would stop
            // at 1.
            if (b.wait(int64_t(5'000'000'000))) ++done;
        });
        queue.async([&] {
            b.signal();
            if (a.wait(int64_t(5'000'000'000))) ++done;
        });
        ASSERT_TRUE(waitFor([&] { return done == 2; }));
        EXPECT_TRUE(offMain);
        std::atomic<bool> late{false};
        queue.after(5ms, [&] { late = true; });
        EXPECT_TRUE(waitFor([&] { return late.load(); }));
    }
}

TEST(DispatchQueue, WaitingForIdleGlobalQueuesWaitsForWorkTheirTasksQueueElsewhere) {
    std::atomic<int> done{0};
    for (int i = 0; i < 4; ++i)
        DispatchQueue::global(QueuePriority::Low).async([&done] {
            // The sleep delays the second hand-over, so a wait that looked at each queue just once
            // could pass High while it was still empty.
            std::this_thread::sleep_for(20ms);
            DispatchQueue::global(QueuePriority::High).async([&done] {
                std::this_thread::sleep_for(20ms);
                ++done;
            });
        });
    waitUntilGlobalQueuesIdleForTesting();
    EXPECT_EQ(done.load(), 4);
}

TEST(DispatchQueue, GlobalQueuesAreIdleOnlyWhenNoTaskIsQueuedOrRunning) {
    // Earlier tests may have left work on these shared queues.
    waitUntilGlobalQueuesIdleForTesting();
    EXPECT_TRUE(globalQueuesIdleForTesting());
    Semaphore release(0);
    std::atomic<bool> started{false};
    DispatchQueue::global(QueuePriority::Background).async([&] {
        started = true;
        // Keeps the task running until the test releases it, though not forever if an assertion
        // ends the test first.
        release.wait(int64_t(5'000'000'000));
    });
    EXPECT_FALSE(globalQueuesIdleForTesting()); // queued, or already running
    ASSERT_TRUE(waitFor([&] { return started.load(); }));
    EXPECT_FALSE(globalQueuesIdleForTesting()); // running
    release.signal();
    waitUntilGlobalQueuesIdleForTesting();
    EXPECT_TRUE(globalQueuesIdleForTesting());
}

TEST(DispatchQueue, QueueTimerRepeatsUntilCancelled) {
    DispatchQueue queue("test.timer");
    std::atomic<int> fired{0};
    auto timer = queue.timer(Seconds(0.005), Seconds(0.005), Seconds(0.1), [&] { ++fired; });
    ASSERT_TRUE(waitFor([&] { return fired >= 3; }));
    timer->cancel();
    EXPECT_TRUE(timer->isCancelled());
    // A firing that was under way at the cancel is over when this returns, so the count read next
    // is final.
    queue.sync([] {});
    const int atCancel = fired;
    // Six periods of 5 ms, long enough for a timer that was still alive to show.
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(fired.load(), atCancel);

    std::atomic<int> once{0};
    // An interval of zero makes the timer fire once.
    auto oneShot = queue.timer(Seconds(0.002), Seconds(0), Seconds(0), [&] { ++once; });
    ASSERT_TRUE(waitFor([&] { return once == 1; }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(once.load(), 1);
}

TEST(MainQueue, RunsOnTheMainThreadWhenItsLoopIsDrained) {
    bool ran = false, onMain = false;
    DispatchQueue::main().async([&] {
        ran = true;
        onMain = isMainThread() && DispatchQueue::main().isCurrent();
    });
    // Submitting from the main thread does not run the task in place; it waits for the loop to
    // turn.
    EXPECT_FALSE(ran);
    EXPECT_GE(MainLoop::drain(), 1);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(onMain);
}

TEST(MainQueue, SyncAndRunOnMainFromAnotherThreadNeedTheLoopTurning) {
    std::atomic<int> ranOnMain{0};
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        // Adds 1 only when run on the main thread, so the final 2 proves the thread for both
        // calls.
        runOnMainWithoutDeadlocking([&] { ranOnMain += isMainThread(); });
        DispatchQueue::main().sync([&] { ranOnMain += isMainThread(); });
        finished = true;
    });
    // The worker is blocked until this thread turns the loop, so joining it first would deadlock.
    EXPECT_TRUE(MainLoop::runUntil([&] { return finished.load(); }, Seconds(5)));
    worker.join();
    EXPECT_EQ(ranOnMain.load(), 2);

    bool inline_ = false;
    // On the main thread itself both calls have to run in place, since waiting would block the
    // very thread that is to do the work.
    runOnMainWithoutDeadlocking([&] { inline_ = true; });
    EXPECT_TRUE(inline_);
    DispatchQueue::main().sync([&] { inline_ = false; });
    EXPECT_FALSE(inline_);
}

TEST(MainQueue, AfterRunsOnceDueAndTheLoopTurns) {
    const double start = nowSeconds();
    double firedAt = 0;
    DispatchQueue::main().after(Seconds(0.01), [&] { firedAt = nowSeconds() - start; });
    EXPECT_TRUE(MainLoop::runUntil([&] { return firedAt > 0; }, Seconds(5)));
    EXPECT_GE(firedAt, 0.01);
}

// Holds a bare pointer and a number, so copying it into the ring allocates nothing. The sum it
// points to must live until the task has run.
struct RealtimeNote {
    std::atomic<int>* sum;
    int value;
    void operator()() const { *sum += value; }
};

TEST(Realtime, TasksReachTheirQueueWithoutAllocatingOnTheCaller) {
    DispatchQueue queue("test.rt");
    std::atomic<int> sum{0};
    std::size_t allocations = 0;
    // Allocations are counted for one thread, so the hand-over gets a thread of its own and the
    // test's other work stays out of the count.
    std::thread audio([&] {
        tonaro::testing::ThreadAllocationCount count;
        for (int i = 1; i <= 100; ++i)
            EXPECT_TRUE(asyncFromRealtime(queue, RealtimeNote{&sum, i}));
        allocations = count.total();
    });
    audio.join();
    EXPECT_EQ(allocations, 0u);
    // 1 + 2 + ... + 100 = 5050, which a lost or repeated task would miss.
    EXPECT_TRUE(waitFor([&] { return sum == 5050; }));
}

// A sync is a flush only after the hand-over: a task still in the ring has not reached its queue.
TEST(Realtime, TasksHandedOverOnTheCallerRunBeforeTheNextSync) {
    DispatchQueue queue("test.rt.handover");
    std::atomic<int> sum{0};
    // With draining paused, the tasks can leave the ring only through the explicit hand-over
    // below.
    pauseRealtimeDrainingForTesting(true);
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(asyncFromRealtime(queue, RealtimeNote{&sum, i}));
    handOverRealtimeTasks();
    queue.sync([] {});
    EXPECT_EQ(sum.load(), 6);
    pauseRealtimeDrainingForTesting(false);
}

// The queue's thread gets them from room of its own: no task object is made or freed there.
TEST(Realtime, ASerialQueueRunsTheirTasksWithoutAllocatingOnItsThread) {
    DispatchQueue queue("test.rt.serial");
    queue.sync([] {}); // the worker exists
    struct Counted {
        std::atomic<std::size_t>* count;
        std::atomic<int>* ran;
        void operator()() const {
            // Stored before ran is raised, so whoever sees the new ran also sees this reading.
            count->store(tonaro::testing::threadAllocations() + tonaro::testing::threadDeallocations());
            ran->fetch_add(1);
        }
    };
    std::atomic<std::size_t> first{0}, last{0};
    std::atomic<int> ran{0};
    // The first task gives the baseline, after any setup its thread needed. Later tasks overwrite
    // last, so the difference covers the thousand tasks in between.
    ASSERT_TRUE(asyncFromRealtime(queue, Counted{&first, &ran}));
    ASSERT_TRUE(waitFor([&] { return ran == 1; }));
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(asyncFromRealtime(queue, Counted{&last, &ran}));
        // The baseline task counts too: after i = 99, 1 + 100 = 101 tasks have run, which is i +
        // 2.
        if (i % 100 == 99) ASSERT_TRUE(waitFor([&] { return ran == i + 2; })); // within the queue's room
    }
    EXPECT_EQ(last.load() - first.load(), 0u);
}

TEST(Realtime, ManyProducersLoseNothingWhileTheRingHasRoom) {
    DispatchQueue queue("test.rt.many");
    std::atomic<int> sum{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < 4; ++p)
        producers.emplace_back([&] {
            // Four threads send 800 tasks in all, fewer than the 1024 the ring accepts in the next
            // test, so none may be refused even if nothing is drained meanwhile.
            for (int i = 0; i < 200; ++i)
                if (!asyncFromRealtime(queue, RealtimeNote{&sum, 1})) ++refused;
        });
    for (auto& t : producers)
        t.join();
    // Counting refusals here ends the wait promptly when tasks are refused and leaves the failure
    // to the next check.
    EXPECT_TRUE(waitFor([&] { return sum + refused == 800; }));
    EXPECT_EQ(refused.load(), 0);
}

TEST(Realtime, AFullRingDropsAndCounts) {
    std::atomic<int> sum{0};
    pauseRealtimeDrainingForTesting(true);
    // The dropped count keeps running across tests, so only its growth is compared.
    const std::size_t droppedBefore = realtimeTasksDropped();
    int accepted = 0;
    // Each accepted task adds 1. With draining paused, the first 1024 fit and the other 76 are
    // refused.
    for (int i = 0; i < 1100; ++i)
        accepted += asyncFromRealtime(DispatchQueue::global(), RealtimeNote{&sum, 1});
    EXPECT_EQ(accepted, 1024);
    EXPECT_EQ(realtimeTasksDropped() - droppedBefore, 1100u - 1024u);
    // Draining has to resume for the accepted tasks to run, and once they have, the ring must take
    // new ones again.
    pauseRealtimeDrainingForTesting(false);
    EXPECT_TRUE(waitFor([&] { return sum == 1024; }));
    EXPECT_TRUE(asyncFromRealtime(DispatchQueue::global(), RealtimeNote{&sum, 1}));
    EXPECT_TRUE(waitFor([&] { return sum == 1025; }));
}

// A death test's child in GoogleTest's default style is a fork of this process: the threads of
// its queues stay behind in the parent, whose waits on them the child copied.
TEST(DispatchFork, AForkedChildRunsTasksOnEveryKindOfQueueItsParentUsed) {
#if defined(TONARO_TESTING_THREAD_SANITIZER)
    GTEST_SKIP() << "ThreadSanitizer ends a child of a threaded fork that starts threads";
#else
    // The fast style forks without starting the program anew, so the child inherits the state of
    // the queues but not their threads.
    GTEST_FLAG_SET(death_test_style, "fast");
    DispatchQueue serial("test.fork");
    std::atomic<int> parentRan{0};
    // Each queue's thread waits for work when the fork comes.
    serial.sync([] {});
    DispatchQueue::global().async([&] { ++parentRan; });
    DispatchQueue::global().after(1ms, [&] { ++parentRan; });
    EXPECT_TRUE(asyncFromRealtime(serial, RealtimeNote{&parentRan, 1}));
    ASSERT_TRUE(waitFor([&] { return parentRan == 3; }));
    // The fork should come while no global task is queued or half done, as the child would copy
    // that state.
    waitUntilGlobalQueuesIdleForTesting();
    // alarm takes whole seconds, so the limit is rounded up: 30.5 becomes 31, and a fraction never
    // becomes 0, which would set no alarm.
    const auto deadline = unsigned(std::ceil(tonaro::testing::scaledSeconds(20).count()));
    // The child sends five tasks by five routes and waits for them all. It leaves by _Exit, which
    // skips the destructors of static objects. If a wait hangs, the alarm's signal ends the child,
    // which does not count as exit code 0.
    EXPECT_EXIT(
        {
            alarm(deadline); // a wait for a thread the child does not have ends it
            std::atomic<int> ran{0};
            DispatchQueue::global().async([&] { ++ran; });
            serial.async([&] { ++ran; });
            serial.sync([&] { ++ran; });
            DispatchQueue::global(QueuePriority::Background).after(1ms, [&] { ++ran; });
            asyncFromRealtime(serial, RealtimeNote{&ran, 1});
            while (ran < 5)
                std::this_thread::sleep_for(1ms);
            waitUntilGlobalQueuesIdleForTesting();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << "the child waited for a thread of its parent";
#endif
}

} // namespace
