/*
 * Drives a scene root on a real render thread and checks its pixels, its pacing and its handling
 * of layers and groups. Most cases build a SceneRig, attach its off-screen layer, add groups and
 * nodes, and then start the root. From there the test thread and the render thread run side by
 * side, so results are awaited through the present count and display ticks rather than assumed
 * after a call. Ticks pass even when no frame is presented, which is what lets a test show that
 * nothing was drawn.
 */
#include "Pixwell/Rendering/Pixwell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Pixwell/Texturing/PWTextureManager.h"
#include "SceneTestSupport.h"
#include "platform/NotificationCenter.h"
#include "tests/support/TestOutputs.h"

namespace tonaro {
namespace {

using test::QuadNode;
using test::SceneRig;
using test::waitFor;

struct Rgba {
    int r, g, b, a;
};

// Scene coordinates count y from the bottom while image rows start at the top, hence the flip: in
// a frame 64 high, y 60 is row 3. The tolerance of 1 lets half intensity, 127.5, come out as
// either 127 or 128.
void expectPixel(const platform::Image& image, int x, int yFromBottom, Rgba want, const char* what) {
    const uint8_t* p = image.at(x, image.height - 1 - yFromBottom);
    constexpr int kTolerance = 1;
    EXPECT_NEAR(p[0], want.r, kTolerance) << what;
    EXPECT_NEAR(p[1], want.g, kTolerance) << what;
    EXPECT_NEAR(p[2], want.b, kTolerance) << what;
    EXPECT_NEAR(p[3], want.a, kTolerance) << what;
}

std::string outputPath(const std::string& name) {
    return tonaro::testing::outputPath(name);
}

TEST(Pixwell, ScreenSizeIsTheScreenInPixelsWithTheLongerSideAsWidth) {
    // 384x512 points at scale 2 are 768x1024 pixels, so the sides have to be swapped to give the
    // expected 1024x768.
    test::TestScreen portrait({384, 512, 2.0f, 60});
    PWThread thread;
    Pixwell root(thread);
    EXPECT_EQ(root.screenSize(), (platform::CGSize{1024, 768}));
    EXPECT_EQ(root.screenScale(), 2.0f);
    EXPECT_EQ(root.textureManager().screenRect(), platform::CGRectMake(0, 0, 1024, 768));
    EXPECT_EQ(root.addGroupAtZ(3)->size(), (platform::CGSize{1024, 768}));
}

TEST(Pixwell, DrawsSortedGroupsBlendedWithPremultipliedColour) {
    SceneRig rig;
    ASSERT_TRUE(rig.attachLayer());
    // The upper group is added first: drawing order comes from the sort by z.
    PWNodeGroup* upper = rig.root.addGroupAtZ(2);
    PWNodeGroup* lower = rig.root.addGroupAtZ(1);
    upper->setVisible(true);
    lower->setVisible(true);
    lower->addNode(
        std::make_shared<QuadNode>(platform::CGRectMake(0, 0, 64, 64), PWColor::colorWithR(0, 0, 1)));
    PWColor halfRed = PWColor::colorWithR(1, 0, 0);
    halfRed.setAlpha(0.5f);
    // In scene pixels this covers x 32 to 96 and y 16 to 48, over a blue square that ends at 64.
    // The probes below therefore hit neither quad, blue alone, red alone and the overlap.
    upper->addNode(std::make_shared<QuadNode>(platform::CGRectMake(32, 16, 64, 32), halfRed));
    rig.root.setRunning(true);
    ASSERT_TRUE(waitFor([&] { return rig.drawable.presentCount() >= 1; }));
    ASSERT_TRUE(rig.waitTicks(2));

    const platform::Image frame = rig.readFrame();
    ASSERT_EQ(frame.width, 128);
    ASSERT_EQ(frame.height, 64);
    EXPECT_TRUE(frame.writePng(outputPath("pixwell_blended_frame.png")));
    expectPixel(frame, 100, 60, {0, 0, 0, 0}, "cleared to transparent black");
    expectPixel(frame, 10, 10, {0, 0, 255, 255}, "opaque blue");
    expectPixel(frame, 80, 30, {128, 0, 0, 128}, "half red over nothing stays premultiplied");
    // Red adds 0.5 * 255 = 128 and leaves half of the blue, also 128. The alpha is 128 from red
    // plus the remaining half of 255, so the result is opaque again.
    expectPixel(frame, 40, 30, {128, 0, 128, 255}, "half red over blue");
}

TEST(Pixwell, PresentsOnlyWhenAFrameWasRequested) {
    SceneRig rig;
    ASSERT_TRUE(rig.attachLayer());
    rig.root.setRunning(true);
    ASSERT_TRUE(waitFor([&] { return rig.drawable.presentCount() == 1; })); // the start asks for one
    // Waiting on ticks, not on time, proves the loop went round five times and chose not to
    // present.
    ASSERT_TRUE(rig.waitTicks(5));
    EXPECT_EQ(rig.drawable.presentCount(), 1u);
    EXPECT_TRUE(rig.thread.frameSkipped());

    rig.thread.setRequireRendering(true);
    ASSERT_TRUE(waitFor([&] { return rig.drawable.presentCount() == 2; }));
    ASSERT_TRUE(rig.waitTicks(5));
    EXPECT_EQ(rig.drawable.presentCount(), 2u);
}

TEST(Pixwell, ARequestMadeWhileDrawingIsDrawnOnTheNextTick) {
    SceneRig rig;
    ASSERT_TRUE(rig.attachLayer());
    PWNodeGroup* group = rig.root.addGroupAtZ(1);
    group->setVisible(true);
    struct AskingNode final : PWNodeTemplate {
        explicit AskingNode(PWThread& t) : thread(t) { setVisible(true); }
        void render() override {
            // fetch_sub answers the value before the subtraction: the first render sees 1 and
            // asks, the second sees 0 and does not. That makes exactly two presents; a request
            // cleared after drawing instead of before would be lost and leave the count at 1.
            if (asks.fetch_sub(1) > 0) thread.setRequireRendering(true);
        }
        PWThread& thread;
        std::atomic<int> asks{1};
    };
    group->addNode(std::make_shared<AskingNode>(rig.thread));
    rig.root.setRunning(true);
    ASSERT_TRUE(waitFor([&] { return rig.drawable.presentCount() == 2; }));
    ASSERT_TRUE(rig.waitTicks(5));
    EXPECT_EQ(rig.drawable.presentCount(), 2u);
}

TEST(Pixwell, AGroupWithAlphaZeroIsAnimatedAndPreRenderedButNotDrawn) {
    SceneRig rig;
    ASSERT_TRUE(rig.attachLayer());
    struct CountingNode final : PWNodeTemplate {
        CountingNode() { setVisible(true); }
        void animate() override { ++animated; }
        void preRender() override { ++preRendered; }
        void render() override { ++drawn; }
        // Atomic because the render thread counts while the test thread reads.
        std::atomic<int> animated{0}, preRendered{0}, drawn{0};
    };
    auto node = std::make_shared<CountingNode>();
    PWNodeGroup* group = rig.root.addGroupAtZ(1);
    group->setVisible(true);
    group->setAlpha(0);
    group->addNode(node);
    rig.root.setRunning(true);
    ASSERT_TRUE(waitFor([&] { return rig.drawable.presentCount() >= 1; }));
    ASSERT_TRUE(rig.waitTicks(2));
    EXPECT_GT(node->animated.load(), 0);
    EXPECT_GT(node->preRendered.load(), 0);
    EXPECT_EQ(node->drawn.load(), 0);
}

TEST(Pixwell, AnimatingGroupsKeepFramesComingAfterAnimationsChanged) {
    SceneRig rig;
    ASSERT_TRUE(rig.attachLayer());
    struct MovingNode final : PWNodeTemplate {
        MovingNode() {
            setVisible(true);
            setSize({10, 10});
            requestAnimate();
        }
        bool areAnimationsActive() const override { return true; }
        // Each step moves it: a frame that changes nothing on screen would present nothing.
        void animate() override {
            setPosition({position().x + 1, position().y});
            // The request is renewed from inside the step, so one call in the constructor is
            // enough to keep the node moving.
            requestAnimate();
        }
    };
    PWNodeGroup* group = rig.root.addGroupAtZ(1);
    group->setVisible(true);
    group->addNode(std::make_shared<MovingNode>());
    rig.root.setRunning(true);
    ASSERT_TRUE(waitFor([&] { return rig.drawable.presentCount() == 1; }));
    ASSERT_TRUE(rig.waitTicks(3));
    EXPECT_EQ(rig.drawable.presentCount(), 1u) << "not recomputed before the notice";

    platform::NotificationCenter::defaultCenter().post("animationsChanged");
    // Three frames beyond the first: a single redraw caused by the notice itself would not be
    // enough to pass.
    ASSERT_TRUE(waitFor([&] { return rig.drawable.presentCount() >= 4; }));
}

TEST(Pixwell, OnlyTheFirstViewLayerMakesFramebuffers) {
    SceneRig rig;
    ASSERT_TRUE(rig.attachLayer());
    const uint32_t first = rig.root.frameBuffer();
    // Deliberately a different size from the rig's 128x64, so adopting it would show in
    // screenSize().
    platform::Drawable other(32, 16);
    rig.root.setViewLayer(&other);
    rig.root.createFramebuffer(&other); // framebuffers exist: nothing
    // A second creation would run from the global queue; give it the time to show.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(rig.root.frameBuffer(), first);
    EXPECT_EQ(rig.root.screenSize(), (platform::CGSize{128, 64}));
}

TEST(Pixwell, AntiAliasingWithoutTheMultisampleExtensionStaysOff) {
    SceneRig rig;
    bool hasExtension = false;
    // The extension query needs a current GL context, so it runs on the render thread. The block
    // writes a local by reference, which relies on runBlock() returning only after the block has
    // finished.
    rig.thread.runBlock(
        [&] { hasExtension = platform::GLExtensions::supports("GL_APPLE_framebuffer_multisample"); });
    rig.root.setAntiAliasing(4);
    EXPECT_EQ(rig.root.antiAliasing(), hasExtension ? 4u : 0u);
}

TEST(Pixwell, RemovingAGroupEmptiesItAndNullIsIgnored) {
    SceneRig rig;
    PWNodeGroup* group = rig.root.addGroupAtZ(1);
    auto node = std::make_shared<QuadNode>(platform::CGRectMake(0, 0, 1, 1), PWColor());
    group->addNode(node);
    rig.root.removeGroup(nullptr);
    rig.root.removeGroup(group);
    // Only the test's own pointer may be left.
    EXPECT_EQ(node.use_count(), 1) << "the group let go of its nodes";
}

} // namespace
} // namespace tonaro
