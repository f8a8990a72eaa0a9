/*
 * Checks that a box keeps whole-pixel geometry and leaves a gap in its top line for the caption.
 * Caption geometry is read after updateFrame(), which the test calls again after each change of
 * text or alignment.
 */
#include "Pixwell/Nodes/PWBox.h"

#include <gtest/gtest.h>

#include "NodeTestSupport.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "WidgetTestSupport.h"

namespace tonaro {
namespace {

class Box : public ::testing::Test {
protected:
    testing::TempHome home;
    test::NodeRig rig;
    PWBox box{&rig.manager};
};

TEST_F(Box, SizeAndPositionAreWholePixelsRoundedToEven) {
    EXPECT_EQ(box.alignment(), 0);
    EXPECT_FALSE(box.autoSetSize());
    box.setSize({100.4, 40.6});
    EXPECT_EQ(box.size(), (platform::CGSize{100, 41}));
    // Both values lie halfway between two pixels and go to the even neighbour: 10.5 becomes 10,
    // not 11, and 3.5 becomes 4.
    box.setPosition({10.5, 3.5});
    EXPECT_EQ(box.position(), (platform::CGPoint{10, 4}));
}

TEST_F(Box, TheCaptionSitsInAGapOfTheTopLine) {
    box.setEdgeTex(test::solidTexture(rig.manager, "edge", 8, 8, 0xFFFFFF));
    box.setFont(test::glyphFont(home, rig.thread));
    ASSERT_NE(box.label(), nullptr);
    EXPECT_EQ(box.label()->alignment(), 3);
    EXPECT_TRUE(box.label()->trimming());
    box.setSize({200, 100});
    box.setLabelAlignment(PWBox::kLabelLeft);
    box.setText("Mix");
    box.updateFrame();
    EXPECT_EQ(box.wEdge(), 8);
    EXPECT_EQ(box.wLine(), 1) << "the line width without a line texture";
    EXPECT_EQ(box.distLabelLine(), 3);
    EXPECT_FLOAT_EQ(box.xLabel(), 26.4f);
    EXPECT_EQ(box.wLabel(), 30);
    // The label starts one distance of 3 inside the gap: 26.4 + 3 = 29.4.
    EXPECT_FLOAT_EQ(float(box.label()->position().x), 29.4f);
    EXPECT_EQ(box.label()->position().y, 100 - 4.5);

    box.setLabelAlignment(PWBox::kLabelCentre);
    box.updateFrame();
    // The gap starts one distance before the centred text, at 85 - 3 = 82.
    EXPECT_EQ(box.xLabel(), 82) << "(200 - 30) / 2 - 3";
    box.setText("");
    box.updateFrame();
    EXPECT_EQ(box.wLabel(), 0) << "no gap without caption text";
}

} // namespace
} // namespace tonaro
