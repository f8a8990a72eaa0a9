/*
 * Checks the geometry helpers for numbers, points, sizes and rectangles against exact values, and
 * that a block given to the main queue from the main thread runs at once.
 */
#include "Pixwell/Touch/PWGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Dispatch.h"

namespace tonaro {
namespace {

TEST(PWGeometry, Clamping) {
    struct Case {
        float min, value, max, expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The fourth row has min above max, and max wins. The last shows that NaN becomes min; 0.25 is
    // used so that it can't be mistaken for a plain zero.
    const Case floats[] = {
        {0, 0.5f, 1, 0.5f}, {0, -1, 1, 0}, {0, 2, 1, 1}, {1, 0.5f, 0, 0}, {0.25f, nan, 1, 0.25f}};
    for (const Case& c : floats)
        EXPECT_EQ(clampFloat(c.min, c.value, c.max), c.expected) << c.min << " " << c.value << " " << c.max;
    EXPECT_EQ(clampSInt32(5, 3, 10), 5);
    EXPECT_EQ(clampSInt32(5, 12, 10), 10);
    EXPECT_EQ(clampSInt32(10, 7, 5), 5) << "max wins";
}

TEST(PWGeometry, RectanglesKeepTheirCentre) {
    // The width grows by 50 and the height by 25, so the origin moves back by half of each.
    EXPECT_EQ(CGRectUpsize(CGRectMake(0, 0, 100, 50), 1.5f), CGRectMake(-25, -12.5, 150, 75));
    // The products are single precision: 0.1 × 3 in float is not 0.3 in double.
    EXPECT_EQ(CGRectUpsize(CGRectMake(0, 0, 0.1, 1), 3.0f).size.width, double(float(0.1 * 3.0)));
    // The centre (60, 35) stays, less half the new size: (50, 30).
    EXPECT_EQ(CGRectWithSize(CGRectMake(10, 10, 100, 50), CGSizeMake(20, 10)), CGRectMake(50, 30, 20, 10));
    EXPECT_EQ(CGRectPlusPoints(CGRectMake(1, 2, 3, 4), {10, 20}, {100, 200}), CGRectMake(111, 222, 3, 4));
    EXPECT_TRUE(CGRectContainsPoints(CGRectMake(0, 0, 10, 10), {0, 0}, {9.5, 9.5}));
    // The summed point has x = 10, and the far edge is outside.
    EXPECT_FALSE(CGRectContainsPoints(CGRectMake(0, 0, 10, 10), {0, 0}, {10, 5}));
}

TEST(PWGeometry, PointsAndSizes) {
    EXPECT_EQ(CGPointMinusPoints({10, 10}, {1, 2}, {3, 4}), (CGPoint{6, 4}));
    EXPECT_EQ(CGPointPlusXY({1, 1}, 0.5f, -2), (CGPoint{1.5, -1}));
    EXPECT_EQ(CGSizeTimesFactor({10, 4}, 0.5f), (CGSize{5, 2}));
    EXPECT_EQ(CGSizePlusHeight(CGSizePlusWidth({1, 1}, 2), 3), (CGSize{3, 4}));
    EXPECT_EQ(CGPointToPWCGPoint({0.1, 2}), (PWCGPoint{0.1f, 2.0f}));
    EXPECT_EQ(PWCGSizeToCGSize({0.1f, 2}), (CGSize{double(0.1f), 2}));
}

TEST(PWGeometry, RunOnMainQueueRunsInlineOnTheMainThread) {
    ASSERT_TRUE(platform::isMainThread());
    bool ran = false;
    runOnMainQueueWithoutDeadlocking([&] { ran = true; });
    EXPECT_TRUE(ran) << "before returning, without the main loop turning";
}

} // namespace
} // namespace tonaro
