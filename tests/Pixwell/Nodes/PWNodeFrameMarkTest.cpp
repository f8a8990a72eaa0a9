// A frame mark set while another thread's pass recomputes the frame is kept for the next pass.

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <memory>
#include <thread>

#include "NodeTestSupport.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"

namespace tonaro {
namespace {

/** A node under a deep chain of groups: every frame update counts its change up the chain, so a
    pass spends a while between reading the position and the end of its update. */
struct DeepNode {
    static constexpr int kDepth = 200;
    DeepNode() {
        PWNodeGroup* parent = &root;
        for (int i = 0; i < kDepth; ++i)
            parent = parent->addGroupAtZ(0);
        parent->addNode(node);
    }
    test::NodeRig rig;
    PWNodeGroup root{&rig.manager};
    std::shared_ptr<PWNode> node = std::make_shared<PWNode>(&rig.manager);
};

TEST(NodeFrameMark, AMoveDuringThePassOfAnotherThreadIsInTheFrameOnceThePassEnds) {
    DeepNode deep;
    PWNode& node = *deep.node;
    node.setAlignment(PWNodeTemplate::kLowerLeftAlignment);
    node.setSize({10, 10});
    constexpr int kRounds = 3000;
    std::barrier meet(2);
    std::atomic<bool> moved{false};
    int stale = 0;
    // The layout thread moves the node twice a round; the render thread's pre-render pass
    // runs meanwhile, as it does every frame.
    std::thread pass([&] {
        for (int round = 0; round < kRounds; ++round) {
            meet.arrive_and_wait();
            while (!moved.load())
                node.preRender();
            node.preRender();
            meet.arrive_and_wait();
        }
    });
    for (int round = 0; round < kRounds; ++round) {
        const double x = 2.0 * round;
        meet.arrive_and_wait();
        node.setPosition({x, 0});
        node.setPosition({x + 1, 0});
        moved.store(true);
        meet.arrive_and_wait();
        moved.store(false);
        if (node.frame().origin.x != x + 1) ++stale;
    }
    pass.join();
    EXPECT_EQ(stale, 0) << "rounds whose last move never reached the frame, of " << kRounds;
}

} // namespace
} // namespace tonaro
