#include "quarvilib/foundation/utils/DesktopServices.h"

#include <gtest/gtest.h>

#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"

using namespace qrQuarviV12_6_0_140;

TEST(DesktopServices, DoNothingAndGiveTheirFixedAnswers) {
    using namespace Utils;
    EXPECT_EQ(InitCursor() | ShowCursor() | HideCursor() | ResetCursor(), 0);
    EXPECT_FALSE(IsCursorHidden());
    ZCPoint2D<int> point{3, 4};
    EXPECT_EQ(MoveCursor(point), 0);
    EXPECT_EQ(GetCursorPos(point), 0);
    EXPECT_EQ(point.h, 3);
    EXPECT_EQ(point.v, 4);
    EXPECT_EQ(SetCursor(nullptr) | DisposeCursor(nullptr), 0);
    EXPECT_EQ(SetVerticalResizeSystemCursor() | SetHorizontalResizeSystemCursor() |
                  SetHorizontalVerticalResizeSystemCursor(),
              0);
    EXPECT_EQ(GetCurrentCursor(), nullptr);
    EXPECT_EQ(NewCursor(nullptr, 1, point), nullptr);
    EXPECT_EQ(NewCursorFromFile(nullptr, 1, point), nullptr);
    EXPECT_EQ(NewAniCursor(nullptr, 1), nullptr);
    ZURect<int> rect{1, 2, 3, 4};
    GetScreenRectInPixels(rect);
    EXPECT_EQ(rect.top + rect.left + rect.bottom + rect.right, 10);
    std::vector<ZURect<int>> rects(2);
    GetAllScreensRectsInPixels(rects);
    EXPECT_EQ(rects.size(), 2u);
    const ZCFixedString<63> text("https://example.invalid/");
    EXPECT_EQ(CopyStringToClipboard(text), 0);
    EXPECT_EQ(OpenURL(text), -1);
    EXPECT_EQ(LaunchFromPath(text), -1);
    EXPECT_EQ(SetFinderFlags(text, 1, 1), -1); // answered, not thrown
}
