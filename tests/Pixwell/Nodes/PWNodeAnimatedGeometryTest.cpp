// A node that the render thread animates is read by the main thread meanwhile: its position and
// frame come whole, and reading the frame leaves the render thread's cache alone.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

#include "NodeTestSupport.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"

namespace tonaro {
namespace {

using test::waitFor;

/** A node gliding along the diagonal of the screen, again and again, on a running render thread. */
struct GlidingNode {
    GlidingNode() {
        EXPECT_TRUE(rig.attachLayer());
        node->setAlignment(PWNodeTemplate::kLowerLeftAlignment);
        node->setSize({4, 4});
        rig.root.addGroupAtZ(1)->addNode(node);
        PWAnimation glide = PWAnimation::move(0.2f, {0, 0}, {30, 30});
        glide.setLoop(true);
        node->addAnimation(glide);
        rig.root.setRunning(true);
    }
    test::SceneRig rig;
    std::shared_ptr<PWNode> node = std::make_shared<PWNode>(&rig.root.textureManager());
};

TEST(NodeAnimatedGeometry, TheMainThreadReadsWholePositionsAndFramesWhileTheRenderThreadMovesTheNode) {
    GlidingNode gliding;
    PWNode& node = *gliding.node;
    constexpr size_t kPlacesSeen = 8;
    std::set<std::pair<double, double>> places;
    int halfRead = 0;
    const bool glided = waitFor([&] {
        const platform::CGPoint at = node.position();
        const platform::CGRect frame = node.frame();
        if (at.x != at.y || frame.origin.x != frame.origin.y) ++halfRead;
        places.insert({frame.origin.x, frame.origin.y});
        return places.size() >= kPlacesSeen;
    });
    gliding.rig.root.setRunning(false);
    EXPECT_TRUE(glided) << "places the frame was read at: " << places.size();
    EXPECT_EQ(halfRead, 0) << "reads that met a position or frame written half";
}

} // namespace
} // namespace tonaro
