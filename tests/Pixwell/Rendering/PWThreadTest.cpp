#include "Pixwell/Rendering/PWThread.h"

#include <gtest/gtest.h>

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
        {{125, 3}, 3, 4, 41e-9}, // 1 tick × 125 / 3 = 41 ns, integer division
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
