// The rule of the threads: the main thread never blocks on work that may wait for it. Code the
// main thread may wait for holds a MainThreadWaitForbidden, and a wait for the main queue that
// lasts while the main thread is blocked is reported.

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "platform/Dispatch.h"
#include "platform/MainThreadBlocking.h"
#include "platform/MainThreadWaitForbidden.h"
#include "platform/RunLoop.h"
#include "platform/Sync.h"

namespace {

using namespace platform;

#ifndef NDEBUG
void waitForMainWhileForbidden() {
    std::thread([] {
        const MainThreadWaitForbidden forbidden("the test's lock");
        DispatchQueue::main().sync([] {});
    }).join();
}

TEST(MainThreadRule, AThreadThatTheMainThreadMayWaitForAbortsWhenItWaitsForTheMainQueue) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(waitForMainWhileForbidden(), "a thread in the test's lock waits for the main thread");
}

TEST(MainThreadRule, AWaitForTheMainQueueWhileTheMainThreadSleepsOnASemaphoreIsReportedAndEndsWhenItWakes) {
    ASSERT_TRUE(isMainThread());
    const int before = MainThreadBlocking::reportCount();
    Semaphore mainWaits(0);
    std::atomic<bool> ran{false};
    std::thread waiter([&] { DispatchQueue::main().sync([&] { ran = true; }); });
    // Wakes the main thread once the waiter has been reported.
    std::thread waker([&] {
        while (MainThreadBlocking::reportCount() == before)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        mainWaits.signal();
    });
    mainWaits.wait();
    EXPECT_EQ(MainThreadBlocking::reportCount(), before + 1);
    EXPECT_EQ(MainThreadBlocking::current(), nullptr) << "the main thread is no longer blocked";
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return ran.load(); }, Seconds(5)));
    waiter.join();
    waker.join();
}
#endif

TEST(MainThreadRule, ABlockingScopeNamesTheOuterWaitOnTheMainThreadOnly) {
    {
        const MainThreadBlocking outer("the GL lock");
        const MainThreadBlocking inner("a semaphore");
#ifndef NDEBUG
        EXPECT_STREQ(MainThreadBlocking::current(), "the GL lock");
#endif
        std::thread([] {
            const MainThreadBlocking elsewhere("a queue");
#ifndef NDEBUG
            EXPECT_STREQ(MainThreadBlocking::current(), "the GL lock");
#endif
        }).join();
    }
    EXPECT_EQ(MainThreadBlocking::current(), nullptr);
}

} // namespace
