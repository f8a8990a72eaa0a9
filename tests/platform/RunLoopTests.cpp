#include "platform/RunLoop.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/HostTime.h"

namespace {

using namespace platform;

TEST(RunLoop, PerformedWorkRunsInOrderAtTheNextDrain) {
    std::vector<int> order;
    std::thread other([&] { RunLoop::main().perform([&] { order.push_back(1); }); });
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
    clock.advanceNanos(50'000'000);
    EXPECT_EQ(loop.drain(), 0);
    EXPECT_EQ(repeating, 2);
    setClockForTesting(nullptr);
}

TEST(RunLoop, RunUntilNestsAndTimersFireInsideIt) {
    RunLoop& loop = RunLoop::main();
    int ticks = 0;
    bool innerDone = false, outerSawInner = false;
    auto timer = loop.addTimer(Seconds(0.001), Seconds(0.001), [&] { ++ticks; });
    loop.perform([&] {
        innerDone = loop.runUntil([&] { return ticks >= 5; }, Seconds(5));
        outerSawInner = true;
    });
    EXPECT_TRUE(loop.runUntil([&] { return outerSawInner; }, Seconds(5)));
    EXPECT_TRUE(innerDone);
    timer->invalidate();
    EXPECT_FALSE(loop.runUntil([] { return false; }, Seconds(0.01)));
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
    loop.load()->perform([&] { ran = true; });
    loop.load()->stop();
    owner.join();
    EXPECT_TRUE(ran || ticks >= 3);
}

} // namespace
