/*
 * Steps a meter timer by sample counts to check when it falls due, what it carries over, and how
 * latching, reset and a new sample rate affect it.
 */
#include "brimvale/sdk/pluginset/MeterUpdateTimer.h"

#include <gtest/gtest.h>

using Brimvale::Kmx::MeterUpdateTimer;

TEST(MeterUpdateTimer, FallsDueOncePerIntervalAndStaysDueWhenLatched) {
    MeterUpdateTimer timer;
    timer.setup(false, 1000.0, 0.1); // 100 samples
    timer.advance(60);
    EXPECT_FALSE(timer.takeDue());
    timer.advance(60); // 120: due, 20 carried
    EXPECT_TRUE(timer.takeDue());
    EXPECT_FALSE(timer.takeDue());
    // The 20 carried samples and these 80 make exactly 100, and reaching the interval is enough.
    timer.advance(80);
    EXPECT_TRUE(timer.takeDue());

    timer.setLatch(1);
    timer.setIntervalSamples(10, false);
    timer.advance(10);
    EXPECT_TRUE(timer.takeDue());
    EXPECT_TRUE(timer.takeDue()); // latched
    timer.reset();
    EXPECT_FALSE(timer.takeDue());

    timer.setSampleRate(2000.0); // the 10 samples at 1000 Hz become 20
    EXPECT_DOUBLE_EQ(timer.interval(), 20.0);
}
