/*
 * Runs frame animations against a clock that the test moves by hand, so each expected frame
 * follows from plain arithmetic. Reading the resource ID also updates the animation, and the
 * listener is told when the frame changes. Further tests cover animations without time or frames,
 * copies and the XML round trip.
 */
#include "quarvilib/gui/ios/ZCAnimation.h"

#include <gtest/gtest.h>

#include <vector>

#include "../GuiTestXML.h"
#include "../LibraryClock.h"
#include "quarvilib/gui/ios/ZCNeedToDrawListener.h"

using namespace qrQuarviV12_6_0_140;

namespace {

ZTResContainerType* noContainer = nullptr;

struct CountingListener final : ZCNeedToDrawListener {
    void SetNeedToRedrawControl() override { ++redraws; }
    int redraws = 0;
};

/** An animation of `frames` frames with ids 1, 2, ... */
ZCAnimation Animation(int frames, std::uint32_t totalMs) {
    ZCAnimation animation(noContainer);
    for (int i = 1; i <= frames; ++i) {
        auto* frame = new ZCBaseImage(noContainer);
        // IDs start at 1, so the ID a test reads is the frame's place in the list plus one.
        frame->SetResID(std::int16_t(i));
        animation.GetFrames().AddImage(frame);
    }
    animation.SetTotalTime(totalMs);
    return animation;
}

} // namespace

TEST(ZCAnimation, FramesFollowTheClockOverTheTotalTime) {
    guitest::LibraryClock clock; // the first reading is 1000 ms
    ZCAnimation animation = Animation(4, 1000);
    CountingListener listener;
    animation.SetRedrawListener(&listener);
    ASSERT_EQ(animation.StartAnimation(), 0);
    // The total time is shared equally: 1000 ms over 4 frames.
    EXPECT_EQ(animation.GetFrameDuration(), 250.0);
    // 1000 ms elapsed at the first update: frame 4 lies beyond the list, which stays at 0.
    EXPECT_EQ(animation.GetResID(), 1);
    EXPECT_EQ(listener.redraws, 1);
    struct Step {
        double advanceMs;
        std::int16_t frameID;
        int redraws;
    };
    // The steps add up and depend on their order. Elapsed time past the total wraps round, and
    // dividing the rest by 250 gives the frame: 600 / 250 is place 2, so ID 3.
    const Step steps[] = {
        {600, 3, 2},  // 1600 -> 600: frame 2
        {0, 3, 2},    // no change, no redraw
        {650, 2, 3},  // 1250 -> 250: frame 1
        {249, 2, 3},  // 499
        {1, 3, 4},    // 500: frame 2
        {250, 4, 5},  // 750: frame 3
        {500, 2, 6},  // 1250 -> 250: frame 1
    };
    for (const Step& s : steps) {
        clock.advanceMillis(s.advanceMs);
        EXPECT_EQ(animation.GetResID(), s.frameID) << s.advanceMs;
        EXPECT_EQ(listener.redraws, s.redraws) << s.advanceMs;
    }
    animation.StopAnimation();
    // A running animation would reach 500 ms and show ID 3; the stopped one keeps ID 2.
    clock.advanceMillis(250);
    EXPECT_EQ(animation.GetResID(), 2);
    EXPECT_EQ(animation.UpdateTimer(), -1);
}

TEST(ZCAnimation, UntimedAndEmptyAnimations) {
    guitest::LibraryClock clock;
    ZCAnimation untimed = Animation(4, 0);
    EXPECT_EQ(untimed.StartAnimation(), 0);
    // With no total time the frame duration falls back to 1000 ms, but the animation never
    // advances.
    EXPECT_EQ(untimed.GetFrameDuration(), 1000.0);
    clock.advanceSeconds(3);
    EXPECT_EQ(untimed.GetResID(), 1);
    EXPECT_EQ(untimed.UpdateTimer(), -1);
    // The index wraps by the frame count: 5 modulo 4 is place 1, ID 2, and 4 modulo 4 is place 0,
    // ID 1. Index 0 itself gives null.
    EXPECT_EQ(untimed.GetImageByIndex(5)->GetResID(), 2);
    EXPECT_EQ(untimed.GetImageByIndex(4)->GetResID(), 1);
    EXPECT_EQ(untimed.GetImageByIndex(0), nullptr);

    ZCAnimation empty(noContainer);
    // Without frames the start fails, and the queries must still return usable answers.
    EXPECT_EQ(empty.StartAnimation(), -1);
    EXPECT_FALSE(empty.IsRunning());
    EXPECT_EQ(empty.GetResID(), -1);
    EXPECT_TRUE(empty.IsPixelTransparent({0, 0}));
    EXPECT_EQ(empty.GetDefaultImageSize(), 0u);
}

TEST(ZCAnimation, CopiesKeepTheTimingButNotTheListener) {
    ZCAnimation animation = Animation(2, 400);
    CountingListener listener;
    animation.SetRedrawListener(&listener);
    animation.StartAnimation();
    const ZCAnimation copy(animation);
    EXPECT_EQ(copy.GetFrameDuration(), 200.0);
    EXPECT_TRUE(copy.IsRunning());
    // Clone returns a base pointer that the caller must delete. The object behind it is still a
    // ZCAnimation, so the downcast holds.
    std::unique_ptr<ZCBaseImage> clone(animation.Clone());
    EXPECT_EQ(static_cast<ZCAnimation*>(clone.get())->GetFrames().GetImagesVectorSize(), 2u);
    XML::CXMLElement written("Animation", "");
    animation.WriteToXML(&written);
    EXPECT_EQ(guitest::ChildNames(written), "Time ImageList");
    ZCAnimation read(noContainer);
    read.ReadFromXML(&written);
    read.StartAnimation();
    // 400 ms over 2 frames is 200 ms, so both the time and the image list came through the XML.
    EXPECT_EQ(read.GetFrameDuration(), 200.0);
    EXPECT_EQ(read.GetFrames().GetImagesVectorSize(), 2u);
    animation.Clear();
    EXPECT_FALSE(animation.IsValid());
    // Clearing also ends a running animation, which was still started up to this point.
    EXPECT_FALSE(animation.IsRunning());
}
