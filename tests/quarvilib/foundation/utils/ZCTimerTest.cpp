#include "quarvilib/foundation/utils/ZCTimer.h"

#include <atomic>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/HostTime.h"
#include "platform/RunLoop.h"
#include "quarvilib/foundation/utils/Timers.h"
#include "tests/quarvilib/support/LibraryTimerTime.h"

using namespace qrQuarviV12_6_0_140::Utils;

namespace {

constexpr double kInterval = 0.25;
constexpr uint64_t kIntervalNanos = 250'000'000;

using tonaro::testing::ManualTime;
using tonaro::testing::timerLoop;

class CountingTimer final : public ZCTimer {
public:
    CountingTimer() : ZCTimer(kInterval) {}
    void YourCallbackFunc() override {
        ++ticks;
        threads.push_back(std::this_thread::get_id());
    }
    std::atomic<int> ticks{0};
    std::vector<std::thread::id> threads; // read after the ticking thread ended
};

TEST(ZCTimerTest, FirstTickOneIntervalAfterStartThenEveryInterval) {
    ManualTime time;
    CountingTimer timer;
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(timer.Start(), 0);
    EXPECT_EQ(timer.Start(), 0); // still one timer
    platform::RunLoop& loop = timerLoop();
    loop.drain();
    EXPECT_EQ(timer.ticks, 0);
    time.advance(kIntervalNanos - 1);
    loop.drain();
    EXPECT_EQ(timer.ticks, 0);
    time.advance(1);
    loop.drain();
    EXPECT_EQ(timer.ticks, 1);
    for (int i = 0; i < 3; ++i) {
        time.advance(kIntervalNanos);
        loop.drain();
    }
    EXPECT_EQ(timer.ticks, 4);
    timer.Stop();
    timer.Stop();
    EXPECT_FALSE(timer.IsRunning());
    time.advance(10 * kIntervalNanos);
    loop.drain();
    EXPECT_EQ(timer.ticks, 4);
}

TEST(ZCTimerTest, TicksInsideANestedRunOfTheLoop) {
    ManualTime time;
    CountingTimer timer;
    timer.Start();
    platform::RunLoop& loop = timerLoop();
    bool nestedDone = false;
    loop.perform([&] {
        nestedDone = loop.runUntil(
            [&] {
                time.advance(kIntervalNanos / 2);
                return timer.ticks >= 3;
            },
            platform::Seconds(10));
    });
    loop.drain();
    EXPECT_TRUE(nestedDone);
    EXPECT_GE(timer.ticks, 3);
}

TEST(ZCTimerTest, DestructionStopsTheTimer) {
    ManualTime time;
    platform::RunLoop& loop = timerLoop();
    {
        CountingTimer timer;
        timer.Start();
        time.advance(kIntervalNanos);
        loop.drain();
        EXPECT_EQ(timer.ticks, 1);
    }
    time.advance(5 * kIntervalNanos);
    EXPECT_EQ(loop.drain(), 0); // nothing reaches the destroyed timer
}

TEST(ZCTimerTest, TicksOnlyOnTheStartingThread) {
    ManualTime time;
    CountingTimer timer;
    std::thread::id worker;
    std::atomic<bool> started{false};
    std::atomic<bool> finish{false};
    std::thread thread([&] {
        worker = std::this_thread::get_id();
        timer.Start();
        started = true;
        timerLoop().runUntil([&] { return finish.load(); }, platform::Seconds(20));
        timer.Stop();
    });
    while (!started)
        std::this_thread::yield();
    time.advance(3 * kIntervalNanos);
    timerLoop().drain(); // the main thread's loop has no timer to fire
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return timer.ticks >= 1; }, platform::Seconds(10)));
    finish = true;
    thread.join();
    ASSERT_FALSE(timer.threads.empty());
    for (const auto id : timer.threads)
        EXPECT_EQ(id, worker);
}

} // namespace

namespace {

int64_t seen = 0;
void remember(int64_t refCon) {
    seen = refCon;
}

TEST(TimersTest, CallbackGetsItsReferenceAndAZeroIntervalFiresOnce) {
    ManualTime time;
    int64_t handle = 0;
    EXPECT_EQ(StartTimer(0.0, &remember, 77, handle), 0);
    EXPECT_NE(handle, 0);
    timerLoop().drain();
    EXPECT_EQ(seen, 77);
    seen = 0;
    time.advance(kIntervalNanos);
    timerLoop().drain();
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(StopTimer(handle), 0);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(StopTimer(handle), 0); // a zero handle is left alone
}

} // namespace
