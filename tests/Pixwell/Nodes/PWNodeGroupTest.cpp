/*
 * Builds small trees of nodes and groups and checks drawing order, colours, skipping, removal,
 * animation and the factory calls. Tests that draw use a SceneRig: they attach the layer, build
 * the tree, set the root running and wait for the render thread before asserting, because frames
 * are made on that thread. Tests on a NodeRig have no running thread, so they call animate()
 * themselves and a removal takes effect at once. CountingNode links the two threads: it counts its
 * draws and can run a hook in the middle of a frame.
 */
#include "Pixwell/Nodes/PWNodeGroup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "NodeTestSupport.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Rendering/PWRenderTarget.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "platform/Image.h"

namespace tonaro {
namespace {

using test::SceneRig;
using test::waitFor;

std::string outputPath(const char* name) {
    return std::string(::testing::TempDir()) + name;
}

// Image rows run from the top down, while y is given from the bottom as nodes count it: in a
// 64-pixel frame y 8 is row 55. The tolerance of 2 absorbs rounding, since half of 255 may come
// out as 127 or 128.
void expectPixel(const platform::Image& frame, int x, int yFromBottom, std::array<int, 4> rgba,
                 const char* what) {
    const uint8_t* p = frame.at(x, frame.height - 1 - yFromBottom);
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(int(p[c]), rgba[size_t(c)], 2) << what << ", channel " << c;
}

using test::addRect;

PWColor rgba(float r, float g, float b, float a) {
    PWColor c = PWColor::colorWithR(r, g, b);
    c.setAlpha(a);
    return c;
}

TEST(NodeGroup, DrawsChildrenByZWithInheritedGroupAndChildColours) {
    SceneRig rig; // 128 x 64 drawable pixels
    ASSERT_TRUE(rig.attachLayer());
    PWNodeGroup* plain = rig.root.addGroupAtZ(1);
    // Added top first: the group's sort puts the green one over the blue one.
    addRect(*plain, 2, platform::CGRectMake(16, 0, 16, 16), PWColor::colorWithR(0, 1, 0));
    addRect(*plain, 1, platform::CGRectMake(0, 0, 32, 16), PWColor::colorWithR(0, 0, 1));

    PWNodeGroup* tinted = rig.root.addGroupAtZ(2);
    tinted->setColor(rgba(1, 0.5f, 1, 1));
    PWNodeGroup* inner = tinted->addGroupAtZ(1);
    inner->setPosition({0, 32}); // children are placed from the group's frame origin
    // Colours multiply down the tree: (1, 0.5, 1, 1) × (0.5, 1, 1, 0.5) gives (0.5, 0.5, 1, 0.5).
    // Premultiplied by the alpha of 0.5 that is (0.25, 0.25, 0.5, 0.5), the 64, 64, 128, 128
    // expected at y 40, which is inner's 32 plus 8.
    addRect(*inner, 1, platform::CGRectMake(0, 0, 16, 16), rgba(0.5f, 1, 1, 0.5f));
    addRect(*inner, 2, platform::CGRectMake(16, 0, 16, 16), PWColor());

    PWNodeGroup* faded = rig.root.addGroupAtZ(3);
    faded->setAlpha(0.5f);
    addRect(*faded, 1, platform::CGRectMake(64, 0, 16, 16), PWColor::colorWithR(1, 0, 0))->setOpaque(true);
    // Added last, yet drawn before the red square: its group has z 1 and the red one's has z 3, so
    // the 3 here ranks it only among plain's own children. Red at half alpha over this blue gives
    // 128, 0, 128.
    addRect(*plain, 3, platform::CGRectMake(64, 0, 16, 16), PWColor::colorWithR(0, 0, 1));

    rig.root.setRunning(true);
    ASSERT_TRUE(waitFor([&] { return rig.drawable.presentCount() >= 1; }));
    ASSERT_TRUE(rig.waitTicks(2));
    const platform::Image frame = rig.readFrame();
    EXPECT_TRUE(frame.writePng(outputPath("node_group_colours.png")));
    expectPixel(frame, 8, 8, {0, 0, 255, 255}, "the lower child");
    expectPixel(frame, 24, 8, {0, 255, 0, 255}, "the higher child over it");
    expectPixel(frame, 8, 40, {64, 64, 128, 128}, "inherited × group × child, premultiplied");
    expectPixel(frame, 24, 40, {255, 128, 255, 255}, "an uncoloured child takes the group's colour");
    expectPixel(frame, 72, 8, {128, 0, 128, 255}, "an opaque node in a half-transparent group blends");
}

/** Counts its draws; positioned by frame like other nodes. */
struct CountingNode final : PWNodeTemplate {
    explicit CountingNode(PWTextureManager* manager) : PWNodeTemplate(manager) {
        setAlignment(0);
        setSize({10, 10});
    }
    void render() override {
        // Counts before calling the hook, so a hook that reads the counter finds the current draw
        // included.
        ++drawn;
        if (onRender) onRender();
    }
    // Atomic because the render thread increments it while the test thread polls it.
    std::atomic<int> drawn{0};
    // Called from render() without a lock, so set it before the root starts running.
    std::function<void()> onRender;
};

TEST(NodeGroup, OffScreenChildrenAreSkippedUnlessTheGroupAsks) {
    SceneRig rig;
    ASSERT_TRUE(rig.attachLayer());
    PWNodeGroup* group = rig.root.addGroupAtZ(1);
    auto inside = std::make_shared<CountingNode>(&rig.root.textureManager());
    auto outside = std::make_shared<CountingNode>(&rig.root.textureManager());
    // With alignment 0 the 10-pixel node spans x -20 to -10, wholly left of the screen.
    outside->setPosition({-20, 0});
    group->addNode(inside);
    group->addNode(outside);
    rig.root.setRunning(true);
    ASSERT_TRUE(waitFor([&] { return inside->drawn.load() >= 1; }));
    EXPECT_TRUE(outside->offScreen());
    EXPECT_EQ(outside->drawn.load(), 0);

    group->setRenderOffScreenNodes(true);
    // Asks for a frame explicitly, so that the check does not depend on the changed setting asking
    // for one.
    rig.thread.setRequireRendering(true);
    EXPECT_TRUE(waitFor([&] { return outside->drawn.load() >= 1; }));
    group->setRenderOffScreenNodes(false);
    group->setPosition({-15, 0}); // moving the group moves the inside child off screen too
    ASSERT_TRUE(waitFor([&] { return inside->offScreen(); }));
}

TEST(NodeGroup, ANodeRemovedWhileDrawnStaysForThatFrameOnly) {
    SceneRig rig;
    ASSERT_TRUE(rig.attachLayer());
    PWNodeGroup* group = rig.root.addGroupAtZ(1);
    auto node = std::make_shared<CountingNode>(&rig.root.textureManager());
    auto sibling = std::make_shared<CountingNode>(&rig.root.textureManager());
    node->setZ(1);
    sibling->setZ(2);
    // The hook captures `node` by reference: a copy of the shared_ptr stored inside the node
    // itself would keep it alive for good.
    node->onRender = [&] { group->removeNode(node.get()); }; // while the group walks its list
    std::atomic<int> nodeDrawsAtFirstSiblingDraw{-1};
    // z 1 is drawn before z 2, so the sibling's first draw comes after the node's draw in the same
    // frame. Only that first draw is recorded; a remaining -1 would mean that the sibling was not
    // drawn.
    sibling->onRender = [&] {
        if (sibling->drawn.load() == 1) nodeDrawsAtFirstSiblingDraw = node->drawn.load();
    };
    group->addNode(node);
    group->addNode(sibling);
    group->removeNode(nullptr);
    rig.root.setRunning(true);
    ASSERT_TRUE(waitFor([&] { return group->getNodeCount() == 1; }));
    EXPECT_EQ(nodeDrawsAtFirstSiblingDraw.load(), 1) << "the rest of that frame was drawn";
    const int siblingDraws = sibling->drawn.load();
    rig.thread.setRequireRendering(true);
    ASSERT_TRUE(waitFor([&] { return sibling->drawn.load() > siblingDraws; }));
    EXPECT_EQ(node->drawn.load(), 1);
    // Removal leaves parentGroup() pointing at the old group, so it cannot tell whether a node is
    // still in the list.
    EXPECT_EQ(node->parentGroup(), group);
}

TEST(NodeGroup, ARemovalQueuedByAGroupThatIsGoneDoesNothing) {
    struct Ticks final : PWRenderTarget {
        void render() override { ++count; }
        platform::MonitorLock& monitor() override { return lock; }
        platform::MonitorLock lock;
        std::atomic<int> count{0};
    } ticks;
    // Locals are destroyed in reverse order: the target declared above outlives the thread that
    // was given its address, and the thread outlives the manager built on it.
    PWThread thread; // on the real clock: its display link must tick
    PWTextureManager manager(thread);
    thread.startWithTarget(&ticks);
    ASSERT_TRUE(waitFor([&] { return ticks.count.load() > 0; })); // the thread's run loop exists
    auto group = std::make_unique<PWNodeGroup>(&manager);
    auto node = std::make_shared<CountingNode>(&manager);
    group->addNode(node);
    group->removeNode(node.get()); // queued for after the next frame
    EXPECT_EQ(group->getNodeCount(), 1u);
    // The group goes while its removal is still queued. Waiting for two more ticks lets the frame
    // pass after which the removal is due.
    group.reset();
    const int seen = ticks.count.load();
    EXPECT_TRUE(waitFor([&] { return ticks.count.load() >= seen + 2; }));
    thread.stop();
    EXPECT_EQ(node.use_count(), 1);
}

TEST(NodeGroup, RemovingAPlainGroupEmptiesIt) {
    test::NodeRig rig;
    PWNodeGroup group(&rig.manager);
    PWNodeGroup* child = group.addGroupAtZ(1);
    auto grandchild = std::make_shared<CountingNode>(&rig.manager);
    child->addNode(grandchild);
    // The group owned `child`, so the pointer is not used after this call. The grandchild shows
    // the result: a count of 1 means that the removed group's list has let go of it.
    group.removeNode(child); // the thread does not run: at once
    EXPECT_EQ(group.getNodeCount(), 0u);
    EXPECT_EQ(grandchild.use_count(), 1);
}

TEST(NodeGroup, AnimationsAreActiveWhileAVisibleChildMoves) {
    test::NodeRig rig;
    PWNodeGroup group(&rig.manager);
    PWNode* node = group.addNodeWithoutTextureAtZ(1);
    EXPECT_FALSE(group.areAnimationsActive());
    // 60 pixels per second make 1 pixel per animate(), hence x 1 below. Hiding the node then ends
    // the activity although nothing sets the velocity back to 0.
    node->setVelocity({60, 0});
    EXPECT_TRUE(group.areAnimationsActive());
    group.animate();
    EXPECT_EQ(node->position().x, 1);
    node->setVisible(false);
    EXPECT_FALSE(group.areAnimationsActive());
    group.animate();
    EXPECT_EQ(node->position().x, 1) << "invisible children are not animated";
}

TEST(NodeGroup, FactoriesSetDepthTexturesAndSize) {
    test::NodeRig rig;
    PWNodeGroup group(&rig.manager);
    group.setSize({300, 200});
    EXPECT_EQ(group.alignment(), 0);
    EXPECT_EQ(group.addGroupAtZ(4)->size(), (platform::CGSize{300, 200}));
    auto a = std::make_shared<PWTexture>(&rig.thread), b = std::make_shared<PWTexture>(&rig.thread);
    PWNode* two = group.addNodeAtZ(5, std::vector<std::shared_ptr<PWTexture>>{a, b, nullptr, a});
    EXPECT_EQ(two->z(), 5);
    EXPECT_EQ(two->getTextureCount(), 2) << "the list ends at the first null";
    // A node made from another one shares its textures: state 1 holds the same `b`, not a copy.
    EXPECT_EQ(group.addNodeAtZ(6, *two)->getTextureForState(1), b);
    EXPECT_EQ(group.addNodeAtZ(7, std::shared_ptr<PWTexture>())->getTextureCount(), 0);
    EXPECT_EQ(group.addNodeWithBlankTextureAtZ(8)->getTextureForState(0), rig.manager.blankTexture());
    // The group at z 4 and the nodes at z 5 to 8 make five.
    EXPECT_EQ(group.getNodeCount(), 5u);
    EXPECT_TRUE(group.requireSorting());
    EXPECT_NE(group.description().find("| 5 nodes |"), std::string::npos);
}

} // namespace
} // namespace tonaro
