/*
 * Checks a counting semaphore: how long its timed waits last, whether short ones avoid sleeping,
 * and how signals reach blocked threads. Times are taken in nanoseconds from hostTime around each
 * wait, with wide upper bounds for busy machines. The last test starts the count at 1 and uses it
 * as a mutex around a plain counter.
 */
#include "platform/Sync.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "platform/HostTime.h"

namespace {

using namespace platform;

// Counts the times the calling thread alone gave up the processor by itself, as it does when it
// blocks. Switches forced by the scheduler are not in this number.
long voluntarySwitches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

TEST(Semaphore, ShortTimedWaitOnAHeldSemaphoreFailsQuickly) {
    Semaphore held(0);
    for (int64_t timeout : {int64_t(100), int64_t(300), int64_t(1'000)}) {
        // The best of a few tries, so that a preempted try on a busy machine doesn't count.
        uint64_t best = UINT64_MAX;
        for (int i = 0; i < 20; ++i) {
            const uint64_t start = hostTime();
            EXPECT_FALSE(held.wait(timeout));
            best = std::min(best, hostTime() - start);
        }
        // A wait may not end before its timeout, and the best try has to end within 20
        // microseconds even for the shortest timeout of 100 ns.
        EXPECT_GE(best, uint64_t(timeout)) << timeout;
        EXPECT_LT(best, 20'000u) << timeout;
    }
}

TEST(Semaphore, WaitsWithinTheSpinLimitNeverSleep) {
    Semaphore held(0);
    const long before = voluntarySwitches();
    // The limit itself still counts as a short wait: one that blocked would raise the switch
    // count.
    EXPECT_FALSE(held.wait(Semaphore::kSpinLimitNs));
    EXPECT_EQ(voluntarySwitches(), before);
}

TEST(Semaphore, CountsSignalsAndTakesThem) {
    Semaphore s(2);
    EXPECT_TRUE(s.tryWait());
    EXPECT_TRUE(s.wait(1'000));
    EXPECT_FALSE(s.tryWait());
    s.signal();
    EXPECT_TRUE(s.wait(100));
    // A negative start count gives nothing to take.
    EXPECT_FALSE(Semaphore(-3).tryWait());
}

TEST(Semaphore, LongTimedWaitBlocksForItsTimeout) {
    Semaphore held(0);
    const uint64_t start = hostTime();
    EXPECT_FALSE(held.wait(5'000'000));
    const uint64_t elapsed = hostTime() - start;
    EXPECT_GE(elapsed, 5'000'000u);
    EXPECT_LT(elapsed, 500'000'000u);
}

TEST(Semaphore, BlockedWaitersAreWokenBySignalsFromOtherThreads) {
    Semaphore s(0);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] {
            s.wait();
            ++woken;
        });
    // Gives the four threads time to reach their wait; none may pass before the first signal.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(woken.load(), 0);
    for (int i = 0; i < 4; ++i)
        s.signal();
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(woken.load(), 4);
    // Four signals for four waiters leave the count at 0, so nothing remains to be taken.
    EXPECT_FALSE(s.tryWait());
}

TEST(Semaphore, TimedWaiterIsWokenBeforeItsTimeout) {
    Semaphore s(0);
    std::thread signaller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        s.signal();
    });
    const uint64_t start = hostTime();
    EXPECT_TRUE(s.wait(int64_t(10'000'000'000)));
    // Half of the ten second timeout: ending below it shows that the signal ended the wait and not
    // the clock.
    EXPECT_LT(hostTime() - start, 5'000'000'000u);
    signaller.join();
}

TEST(Semaphore, AsAMutexItExcludesUnderContention) {
    Semaphore lock(1);
    // Deliberately not atomic: without exclusion, increments would get lost and the sum would fall
    // short of 4 x 20,000.
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20'000; ++i) {
                SemaphoreGuard guard(lock);
                ++counter;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 80'000);
}

} // namespace
