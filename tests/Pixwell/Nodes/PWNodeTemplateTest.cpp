/*
 * Checks one PWNodeTemplate by stepping it by hand: its frame and alignment, its visibility, its
 * motion and its scrolling by touch. No thread draws, so each animate() stands for one frame of
 * 1/60 second, and preRender() is called where the off-screen state is wanted. Touch speeds are
 * distance over the time on rig.clock, so a drag needs the clock advanced between touchBegan and
 * touchMovedFrom. A fling then starts in touchEnded and runs through animateUntilRest().
 * rig.notices counts what the node posts and is set to 0 just before the part being measured,
 * since the setters post too.
 */
#include "Pixwell/Nodes/PWNodeTemplate.h"

#include <gtest/gtest.h>

#include "NodeTestSupport.h"
#include "Pixwell/Nodes/PWNodeGroup.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGSize;

class NodeTemplate : public ::testing::Test {
protected:
    /** Motion steps until the node rests; answers the number of steps. */
    int animateUntilRest(int limit = 600) {
        // Rest means that velocity and acceleration are both zero on both axes. The limit of 600
        // steps, ten seconds of frames, ends the loop for a node that does not come to rest; the
        // result is then the limit itself.
        int steps = 0;
        while ((node.velocity() != CGPoint{} || node.acceleration() != CGPoint{}) && steps < limit) {
            node.animate();
            ++steps;
        }
        return steps;
    }

    // Declared before the node, so that the manager exists before the node takes its address and
    // is destroyed after it.
    test::NodeRig rig;
    PWNodeTemplate node{&rig.manager};
};

TEST_F(NodeTemplate, AlignmentNamesThePointOfTheFrame) {
    struct Row {
        uint8_t alignment;
        CGPoint origin;
    };
    // The remainder of alignment / 3 picks the column and the quotient the row: 0, 1 or 2 take
    // none, half or all of the size off the position. For 5, column 2 and row 1, x is 200 - 100 =
    // 100 and y is 300 - 25 = 275.
    const Row rows[] = {{0, {200, 300}}, {1, {150, 300}}, {2, {100, 300}}, {3, {200, 275}}, {4, {150, 275}},
                        {5, {100, 275}}, {6, {200, 250}}, {7, {150, 250}}, {8, {100, 250}}, {12, {150, 275}}};
    node.setSize({100, 50});
    node.setPosition({200, 300});
    for (const Row& row : rows) {
        node.setAlignment(row.alignment);
        EXPECT_EQ(node.frame().origin, row.origin) << "alignment " << int(row.alignment);
        EXPECT_EQ(node.frame().size, (CGSize{100, 50}));
    }
    EXPECT_EQ(node.alignment(), 4) << "values above 8 are taken as centre";
}

// The half size is rounded before it is subtracted, with ties going to the even number: 10 - 2 = 8
// and 10 - 4 = 6. The default alignment here is the centre.
TEST_F(NodeTemplate, HalfSizesRoundToEvenWholePixelsUnlessSubPixelsAreAllowed) {
    node.setSize({5, 7});
    node.setPosition({10, 10});
    EXPECT_EQ(node.frame().origin, (CGPoint{8, 6})) << "2.5 rounds to 2, 3.5 to 4";
    node.setAllowSubPx(true);
    // Forces a new calculation, so that frame() cannot answer the rounded origin from before.
    node.setFrameChanged(true);
    EXPECT_EQ(node.frame().origin, (CGPoint{7.5, 6.5}));
}

TEST_F(NodeTemplate, CoordinatesBeyondTheLimitAreIgnored) {
    node.setPosition({10, 20});
    node.setSize({30, 40});
    node.setPosition({3'000'000, 20});
    node.setPosition({10, 2'097'153});
    // The whole value is refused, not just the side that is too large: the height stays 40 and
    // does not become 1.
    node.setSize({2'097'153, 1});
    EXPECT_EQ(node.position(), (CGPoint{10, 20}));
    EXPECT_EQ(node.size(), (CGSize{30, 40}));
    node.setPosition({2'097'152, 0});
    EXPECT_EQ(node.position(), (CGPoint{2'097'152, 0})) << "the limit itself is allowed";
}

TEST_F(NodeTemplate, AbsoluteFrameAndOffScreenFollowTheAncestors) {
    PWNodeGroup outer(&rig.manager), inner(&rig.manager);
    outer.setPosition({1200, 0});
    inner.setPosition({80, 0});
    // Setting the parent is enough for the absolute position; the node need not be in the group's
    // list. The positions add up: 1200 + 80 + 20 = 1300.
    inner.setParentGroup(&outer);
    node.setParentGroup(&inner);
    node.setAlignment(0);
    node.setSize({10, 10});
    node.setPosition({20, 5});
    EXPECT_EQ(node.getAbsoluteFrame(), platform::CGRectMake(1300, 5, 10, 10));
    EXPECT_EQ(node.getAbsolutePos(), (CGPoint{1300, 5}));
    node.preRender();
    EXPECT_TRUE(node.offScreen()) << "right of the 1280-pixel screen";
    // 1200 + 80 - 30 = 1250, so the node is on screen although its own x is negative. The flag
    // follows only after the next preRender().
    node.setPosition({-30, 5});
    node.preRender();
    EXPECT_FALSE(node.offScreen());
}

TEST_F(NodeTemplate, AMirroredNodeIsOnScreenWhereItsFrameRunsBack) {
    node.setAlignment(0);
    node.setPosition({400, 5});
    // A negative width makes the frame run left from its origin, so the test for the screen needs
    // both edges. At 1400 the origin itself is off screen while the far edge at 1250 is not.
    node.setSize({-150, 10});
    node.preRender();
    EXPECT_FALSE(node.offScreen()) << "from 250 to 400";
    node.setPosition({1400, 5});
    node.preRender();
    EXPECT_FALSE(node.offScreen()) << "from 1250 to 1400 overlaps the 1280-pixel screen";
    node.setPosition({-10, 5});
    node.preRender();
    EXPECT_TRUE(node.offScreen()) << "from -160 to -10";
}

TEST_F(NodeTemplate, ScaleFactorsStayFiniteAndScalingMeansTheirSumIsNotTwo) {
    // 0.5 + 1.5 is 2, so this counts as not scaling although both factors differ from 1. Factors
    // nearer to zero than 0.001 are moved out to 0.001 and keep their sign; zero becomes positive.
    node.setScale({0.5, 1.5});
    EXPECT_FALSE(node.scaling());
    node.setScale({1, 1});
    EXPECT_FALSE(node.scaling());
    node.setScale({0, 1});
    EXPECT_TRUE(node.scaling());
    EXPECT_EQ(node.scale().width, 0.001);
    node.setScale({-0.0001, 2});
    EXPECT_EQ(node.scale().width, -0.001);
}

TEST_F(NodeTemplate, VisibilityNeedsAlphaAndEveryAncestor) {
    EXPECT_TRUE(node.isVisible());
    node.setAlpha(0);
    // Three questions of growing reach: visible() is the node's own flag, isVisible() also needs
    // alpha, and isReallyVisible() also asks the ancestors.
    EXPECT_TRUE(node.visible());
    EXPECT_FALSE(node.isVisible());
    node.setAlpha(1);
    PWNodeGroup parent(&rig.manager);
    node.setParentGroup(&parent);
    parent.setVisible(false);
    EXPECT_TRUE(node.isVisible());
    EXPECT_FALSE(node.isReallyVisible());
}

TEST_F(NodeTemplate, SizeChangesScaleTheRotationAnchor) {
    node.setSize({10, 20});
    node.setRotationAnchor({5, 10});
    // The anchor keeps its relative place on each axis: 5 × 20 / 10 = 10 and 10 × 10 / 20 = 5.
    node.setSize({20, 10});
    EXPECT_EQ(node.rotationAnchor(), (CGPoint{10, 5}));
}

TEST_F(NodeTemplate, ConstantVelocityMovesByWholePixelsPerFrame) {
    node.setVelocity({90, -30}); // 1.5 and -0.5 pixels per frame
    node.animate();
    EXPECT_EQ(node.position(), (CGPoint{2, -0})) << "1.5 rounds to 2, -0.5 to -0";
    // The next step starts from the rounded position, so the half pixel lost before is not made
    // up: 2 + 1.5 = 3.5.
    node.setAllowSubPx(true);
    node.animate();
    EXPECT_EQ(node.position(), (CGPoint{3.5, -0.5}));
}

TEST_F(NodeTemplate, AccelerationHaltsWhenTheVelocityCrossesZero) {
    node.setVelocity({60, 0});
    // Each step takes 1000 / 60, about 16.7, off the velocity. The fourth step would reach -6.7;
    // crossing zero ends the motion instead of reversing it, and posts once.
    node.setAcceleration({-1000, 0});
    rig.notices.count = 0;
    const int steps = animateUntilRest();
    EXPECT_EQ(steps, 4) << "60 → 43.3 → 26.7 → 10 → below 0";
    EXPECT_EQ(rig.notices.count.load(), 1);
    EXPECT_FALSE(node.isMoving());
}

TEST_F(NodeTemplate, FlingPastTheMaximumStopsExactlyOnItWithOneNotice) {
    node.setScrollable(true);
    node.setScrollMinPos({0, 0});
    node.setScrollMaxPos({1000, 0});
    node.setPosition({500, 0});
    node.touchBegan({0, 0});
    rig.clock.advanceSeconds(0.01);
    // 50 pixels in 0.01 s. This is below the limit of 6400, so the fling starts at full speed and
    // would run some 2100 pixels; only 450 are left to the maximum.
    node.touchMovedFrom({0, 0}, {50, 0}); // 5000 pixels per second
    EXPECT_EQ(node.position(), (CGPoint{550, 0}));
    EXPECT_NEAR(node.touchMoveSpeed().x, 5000, 1e-6);
    node.touchEnded({50, 0});
    EXPECT_GT(node.velocity().x, 0);
    rig.notices.count = 0;
    animateUntilRest();
    EXPECT_EQ(node.position(), (CGPoint{1000, 0}));
    EXPECT_EQ(node.velocity(), (CGPoint{0, 0}));
    EXPECT_EQ(node.acceleration(), (CGPoint{0, 0}));
    EXPECT_EQ(rig.notices.count.load(), 1);
    EXPECT_TRUE(node.scrolled());
}

TEST_F(NodeTemplate, UnboundedFlingBrakesByTheDecelerationFactor) {
    node.setScrollable(true);
    node.setScrollMinPos({-100000, 0});
    node.setScrollMaxPos({100000, 0});
    node.touchBegan({0, 0});
    rig.clock.advanceSeconds(0.01);
    node.touchMovedFrom({0, 0}, {10, 0}); // 1000 pixels per second
    node.touchEnded({10, 0});
    // The braking is fixed at release: 1000 × 0.02 × 60 = 1200 pixels per second squared, or 20
    // per step. That gives 50 steps and a path of 1000² / (2 × 1200), about 417 pixels; the
    // tolerance covers the stepping and rounding.
    EXPECT_NEAR(node.acceleration().x, -1000 * 0.02 * 60, 1e-3);
    const int steps = animateUntilRest();
    EXPECT_NEAR(steps, 50, 1) << "about 0.83 s";
    EXPECT_NEAR(node.position().x, 10 + 1000 * 0.42, 15);
}

TEST_F(NodeTemplate, FlingSpeedIsLimitedToFiveScreensPerSecond) {
    node.setScrollable(true);
    node.setScrollMinPos({-1e6, 0});
    node.setScrollMaxPos({1e6, 0});
    node.touchBegan({0, 0});
    rig.clock.advanceSeconds(0.001);
    node.touchMovedFrom({0, 0}, {100, 0}); // 100,000 pixels per second
    node.touchEnded({100, 0});
    EXPECT_EQ(node.velocity().x, 5 * 1280);
}

TEST_F(NodeTemplate, AFingerThatRestedDoesNotFling) {
    node.setScrollable(true);
    node.setScrollMaxPos({1000, 0});
    node.touchBegan({0, 0});
    rig.clock.advanceSeconds(0.01);
    node.touchMovedFrom({0, 0}, {50, 0});
    // The pause lies between the last move and the release, so the 5000 pixels per second measured
    // by that move must not be used.
    rig.clock.advanceSeconds(0.2);
    node.touchEnded({50, 0});
    EXPECT_FALSE(node.isMoving());
    EXPECT_EQ(node.acceleration(), (CGPoint{0, 0}));
    EXPECT_FALSE(node.touched());
}

TEST_F(NodeTemplate, DragClampsToTheRangeAndDropsAMoveThatTurnsBackOnBothAxes) {
    node.setScrollable(true);
    node.setScrollMaxPos({100, 100});
    node.touchBegan({0, 0});
    rig.clock.advanceSeconds(0.01);
    node.touchMovedFrom({0, 0}, {10, 10});
    EXPECT_EQ(node.position(), (CGPoint{10, 10}));
    rig.clock.advanceSeconds(0.01);
    // The refused move still counts as the finger's last place and clears the speed, so the next
    // move is judged afresh.
    node.touchMovedFrom({10, 10}, {5, 5}); // back toward the start on both axes
    EXPECT_EQ(node.position(), (CGPoint{10, 10}));
    EXPECT_EQ(node.touchMoveSpeed(), (CGPoint{0, 0}));
    rig.clock.advanceSeconds(0.01);
    // The step is (-205, 395), which from (10, 10) leads to (-195, 405). No minimum was set, so x
    // stops at the default of 0.
    node.touchMovedFrom({5, 5}, {-200, 400}); // a new direction from (5, 5); clamped
    EXPECT_EQ(node.position(), (CGPoint{0, 100}));
    EXPECT_LT(node.touchMoveSpeed().x, 0);
    EXPECT_GT(node.touchMoveSpeed().y, 0);
}

TEST_F(NodeTemplate, SpeedEstimateIsTheGeometricMeanOfPreviousAndCurrent) {
    node.setScrollable(true);
    node.setScrollMaxPos({1000, 1000});
    node.touchBegan({0, 0});
    rig.clock.advanceSeconds(0.01);
    node.touchMovedFrom({0, 0}, {10, 0}); // 1000 px/s
    rig.clock.advanceSeconds(0.01);
    node.touchMovedFrom({10, 0}, {50, 0}); // 4000 px/s
    // √(1000 × 4000) = 2000, which damps a sudden jump between two moves.
    EXPECT_NEAR(node.touchMoveSpeed().x, 2000, 1e-6);
    EXPECT_EQ(node.touchMoveSpeed().y, 0);
}

TEST_F(NodeTemplate, ScrollToPosJumpsOrDeceleratesOntoTheTarget) {
    node.scrollToPos({40, 50}, 0);
    EXPECT_EQ(node.position(), (CGPoint{40, 50}));
    EXPECT_FALSE(node.isMoving());

    node.setScrollable(true);
    node.setScrollMinPos({-1000, -1000});
    node.setScrollMaxPos({1000, 1000});
    node.setPosition({0, 0});
    // The speed falls evenly to zero over the duration, so it starts at twice the mean: 2 × 100 /
    // 0.5 = 400, braked by 400 / 0.5 = 800. Half a second is 30 frames, the most that the steps
    // may take.
    node.scrollToPos({100, -30}, 0.5f);
    EXPECT_EQ(node.velocity(), (CGPoint{400, -120}));
    EXPECT_EQ(node.acceleration(), (CGPoint{-800, 240}));
    rig.notices.count = 0;
    const int steps = animateUntilRest();
    EXPECT_EQ(node.position(), (CGPoint{100, -30}));
    EXPECT_LE(steps, 30);
    EXPECT_EQ(rig.notices.count.load(), 2) << "one per axis";
}

TEST_F(NodeTemplate, RangeBoundsPullThePositionIn) {
    node.setPosition({-5, 50});
    // Setting a bound moves the node without any scrolling: x rises from -5 to 0 and y falls from
    // 50 to 20.
    node.setScrollMinPos({0, 0});
    node.setScrollMaxPos({20, 20});
    EXPECT_EQ(node.position(), (CGPoint{0, 20}));
}

TEST_F(NodeTemplate, SettersOfMotionPostOnlyOnChange) {
    rig.notices.count = 0;
    node.setVelocity({1, 0});
    node.setVelocity({1, 0});
    // Equal to the acceleration the node has already, so of the three calls only the first posts.
    node.setAcceleration({0, 0});
    EXPECT_EQ(rig.notices.count.load(), 1);
    EXPECT_TRUE(node.areAnimationsActive());
    node.setVisible(false);
    EXPECT_FALSE(node.areAnimationsActive());
}

TEST_F(NodeTemplate, DescriptionNamesDepthAlphaFrameAndVisibility) {
    node.setZ(3);
    node.setAlignment(0);
    node.setSize({4, 5});
    node.setAlpha(0);
    // Works out the frame first, so that the text does not depend on description() doing it.
    node.frame();
    EXPECT_EQ(node.description(),
              "<PWNodeTemplate | z=3 | alpha=0.00 | frame={{0, 0}, {4, 5}} | invisible | onscreen>");
}

} // namespace
} // namespace tonaro
