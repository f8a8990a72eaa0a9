// The overlay layer as the plug-in renderer's host uses it: pictures shown in a view's frame and
// pointers that go to the view under them instead of the scene graph.

#include <gtest/gtest.h>

#include "platform/GLContextOverlays.h"
#include "platform/OverlayHost.h"

namespace {

using namespace platform;
using Phase = OverlayPointerEvent::Phase;

// The handler captures this, so a Noted must stay at its address for as long as a view may call
// the handler.
struct Noted {
    std::vector<OverlayPointerEvent> events;
    OverlayView::PointerHandler handler() {
        return [this](const OverlayPointerEvent& e) { events.push_back(e); };
    }
};

TEST(GpuOverlayViews, PointersGoToTheTopmostShownViewThatTakesThem) {
    OverlayHost host;
    Noted below, hiddenNotes;
    auto taking = std::make_shared<OverlayView>("unit view");
    taking->setFrame({{100, 50}, {200, 100}});
    taking->setPointerHandler(below.handler());
    auto button = std::make_shared<OverlayView>("button"); // above, takes no pointers
    button->setFrame({{100, 50}, {20, 20}});
    auto hidden = std::make_shared<OverlayView>("unit view");
    hidden->setFrame({{100, 50}, {200, 100}});
    hidden->setPointerHandler(hiddenNotes.handler());
    hidden->setHidden(true);
    host.addSubview(taking);
    host.addSubview(button);
    host.addSubview(hidden);

    // The steps run in order on one host and build on each other. Pointer 1 goes down outside the
    // view, so its later move over the view at (150, 60) isn't taken either.
    struct Step {
        Phase phase;
        uint64_t id;
        CGPoint point;
        bool taken;
    } steps[] = {
        {Phase::Down, 1, {50, 50}, false},  // outside: the scene graph's
        {Phase::Moved, 1, {150, 60}, false}, // not down on a view
        {Phase::Up, 1, {150, 60}, false},
        {Phase::Down, 2, {110, 55}, true},   // under the button, which takes none
        {Phase::Moved, 2, {400, 300}, true}, // follows the view it went down on
        {Phase::Up, 2, {400, 300}, true},
        {Phase::Moved, 2, {150, 60}, false}, // released
        {Phase::Wheel, 3, {299, 149}, true},
        {Phase::Wheel, 3, {300, 150}, false},
    };
    for (const Step& s : steps) EXPECT_EQ(host.dispatchPointer(s.phase, s.id, s.point, 0, 1), s.taken);
    // The four are the down, move and up of pointer 2 and the first wheel step. The frame's far
    // edges are exclusive: it spans 100 to 300 by 50 to 150, so (299, 149) hits and (300, 150)
    // misses.
    ASSERT_EQ(below.events.size(), 4u);
    // Points arrive relative to the view's frame: (110, 55) less the origin (100, 50) is (10, 5).
    EXPECT_EQ(below.events[0].point, (CGPoint{10, 5}));
    // A held pointer isn't clamped to the frame: (400, 300) becomes (300, 250), outside the 200 by
    // 100 view.
    EXPECT_EQ(below.events[1].point, (CGPoint{300, 250}));
    EXPECT_EQ(below.events[2].phase, Phase::Up);
    EXPECT_EQ(below.events[3].wheelY, 1);
    EXPECT_TRUE(hiddenNotes.events.empty());

    EXPECT_TRUE(host.dispatchPointer(Phase::Down, 4, {150, 60}));
    // The view goes while pointer 4 is still down. The up must still count as taken, or the scene
    // graph would get an up without its down.
    host.removeSubview(taking.get());
    taking.reset();
    EXPECT_TRUE(host.dispatchPointer(Phase::Up, 4, {150, 60})) << "the up of a pointer whose view went";
}

TEST(GpuOverlayViews, PictureIsPaintedUprightInTheViewsFrame) {
    OverlayHost host;
    auto view = std::make_shared<OverlayView>("unit view");
    view->setFrame({{2, 3}, {4, 4}});
    auto picture = std::make_shared<Image>(2, 2);
    for (int x = 0; x < 2; ++x) {
        uint8_t* top = picture->at(x, 0);
        uint8_t* bottom = picture->at(x, 1);
        top[0] = 255, top[3] = 255;
        bottom[2] = 255, bottom[3] = 255;
    }
    view->setPicture(picture);
    host.addSubview(view);
    // The result covers just the view's frame, not the whole 20 by 20 area. The 2 by 2 picture is
    // stretched to 4 by 4, so row 0 shows its top row and row 3 its bottom row.
    const OverlayPicture painted = OverlayPicture::paint(host, 20, 20, 1);
    ASSERT_EQ(painted.image.width, 4);
    ASSERT_EQ(painted.image.height, 4);
    EXPECT_EQ(painted.x, 2);
    EXPECT_EQ(painted.y, 3);
    EXPECT_EQ(painted.image.at(1, 0)[0], 255) << "top row red";
    EXPECT_EQ(painted.image.at(1, 3)[2], 255) << "bottom row blue";
    view->setHidden(true);
    EXPECT_TRUE(OverlayPicture::paint(host, 20, 20, 1).image.pixels.empty());
}

} // namespace
