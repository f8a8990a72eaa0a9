// The overlay views' picture that window presents draw over the scene.

#include <gtest/gtest.h>

#include <memory>

#include "platform/GLContextOverlays.h"
#include "platform/OverlayHost.h"

namespace {

using platform::CGRect;
using platform::Image;
using platform::OverlayHost;
using platform::OverlayPicture;
using platform::OverlayView;

// Adds a view to the host and hands it back so that a test can change it between paints. Colours
// are written as 0xRRGGBBAA: 0xE6E6E6FF is an opaque light grey and 0xFF0000FF an opaque red.
std::shared_ptr<OverlayView> viewIn(OverlayHost& host, const CGRect& frame, uint32_t background,
                                    const std::string& title) {
    auto view = std::make_shared<OverlayView>("test");
    view->setFrame(frame);
    view->setBackgroundColor(background);
    view->setTitle(title);
    host.addSubview(view);
    return view;
}

/** Pixels of the rectangle (image coordinates) whose red, green and blue are all below 80. */
int darkPixels(const Image& image, int x0, int y0, int x1, int y1) {
    int dark = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = image.at(x, y);
            // The alpha condition keeps see-through pixels out, since their colour may be zero
            // without any ink there. x1 and y1 are exclusive.
            if (p[3] > 200 && p[0] < 80 && p[1] < 80 && p[2] < 80) ++dark;
        }
    return dark;
}

TEST(OverlayPictureTest, CoversTheShownViewsWithTheirColoursAndTitles) {
    OverlayHost host;
    viewIn(host, {{100, 50}, {200, 100}}, 0xE6E6E6FF, "Save Preset");
    viewIn(host, {{110, 110}, {180, 30}}, 0xFFFFFFFF, "take_2");
    // The second frame lies inside the first, so the union runs from (100, 50) to (300, 150) in
    // points. At scale 2 this gives an origin of (200, 100) and a picture of 400 × 200 pixels.
    const OverlayPicture picture = OverlayPicture::paint(host, 640, 480, 2.0f);
    // The union of the frames in pixels.
    EXPECT_EQ(picture.x, 200);
    EXPECT_EQ(picture.y, 100);
    ASSERT_EQ(picture.image.width, 400);
    ASSERT_EQ(picture.image.height, 200);
    const Image& image = picture.image;
    // Pixels are addressed from the picture's own corner, not the window's. This one is near the
    // top right of the panel, away from its title.
    const uint8_t* panelCorner = image.at(396, 4);
    EXPECT_EQ(panelCorner[0], 0xE6);
    EXPECT_EQ(panelCorner[3], 0xFF);
    // The field starts 10 points right of and 60 points below the panel's corner, so it covers x
    // 20 to 380 and y 120 to 180 here. This pixel is near its bottom right, clear of the text.
    const uint8_t* fieldCorner = image.at(370, 175);
    EXPECT_EQ(fieldCorner[0], 0xFF);
    // Each title is written in dark ink into its own view.
    EXPECT_GT(darkPixels(image, 0, 0, 400, 100), 100);
    EXPECT_GT(darkPixels(image, 20, 120, 380, 180), 50);
}

TEST(OverlayPictureTest, LongerTextInkMorePixels) {
    OverlayHost host;
    auto field = viewIn(host, {{0, 0}, {300, 30}}, 0xFFFFFFFF, "take");
    const int before = darkPixels(OverlayPicture::paint(host, 640, 480, 1).image, 0, 0, 300, 30);
    // Frame and background stay the same, so additional dark pixels can only come from the longer
    // title. The change must also reach the next paint without the view being added again.
    field->setTitle("take_2");
    const int after = darkPixels(OverlayPicture::paint(host, 640, 480, 1).image, 0, 0, 300, 30);
    EXPECT_GT(before, 0);
    EXPECT_GT(after, before);
}

TEST(OverlayPictureTest, DarkBackgroundsGetLightTitles) {
    OverlayHost host;
    viewIn(host, {{0, 0}, {200, 40}}, 0x000000FF, "Cancel");
    const Image image = OverlayPicture::paint(host, 640, 480, 1).image;
    ASSERT_EQ(image.width, 200);
    // The background's red is 0, so pixels above 180 belong to the title. Counting red alone is
    // enough to tell light ink from black.
    int light = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y)[0] > 180) ++light;
    EXPECT_GT(light, 20);
}

TEST(OverlayPictureTest, NothingToDrawGivesNoImage) {
    // Apart from the first case, each has an opaque white background and a visible title, so only
    // the named condition can empty the picture. The first has zero alpha and a title of spaces,
    // which leave no ink.
    struct Case {
        const char* name;
        CGRect frame;
        uint32_t background;
        const char* title;
        bool hidden;
    } cases[] = {
        {"see-through without a title", {{0, 0}, {100, 100}}, 0x00000000, "  ", false},
        {"hidden", {{0, 0}, {100, 100}}, 0xFFFFFFFF, "text", true},
        {"outside the window", {{700, 500}, {100, 100}}, 0xFFFFFFFF, "text", false},
        {"empty frame", {{10, 10}, {0, 0}}, 0xFFFFFFFF, "text", false},
    };
    for (const auto& c : cases) {
        OverlayHost host;
        auto view = viewIn(host, c.frame, c.background, c.title);
        view->setHidden(c.hidden);
        EXPECT_TRUE(OverlayPicture::paint(host, 640, 480, 1).image.pixels.empty()) << c.name;
    }
    // A host without views gives the same empty picture as one whose views show nothing.
    OverlayHost empty;
    EXPECT_TRUE(OverlayPicture::paint(empty, 640, 480, 1).image.pixels.empty());
}

TEST(OverlayPictureTest, FramesReachingOutOfTheWindowAreCut) {
    OverlayHost host;
    // The frame spans x from -50 to 150 and y from 440 to 540. Cut to the 640 × 480 window, x 0 to
    // 150 and y 440 to 480 remain, which is 150 × 40 pixels.
    viewIn(host, {{-50, 440}, {200, 100}}, 0xFF0000FF, "");
    const OverlayPicture picture = OverlayPicture::paint(host, 640, 480, 1);
    EXPECT_EQ(picture.x, 0);
    EXPECT_EQ(picture.y, 440);
    EXPECT_EQ(picture.image.width, 150);
    EXPECT_EQ(picture.image.height, 40);
}

} // namespace
