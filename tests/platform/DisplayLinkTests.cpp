#include "platform/DisplayLink.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "platform/HostTime.h"
#include "platform/RunLoop.h"

namespace {

using namespace platform;

/** Two links on one loop and a test clock: the host times at which each ticked. */
struct TwoLinks {
    ManualClock clock{1'000'000'000 + 3'000'000}; // between two refreshes
    RunLoop loop;
    std::vector<uint64_t> firstTicks, secondTicks;
    DisplayLink first{loop, [this] { firstTicks.push_back(hostTime()); }};
    DisplayLink second{loop, [this] { secondTicks.push_back(hostTime()); }};

    TwoLinks() { setClockForTesting(&clock); }
    ~TwoLinks() {
        first.invalidate();
        second.invalidate();
        setClockForTesting(nullptr);
    }
    /** The clock moved to `time`, then the loop's due work. */
    void runTo(uint64_t time) {
        clock.advanceNanos(time - hostTime());
        loop.drain();
    }
};

TEST(DisplayLink, LinksStartedApartTickTogetherOnTheRefreshesAndStayOnThemWhenLate) {
    TwoLinks links;
    links.first.start();
    const uint64_t refresh = links.first.nextRefreshAfter(hostTime());
    const uint64_t period = links.first.nextRefreshAfter(refresh) - refresh;
    ASSERT_GT(period, 0u);
    links.runTo(hostTime() + 5'000'000);
    links.second.start(); // 5 ms after the first, still before the refresh
    std::vector<uint64_t> expected;
    for (int i = 0; i < 3; ++i) {
        links.runTo(refresh + uint64_t(i) * period);
        expected.push_back(refresh + uint64_t(i) * period);
    }
    // The loop looks 2.5 periods late: each ticks once, late, and then on the refreshes again.
    links.runTo(refresh + 4 * period + period / 2);
    expected.push_back(refresh + 4 * period + period / 2);
    links.runTo(refresh + 5 * period);
    expected.push_back(refresh + 5 * period);
    EXPECT_EQ(links.firstTicks, expected);
    EXPECT_EQ(links.secondTicks, expected);
}

TEST(DisplayLink, ARestartedLinkTicksAtTheNextRefreshAtItsInterval) {
    TwoLinks links;
    links.first.start();
    links.second.start();
    const uint64_t refresh = links.first.nextRefreshAfter(hostTime());
    const uint64_t period = links.first.nextRefreshAfter(refresh) - refresh;
    links.runTo(refresh);
    // Restarted between two refreshes at a slower rate, as a resting view's link is.
    links.second.stop();
    links.second.setFrameInterval(3);
    links.runTo(refresh + period / 3);
    links.second.start();
    for (uint64_t i = 1; i <= 4; ++i)
        links.runTo(refresh + i * period);
    EXPECT_EQ(links.firstTicks.size(), 5u);
    EXPECT_EQ(links.secondTicks, (std::vector<uint64_t>{refresh, refresh + period, refresh + 4 * period}));
}

} // namespace
