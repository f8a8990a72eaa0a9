// The window's overlay picture kept between presents: after each change, what the compositor
// repainted of it must equal a whole repaint of the views as they are now, and it repaints only
// the part that changed.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/OverlayCompositor.h"
#include "platform/OverlayHost.h"

namespace {

using namespace platform;
using Rect = OverlayCompositor::Rect;

// Pixels, not points: the same size is passed to update() at either scale. The views of Scene fit
// inside it with room to spare, which the checks for a partial repaint rely on, and differences()
// turns a pixel's index into (x, y) by dividing by kWidth.
constexpr int kWidth = 640, kHeight = 480;

/** A picture of `w` × `h` whose pixels follow (x, y) and `seed`. */
std::shared_ptr<Image> pattern(int w, int h, int seed) {
    auto image = std::make_shared<Image>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image->at(x, y);
            // The sums wrap at 256: with seed 0, x = 40 gives 280, stored as 24. Neighbouring
            // pixels differ, so a copy that lands one pixel off shows up in a comparison.
            p[0] = uint8_t(x * 7 + seed), p[1] = uint8_t(y * 5 + seed), p[2] = uint8_t((x ^ y) + seed),
            p[3] = 255;
        }
    return image;
}

/** The picture with the rectangle (x, y, w, h) of it drawn anew from `seed`. */
std::shared_ptr<Image> repainted(const Image& from, int x, int y, int w, int h, int seed) {
    // Works on a copy, since `from` is usually the picture a view still shows. The rectangle must
    // lie inside it; nothing here clips it.
    auto image = std::make_shared<Image>(from);
    // Made at full size, so that the pixel at (c, r) gets the value it has in a whole pattern, not
    // one counted from the rectangle's corner.
    const auto fresh = pattern(from.width, from.height, seed);
    for (int r = y; r < y + h; ++r)
        for (int c = x; c < x + w; ++c)
            std::copy_n(fresh->at(c, r), 4, image->at(c, r));
    return image;
}

// The rectangle given to read() holds edges, x0, y0, x1, y1, not a width and height.
std::vector<uint8_t> wholeWindowOf(const OverlayCompositor& compositor) {
    std::vector<uint8_t> pixels;
    compositor.read({0, 0, kWidth, kHeight}, pixels);
    return pixels;
}

/** Where two pictures of the window differ: the first pixel and how many; empty when they do not. */
std::string differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Must come first: the loop below reads `b` at the indexes of `a`.
    if (a.size() != b.size()) return "sizes differ";
    size_t count = 0, first = 0;
    // Steps by four bytes, one pixel. count++ runs only for a pixel that differs, so `first` is
    // set once; 1290 is reported as (1290 % 640, 1290 / 640) = (10, 2).
    for (size_t i = 0; i < a.size(); i += 4)
        if (!std::equal(&a[i], &a[i] + 4, &b[i]) && count++ == 0) first = i / 4;
    if (count == 0) return {};
    return std::to_string(count) + " pixels differ, the first at (" + std::to_string(first % kWidth) + ", " +
           std::to_string(first / kWidth) + ")";
}

/** The window as a compositor that never saw an earlier picture paints it. */
std::vector<uint8_t> wholeRepaintOf(const OverlayHost& host, float scale) {
    // The reference comes from the same painting code as the compositor under test. The comparison
    // therefore finds stale or missed pixels, not a mistake that a whole repaint makes as well.
    OverlayCompositor fresh;
    fresh.update(host, kWidth, kHeight, scale);
    return wholeWindowOf(fresh);
}

// A panel with two picture views inside it, and a button beside it. In the window the panel spans
// 10 to 210 by 20 to 170 and the button 230 to 290 by 40 to 70; the expected rectangles below are
// worked out from these frames.
struct Scene {
    OverlayHost host;
    std::shared_ptr<OverlayView> panel = std::make_shared<OverlayView>("panel");
    std::shared_ptr<OverlayView> unit = std::make_shared<OverlayView>("unit view");
    std::shared_ptr<OverlayView> stretched = std::make_shared<OverlayView>("unit view");
    std::shared_ptr<OverlayView> button = std::make_shared<OverlayView>("button");

    Scene() {
        panel->setFrame({{10, 20}, {200, 150}});
        panel->setBackgroundColor(0x203040FF);
        unit->setFrame({{5, 5}, {100, 80}}); // one picture pixel per window pixel
        unit->setPicture(pattern(100, 80, 0));
        panel->addSubview(unit);
        stretched->setFrame({{120, 10}, {70, 50}}); // a picture of 35 × 20 stretched over it
        stretched->setPicture(pattern(35, 20, 3));
        panel->addSubview(stretched);
        button->setFrame({{230, 40}, {60, 30}});
        button->setBackgroundColor(0xE0E0E0FF);
        button->setTitle("Bypass");
        host.addSubview(panel);
        host.addSubview(button);
    }
};

// The cases run in order on one scene and one compositor, so each starts from the picture the one
// before it left. A repaint that missed something can also show up in a later case.
TEST(OverlayCompositor, EachRepaintOfWhatChangedEqualsAWholeRepaint) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        bool partial; // repaints less than the whole window
    };
    // Order matters: the view shown again is the one hidden just before, and the button is removed
    // last because earlier cases still change it.
    const Case cases[] = {
        {"a picture redrawn in part, its damage given",
         [](Scene& s) {
             // The damage is in the picture's own pixels, as origin and size, and matches the
             // rectangle drawn anew from another seed.
             s.unit->setPicture(repainted(*s.unit->picture(), 30, 10, 12, 9, 90), {{30, 10}, {12, 9}});
         },
         true},
        {"a stretched picture redrawn in part",
         [](Scene& s) {
             // The height is stretched by 50 / 20 = 2.5, so the damaged rows 3 to 7 cover 7.5 to
             // 17.5 in the view. Rounding these edges inwards would leave old colour along them.
             s.stretched->setPicture(repainted(*s.stretched->picture(), 4, 3, 5, 4, 50), {{4, 3}, {5, 4}});
         },
         true},
        {"a picture set without its damage", [](Scene& s) { s.unit->setPicture(pattern(100, 80, 21)); },
         true},
        {"a picture of another size",
         [](Scene& s) {
             // The damage names one pixel, but with another picture size the stretch changes
             // across the whole view. Repainting just the damage would leave the old picture
             // around it.
             s.unit->setPicture(pattern(60, 40, 7), {{0, 0}, {1, 1}});
         },
         true},
        {"a button's new title", [](Scene& s) { s.button->setTitle("Bypassed"); }, true},
        {"a view moved",
         [](Scene& s) {
             // Both the old and the new place need painting, so one rectangle has to span at least
             // 200 to 290 by 40 to 180 at scale 1. The new place also overlaps the panel's corner,
             // where the button lies on top.
             s.button->setFrame({{200, 150}, {60, 30}});
         },
         true},
        {"a view hidden", [](Scene& s) { s.stretched->setHidden(true); }, true},
        {"a view shown again", [](Scene& s) { s.stretched->setHidden(false); }, true},
        {"a background's new colour", [](Scene& s) { s.panel->setBackgroundColor(0x405060C0); }, true},
        {"a view faded", [](Scene& s) { s.button->setAlpha(0.5f); }, true},
        {"a view removed", [](Scene& s) { s.host.removeSubview(s.button.get()); }, true},
    };
    for (const float scale : {1.0f, 2.0f}) {
        // New for each scale, because the cases use the scene up: by the end the button is gone.
        Scene scene;
        OverlayCompositor compositor;
        const Rect first = compositor.update(scene.host, kWidth, kHeight, scale);
        EXPECT_EQ(first, (Rect{0, 0, kWidth, kHeight})) << "the first picture is painted whole";
        for (const Case& c : cases) {
            c.change(scene);
            const Rect repaintedRect = compositor.update(scene.host, kWidth, kHeight, scale);
            EXPECT_FALSE(repaintedRect.empty()) << c.name;
            if (c.partial)
                EXPECT_LT(int64_t(repaintedRect.x1 - repaintedRect.x0) *
                              (repaintedRect.y1 - repaintedRect.y0),
                          int64_t(kWidth) * kHeight)
                    << c.name;
            // Compares the whole window, not just the returned rectangle, so that a change left
            // unpainted outside it is found too.
            EXPECT_EQ(differences(wholeWindowOf(compositor), wholeRepaintOf(scene.host, scale)), "")
                << c.name << " at scale " << scale << ", repainted " << repaintedRect.x0 << ","
                << repaintedRect.y0 << " to " << repaintedRect.x1 << "," << repaintedRect.y1;
        }
    }
}

TEST(OverlayCompositor, RepaintsNothingWhenNothingChangedAndOnlyTheDamageOfAPicture) {
    Scene scene;
    OverlayCompositor compositor;
    // Takes the first, whole repaint out of the way, so the next call has a picture to compare
    // with.
    compositor.update(scene.host, kWidth, kHeight, 1);
    EXPECT_TRUE(compositor.update(scene.host, kWidth, kHeight, 1).empty()) << "nothing changed";
    EXPECT_EQ(compositor.covered(), (Rect{10, 20, 290, 170})) << "the union of the shown views";

    // Two pictures in a row: the damage of both, at the unit view's place in the window (10+5, 20+5).
    scene.unit->setPicture(repainted(*scene.unit->picture(), 30, 10, 12, 9, 90), {{30, 10}, {12, 9}});
    // Drawn from the picture set just before, so it holds both changes. If its damage replaced the
    // earlier one instead of joining it, the first rectangle would stay stale.
    scene.unit->setPicture(repainted(*scene.unit->picture(), 50, 40, 4, 4, 91), {{50, 40}, {4, 4}});
    const Rect rect = compositor.update(scene.host, kWidth, kHeight, 1);
    // The two damages join to 30 to 54 by 10 to 44 in the view. The rectangle must hold that, and
    // the limits of 40 and 50 leave some room around its 24 by 34.
    EXPECT_LE(rect.x0, 15 + 30);
    EXPECT_LE(rect.y0, 25 + 10);
    EXPECT_GE(rect.x1, 15 + 54);
    EXPECT_GE(rect.y1, 25 + 44);
    EXPECT_LT(rect.x1 - rect.x0, 40) << "no more than the damage and a pixel around it";
    EXPECT_LT(rect.y1 - rect.y0, 50);
    EXPECT_EQ(differences(wholeWindowOf(compositor), wholeRepaintOf(scene.host, 1)), "");

    // No view changes before the next update, so the whole repaint comes from this call alone.
    compositor.invalidate();
    EXPECT_EQ(compositor.update(scene.host, kWidth, kHeight, 1), (Rect{0, 0, kWidth, kHeight}));
    EXPECT_EQ(compositor.update(scene.host, kWidth / 2, kHeight, 1), (Rect{0, 0, kWidth / 2, kHeight}))
        << "another window size";
}

TEST(OverlayCompositor, AHostThatNeverShowedAViewCostsNothing) {
    OverlayHost host;
    OverlayCompositor compositor;
    // Unlike the first update of a scene with views, this one answers an empty rectangle rather
    // than the whole window.
    EXPECT_TRUE(compositor.update(host, kWidth, kHeight, 1).empty());
    EXPECT_TRUE(compositor.covered().empty());
}

} // namespace
