#include "Pixwell/Rendering/PWThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "Pixwell/Rendering/PWRenderTarget.h"
#include "SceneTestSupport.h"
#include "platform/Dispatch.h"
#include "platform/GLContext.h"
#include "platform/LockOrder.h"
#include "platform/Sync.h"
#include "tests/support/Watchdog.h"

namespace tonaro {
namespace {

/** Puts a manual clock in place for one test. */
class ManualHostClock {
public:
    explicit ManualHostClock(uint64_t start = 10'000'000'000ull) : clock(start) {
        platform::setClockForTesting(&clock);
    }
    ~ManualHostClock() { platform::setClockForTesting(nullptr); }
    platform::ManualClock clock;
};

TEST(PWThread, OneToOneTimebaseConvertsSecondsToNanoseconds) {
    ManualHostClock host;
    PWThread thread(platform::Timebase{1, 1});
    const uint64_t now = thread.getMachTime();
    EXPECT_EQ(now, 10'000'000'000ull);
    const uint64_t later = thread.getMachTimeFromNowPlus(0.5);
    EXPECT_EQ(later, now + 500'000'000ull);
    EXPECT_DOUBLE_EQ(thread.getElapsedSecondsSince(later), -0.5);
    host.clock.advanceNanos(750'000'000);
    EXPECT_DOUBLE_EQ(thread.getElapsedSecondsSince(later), 0.25);
    EXPECT_EQ(thread.getMachTime(now, -2.0), now - 2'000'000'000ull);
}

TEST(PWThread, ConversionsUseSignedIntegerArithmetic) {
    struct Case {
        platform::Timebase timebase;
        double seconds;
        int64_t expectedTicks; // added to the given time
    };
    const Case cases[] = {
        {{1, 1}, 1.5, 1'500'000'000},
        {{125, 3}, 1.0, 24'000'000},   // 1e9 × 3 / 125
        {{125, 3}, -1.0, -24'000'000}, // into the past
        {{3, 2}, 1e-9, 0},             // 1 ns × 2 / 3 truncates to 0
        {{1, 1}, 2.9e-9, 2},           // seconds × 1e9 truncated towards zero
        {{0, 1}, 5.0, 0},              // zero numerator: nothing added
    };
    for (const Case& c : cases) {
        PWThread thread(c.timebase);
        const uint64_t base = 1'000'000'000'000ull;
        EXPECT_EQ(int64_t(thread.getMachTime(base, c.seconds) - base), c.expectedTicks)
            << c.timebase.numer << "/" << c.timebase.denom << " " << c.seconds;
    }
}

TEST(PWThread, ElapsedSecondsBetweenTwoTimes) {
    struct Case {
        platform::Timebase timebase;
        uint64_t first, second;
        double expected;
    };
    const Case cases[] = {
        {{1, 1}, 1000, 2'000'001'000, 2.0},
        {{1, 1}, 2'000'001'000, 1000, -2.0}, // swapped: negated
        {{125, 3}, 0, 24'000'000, 1.0},
        {{125, 3}, 3, 4, 41e-9},     // 1 tick × 125 / 3 = 41 ns, integer division
        {{1, 0}, 0, 1'000'000, 0.0}, // zero denominator
    };
    for (const Case& c : cases) {
        PWThread thread(c.timebase);
        EXPECT_DOUBLE_EQ(thread.getElapsedSecondsBetweenFirst(c.first, c.second), c.expected)
            << c.first << " -> " << c.second;
    }
}

TEST(PWThread, ZeroDenominatorMakesElapsedTimeZero) {
    ManualHostClock host;
    PWThread thread(platform::Timebase{1, 0});
    EXPECT_EQ(thread.getElapsedSecondsSince(0), 0.0);
    PWThread noNumerator(platform::Timebase{0, 1});
    EXPECT_EQ(noNumerator.getMachTimeFromNowPlus(3.0), noNumerator.getMachTime());
}

TEST(PWThread, SharedInstanceUsesTheHostTimebase) {
    EXPECT_EQ(PWThread::sharedInstance().machTimebaseInfo().numer, platform::hostTimebase().numer);
    EXPECT_EQ(PWThread::sharedInstance().machTimebaseInfo().denom, platform::hostTimebase().denom);
}

} // namespace
} // namespace tonaro

namespace tonaro {
namespace {

using test::waitFor;

TEST(PWThreadRendering, NestedSuspensionsNeedAResumeEach) {
    PWThread thread;
    thread.setRequireRendering(false);
    thread.setAllowRendering(true); // counter 0 while allowed: nothing changes
    EXPECT_TRUE(thread.allowRendering());
    EXPECT_FALSE(thread.requireRendering());

    thread.setAllowRendering(false);
    thread.setAllowRendering(false);
    thread.setAllowRendering(true);
    EXPECT_FALSE(thread.allowRendering()) << "NO, NO, YES stays suspended";
    EXPECT_FALSE(thread.requireRendering());
    thread.setAllowRendering(true);
    EXPECT_TRUE(thread.allowRendering());
    EXPECT_TRUE(thread.requireRendering()) << "one redraw after the suspension";
}

TEST(PWThreadRendering, FrameRateComesFromTwoConsecutivePresentedFrames) {
    test::SteppedClock clock;
    PWThread thread(platform::Timebase{1, 1});
    EXPECT_TRUE(thread.frameSkipped());
    thread.measureFps(); // after skipped ticks: restarts the measurement
    EXPECT_FLOAT_EQ(thread.fps(), 60.0f);
    clock.advanceSeconds(1.0 / 30.0);
    thread.measureFps();
    EXPECT_NEAR(thread.fps(), 30.0f, 0.01f);
    thread.setFrameSkipped(true);
    clock.advanceSeconds(2.0);
    thread.measureFps();
    EXPECT_NEAR(thread.fps(), 30.0f, 0.01f) << "a gap of skipped ticks is not a frame time";
    EXPECT_FALSE(thread.frameSkipped());
    thread.measureFps(); // no time between two frames: no rate, rather than an infinite one
    EXPECT_NEAR(thread.fps(), 30.0f, 0.01f);
}

TEST(PWThreadRendering, BlocksRunAtOnceWithTheContextWhileTheThreadIsStopped) {
    PWThread thread;
    bool ran = false;
    platform::GLContext* currentInside = nullptr;
    thread.runBlockAfterRendering([&] {
        ran = true;
        currentInside = platform::GLContext::current();
        // Nested GL work runs directly instead of waiting for the lock it holds.
        thread.runBlock([&] { EXPECT_EQ(platform::GLContext::current(), currentInside); });
    });
    EXPECT_TRUE(ran);
    ASSERT_NE(thread.openGlContext(), nullptr);
    EXPECT_EQ(currentInside, thread.openGlContext());
    EXPECT_EQ(platform::GLContext::current(), nullptr) << "cleared afterwards";
}

// A GL release queued under a lock that GL work takes (a node's, by its destructor) while the
// thread is stopped and another thread holds the GL lock waits for nothing: the holder runs it
// as it lets go of the lock.
TEST(PWThreadRendering, ABlockQueuedWhileTheThreadIsStoppedNeverWaitsForTheGlLock) {
    PWThread thread;
    platform::Semaphore nodeLock{1}, glWorkStarted{0};
    std::atomic<bool> released{false};
    testing::Watchdog watchdog(30, "PWThreadRendering: a queued block waited for the GL lock whose holder "
                                   "waited for the lock the queuer held");
    std::thread glWork;
    {
        const platform::SemaphoreGuard node(nodeLock);
        glWork = std::thread([&] {
            thread.runBlock([&] {
                glWorkStarted.signal();
                const platform::SemaphoreGuard later(nodeLock);
            });
        });
        glWorkStarted.wait();
        thread.runBlockAfterRendering([&] { released = true; });
    }
    glWork.join();
    EXPECT_TRUE(released.load()) << "run by the GL lock's holder as it let go of it";
    watchdog.finished();
}

// The GL lock is shown to the deadlock detector of the ThreadSanitizer build: GL work under a
// lock that GL work takes, against the order written at openGlLock(), reports although the run
// does not deadlock (in a child, which must end on the report).
TEST(PWThreadLockOrder, GlWorkUnderALockThatGlWorkTakesIsReported) {
#ifndef TONARO_LOCK_ORDER_CHECKED
    GTEST_SKIP() << "the lock order is checked in the ThreadSanitizer build";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto inverted = [] {
        PWThread thread;
        platform::Semaphore nodeLock{1};
        thread.runBlock([&] { const platform::SemaphoreGuard node(nodeLock); });
        {
            const platform::SemaphoreGuard node(nodeLock);
            thread.runBlock([] {});
        }
        std::exit(0);
    };
    EXPECT_EXIT(inverted(), ::testing::ExitedWithCode(66), "lock-order-inversion");
#endif
}

// The test builds check the GL lock's rank at every take: GL work under a node's lock ends the
// program at the first take, in one order only, with nothing drawn beside it.
TEST(PWThreadLockOrder, GlWorkUnderANodesLockIsReportedAtItsFirstTake) {
#ifndef TONARO_LOCK_RANKS_CHECKED
    GTEST_SKIP() << "the lock order is checked by kind in the test builds";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto inverted = [] {
        PWThread thread;
        platform::Semaphore nodeLock{1, platform::LockKind::kNodeLock};
        thread.runBlock([&] { thread.runBlock([] {}); }); // nested GL work takes nothing
        {
            const platform::SemaphoreGuard node(nodeLock);
            thread.runBlock([] {});
        }
        std::exit(0);
    };
    EXPECT_DEATH(inverted(), "lock order violated: .* takes the GL lock .* while it holds a node's own lock");
#endif
}

TEST(PWThreadRendering, QueuedBlocksRunOnTheRenderThreadAfterTheFrame) {
    // Declared before the rig: its render thread reads them until the rig is gone.
    std::atomic<int> step{0};
    std::atomic<int> preRenderStep{-1}, blockStep{-1};
    std::atomic<std::thread::id> blockThread{};
    std::atomic<bool> contextCurrent{false};
    test::SceneRig rig;
    ASSERT_TRUE(rig.attachLayer());
    rig.ticks.onPreRender = [&] {
        if (preRenderStep.load() < 0 && step.load() == 1) preRenderStep.store(step.fetch_add(1));
    };
    rig.root.setRunning(true);
    ASSERT_TRUE(rig.waitTicks(1));
    rig.thread.runBlockAfterRendering([&] {
        blockThread.store(std::this_thread::get_id());
        contextCurrent.store(platform::GLContext::current() == rig.thread.openGlContext());
        blockStep.store(step.fetch_add(1));
    });
    step.store(1);
    ASSERT_TRUE(waitFor([&] { return blockStep.load() >= 0; }));
    EXPECT_EQ(blockThread.load(), rig.ticks.renderThreadId.load());
    EXPECT_NE(blockThread.load(), std::this_thread::get_id());
    EXPECT_TRUE(contextCurrent.load());
    EXPECT_LT(preRenderStep.load(), blockStep.load()) << "after the tick's frame";
}

/** Ticks of `rig` during `ms` milliseconds. */
int ticksDuring(test::SceneRig& rig, int ms) {
    const int before = rig.ticks.ticks.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return rig.ticks.ticks.load() - before;
}

TEST(PWThreadRendering, ALinkThatDrawsNothingRestsAndARequestOrABlockWakesIt) {
    test::SceneRig rig;
    ASSERT_TRUE(rig.attachLayer());
    rig.root.setRunning(true);
    ASSERT_TRUE(waitFor([&] { return rig.thread.isResting(); })) << "nothing to draw: the link rests";
    EXPECT_LT(ticksDuring(rig, 600), 20) << "a resting link ticks slowly (full rate: 36)";

    const uint64_t presented = rig.drawable.presentCount();
    rig.thread.setRequireRendering(true);
    EXPECT_FALSE(rig.thread.isResting());
    ASSERT_TRUE(waitFor([&] { return rig.drawable.presentCount() > presented; })) << "the request draws";
    EXPECT_GT(ticksDuring(rig, 300), 8) << "back at the full rate (18 ticks in 300 ms)";

    ASSERT_TRUE(waitFor([&] { return rig.thread.isResting(); }));
    std::atomic<bool> ran{false};
    rig.thread.runBlockAfterRendering([&] { ran.store(true); });
    EXPECT_FALSE(rig.thread.isResting()) << "a queued block wakes the link";
    EXPECT_TRUE(waitFor([&] { return ran.load(); }));
}

TEST(PWThreadRendering, WatchdogEndsASuspensionThreeSecondsAfterTheLastFrame) {
    test::SteppedClock clock;
    test::SceneRig rig;
    ASSERT_TRUE(rig.attachLayer());
    // Started and stopped, the thread keeps its target: the test makes the ticks itself.
    rig.root.setRunning(true);
    rig.root.setRunning(false);
    rig.thread.render();
    ASSERT_EQ(rig.drawable.presentCount(), 1u);
    rig.thread.setAllowRendering(false);
    rig.thread.setRequireRendering(true);
    clock.advanceSeconds(2.9);
    rig.thread.render();
    EXPECT_FALSE(rig.thread.allowRendering());
    clock.advanceSeconds(0.2);
    rig.thread.render(); // more than 3 s since the frame: lifts the suspension
    EXPECT_TRUE(rig.thread.allowRendering());
    EXPECT_EQ(rig.drawable.presentCount(), 1u);
    rig.thread.render();
    EXPECT_EQ(rig.drawable.presentCount(), 2u);
}

TEST(PWThreadRendering, StopEndsTheThreadAndClearsSuspensions) {
    test::SceneRig rig;
    rig.root.setRunning(true);
    ASSERT_TRUE(rig.waitTicks(1));
    rig.thread.setAllowRendering(false);
    rig.root.setRunning(false);
    EXPECT_FALSE(rig.thread.isRunning());
    const int ticks = rig.ticks.ticks.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(rig.ticks.ticks.load(), ticks) << "no tick after stop returned";
    rig.thread.setAllowRendering(true); // the counter was cleared: this lifts the suspension
    EXPECT_TRUE(rig.thread.allowRendering());
    rig.root.setRunning(true);
    EXPECT_TRUE(rig.waitTicks(1)) << "a new start makes a new thread";
}

TEST(PWThreadRendering, WaitUntilAfterRenderingWaitsForTheFrameInProgress) {
    std::atomic<bool> inFrame{false}; // before the rig, whose render thread reads them to its end
    std::atomic<bool> release{false};
    test::SceneRig rig;
    rig.ticks.onPreRender = [&] {
        if (release.load()) return;
        inFrame.store(true);
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        inFrame.store(false);
    };
    rig.root.setRunning(true);
    ASSERT_TRUE(waitFor([&] { return inFrame.load(); }));
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release.store(true);
    });
    rig.thread.waitUntilAfterRendering();
    EXPECT_FALSE(inFrame.load());
    releaser.join();
}

TEST(PWThreadRendering, WaitUntilAfterRenderingReturnsWhenTheNextFrameFollowsAtOnce) {
    // The first frame overruns its display period, so the next one begins as soon as it ends;
    // that one is held until the waiter has returned, for at most 2 s.
    std::atomic<int> frame{0}; // before the rig, whose render thread reads them to its end
    std::atomic<bool> firstHeld{false}, releaseFirst{false}, waiterReturned{false};
    std::atomic<bool> secondDone{false}, secondReleasedByWaiter{false};
    const auto holdUntil = [](const std::atomic<bool>& flag) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!flag.load() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return flag.load();
    };
    test::SceneRig rig;
    rig.ticks.onPreRender = [&] {
        const int n = frame.fetch_add(1) + 1;
        if (n == 3) {
            firstHeld.store(true);
            holdUntil(releaseFirst);
        } else if (n == 4) {
            secondReleasedByWaiter.store(holdUntil(waiterReturned));
            secondDone.store(true);
        }
    };
    rig.root.setRunning(true);
    ASSERT_TRUE(waitFor([&] { return firstHeld.load(); }));
    std::thread waiter([&] {
        rig.thread.waitUntilAfterRendering();
        waiterReturned.store(true);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the waiter waits for the first frame
    releaseFirst.store(true);
    waiter.join();
    ASSERT_TRUE(waitFor([&] { return secondDone.load(); }));
    EXPECT_TRUE(secondReleasedByWaiter.load()) << "the wait lasted beyond the frame it was called in";
}

TEST(PWThreadRendering, NoFrameIsDrawnOnceTheWaitAfterASuspensionReturned) {
    test::SceneRig rig;
    rig.ticks.onPreRender = [] { std::this_thread::sleep_for(std::chrono::milliseconds(3)); };
    rig.root.setRunning(true);
    ASSERT_TRUE(rig.waitTicks(2));
    for (int round = 0; round < 10; ++round) {
        rig.thread.waitUntilAfterRendering();
        rig.thread.setAllowRendering(false);
        rig.thread.waitUntilAfterRendering();
        const int frames = rig.ticks.ticks.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        EXPECT_EQ(rig.ticks.ticks.load(), frames) << "round " << round;
        rig.thread.setAllowRendering(true);
        ASSERT_TRUE(rig.waitTicks(1));
    }
}

} // namespace
} // namespace tonaro

#ifndef NDEBUG
namespace tonaro {
namespace {

/** A frame that waits for the main queue, which may be waiting for the frame. */
class MainWaitingTarget final : public PWRenderTarget {
public:
    void render() override { platform::DispatchQueue::main().sync([] {}); }
    platform::MonitorLock& monitor() override { return monitor_; }

private:
    platform::MonitorLock monitor_;
};

void drawAFrameThatWaitsForTheMainQueue() {
    MainWaitingTarget target;
    PWThread thread;
    thread.startWithTarget(&target);
    std::this_thread::sleep_for(std::chrono::seconds(10));
}

void runGlWorkThatWaitsForTheMainQueue() {
    PWThread thread;
    std::thread([&] { thread.runBlock([] { platform::DispatchQueue::main().sync([] {}); }); }).join();
}

TEST(PWThreadRules, NeitherAFrameNorGlWorkOffTheMainThreadMayWaitForTheMainQueue) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(drawAFrameThatWaitsForTheMainQueue(), "a frame of the render thread waits for the main thread");
    EXPECT_DEATH(runGlWorkThatWaitsForTheMainQueue(), "GL work under the GL lock waits for the main thread");
}

} // namespace
} // namespace tonaro
#endif
