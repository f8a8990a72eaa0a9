/*
 * Checks a knob whose value from 0 to 1 is spread over 270 degrees, from -135 to 135. Setting the
 * value, setting the angle and dragging all move the same state, so the tests change one and read
 * the other.
 */
#include "Pixwell/Nodes/PWKnob.h"

#include <gtest/gtest.h>

#include "NodeTestSupport.h"

namespace tonaro {
namespace {

class Knob : public ::testing::Test {
protected:
    test::TestScreen screen{{1024, 768, 2.0f, 60}};
    test::NodeRig rig;
    PWKnob knob{&rig.manager};
};

TEST_F(Knob, TheAngleFollowsTheValueAndADragTurnsByPointsOfTheScreen) {
    EXPECT_EQ(knob.angle(), -135);
    knob.setValue(0.5f);
    EXPECT_EQ(knob.angle(), 0);
    knob.touchBegan({0, 0});
    // Horizontal and vertical movement add up, 30 + 10, and the 20 degrees gained raise the value
    // by 20 / 270.
    knob.touchMovedFrom({0, 0}, {30, 10}); // 40 pixels at scale 2
    EXPECT_EQ(knob.angle(), 20);
    EXPECT_FLOAT_EQ(knob.value(), 0.5f + 20.0f / 270);
    EXPECT_TRUE(knob.touched());
    knob.touchEnded({30, 10});
    EXPECT_FALSE(knob.touched());
}

TEST_F(Knob, ADragPastTheEndMustComeBackAsFarBeforeTheKnobMoves) {
    knob.setTouchSpeed(1);
    knob.setValue(1);
    knob.touchBegan({0, 0});
    // At touch speed 1 the drag keeps an unclamped angle: 135 + 100 = 235, then 185, then 125,
    // which is back in range.
    knob.touchMovedFrom({0, 0}, {100, 0});
    EXPECT_EQ(knob.angle(), 135);
    knob.touchMovedFrom({100, 0}, {50, 0});
    EXPECT_EQ(knob.angle(), 135) << "still 50 degrees past the end";
    knob.touchMovedFrom({50, 0}, {-10, 0});
    EXPECT_EQ(knob.angle(), 125);
}

TEST_F(Knob, StepsAllowOnlyTheirAngles) {
    // Three steps leave -135, 0 and 135, and the nearest wins: -60 is 60 from 0 but 75 from -135.
    // Likewise 0.8 goes to 1, not 0.5.
    knob.setSteps(3);
    for (float angle : {-135.0f, -70.0f, -60.0f, 10.0f, 70.0f, 200.0f}) {
        knob.setAngle(angle);
        EXPECT_TRUE(knob.angle() == -135 || knob.angle() == 0 || knob.angle() == 135) << angle;
    }
    knob.setAngle(-60);
    EXPECT_EQ(knob.angle(), 0);
    EXPECT_EQ(knob.value(), 0.5f);
    knob.setValue(0.8f);
    EXPECT_EQ(knob.value(), 1);
}

TEST_F(Knob, TheDescriptionNamesValueAngleAndTitle) {
    knob.setTitle("Gain");
    knob.setValue(0.25f);
    const std::string text = knob.description();
    EXPECT_NE(text.find("<PWKnob | z=0 | value=0.250000 (0.000000-1.000000) | angle=-67.500000"), std::string::npos)
        << text;
    EXPECT_NE(text.find("title=Gain"), std::string::npos) << text;
}

} // namespace
} // namespace tonaro
