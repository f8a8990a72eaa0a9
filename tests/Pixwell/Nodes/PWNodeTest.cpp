/*
 * Checks how a PWNode chooses among its textures and when it asks to be drawn anew. Textures form
 * a list whose index is the state; a state can be overridden for a time, and the first texture
 * gives the node its size. Clipping, moves and becoming visible mark the vertex buffer as changed,
 * and the tests call updateVBO() to clear that mark before the step they measure. The last test
 * builds lines from end and middle pieces whose widths come from texture files.
 */
#include "Pixwell/Nodes/PWNode.h"

#include <gtest/gtest.h>

#include "NodeTestSupport.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "platform/Paths.h"
#include "tests/Pixwell/Texturing/PwtFixtures.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGSize;

class Node : public ::testing::Test {
protected:
    // Gives the texture its size directly, so no picture has to be loaded. The path serves only as
    // the name to search for.
    std::shared_ptr<PWTexture> texture(double w, double h, const std::string& path = "") {
        auto t = path.empty() ? std::make_shared<PWTexture>(&rig.thread)
                              : std::make_shared<PWTexture>(path, &rig.thread);
        t->setContentSize({w, h});
        return t;
    }

    test::NodeRig rig;
    PWNode node{&rig.manager};
};

TEST_F(Node, StatesAreClampedToTheLastTextureAndKeptWithoutTextures) {
    node.setState(5);
    EXPECT_EQ(node.state(), 5) << "no textures: taken unchanged";
    // Goes back to 0 before textures are added, so that the clamped result below comes from the
    // second setState(5).
    node.setState(0);
    for (int i = 0; i < 3; ++i)
        node.addTexture(texture(10, 10));
    node.setState(5);
    EXPECT_EQ(node.state(), 2);
}

TEST_F(Node, SettingATextureBeyondTheListRepeatsIt) {
    node.addTexture(texture(10, 10));
    const auto late = texture(4, 4);
    // The list has one entry, so setting index 3 fills 1, 2 and 3 with the same texture. Removing
    // it later takes out all three, from 4 down to 1, while a null texture changes nothing.
    node.setTexture(late, 3);
    ASSERT_EQ(node.getTextureCount(), 4);
    for (uint16_t state = 1; state <= 3; ++state)
        EXPECT_EQ(node.getTextureForState(state), late);
    EXPECT_EQ(node.getTextureForState(4), nullptr);
    node.setTexture(nullptr, 0);
    EXPECT_EQ(node.getTextureCount(), 4);
    node.removeTexture(late.get());
    EXPECT_EQ(node.getTextureCount(), 1);
}

TEST_F(Node, TheFirstTextureSetsSizeAndRotationAnchor) {
    node.addTexture(texture(20, 10));
    node.addTexture(texture(50, 50));
    EXPECT_EQ(node.size(), (CGSize{20, 10}));
    EXPECT_EQ(node.rotationAnchor(), (CGPoint{10, 5}));
    EXPECT_EQ(node.getAspectRatio(), 2);
    PWNode fixed(&rig.manager);
    // Must come before the texture is added, because adding the first one sets the size.
    fixed.setAutoSetSize(false);
    fixed.addTexture(texture(20, 10));
    EXPECT_EQ(fixed.size(), (CGSize{0, 0}));
}

TEST_F(Node, FindsTheStateOfATexturePath) {
    node.addTexture(texture(1, 1, "/a.png"));
    node.addTexture(texture(1, 1, "/b.png"));
    EXPECT_EQ(node.getStateOfTextureWithPath("/b.png"), 1);
    EXPECT_EQ(node.getStateOfTextureWithPath("/c.png"), -1);
}

TEST_F(Node, AnOverrideShowsItsStateForAWhileAndASecondOneRestoresFirst) {
    for (int i = 0; i < 3; ++i)
        node.addTexture(texture(10, 10));
    // Unlike setState(), which clamps, an override to a state past the list is dropped.
    // overridenState() holds the state to return to, or -1 when there is no override.
    node.overrideState(7, 0);
    EXPECT_EQ(node.overridenState(), -1) << "a state without texture is ignored";

    node.overrideState(1, 0.05);
    EXPECT_EQ(node.state(), 1);
    EXPECT_TRUE(test::waitFor([&] { return node.state() == 0; }));
    EXPECT_EQ(node.overridenState(), -1);

    node.overrideState(1, 10);
    // The first override is undone before the second takes hold, so the state to return to is 0
    // and not the overridden 1.
    node.overrideState(2, 0);
    EXPECT_EQ(node.state(), 2);
    EXPECT_EQ(node.overridenState(), 0) << "the first override was reset before the second";
    node.setState(1);
    EXPECT_EQ(node.state(), 2) << "during an override only the state to return to changes";
    node.resetState();
    EXPECT_EQ(node.state(), 1);
}

TEST_F(Node, AnOverrideTimerAfterTheNodeIsGoneDoesNothing) {
    auto shortLived = std::make_unique<PWNode>(&rig.manager);
    shortLived->addTexture(texture(1, 1));
    shortLived->addTexture(texture(1, 1));
    shortLived->overrideState(1, 0.02);
    shortLived.reset();
    // The sleep of 60 ms outlasts the timer of 20 ms. There is nothing to compare: the test passes
    // if the timer leaves the destroyed node alone.
    std::this_thread::sleep_for(std::chrono::milliseconds(60)); // the timer fires meanwhile
}

TEST_F(Node, ClippingIsAFractionOfTheTextureContent) {
    node.addTexture(texture(100, 50));
    node.updateVBO();
    // The two points are opposite corners: the width is (60 - 10) / 100 = 0.5 and the height (45 -
    // 5) / 50 = 0.8.
    node.setClipping(true, {10, 5}, {60, 45});
    EXPECT_TRUE(node.vboChanged());
    EXPECT_EQ(node.clippingRect(), platform::CGRectMake(0.1, 0.1, 0.5, 0.8));
    node.setClipping(true, {0, 0}); // the node's own size: the whole texture
    EXPECT_EQ(node.clippingRect(), platform::CGRectMake(0, 0, 1, 1));
}

TEST_F(Node, ClippingToWhatItShowsAlreadyAsksForNoFrame) {
    node.addTexture(texture(100, 50));
    node.setClipping(true, {0, 0}, {100, 20});
    node.updateVBO();
    // Clears the request left by the steps before, so that a later one can only come from
    // setClipping().
    node.renderThread().setRequireRendering(false);
    node.setClipping(true, {0, 0}, {100, 20}); // a meter kept at its level
    EXPECT_FALSE(node.vboChanged());
    EXPECT_FALSE(node.renderThread().requireRendering());
    node.setClipping(true, {0, 0}, {100, 21});
    EXPECT_TRUE(node.vboChanged());
    EXPECT_TRUE(node.renderThread().requireRendering());
}

TEST_F(Node, FrameChangesMarkTheVertexBufferAndBecomingVisibleToo) {
    node.updateVBO();
    EXPECT_FALSE(node.vboChanged());
    node.setPosition({3, 4});
    EXPECT_TRUE(node.vboChanged());
    node.setVisible(false);
    // Clears the mark after hiding, so that what is seen next comes from becoming visible again.
    node.updateVBO();
    node.setVisible(true);
    EXPECT_TRUE(node.vboChanged());
}

TEST_F(Node, DescriptionNamesStatesAndTheFirstTexture) {
    EXPECT_EQ(node.description().substr(0, 44), "<PWNode | z=0 | state=0/0 | alpha=1.00 | fra");
    EXPECT_NE(node.description().find("Texture 1:\n   none>"), std::string::npos);
}

/** Writes 8 x 4 packed textures `name`_l, _m and _r into the Library folder. */
void writeLineTextures(const std::string& name) {
    test::PwtHeader header;
    // 8 x 4 makes the 32 pixels written below, so the two must change together.
    header.width = header.contentWidth = 8;
    for (const char* suffix : {"_l", "_m", "_r"})
        test::writeBytes(
            (platform::libraryFolder() / (name + suffix + ".pwt")).string(),
            test::concat({test::headerChunk(header), test::chunk("PIX", test::patternPixels(32, 4))}));
}

TEST(NodeGroupLine, EndPiecesShareANarrowLineAndAWideOneGetsAMiddle) {
    testing::TempHome home;
    test::NodeRig rig;
    writeLineTextures("line");
    PWNodeGroup group(&rig.manager);
    const auto widths = [&group] {
        std::vector<std::pair<double, double>> pieces; // x, width
        for (const auto& node : group.nodes())
            pieces.emplace_back(node->frame().origin.x, node->frame().size.width);
        // Sorts by x, so that the comparison does not depend on the order of the group's list.
        std::sort(pieces.begin(), pieces.end());
        return pieces;
    };
    // Two ends of 8 pixels do not fit into 10, so each gets half. At 30 they keep their 8 and the
    // middle takes 30 - 16 = 14, from 108 to 122.
    group.addLineAtZ(1, platform::CGRectMake(100, 7, 10, 3), "line");
    EXPECT_EQ(widths(), (std::vector<std::pair<double, double>>{{100, 5}, {105, 5}}));
    group.removeAllNodes();
    group.addLineAtZ(1, platform::CGRectMake(100, 7, 30, 3), "line");
    EXPECT_EQ(widths(), (std::vector<std::pair<double, double>>{{100, 8}, {108, 14}, {122, 8}}));
}

} // namespace
} // namespace tonaro
