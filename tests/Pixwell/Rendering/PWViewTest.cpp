/*
 * Checks how a view derives its frame, its layer's pixel size and its coordinate conversion from
 * the main screen, and when it hands the layer to its delegate. The screen is never passed as an
 * argument, so a TestScreen must be in place before the view is built or a rectangle converted.
 */
#include "Pixwell/Rendering/PWView.h"

#include <gtest/gtest.h>

#include "Pixwell/Rendering/PWViewDelegate.h"
#include "SceneTestSupport.h"

namespace tonaro {
namespace {

TEST(PWView, TakesTheScreenAndHandsItsLayerAtEveryLayout) {
    test::TestScreen screen({1024, 768, 2.0f, 60});
    PWView view;
    EXPECT_EQ(view.frame(), platform::CGRectMake(0, 0, 1024, 768));
    EXPECT_EQ(view.contentScaleFactor(), 2.0f);
    EXPECT_TRUE(view.isMultipleTouchEnabled());
    ASSERT_NE(view.layer(), nullptr);
    EXPECT_EQ(view.layer()->pixelWidth(), 2048);
    EXPECT_EQ(view.layer()->pixelHeight(), 1536);

    struct Receiver final : PWViewDelegate {
        void setViewLayer(platform::Drawable* layer) override {
            ++calls;
            last = layer;
        }
        int calls = 0;
        platform::Drawable* last = nullptr;
    } receiver;
    view.setDelegate(&receiver);
    view.layoutIfNeeded();
    view.setNeedsLayout();
    view.layoutIfNeeded();
    view.layoutIfNeeded(); // nothing pending
    EXPECT_EQ(receiver.calls, 2);
    EXPECT_EQ(receiver.last, view.layer());
}

TEST(PWView, ConvertsSceneRectanglesToTopLeftPoints) {
    struct Case {
        platform::ScreenInfo screen;
        platform::CGRect scene;
        platform::CGRect expected;
    };
    // First row: x' = (100 + 6) / 2 = 53, y' = 768 - 300 / 2 = 618, w' = 194 / 2 = 97, h' = 100 /
    // 2 = 50.
    const Case cases[] = {
        // x' = (x + 0.03 w) / s, y' = H - (y + h) / s, w' = 0.97 w / s, h' = h / s
        {{1024, 768, 2.0f, 60}, {{100, 200}, {200, 100}}, {{53, 618}, {97, 50}}},
        {{1024, 768, 1.0f, 60}, {{0, 0}, {100, 768}}, {{3, 0}, {97, 768}}},
    };
    for (const Case& c : cases) {
        // Scoped to the loop body, so its destructor resets the main screen before the next case
        // sets another.
        test::TestScreen screen(c.screen);
        const platform::CGRect r = PWView::convertPixwellToUIRect(c.scene);
        EXPECT_NEAR(r.origin.x, c.expected.origin.x, 1e-5);
        EXPECT_NEAR(r.origin.y, c.expected.origin.y, 1e-5);
        EXPECT_NEAR(r.size.width, c.expected.size.width, 1e-5);
        EXPECT_NEAR(r.size.height, c.expected.size.height, 1e-5);
    }
}

} // namespace
} // namespace tonaro
