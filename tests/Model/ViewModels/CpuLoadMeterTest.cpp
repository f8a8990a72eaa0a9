/*
 * Feeds a CpuLoadMeter from a settable clock and settable counters, so each expected load can be
 * worked out by hand. load(true) reads the system's load, load(false) the process's. Cases that
 * measure a change sample once, move the clock and counters, then sample again.
 */
#include "Model/ViewModels/CpuLoadMeter.h"

#include <gtest/gtest.h>

namespace tonaro {
namespace {

struct FakeCounters {
    uint64_t now = 1'000'000;
    bool fail = false;
    std::vector<platform::CpuTicks> ticks;
    platform::ProcessCpuTimes times;

    // The lambdas read the fields at each call, so a case can change them after building the
    // meter; this object must outlive it.
    CpuLoadMeter::Sources sources() {
        return {[this] { return now; },
                [this]() -> std::optional<std::vector<platform::CpuTicks>> {
                    if (fail) return std::nullopt;
                    return ticks;
                },
                [this]() -> std::optional<platform::ProcessCpuTimes> {
                    if (fail) return std::nullopt;
                    return times;
                }};
    }
};

TEST(CpuLoadMeter, SystemLoadIsTheMeanOfTheCoresSinceThePreviousSample) {
    FakeCounters c;
    c.ticks = {{10, 10, 80, 0}, {50, 0, 50, 0}};
    CpuLoadMeter meter(2, c.sources());
    EXPECT_FLOAT_EQ(meter.load(true), (0.2f + 0.5f) / 2); // since boot

    c.now += 600;
    c.ticks = {{10 + 30, 10, 80 + 10, 10}, {50, 0, 50 + 100, 0}}; // core 0: 40 of 50 busy; core 1 idle
    EXPECT_FLOAT_EQ(meter.load(true), (0.8f + 0.0f) / 2);
}

TEST(CpuLoadMeter, ProcessLoadIsCpuTimeOverWallTimeAndCores) {
    FakeCounters c;
    CpuLoadMeter meter(4, c.sources());
    meter.load(false);
    c.now += 1000;
    c.times = {1200, 400}; // 1.6 s of CPU in 1 s on 4 cores
    EXPECT_FLOAT_EQ(meter.load(false), 0.4f);
}

TEST(CpuLoadMeter, CallsWithin500MsAndFailedQueriesKeepThePreviousResult) {
    FakeCounters c;
    c.ticks = {{50, 0, 50, 0}};
    CpuLoadMeter meter(1, c.sources());
    const float first = meter.load(true);
    EXPECT_FLOAT_EQ(first, 0.5f);
    c.ticks = {{150, 0, 50, 0}};
    c.now += 499;
    EXPECT_FLOAT_EQ(meter.load(true), first);
    c.now += 1;
    c.fail = true;
    EXPECT_FLOAT_EQ(meter.load(true), first);
    c.fail = false;
    // The failed query used up neither the baseline nor the interval: with the clock unmoved, this
    // call still measures 100 busy of 100 new ticks.
    EXPECT_FLOAT_EQ(meter.load(true), 1.0f);
}

} // namespace
} // namespace tonaro
