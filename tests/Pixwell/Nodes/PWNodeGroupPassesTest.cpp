// The per-frame passes visit only what changed: a scene at rest costs no child visits, and
// every change, also one made while a subtree was hidden, still reaches its node.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "NodeTestSupport.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"

namespace tonaro {
namespace {

/** Counts its visits by both passes. */
struct VisitCountingNode final : PWNodeTemplate {
    explicit VisitCountingNode(PWTextureManager* manager) : PWNodeTemplate(manager) {
        setAlignment(0);
        setSize({10, 10});
    }
    void animate() override {
        ++animated;
        PWNodeTemplate::animate();
    }
    void preRender() override {
        ++preRendered;
        PWNodeTemplate::preRender();
    }
    int animated = 0, preRendered = 0;
};

/** A root group holding two rows of nodes, stepped by hand as the scene's root would. */
struct PassRig {
    static constexpr int kNodesPerRow = 50;
    PassRig() : top(&rig.manager) {
        for (int r = 0; r < 2; ++r) {
            rows[r] = top.addGroupAtZ(uint16_t(r + 1));
            for (int i = 0; i < kNodesPerRow; ++i) {
                auto node = std::make_shared<VisitCountingNode>(&rig.manager);
                node->setZ(1);
                node->setPosition({double(i * 12), double(r * 12)});
                rows[r]->addNode(node);
                nodes[r].push_back(node.get());
            }
        }
    }
    void frame() {
        if (top.takeAnimateRequest()) top.animate();
        if (top.takePreRenderRequest()) top.preRender();
    }
    std::pair<int, int> visits() const { // animate, preRender
        std::pair<int, int> sum{0, 0};
        for (const auto& row : nodes)
            for (const VisitCountingNode* node : row) {
                sum.first += node->animated;
                sum.second += node->preRendered;
            }
        return sum;
    }
    test::NodeRig rig;
    PWNodeGroup top;
    PWNodeGroup* rows[2] = {};
    std::vector<VisitCountingNode*> nodes[2];
};

TEST(NodeGroupPasses, AFrameAtRestVisitsNoChildAndAChangeVisitsOnlyItsNode) {
    PassRig scene;
    scene.frame();
    EXPECT_EQ(scene.visits(), std::make_pair(2 * PassRig::kNodesPerRow, 2 * PassRig::kNodesPerRow))
        << "new nodes are visited once";
    scene.frame();
    scene.frame(); // the groups may look once more after their own updates
    const auto settled = scene.visits();
    scene.frame();
    EXPECT_EQ(scene.visits(), settled) << "at rest";

    VisitCountingNode& moved = *scene.nodes[1][7];
    moved.setPosition({500, 12});
    scene.frame();
    EXPECT_EQ(moved.preRendered, 2);
    EXPECT_EQ(scene.visits().second, settled.second + 1);
    EXPECT_EQ(moved.frame().origin.x, 500);
    EXPECT_EQ(scene.visits().first, settled.first) << "a move is no animation";

    // Off-screen states follow a move of the row, a sort follows a new child.
    scene.rows[0]->setPosition({-2000, 0});
    scene.frame();
    for (const VisitCountingNode* node : scene.nodes[0])
        EXPECT_TRUE(node->offScreen());
    EXPECT_FALSE(scene.nodes[1][0]->offScreen());
    auto late = std::make_shared<VisitCountingNode>(&scene.rig.manager);
    late->setZ(0);
    late->setPosition({1300, 0}); // beyond the 1280-pixel screen
    scene.rows[1]->addNode(late);
    scene.frame();
    EXPECT_TRUE(late->offScreen());
    EXPECT_EQ(scene.rows[1]->nodes().front().get(), late.get()) << "sorted by z";
}

TEST(NodeGroupPasses, MotionAndAnimationsRunToTheirEndAlsoAfterAHiddenSpell) {
    PassRig scene;
    scene.frame();
    VisitCountingNode& sliding = *scene.nodes[0][3];
    sliding.setVelocity({60, 0}); // a pixel a frame
    sliding.setAcceleration({-60, 0});
    VisitCountingNode& fading = *scene.nodes[1][5];
    fading.addAnimation(PWAnimation::fade(0.1f, 1, 0)); // six frames
    const int slidingBefore = sliding.animated;
    for (int i = 0; i < 3; ++i)
        scene.frame();
    EXPECT_EQ(sliding.animated, slidingBefore + 3);
    EXPECT_GT(sliding.position().x, 36);

    // A hidden row keeps its animations; shown again, they go on.
    scene.rows[1]->setVisible(false);
    const float alphaWhenHidden = fading.getAlpha();
    for (int i = 0; i < 3; ++i)
        scene.frame();
    EXPECT_EQ(fading.getAlpha(), alphaWhenHidden);
    scene.rows[1]->setVisible(true);
    for (int i = 0; i < 80; ++i)
        scene.frame();
    EXPECT_EQ(fading.getAlpha(), 0.0f);
    EXPECT_FALSE(fading.areAnimationsActive());
    EXPECT_FALSE(sliding.isMoving()) << "braked to a halt";

    // Once everything came to rest no node is visited any more.
    const auto rest = scene.visits();
    scene.frame();
    EXPECT_EQ(scene.visits(), rest);

    // An animation given to a node of a hidden row waits for the row to show.
    scene.rows[0]->setVisible(false);
    scene.frame();
    VisitCountingNode& late = *scene.nodes[0][9];
    late.addAnimation(PWAnimation::move(0.05f, {0, 0}, {30, 30}));
    scene.frame();
    EXPECT_EQ(late.position().x, 108);
    scene.rows[0]->setVisible(true);
    for (int i = 0; i < 10; ++i)
        scene.frame();
    EXPECT_EQ(late.position().x, 30);
    EXPECT_EQ(late.position().y, 30);
}

/** Counts the walks of areAnimationsActive() through it. */
struct WalkCountingGroup final : PWNodeGroup {
    using PWNodeGroup::PWNodeGroup;
    bool areAnimationsActive() const override {
        ++walks;
        return PWNodeGroup::areAnimationsActive();
    }
    mutable int walks = 0;
};

TEST(NodeGroupPasses, PendingAnimationsAreAnsweredFromThePassMarksWithoutAWalkAtRest) {
    test::NodeRig rig;
    PWNodeGroup top(&rig.manager);
    auto view = std::make_shared<WalkCountingGroup>(&rig.manager);
    top.addNode(view);
    PWNode* node = view->addNodeWithoutTextureAtZ(1);
    const auto frame = [&] {
        if (top.takeAnimateRequest()) top.animate();
    };
    frame();
    view->walks = 0;
    EXPECT_FALSE(view->animationsPending());
    EXPECT_EQ(view->walks, 0) << "at rest the mark answers";

    node->addAnimation(PWAnimation::fade(0.05f, 1, 0)); // three frames
    EXPECT_TRUE(view->animationsPending()) << "queued since the pass";
    frame();
    EXPECT_TRUE(view->animationsPending()) << "still fading after a step";
    top.setVisible(false);
    EXPECT_FALSE(view->animationsPending()) << "under a hidden ancestor";
    top.setVisible(true);
    node->finishAnimations();
    EXPECT_FALSE(view->animationsPending()) << "marked until the next pass, but nothing is left";
    frame();
    view->walks = 0;
    EXPECT_FALSE(view->animationsPending());
    EXPECT_EQ(view->walks, 0);
}

TEST(NodeGroupPasses, AChildOutlivingItsGroupMarksNothingOfIt) {
    test::NodeRig rig;
    auto child = std::make_shared<VisitCountingNode>(&rig.manager);
    {
        PWNodeGroup group(&rig.manager);
        group.addNode(child);
    }
    EXPECT_EQ(child->parentGroup(), nullptr);
    child->setPosition({5, 5}); // marks only itself
    child->setVelocity({60, 0});
    EXPECT_TRUE(child->preRenderRequested());
    EXPECT_TRUE(child->animateRequested());
}

} // namespace
} // namespace tonaro
