#include "quarvilib/foundation/threads/ThreadConditionSignal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "quarvilib/foundation/threads/ConditionDeadline.h"

using namespace qrQuarviV12_6_0_140::qrThread;

TEST(ConditionDeadline, CarriesMicrosecondsIntoSeconds) {
    struct Case {
        timespec now;
        long long microseconds;
        timespec deadline;
    };
    const Case cases[] = {
        {{100, 600'000'000}, 1'500'000, {102, 100'000'000}},
        {{100, 0}, 0, {100, 0}},
        {{100, 999'999'999}, 1, {101, 999}},
        {{100, 400'000'000}, 600'000, {101, 0}},
        {{7, 5}, 3'000'000, {10, 5}},
        {{7, 5}, -20, {7, 5}},
    };
    for (const Case& c : cases) {
        const timespec deadline = ConditionDeadline(c.now, c.microseconds);
        EXPECT_EQ(deadline.tv_sec, c.deadline.tv_sec) << c.microseconds;
        EXPECT_EQ(deadline.tv_nsec, c.deadline.tv_nsec) << c.microseconds;
    }
}

TEST(ThreadConditionSignal, TimedWaitTimesOutCloseToItsDeadline) {
    ThreadConditionSignal signal;
    signal.obtain_mutex();
    const auto start = std::chrono::steady_clock::now();
    const bool signalled = signal.await_condition(50'000);
    const auto waited = std::chrono::steady_clock::now() - start;
    signal.release_mutex();
    EXPECT_FALSE(signalled);
    EXPECT_GE(waited, std::chrono::milliseconds(50));
    EXPECT_LT(waited, std::chrono::seconds(5));
}

TEST(ThreadConditionSignal, ASignalEndsTheWait) {
    ThreadConditionSignal signal;
    bool ready = false;
    std::thread signaller([&] {
        signal.obtain_mutex();
        ready = true;
        signal.signal_condition_broadcast();
        signal.release_mutex();
    });
    signal.obtain_mutex();
    bool inTime = true;
    while (!ready && inTime)
        inTime = signal.await_condition(10'000'000);
    signal.release_mutex();
    signaller.join();
    EXPECT_TRUE(ready);
    EXPECT_TRUE(inTime);
}

TEST(ThreadConditionSignal, TryObtainFailsOnlyWhileAnotherThreadHoldsTheMutex) {
    ThreadConditionSignal signal;
    EXPECT_TRUE(signal.tryobtain_mutex());
    bool otherGotIt = true;
    std::thread([&] { otherGotIt = signal.tryobtain_mutex(); }).join();
    EXPECT_FALSE(otherGotIt);
    signal.release_mutex();
}
