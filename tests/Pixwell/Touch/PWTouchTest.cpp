/*
 * Checks how a platform touch becomes a PWTouch in scene pixels and how PWTouchHandler keeps the
 * records of several fingers. TouchRig supplies a view of known size and scale and makes platform
 * touches in it, with y measured from the top in points. PWTouch scales by the view's factor and
 * flips y to run upwards, which is why expected y values are the pixel height less the scaled
 * input. A record is created from a began touch and then updated from later ones with the same id.
 */
#include "Pixwell/Touch/PWTouch.h"

#include <gtest/gtest.h>

#include "Pixwell/Touch/PWTouchHandler.h"
#include "platform/Touch.h"
#include "platform/View.h"

namespace tonaro {
namespace {

/** A view of `width` x `height` points at `scale`, and touches in it. */
struct TouchRig {
    TouchRig(double width, double height, float scale) {
        view.setFrame(platform::CGRectMake(0, 0, width, height));
        view.setContentScaleFactor(scale);
    }
    // The touch points at the rig's view, so the rig must outlive the touches it makes. The phase
    // is Moved unless the caller changes it.
    platform::Touch touch(uint64_t hash, CGPoint location, CGPoint previous) {
        platform::Touch t;
        t.hash = hash;
        t.phase = platform::TouchPhase::Moved;
        t.location = location;
        t.previousLocation = previous;
        t.view = &view;
        return t;
    }
    // A new touch has no earlier place, so location and previous location are the same.
    platform::Touch began(uint64_t hash, CGPoint location) {
        platform::Touch t = touch(hash, location, location);
        t.phase = platform::TouchPhase::Began;
        return t;
    }
    platform::View view;
};

TEST(PWTouch, ConvertsPointsToScenePixelsAtEachScale) {
    struct Case {
        double width, height;
        float scale;
        CGPoint location;
        CGPoint expected;
        float threshold;
    };
    // In the first row y is 768 × 2 − 100 × 2 = 1336. The thresholds are a 48th of the pixel
    // height: 1536/48 = 32, 768/48 = 16 and 960/48 = 20.
    const Case cases[] = {
        {1024, 768, 2.0f, {100, 100}, {200, 1336}, 32.0f}, // 1536 pixels high
        {1024, 768, 1.0f, {100, 100}, {100, 668}, 16.0f},
        {768, 1024, 2.0f, {100, 100}, {200, 1336}, 32.0f}, // the smaller side is the height
        {568, 320, 3.0f, {10.5, 0}, {31.5, 960}, 20.0f},
    };
    for (const Case& c : cases) {
        TouchRig rig(c.width, c.height, c.scale);
        const PWTouch touch(rig.began(0x1234'5678'9abc'def0ull, c.location));
        EXPECT_EQ(touch.pos(), c.expected) << c.scale;
        EXPECT_EQ(touch.posStart(), c.expected);
        EXPECT_EQ(touch.posPrev(), c.expected);
        EXPECT_FLOAT_EQ(touch.amplyMoveThreshold(), c.threshold);
        EXPECT_EQ(touch.touchId(), 0x9abcdef0u) << "the low 32 bits of the hash";
        EXPECT_EQ(touch.phase(), int64_t(platform::TouchPhase::Began));
    }
}

TEST(PWTouch, MovedFlagsAreStickyAndAmpleMovesNeedTheThreshold) {
    TouchRig rig(1024, 768, 2.0f); // threshold 32 pixels
    PWTouch touch(rig.began(7, {100, 100}));
    // 20 pixels count as moved but stay under the threshold of 32.
    touch.updateFromUITouch(rig.touch(7, {110, 100}, {100, 100})); // 20 pixels right
    EXPECT_TRUE(touch.movedX());
    EXPECT_FALSE(touch.movedAmplyX());
    EXPECT_FALSE(touch.movedY());
    EXPECT_EQ(touch.posPrev(), (CGPoint{200, 1336}));
    touch.updateFromUITouch(rig.touch(7, {100, 100}, {110, 100})); // back to the start
    EXPECT_TRUE(touch.movedX()) << "sticky";
    EXPECT_FALSE(touch.movedAmplyX());
    // 16.5 points at scale 2 are 33 pixels, just over the threshold. The flags are kept per axis,
    // so x stays unset.
    touch.updateFromUITouch(rig.touch(7, {100, 116.5}, {100, 100})); // 33 pixels down
    EXPECT_TRUE(touch.movedAmplyY());
    EXPECT_FALSE(touch.movedAmplyX());
    touch.updateFromUITouch(rig.touch(7, {100, 100}, {100, 116.5}));
    EXPECT_TRUE(touch.movedAmplyY()) << "sticky";
}

TEST(PWTouch, CopiesWithAnOffsetShiftAndDescribe) {
    TouchRig rig(1024, 768, 1.0f);
    PWTouch touch(rig.began(42, {10, 10}));
    touch.setFlag(3);
    // The offset is subtracted from the start as well as the current position: (10, 758) − (5, 8)
    // = (5, 750). The flag and id are copied unchanged.
    const PWTouch local(touch, CGPoint{5, 8});
    EXPECT_EQ(local.pos(), (CGPoint{5, 750}));
    EXPECT_EQ(local.posStart(), (CGPoint{5, 750}));
    EXPECT_EQ(local.flag(), 3);
    EXPECT_EQ(local.touchId(), 42u);
    // Shifting adds to the current, start and previous positions alike, as the description below
    // shows.
    touch.shiftBy({1, -1});
    EXPECT_EQ(touch.posPrev(), (CGPoint{11, 757}));
    EXPECT_EQ(
        touch.description(),
        "<PWTouch | ID=42 | phase=0 | pos={11, 757} | posStart={11, 757} | posPrev={11, 757} | flag=3>");
}

TEST(PWTouchHandler, FindsUpdatesAndRemovesRecordsByPlatformTouch) {
    TouchRig rig(1024, 768, 1.0f);
    PWTouchHandler handler;
    // Only the low 32 bits identify a record, so this hash has id 1.
    auto a = handler.createTouchForUITouch(rig.began(0x1'0000'0001ull, {10, 10}));
    auto b = handler.createTouchForUITouch(rig.began(2, {500, 500}));
    b->setFlag(1);
    EXPECT_EQ(handler.getTouchCount(), 2);
    // Another platform touch with the same low 32 bits is the same record.
    EXPECT_EQ(handler.updateTouchWithUITouch(rig.touch(0x2'0000'0001ull, {20, 10}, {10, 10})), a);
    EXPECT_EQ(a->pos(), (CGPoint{20, 758}));
    // An unknown id gives null and makes no record. One for this touch would lie at (1, 767),
    // inside lowerLeft, and would raise the count below to 2.
    EXPECT_EQ(handler.updateTouchWithUITouch(rig.touch(3, {1, 1}, {1, 1})), nullptr);
    EXPECT_EQ(handler.getFirstTouchPoint(), (CGPoint{20, 758}));

    const CGRect lowerLeft = CGRectMake(0, 0, 100, 768);
    EXPECT_EQ(handler.getTouchCountWithPosInRect(lowerLeft), 1);
    EXPECT_EQ(handler.getTouchesWithStartPosInRect(lowerLeft), PWTouchHandler::Touches{a});
    EXPECT_EQ(handler.getTouchCountWithPosInRect(CGRectMake(20, 758, 1, 1)), 1) << "origin inclusive";
    EXPECT_EQ(handler.getTouchCountWithPosInRect(CGRectMake(0, 0, 20, 758)), 0) << "far edges exclusive";

    // The flag of a is still 0, so it goes; b was flagged above and stays.
    handler.removeAllNoneFlaggedTouches();
    EXPECT_EQ(handler.getTouchCount(), 1);
    EXPECT_EQ(handler.getAllTouchPoints(), std::vector<CGPoint>{b->pos()});
    handler.removeTouch(b);
    EXPECT_EQ(handler.getTouchCount(), 0);
    // With no records the point is zero, so a caller can't tell this from a real touch at the
    // origin without the count.
    EXPECT_EQ(handler.getFirstTouchPoint(), (CGPoint{0, 0}));
}

TEST(PWTouchHandler, ATouchOfTheSameIdBeforeTheLastOnesRecordIsRemovedUpdatesItsOwnRecord) {
    TouchRig rig(1024, 768, 1.0f);
    PWTouchHandler handler;
    auto first = handler.createTouchForUITouch(rig.began(7, {10, 10}));
    ASSERT_EQ(handler.updateTouchWithUITouch(rig.touch(7, {10, 10}, {10, 10})), first); // ended, not yet removed
    auto second = handler.createTouchForUITouch(rig.began(7, {900, 600}));
    // Two records now have id 7. The update must reach the newer one, or the finished touch would
    // jump across the scene.
    const auto ended = handler.updateTouchWithUITouch(rig.touch(7, {902, 600}, {900, 600}));
    EXPECT_EQ(ended, second);
    EXPECT_EQ(second->posStart(), (CGPoint{900, 168}));
    EXPECT_EQ(first->pos(), (CGPoint{10, 758})) << "the ended touch keeps its place";
}

TEST(PWTouchHandler, TwoFingerDistanceChangeAndCentre) {
    TouchRig rig(1024, 768, 1.0f);
    PWTouchHandler handler;
    auto left = handler.createTouchForUITouch(rig.began(1, {100, 300}));
    const CGRect screen = CGRectMake(0, 0, 1024, 768);
    // A lone finger has no distance or centre, and both calls answer zero.
    EXPECT_EQ(handler.getDistanceChangeFromTouch(*left, screen), (CGPoint{0, 0})) << "no second finger";
    EXPECT_EQ(handler.getCenterOfTouch(*left, screen), (CGPoint{0, 0}));
    auto right = handler.createTouchForUITouch(rig.began(2, {200, 300}));
    // Each finger moves 10 pixels outwards.
    handler.updateTouchWithUITouch(rig.touch(1, {90, 300}, {100, 300}));
    // The fingers go from 100 and 200 to 90 and 210, so their distance grows from 100 to 120: a
    // change of 20. The centre is (90 + 210)/2 = 150 across and 768 − 300 = 468 up.
    handler.updateTouchWithUITouch(rig.touch(2, {210, 300}, {200, 300}));
    EXPECT_EQ(handler.getDistanceChangeFromTouch(*left, screen), (CGPoint{20, 0}));
    EXPECT_EQ(handler.getCenterOfTouch(*left, screen), (CGPoint{150, 468}));
    EXPECT_EQ(handler.getDistanceChangeFromTouch(*left, CGRectMake(0, 0, 150, 768)), (CGPoint{0, 0}))
        << "the other finger lies outside the rectangle";
}

} // namespace
} // namespace tonaro
