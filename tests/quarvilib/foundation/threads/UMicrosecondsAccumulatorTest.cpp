#include "quarvilib/foundation/threads/UMicrosecondsAccumulator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

using namespace qrQuarviV12_6_0_140;

namespace {

int64_t monotonicMicros() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

} // namespace

TEST(UMicroseconds, ReadsTheMonotonicClock) {
    const int64_t before = monotonicMicros();
    UMicroseconds stamp;
    stamp.ReadTime();
    const int64_t after = monotonicMicros();
    EXPECT_GE(stamp.MicroSeconds(), before);
    EXPECT_LE(stamp.MicroSeconds(), after);
    EXPECT_EQ(UMicroseconds(2500) - UMicroseconds(1000), 1500);
    EXPECT_DOUBLE_EQ(UMicroseconds(2500).MilliSeconds(), 2.5);
}

TEST(UMicrosecondsAccumulator, SumsAndCountsIntervals) {
    UMicrosecondsAccumulator watch;
    const int64_t start = monotonicMicros();
    watch.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    watch.Stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // not measured
    watch.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    watch.Stop();
    const int64_t elapsed = monotonicMicros() - start;
    EXPECT_EQ(watch.GetNumberOfIntervals(), 2u);
    EXPECT_GE(watch.GetAccumulatedTime().MicroSeconds(), 10'000);
    EXPECT_LE(watch.GetAccumulatedTime().MicroSeconds(), elapsed - 20'000);

    UMicrosecondsAccumulator other;
    other.Start();
    other.Stop();
    const int64_t total =
        watch.GetAccumulatedTime().MicroSeconds() + other.GetAccumulatedTime().MicroSeconds();
    watch += other;
    EXPECT_EQ(watch.GetAccumulatedTime().MicroSeconds(), total);
    EXPECT_EQ(watch.GetNumberOfIntervals(), 2u);

    watch.Restart();
    EXPECT_EQ(watch.GetAccumulatedTime().MicroSeconds(), 0);
    EXPECT_EQ(watch.GetNumberOfIntervals(), 0u);
    watch.Stop();
    EXPECT_EQ(watch.GetNumberOfIntervals(), 1u);
    watch.Clear();
    EXPECT_EQ(watch.GetAccumulatedTime().MicroSeconds(), 0);
}
