#include "Pixwell/Rendering/Pixwell.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "SceneTestSupport.h"
#include "platform/Window.h"
#include "tests/support/VirtualDisplay.h"

namespace tonaro {
namespace {

using test::QuadNode;
using test::waitFor;

/** Draws a blue, a half-transparent red and a small green quad into a 64x32 window on the display and
    checks the presented frame; answers the number of wrong pixels. */
int renderInWindowAndCount() {
    const platform::ScreenInfo screen{64, 32, 1.0f, 60};
    test::TestScreen testScreen(screen);
    auto window = platform::Window::open("pixwell test", screen);
    if (!window) return 100;
    platform::Drawable drawable(*window);
    drawable.setCapturesPresentedFrames(true);
    {
        PWThread thread;
        Pixwell root(thread);
        root.setViewLayer(&drawable);
        if (!waitFor([&] { return root.frameBuffer() != 0; })) return 101;
        PWNodeGroup* group = root.addGroupAtZ(1);
        group->setVisible(true);
        group->addNode(
            std::make_shared<QuadNode>(platform::CGRectMake(0, 0, 32, 32), PWColor::colorWithR(0, 0, 1)));
        group->addNode(std::make_shared<QuadNode>(platform::CGRectMake(16, 8, 32, 16),
                                                  PWColor::colorWithHex(0xFF0000, 0.5f)));
        // In the lower right corner only: the window shows the frame the right way up.
        group->addNode(
            std::make_shared<QuadNode>(platform::CGRectMake(56, 0, 8, 8), PWColor::colorWithR(0, 1, 0)));
        root.setRunning(true);
        if (!waitFor([&] { return drawable.presentCount() >= 1; })) return 102;
        root.setRunning(false);
    }
    const platform::Image frame = drawable.lastPresentedFrame();
    if (frame.width != 64 || frame.height != 32) return 103;
    int wrong = 0;
    const auto check = [&](int x, int yFromBottom, std::array<int, 3> rgb, const char* what) {
        const uint8_t* p = frame.at(x, frame.height - 1 - yFromBottom);
        for (int c = 0; c < 3; ++c) {
            if (std::abs(int(p[c]) - rgb[size_t(c)]) <= 1) continue;
            std::fprintf(stderr, "%s: channel %d is %d, not %d\n", what, c, int(p[c]), rgb[size_t(c)]);
            ++wrong;
        }
    };
    // The window shows the premultiplied frame over black.
    check(60, 28, {0, 0, 0}, "cleared");
    check(60, 4, {0, 255, 0}, "green at the bottom");
    check(5, 5, {0, 0, 255}, "blue");
    check(40, 15, {128, 0, 0}, "half red over nothing");
    check(20, 15, {128, 0, 128}, "half red over blue");
    return wrong;
}

/** renderInWindowAndCount() on a display of its own; 104 when Xvfb did not start. */
int renderOnAVirtualDisplayAndCount() {
    testing::VirtualDisplay display("320x240x24", 90);
    if (!display.start()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 104;
    }
    return renderInWindowAndCount();
}

TEST(PixwellWindow, PresentsTheBlendedFrameIntoAnSdlWindow) {
    if (testing::VirtualDisplay::serverPath().empty())
        GTEST_SKIP() << "Xvfb is not installed (package xvfb): the window frame is not checked";
    // In a new process of its own, with its own display: the display libraries keep allocations
    // for the life of the process, which the leak checker would report, and a child forked from
    // a process whose earlier cases left threads may never get its frame buffer.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(_exit(renderOnAVirtualDisplayAndCount()), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
