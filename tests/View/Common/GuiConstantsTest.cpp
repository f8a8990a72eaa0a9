#include "View/Common/GuiConstants.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tonaro {
namespace {

using platform::CGRect;

CGRect rect(double x, double y, double w, double h) {
    return {{x, y}, {w, h}};
}

GuiConstants loaded(int32_t screenType) {
    GuiConstants c;
    c.loadConstantsForScreen(screenType);
    return c;
}

TEST(GuiConstants, ScreenClassesOfScreenSizes) {
    struct Case {
        double w, h;
        bool highDpi;
        int32_t type;
    } cases[] = {
        {2048, 1536, false, 1}, {2048, 1536, true, 1}, {2048, 1152, false, 0}, {1024, 768, true, 0},
        {2160, 1620, false, 1}, {2160, 1620, true, 8}, {2224, 1668, false, 2}, {2224, 1668, true, 3},
        {2388, 1668, false, 4}, {2388, 1668, true, 5}, {2732, 2048, false, 6}, {2732, 2048, true, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GuiConstants::screenTypeForSize(c.w, c.h, c.highDpi), c.type)
            << c.w << "x" << c.h << " " << c.highDpi;
}

TEST(GuiConstants, FactorsOfTheScreenClasses) {
    struct Case {
        int32_t type;
        float scale, tex;
    } cases[] = {{0, 1.0f, 0.5f},
                 {1, 2.0f, 1.0f},
                 {2, 2.171875f, 1.0859375f},
                 {3, 2.0f, 1.0f},
                 {4, 2.33203125f, 1.166015625f},
                 {6, 2.66796875f, 1.333984375f},
                 {7, 2.0f, 1.0f},
                 {8, 2.0f, 1.0f}};
    for (const Case& c : cases) {
        const GuiConstants g = loaded(c.type);
        EXPECT_EQ(g.screenType(), c.type);
        EXPECT_FLOAT_EQ(g.scaleFactor(), c.scale) << c.type;
        EXPECT_FLOAT_EQ(g.scaleFactorTex(), c.tex) << c.type;
    }
    GuiConstants fresh;
    EXPECT_FLOAT_EQ(fresh.scaleFactor(), 1.0f);
    EXPECT_FLOAT_EQ(fresh.scaleFactorTex(), 1.0f);
}

TEST(GuiConstants, EntriesAreScaledAndRoundedOrTakenAsTheirOwn) {
    struct Case {
        int32_t type;
        uint32_t index;
        CGRect expected;
    } cases[] = {
        {0, 0, rect(0, 0, 65, 42)},
        {1, 0, rect(0, 0, 130, 84)},
        {6, 0, rect(0, 0, 173, 112)},
        {6, 1, rect(88, 59, 173, 107)},
        {6, 2, rect(1, 5, 117, 32)},
        {2, 2, rect(1, 4, 96, 26)},  // 0.5 x 2.171875 = 1.09 gives 1
        {4, 0, rect(0, 0, 152, 98)}, // 65 x 2.33203125 = 151.58 gives 152
        {1, 30, rect(-2, -4, 0, 0)}, // a point is always derived
        {1, 151, rect(0, 0, 0, 100)},
        {6, 739, rect(0, 0, 2161, 912)},
        {1, 944, rect(9, 616.4000244140625, 154, 160)}, // own rectangle, not rounded
        {1, 667, rect(228, 630, 1168, 1)},
        {2, 667, rect(248, 684, 1268, 4)}, // derived: 2 x 2.171875 = 4.34 gives 4
        {1, 159, rect(-3, 7, 70, 60)},
        {0, 84, rect(0, 0, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loaded(c.type).getRect(c.index), c.expected) << c.type << " " << c.index;
}

TEST(GuiConstants, ScaledValuesRoundHalfwayProductsToTheEvenNeighbour) {
    struct Case {
        double value;
        float factor;
        double expected;
    } cases[] = {{32, 2.171875f, 70}, {96, 2.171875f, 208},   {-32, 2.171875f, -70},
                 {0.5, 2.171875f, 1}, {65, 2.33203125f, 152}, {24.5, 2.0f, 49}};
    for (const Case& c : cases)
        EXPECT_EQ(GuiConstants::scaledEntryValue(c.value, c.factor), c.expected) << c.value;
}

TEST(GuiConstants, OutOfRangeReadsGiveNullAndZero) {
    const GuiConstants g = loaded(1);
    EXPECT_TRUE(std::isinf(g.getRect(1133).origin.x));
    EXPECT_EQ(g.getRect(1133).size, platform::CGSize{});
    EXPECT_EQ(g.getSize(1133), platform::CGSize{});
    EXPECT_EQ(g.getPoint(5000), platform::CGPoint{});
    EXPECT_EQ(g.getFloat(1133), 0.0f);
    EXPECT_EQ(g.getFloat(1123), 0.0f);
    EXPECT_EQ(g.getSize(1123).height, 770);
    EXPECT_EQ(g.getFloat(0), 0.0f);
    EXPECT_EQ(loaded(0).getFloat(2), 0.5f);
}

} // namespace
} // namespace tonaro
