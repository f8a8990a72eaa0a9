/*
 * Checks how animation records limit their values and how a node plays, loops, finishes and
 * removes them. The fixture joins a node to a rig whose render thread does not run, so a record
 * moves on only when a test calls node.animate(). One call applies the current progress and then
 * advances it by 1 / (60 * duration), which means that the first frame shows the start state.
 * addAnimation() returns a pointer to the queued record, through which tests follow its progress
 * while it is still queued.
 */
#include "Pixwell/Nodes/PWAnimation.h"

#include <gtest/gtest.h>

#include "NodeTestSupport.h"
#include "Pixwell/Nodes/PWNodeTemplate.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGSize;

TEST(Animation, CreationLimitsDurationAndValuesByType) {
    EXPECT_EQ(PWAnimation(PWAnimation::kWait, 0).duration(), 0.01f);
    // Alpha is held between 0 and 1, so the end of -2 becomes 0 and the start of 1.5 becomes 1.
    // Scale factors are limited below only: -1 becomes 0, but 2 stays.
    const PWAnimation fade = PWAnimation::fade(1, 1.5f, -2);
    EXPECT_EQ(fade.type(), PWAnimation::kFade);
    EXPECT_EQ(fade.startValue(), 1);
    EXPECT_EQ(fade.endValue(), 0);
    EXPECT_EQ(fade.exponent(), 0.5f);
    const PWAnimation scale = PWAnimation::scale(1, -1, 2);
    EXPECT_EQ(scale.startCoord(), (CGPoint{0, 0}));
    EXPECT_EQ(scale.endCoord(), (CGPoint{2, 2}));
    PWAnimation wobble(PWAnimation::kWobble, 1);
    wobble.setStartValue(-3);
    EXPECT_EQ(wobble.startValue(), -3) << "only alpha and scale values are limited";
    EXPECT_EQ(PWAnimation::move(0.5f, {1, 2}, {3, 4}).description(),
              "<PWAnimation | type=0 | progress=0.00 | loop=0 | values={0.0,0.0} | startCoord={1, 2} | "
              "endCoord={3, 4}>");
}

class NodeAnimations : public ::testing::Test {
protected:
    /** Frames until no record is queued; answers their number. */
    int animateUntilDone(int limit = 600) {
        int frames = 0;
        while (node.areAnimationsActive() && frames < limit) {
            node.animate();
            ++frames;
        }
        return frames;
    }

    test::NodeRig rig;
    // Declared after the rig because it points to the rig's texture manager and has to be
    // destroyed first.
    PWNodeTemplate node{&rig.manager};
};

TEST_F(NodeAnimations, UnknownTypesAreRefusedWithoutANotice) {
    // Reset so that notices from setting up the node do not count.
    rig.notices.count = 0;
    EXPECT_EQ(node.addAnimation(PWAnimation(8, 1)), nullptr);
    EXPECT_EQ(node.addAnimation(PWAnimation(-1, 1)), nullptr);
    EXPECT_FALSE(node.areAnimationsActive());
    EXPECT_EQ(rig.notices.count.load(), 0);
    PWAnimation flat(PWAnimation::kWait, 1);
    flat.setExponent(0);
    const PWAnimation* queued = node.addAnimation(flat);
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(queued->exponent(), 1) << "no exponent of 0 or less";
    EXPECT_EQ(rig.notices.count.load(), 1);
    EXPECT_TRUE(node.isAnimationTypeActive(PWAnimation::kWait));
}

TEST_F(NodeAnimations, AFadeWithHidingAppliesItsEndOnceThenHidesAndIsGone) {
    PWAnimation fade = PWAnimation::fade(0.1f, 1, 0);
    // Linear, in place of the default exponent of 0.5.
    fade.setExponent(1);
    fade.setHideWhenFinished(true);
    node.addAnimation(fade);
    int framesAtZero = 0;
    int frames = 0;
    // A step is 1 / (60 * 0.1) = 1/6. Frames 1 to 6 apply 0 to 5/6, frame 7 applies the end value,
    // and frame 8 removes the record and hides the node.
    while (node.visible() && frames < 100) {
        node.animate();
        ++frames;
        if (node.visible() && node.getAlpha() == 0) ++framesAtZero;
    }
    EXPECT_EQ(framesAtZero, 1);
    EXPECT_EQ(frames, 8) << "six rising frames, the end once, then the removal";
    EXPECT_EQ(node.getAlpha(), 0);
    EXPECT_FALSE(node.visible());
    EXPECT_FALSE(node.isAnimationTypeActive(PWAnimation::kFade));
}

TEST_F(NodeAnimations, ALoopingRecordWrapsAndNeverEnds) {
    PWAnimation pulse(PWAnimation::kPulseAlpha, 0.05f); // three frames
    pulse.setLoop(true);
    pulse.setStartValue(1);
    pulse.setEndValue(0);
    const PWAnimation* queued = node.addAnimation(pulse);
    for (int i = 0; i < 4; ++i)
        node.animate();
    // Steps of 1/3 reach 1 after three frames. The fourth applies the end and leaves 1.1 where a
    // further step would give 1.33, so a value above 1 marks a record whose end has been shown.
    EXPECT_FLOAT_EQ(queued->progress(), 1.1f);
    node.animate();
    EXPECT_NEAR(queued->progress(), 0.1f + 1 / 3.0f, 1e-5) << "wrapped to 0.1, applied, advanced";
    for (int i = 0; i < 100; ++i)
        node.animate();
    EXPECT_TRUE(node.isAnimationTypeActive(PWAnimation::kPulseAlpha));
}

TEST_F(NodeAnimations, TheDefaultEasingCoversHalfTheDistanceInAQuarterOfTheTime) {
    node.addAnimation(PWAnimation::move(1, {0, 20}, {100, 20}));
    node.setPosition({0, 77});
    for (int i = 0; i < 16; ++i)
        node.animate(); // the 16th applies progress 15/60
    // The default exponent of 0.5 takes the square root of the progress: 0.25 becomes 0.5, which
    // is 50 of 100 pixels. The y axis starts and ends at 20, so it counts as unchanged and the
    // node keeps its 77.
    EXPECT_EQ(node.position(), (CGPoint{50, 77})) << "an axis without change keeps the node's value";
    animateUntilDone();
    EXPECT_EQ(node.position(), (CGPoint{100, 77}));
}

TEST_F(NodeAnimations, ResizeRoundsToWholePixelsUnlessSubPixelsAreAllowed) {
    PWAnimation grow(PWAnimation::kResize, 1);
    grow.setExponent(1);
    grow.setStartCoord({0, 0});
    grow.setEndCoord({3, 10});
    node.setAllowSubPx(true);
    node.addAnimation(grow);
    for (int i = 0; i < 11; ++i)
        node.animate(); // progress 10/60
    // The eleventh frame applies 10/60, and 3 * 10/60 = 0.5 stays a fraction while sub-pixels are
    // allowed.
    EXPECT_NEAR(node.size().width, 0.5, 1e-5);
    node.setAllowSubPx(false);
    node.animate(); // 11/60: 0.55 and 1.83
    EXPECT_EQ(node.size(), (CGSize{1, 2}));
}

TEST_F(NodeAnimations, AScaleAxisWithoutChangeKeepsTheNodesFactorOfThatAxis) {
    node.setScale({1, 3});
    PWAnimation widen(PWAnimation::kScale, 0.1f);
    widen.setStartCoord({1, 1});
    widen.setEndCoord({2, 1});
    node.addAnimation(widen);
    animateUntilDone();
    // The y factors of the record are both 1, so the node's own 3 survives, while x reaches 2.
    EXPECT_EQ(node.scale(), (CGSize{2, 3}));
}

TEST_F(NodeAnimations, AWobbleStartsAtItsAmplitudePassesMinusAndEndsAtZero) {
    PWAnimation wobble(PWAnimation::kWobble, 1.0f / 6); // ten frames
    wobble.setStartValue(0.25f);
    wobble.setEndValue(10);
    const PWAnimation* queued = node.addAnimation(wobble);
    node.animate();
    EXPECT_NEAR(node.rotationAngle(), 10, 1e-4);
    EXPECT_TRUE(node.rotating());
    // Progress grows in steps of 0.1. A bound of 0.45, halfway between two steps, stops the loop
    // at 0.5 even if the float sum falls slightly short of it.
    while (queued->progress() < 0.45f)
        node.animate();
    node.animate(); // applies progress 0.5
    EXPECT_NEAR(node.rotationAngle(), -10, 1e-3);
    animateUntilDone();
    EXPECT_EQ(node.rotationAngle(), 0);
}

TEST_F(NodeAnimations, FinishingAppliesEveryEndStateAndDoesNotHide) {
    PWAnimation fade = PWAnimation::fade(5, 1, 0.25f);
    fade.setHideWhenFinished(true);
    node.addAnimation(fade);
    PWAnimation spin = PWAnimation::move(5, {0, 0}, {40, 60});
    // A looping record would never end by itself, yet finishing must apply its end and remove it
    // too.
    spin.setLoop(true);
    node.addAnimation(spin);
    node.animate();
    node.finishAnimations();
    EXPECT_EQ(node.getAlpha(), 0.25f);
    EXPECT_EQ(node.position(), (CGPoint{40, 60}));
    EXPECT_TRUE(node.visible());
    EXPECT_FALSE(node.areAnimationsActive());
}

TEST_F(NodeAnimations, FinishingOneTypeLeavesTheOthersRunning) {
    node.addAnimation(PWAnimation::fade(5, 1, 0.5f));
    node.addAnimation(PWAnimation::move(5, {0, 0}, {40, 60}));
    // Reset after both records are queued, so the single notice expected below belongs to the
    // finishing call.
    rig.notices.count = 0;
    node.finishAnimationsOfType(PWAnimation::kMove);
    EXPECT_EQ(node.position(), (CGPoint{40, 60}));
    EXPECT_FALSE(node.isAnimationTypeActive(PWAnimation::kMove));
    EXPECT_TRUE(node.isAnimationTypeActive(PWAnimation::kFade));
    // No frame has run, so the fade must not have been moved to its end value of 0.5.
    EXPECT_GT(node.getAlpha(), 0.5f);
    EXPECT_EQ(rig.notices.count.load(), 1);
}

} // namespace
} // namespace tonaro
