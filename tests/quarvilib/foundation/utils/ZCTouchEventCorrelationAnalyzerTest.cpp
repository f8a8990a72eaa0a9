#include "quarvilib/foundation/utils/ZCTouchEventCorrelationAnalyzer.h"

#include <gtest/gtest.h>

using qrQuarviV12_6_0_140::UMicroseconds;
using qrQuarviV12_6_0_140::PluginViewManager::ZCTouchEvent;

namespace {

ZCTouchEvent touchAt(int16_t x, int16_t y, uint32_t flags) {
    ZCTouchEvent touch;
    touch.m_flags = flags;
    touch.m_location = {x, y};
    return touch;
}

} // namespace

TEST(ZCTouchEventCorrelationAnalyzer, DoubleTouchWithinTimeAndDistance) {
    struct Case {
        int64_t millisecondsApart;
        int16_t dx, dy;
        uint32_t secondFlags;
        bool doubleTouch;
    };
    const Case cases[] = {
        {300, 10, 0, ZCTouchEvent::kEnded, true},
        {500, 29, -29, ZCTouchEvent::kEnded, true},
        {0, 0, 0, ZCTouchEvent::kEnded | ZCTouchEvent::kSingleTouch, true},
        {600, 10, 0, ZCTouchEvent::kEnded, false},
        {501, 0, 0, ZCTouchEvent::kEnded, false},
        {300, 0, 30, ZCTouchEvent::kEnded, false},
        {300, -30, 0, ZCTouchEvent::kEnded, false},
        {300, 0, 0, ZCTouchEvent::kBegan, false}, // the current touch has not ended
    };
    for (const Case& c : cases) {
        ZCTouchEventCorrelationAnalyzer analyzer;
        const ZCTouchEvent first = touchAt(100, 200, ZCTouchEvent::kEnded);
        // Each message is submitted before and after it is handled.
        analyzer.SubmitEvent(first, UMicroseconds(10'000'000));
        analyzer.SubmitEvent(first, UMicroseconds(10'000'100));
        const ZCTouchEvent second = touchAt(int16_t(100 + c.dx), int16_t(200 + c.dy), c.secondFlags);
        analyzer.SubmitEvent(second, UMicroseconds(10'000'100 + c.millisecondsApart * 1000 + 999));
        EXPECT_EQ(analyzer.IsCurrentTouchIsDoubleTouchEvent(), c.doubleTouch)
            << c.millisecondsApart << " ms, " << c.dx << ", " << c.dy;
    }
}

TEST(ZCTouchEventCorrelationAnalyzer, NoDoubleTouchWithoutAnEarlierEndedTouch) {
    ZCTouchEventCorrelationAnalyzer analyzer;
    EXPECT_FALSE(analyzer.IsCurrentTouchIsDoubleTouchEvent());
    analyzer.SubmitEvent(touchAt(5, 5, ZCTouchEvent::kBegan));
    analyzer.SubmitEvent(touchAt(5, 5, ZCTouchEvent::kEnded));
    EXPECT_FALSE(analyzer.IsCurrentTouchIsDoubleTouchEvent());
}
