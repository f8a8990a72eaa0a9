/*
 * Renders a red view under the launch screen and reads one pixel back, first with the launch
 * screen shown and then with it hidden. Show and hide are each called twice, so a repeated call
 * must change nothing and a single state, not a count, decides what is drawn.
 */
#include "View/Launch/LaunchScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Common/PlainRectNode.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/support/TestOutputs.h"

namespace tonaro {
namespace {

/** The pixel at x and y from the bottom as 0xRRGGBB. */
uint32_t rgbAt(const platform::Image& image, int x, int yFromBottom) {
    // Image rows run from the top, so y is flipped: 4 from the bottom of 96 rows is row 91.
    const uint8_t* p = image.at(x, image.height - 1 - yFromBottom);
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

TEST(LaunchScreen, CoversTheViewsUntilHidden) {
    test::SceneRig rig({128, 96, 1.0f, 60});
    ASSERT_TRUE(rig.attachLayer());
    PWNodeGroup* view = rig.root.addGroupAtZ(16);
    view->addNode(std::make_shared<PlainRectNode>(platform::CGRect{{0, 0}, {128, 96}},
                                                  PWColor::colorWithHex(0xFF0000)));
    view->setVisible(true);
    LaunchScreen launch(rig.root);
    launch.showUILaunchImage();
    launch.showUILaunchImage();
    EXPECT_TRUE(launch.isShown());
    rig.root.setRunning(true);
    ASSERT_TRUE(rig.waitTicks(3));
    platform::Image frame = rig.readFrame();
    frame.writePng(tonaro::testing::outputPath("launch_screen.png"));
    EXPECT_EQ(rgbAt(frame, 4, 4), 0x10181Du) << "the backdrop lies over the views";

    launch.hideUILaunchImage();
    launch.hideUILaunchImage();
    EXPECT_FALSE(launch.isShown());
    // Asks for drawing again after the hide, so that the frame read next is a new one and not the
    // last one with the backdrop.
    PWThread::sharedInstance().setRequireRendering(true);
    rig.thread.setRequireRendering(true);
    ASSERT_TRUE(rig.waitTicks(3));
    EXPECT_EQ(rgbAt(rig.readFrame(), 4, 4), 0xFF0000u) << "the views show again";
    rig.root.setRunning(false);
}

} // namespace
} // namespace tonaro
