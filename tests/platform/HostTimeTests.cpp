/*
 * Checks the clocks in two ways: against the system's time within small tolerances, and against a
 * hand-set clock whose values must come back exactly.
 */
#include "platform/HostTime.h"

#include <ctime>

#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(HostTime, MonotonicNanosecondsWithUnitTimebase) {
    const Timebase base = hostTimebase();
    EXPECT_EQ(base.numer, 1u);
    EXPECT_EQ(base.denom, 1u);
    const uint64_t a = hostTime();
    const uint64_t b = hostTime();
    EXPECT_LE(a, b);
    EXPECT_NEAR(monotonicSeconds(), double(hostTime()) * 1e-9, 0.01);
}

TEST(HostTime, WallClocksAgreeWithTheSystem) {
    const auto now = int64_t(time(nullptr));
    EXPECT_NEAR(double(unixSeconds()), double(now), 2);
    EXPECT_NEAR(double(wallClockMillis()) / 1000, double(now), 2);
    EXPECT_NEAR(double(wallClockMicros()) / 1e6, double(now), 2);
}

TEST(HostTime, TestClockReplacesBothClocksUntilRemoved) {
    ManualClock clock(5'000, 7'000'000);
    setClockForTesting(&clock);
    EXPECT_EQ(hostTime(), 5'000u);
    EXPECT_EQ(unixSeconds(), 7);
    clock.advanceNanos(2'000'000);
    EXPECT_EQ(hostTime(), 2'005'000u);
    // The wall clock moves with the same advance: 2,000,000 ns are 2,000 µs, so 7,000,000 becomes
    // 7,002,000.
    EXPECT_EQ(wallClockMicros(), 7'002'000u);
    EXPECT_EQ(wallClockMillis(), 7'002u);
    // The clock is a local, so it has to be removed before the test returns.
    setClockForTesting(nullptr);
    EXPECT_GT(hostTime(), 2'005'000u);
}

} // namespace
