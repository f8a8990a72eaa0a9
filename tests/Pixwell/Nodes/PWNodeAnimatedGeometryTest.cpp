// Nodes that the render thread animates and pre-renders are read and changed by other threads
// meanwhile: positions and frames come whole, reading a frame leaves the render thread's cache
// alone, and what the main thread changes (scroll range, rotation, z order, a label's text) reaches the
// passes, as what the passes mark (a scrolled child) reaches the main thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "NodeTestSupport.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "WidgetTestSupport.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

using test::waitFor;

/** A scene on a running render thread, with a group for the nodes. */
struct RunningScene {
    RunningScene() {
        EXPECT_TRUE(rig.attachLayer());
        rig.root.setRunning(true);
    }
    /** A 4 x 4 node at the lower left of the group. */
    std::shared_ptr<PWNode> addNode() {
        auto node = std::make_shared<PWNode>(&rig.root.textureManager());
        node->setAlignment(PWNodeTemplate::kLowerLeftAlignment);
        node->setSize({4, 4});
        group->addNode(node);
        return node;
    }
    /** Calls `change` with 0, 1, 2... back to back until the render thread has run `frames`
        more frames (false if it did not within the scene's wait). */
    bool changeForFrames(int frames, const std::function<void(int)>& change) {
        const int target = rig.ticks.ticks.load() + frames;
        const auto deadline = testing::deadlineIn(test::kSceneWaitSeconds);
        for (int round = 0; rig.ticks.ticks.load() < target; ++round) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            change(round);
        }
        return true;
    }
    static constexpr int kChangingFrames = 10;
    test::SceneRig rig;
    PWNodeGroup* group = rig.root.addGroupAtZ(1);
};

/** A node gliding along the diagonal of the screen, again and again. */
struct GlidingNode : RunningScene {
    GlidingNode() {
        PWAnimation glide = PWAnimation::move(0.2f, {0, 0}, {30, 30});
        glide.setLoop(true);
        node->addAnimation(glide);
    }
    std::shared_ptr<PWNode> node = addNode();
};

/** Reads a gliding node's position and frame from one thread until it has seen them at enough places. */
struct DiagonalReader {
    static constexpr size_t kPlacesSeen = 8;
    /** Answers whether enough places were seen. */
    bool read(PWNode& node) {
        const platform::CGPoint at = node.position();
        const platform::CGRect frame = node.frame();
        const platform::CGRect absolute = node.getAbsoluteFrame();
        if (at.x != at.y || frame.origin.x != frame.origin.y || absolute.origin.x != absolute.origin.y)
            ++halfRead;
        places.insert({frame.origin.x, frame.origin.y});
        return places.size() >= kPlacesSeen;
    }
    std::set<std::pair<double, double>> places;
    int halfRead = 0;
};

TEST(NodeAnimatedGeometry, TheMainThreadReadsWholePositionsAndFramesWhileTheRenderThreadMovesTheNode) {
    GlidingNode gliding;
    DiagonalReader reader;
    const bool glided = waitFor([&] { return reader.read(*gliding.node); });
    gliding.rig.root.setRunning(false);
    EXPECT_TRUE(glided) << "places the frame was read at: " << reader.places.size();
    EXPECT_EQ(reader.halfRead, 0) << "reads that met a position or frame written half";
}

TEST(NodeAnimatedGeometry, TheMainThreadAndAScriptThreadReadTheFrameAtOnce) {
    GlidingNode gliding;
    DiagonalReader onMain, onScript;
    bool scriptGlided = false;
    std::thread script([&] { scriptGlided = waitFor([&] { return onScript.read(*gliding.node); }); });
    const bool mainGlided = waitFor([&] { return onMain.read(*gliding.node); });
    script.join();
    gliding.rig.root.setRunning(false);
    EXPECT_TRUE(mainGlided && scriptGlided) << "places seen on the main thread: " << onMain.places.size()
                                            << ", on the script's: " << onScript.places.size();
    EXPECT_EQ(onMain.halfRead + onScript.halfRead, 0) << "reads that met a frame written half";
}

TEST(NodeAnimatedGeometry, TheScrollRangeChangesWhileTheRenderThreadAnimatesTheNode) {
    RunningScene scene;
    const std::shared_ptr<PWNode> node = scene.addNode();
    node->setScrollable(true);
    PWAnimation pulse = PWAnimation::fade(0.2f, 1, 0.5f); // keeps the animation pass visiting
    pulse.setLoop(true);
    node->addAnimation(pulse);
    int outside = 0;
    ASSERT_TRUE(scene.changeForFrames(RunningScene::kChangingFrames, [&](int round) {
        const double low = round % 7, high = low + 3;
        node->setScrollMinPos({low, low});
        node->setScrollMaxPos({high, high});
        const platform::CGPoint at = node->position();
        if (at.x < low || at.x > high || at.y < low || at.y > high) ++outside;
    }));
    EXPECT_EQ(outside, 0) << "changes that left the position outside the range";
}

// A layout resizes a turned and scaled node (which scales its rotation anchor) and scales it
// while the render thread draws it about that anchor.
TEST(NodeAnimatedGeometry, ATurnedNodeResizedAndScaledWhileTheRenderThreadDrawsIt) {
    RunningScene scene;
    const std::shared_ptr<PWNode> node = scene.addNode();
    node->setRotationAngle(30.f);
    node->setRotationAnchor({2, 2});
    ASSERT_TRUE(scene.changeForFrames(RunningScene::kChangingFrames, [&](int round) {
        const double side = 4 + round % 5;
        node->setSize({side, side});
        node->setScale({1 + 0.1 * (round % 3), 1});
    }));
    node->setSize({4, 4});
    const platform::CGPoint anchor = node->rotationAnchor();
    EXPECT_NEAR(anchor.x, 2, 1e-9);
    EXPECT_NEAR(anchor.y, 2, 1e-9);
}

// A layout sizes a slider and its board while the render thread places the board by them.
TEST(NodeAnimatedGeometry, ASlidersBoardResizedWhileTheRenderThreadDrawsIt) {
    RunningScene scene;
    PWSlider& slider = *scene.group->addSliderAtZ(1);
    slider.setAlignment(PWNodeTemplate::kLowerLeftAlignment);
    ASSERT_TRUE(scene.changeForFrames(RunningScene::kChangingFrames, [&](int round) {
        const double width = 40 + round % 5;
        slider.setSize({width, 6});
        slider.setBoardSize({width + 4, 6.0 + round % 3});
    }));
    slider.setSize({40, 6});
    slider.setBoardSize({44, 10});
    ASSERT_TRUE(scene.rig.waitTicks(2));
    platform::CGRect board;
    scene.rig.thread.runBlock([&] { board = slider.boardRect(); });
    EXPECT_EQ(board, (platform::CGRect{{-2, -2}, {44, 10}})) << "the board as the last layout sized it";
}

// A mixer's fader: the layout sizes its handle and a touch reads the handle and its touch area,
// while the render thread places them for the value.
TEST(NodeAnimatedGeometry, ASlidersHandleTouchedAndResizedWhileTheRenderThreadPlacesIt) {
    RunningScene scene;
    PWSlider& slider = *scene.group->addSliderAtZ(1);
    slider.setAlignment(PWNodeTemplate::kLowerLeftAlignment);
    slider.setSize({100, 6});
    int torn = 0;
    ASSERT_TRUE(scene.changeForFrames(RunningScene::kChangingFrames, [&](int round) {
        const double side = 10 + round % 2 * 10; // a square handle, 10 or 20 points
        slider.setHandleSize({side, side});
        slider.setValue(float(round % 5) / 4);
        const platform::CGRect handle = slider.handleRect(), touch = slider.touchRect();
        // Once placed, the touch area spans the track and half the handle on each side.
        const bool placed = touch.size.width > 0;
        if (handle.size.width != handle.size.height || (placed && touch.origin.x != -(touch.size.width - 100) / 2))
            ++torn;
    }));
    EXPECT_EQ(torn, 0) << "handle or touch rectangles read half written";
    slider.setHandleSize({10, 10});
    slider.setValue(1);
    ASSERT_TRUE(scene.rig.waitTicks(2));
    EXPECT_EQ(slider.handleRect(), (platform::CGRect{{95, -2}, {10, 10}})) << "placed for the last value and size";
    EXPECT_EQ(slider.touchRect(), (platform::CGRect{{-5, -1.5}, {110, 9}}));
}

// A spinner: the main thread starts and stops its turning while the render thread turns it.
TEST(NodeAnimatedGeometry, ARotationStartedAndStoppedWhileTheRenderThreadTurnsTheNode) {
    RunningScene scene;
    const std::shared_ptr<PWNode> node = scene.addNode();
    ASSERT_TRUE(scene.changeForFrames(RunningScene::kChangingFrames, [&](int round) {
        node->setRotationAcceleration(round % 2 ? 0.f : 90.f);
        node->setRotationVelocity(round % 3 ? 0.f : 180.f);
        node->setRotationAngle(float(round % 360));
    }));
}

// A fling and a page's scroll: the main thread sets a list's speed or a panel's scroll target and
// asks whether it still moves while the render thread brakes it.
TEST(NodeAnimatedGeometry, AFlingOrAScrollSetAndAskedAfterWhileTheRenderThreadBrakesTheNode) {
    RunningScene scene;
    const std::shared_ptr<PWNode> node = scene.addNode();
    int moving = 0;
    ASSERT_TRUE(scene.changeForFrames(RunningScene::kChangingFrames, [&](int round) {
        if (round % 100 == 0) {
            node->setVelocity({0, 200});
            node->setAcceleration({0, -4000});
        } else if (round % 100 == 50) {
            node->scrollToPos({double(round % 7), 0}, 0.2f);
        }
        if (node->isMoving() || node->areAnimationsActive()) ++moving;
    }));
    EXPECT_GT(moving, 0);
}

TEST(NodeAnimatedGeometry, AMoveOfItsGroupMarksAScrollableChildScrolledForTheMainThread) {
    RunningScene scene;
    const std::shared_ptr<PWNode> child = scene.addNode();
    child->setScrollable(true);
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        child->setScrolled(false);
        scene.group->setPosition({double(round + 1), 0});
        ASSERT_TRUE(waitFor([&] { return child->scrolled(); })) << "round " << round;
    }
}

TEST(NodeAnimatedGeometry, AZOrderChangedWhileTheRenderThreadPreRendersIsSorted) {
    RunningScene scene;
    constexpr int kNodes = 8;
    std::vector<std::shared_ptr<PWNode>> nodes;
    for (int i = 0; i < kNodes; ++i)
        nodes.push_back(scene.addNode());
    ASSERT_TRUE(scene.changeForFrames(RunningScene::kChangingFrames, [&](int round) {
        for (int i = 0; i < kNodes; ++i)
            nodes[size_t(i)]->setZ(uint16_t((3 * i + round) % kNodes));
        scene.group->setRequireSorting(true);
    }));
    EXPECT_TRUE(waitFor([&scene] {
        const auto now = scene.group->nodes();
        return std::is_sorted(now.begin(), now.end(),
                              [](const auto& a, const auto& b) { return a->z() < b->z(); });
    })) << "the last z order was never sorted";
}

TEST(NodeAnimatedGeometry, ALabelLaidOutAgainWhileTheRenderThreadCullsItByItsTextWidth) {
    testing::TempHome home;
    RunningScene scene;
    PWLabel* label = scene.group->addLabelAtZ(1, test::glyphFont(home, scene.rig.thread));
    label->setAlignment(PWNodeTemplate::kLowerLeftAlignment);
    label->setSize({10, 10});
    label->setPosition({-100, 10}); // left of the screen by more than the widest text: never drawn
    int mismeasured = 0;
    ASSERT_TRUE(scene.changeForFrames(RunningScene::kChangingFrames, [&](int round) {
        const size_t length = size_t(round % 4 + 1);
        label->setText(std::string(length, 'A'));
        if (label->textWidth() != test::kGlyphWidth * float(length)) ++mismeasured;
    }));
    EXPECT_EQ(mismeasured, 0) << "texts whose width was not their layout's";
    EXPECT_TRUE(waitFor([label] { return label->offScreen(); }));
}

} // namespace
} // namespace tonaro
