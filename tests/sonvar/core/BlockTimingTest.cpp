#include <gtest/gtest.h>

#include <vector>

#include "platform/HostTime.h"
#include "sonvar/core/BlockTiming.h"

namespace {

/** One audio call timed on a manual clock: how long it took and how many samples it made. */
struct TimedCall {
    uint64_t nanos;
    int32_t samples;
};

/** Replaces the platform clock while alive. */
class ClockReplacement {
public:
    ClockReplacement() { platform::setClockForTesting(&clock); }
    ~ClockReplacement() { platform::setClockForTesting(nullptr); }
    ClockReplacement(const ClockReplacement&) = delete;
    ClockReplacement& operator=(const ClockReplacement&) = delete;
    platform::ManualClock clock;
};

/** Runs the calls as the engine times them (host time before and after) and answers the loads. */
std::vector<float> loadsOf(const std::vector<TimedCall>& calls, double sampleRate) {
    ClockReplacement replaced;
    Sonvar::BlockTiming timing;
    std::vector<float> loads;
    for (const TimedCall& call : calls) {
        const uint64_t start = platform::hostTime();
        replaced.clock.advanceNanos(call.nanos);
        const auto duration = int64_t(platform::hostTime() - start);
        loads.push_back(timing.record(duration, call.samples, sampleRate));
    }
    return loads;
}

TEST(BlockTimingTest, TheLoadIsTimeTakenOverTimeMadeForTheLastThreeCalls) {
    struct Case {
        const char* what;
        std::vector<TimedCall> calls;
        double sampleRate;
        std::vector<float> loads;
    };
    const std::vector<Case> cases = {
        {"three half-time calls",
         {{5'805'000, 512}, {5'805'000, 512}, {5'805'000, 512}},
         44100.0,
         {0.5f, 0.5f, 0.5f}},
        {"the first calls count only what was seen",
         {{11'610'000, 512}, {0, 512}, {0, 1024}},
         44100.0,
         {1.0f, 0.5f, 0.25f}},
        {"a fourth call replaces the first",
         {{11'610'000, 512}, {0, 512}, {0, 512}, {0, 512}},
         44100.0,
         {1.0f, 0.5f, 1.0f / 3.0f, 0.0f}},
        {"the sample rate scales the load", {{5'805'000, 512}}, 88200.0, {1.0f}},
        {"a call without samples still adds its time",
         {{5'805'000, 512}, {1'000'000, 0}},
         44100.0,
         {0.5f, 0.5f + 44100.0f * 1e-3f / 512.0f}},
        {"nothing made yet leaves the load at 0", {{5'000'000, 0}}, 44100.0, {0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> loads = loadsOf(c.calls, c.sampleRate);
        ASSERT_EQ(loads.size(), c.loads.size());
        for (size_t i = 0; i < loads.size(); ++i)
            EXPECT_NEAR(loads[i], c.loads[i], 1e-3f) << "call " << i;
    }
}

TEST(BlockTimingTest, TheRingIndexCyclesThroughThreeSlots) {
    Sonvar::BlockTiming timing;
    EXPECT_EQ(timing.load(), 0.0f);
    const int32_t expectedIndexes[] = {1, 2, 0, 1};
    for (int32_t call = 0; call < 4; ++call) {
        timing.record(1000 * (call + 1), 64 * (call + 1), 44100.0);
        EXPECT_EQ(timing.index(), expectedIndexes[call]);
    }
    // The fourth call sits where the first was.
    EXPECT_EQ(timing.duration(0), 4000);
    EXPECT_EQ(timing.samples(0), 256);
    EXPECT_EQ(timing.duration(1), 2000);
    EXPECT_EQ(timing.samples(2), 192);
}

TEST(BlockTimingTest, TheSummedDurationsAreCutToWholeTicks) {
    // 2^24 + 1 ticks is not a single-precision number; the sum is taken as the float the
    // durations make, then cut back to whole ticks.
    Sonvar::BlockTiming timing;
    const int64_t ticks = (int64_t(1) << 24) + 1;
    const float load = timing.record(ticks, 44100, 44100.0);
    const double expected = double(int64_t(float(ticks))) * Sonvar::BlockTiming::secondsPerTick();
    EXPECT_FLOAT_EQ(load, float(expected));
}

} // namespace
