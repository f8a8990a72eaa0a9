#include "quarvilib/foundation/utils/ProcessServices.h"

#include <gtest/gtest.h>

#include <chrono>

#include <unistd.h>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/DesktopServices.h"

using namespace qrQuarviV12_6_0_140;

TEST(ProcessServices, PlatformProcessAndInitFlags) {
    EXPECT_TRUE(Utils::IsIOS());
    EXPECT_FALSE(Utils::IsMac());
    EXPECT_FALSE(Utils::IsWindows());
    EXPECT_EQ(Utils::GetCurrentProcessID(), uint32_t(getpid()));
    EXPECT_EQ(Utils::GetInitFlags(), 0u); // before Init
    EXPECT_EQ(Utils::Init(0x7d04), 0);
    EXPECT_EQ(Utils::GetInitFlags(), 0x7d04u);
    EXPECT_EQ(Utils::UtilitiesManagerInitFlags, 0x7d04u);
    Utils::DefaultSystemBeep();
    Utils::DefaultSystemBeep();
}

TEST(ProcessServices, SleepWaitsTheMilliseconds) {
    for (uint32_t milliseconds : {0u, 15u, 1005u}) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Utils::Sleep(milliseconds), 0);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(milliseconds));
    }
}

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
