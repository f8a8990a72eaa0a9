// A plug-in view in the window's overlay layer: its frames shown in its frame, clicks on it sent to
// the plug-in and clicks beside it left to the scene graph.

#include <gtest/gtest.h>

#include "hostrel/graphics/ZCGraphicaOverlayViews.h"
#include "hostrel/graphics/ZCPluginGraphicaGSMetal.h"
#include "quarvilib/gui/ios/QuarviView.h"
#include "tests/hostrel/graphics/GraphicaDoubles.h"

namespace graphicstest {
namespace {

using platform::OverlayPointerEvent;

TEST(GraphicaOverlayViews, PluginFramesShowInTheOverlayAndItsClicksReachThePlugin) {
    auto device = gpu::GLES3Device::create();
    if (!device) GTEST_SKIP() << "no OpenGL ES 3.0 context";
    platform::OverlayHost host;
    ZCGraphicaOverlayViews views(device, host, 1.0, false);
    FakePlugin plugin;
    plugin.viewRect = {0, 0, 30, 40};
    std::vector<ZURect<short>> reports;
    ZCPluginGraphicaGSMetal graphica("Primary", &views, device);
    ASSERT_EQ(graphica.Init(&plugin, NoteSizeReports, reinterpret_cast<int64_t>(&reports), true), 0);
    ASSERT_EQ(graphica.CreateView(nullptr, {100, 50}, nullptr), 0);
    auto overlay = views.GetOverlayView(graphica.GetPluginViewRef());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->frame(), (platform::CGRect{{100, 50}, {40, 30}}));
    EXPECT_TRUE(host.contains(overlay.get()));
    graphica.ActivateView();
    for (int i = 0; i < 3; ++i) views.DrawFrame(graphica.GetPluginViewRef());
    const auto picture = overlay->picture();
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->width, 40);
    EXPECT_EQ(picture->at(5, 5)[0], 255) << "the plug-in's red square";
    EXPECT_EQ(picture->at(5, 5)[1], 0);
    EXPECT_NE(picture->at(30, 20)[0], 255) << "beside it";

    EXPECT_TRUE(host.dispatchPointer(OverlayPointerEvent::Phase::Down, OverlayPointerEvent::kMouseId, {110, 60}));
    EXPECT_TRUE(host.dispatchPointer(OverlayPointerEvent::Phase::Moved, OverlayPointerEvent::kMouseId, {112, 56}));
    EXPECT_TRUE(host.dispatchPointer(OverlayPointerEvent::Phase::Up, OverlayPointerEvent::kMouseId, {112, 56}));
    EXPECT_EQ(plugin.Count("down"), 1);
    EXPECT_EQ(plugin.Count("move"), 1);
    EXPECT_EQ(plugin.Count("up"), 1);
    EXPECT_EQ(plugin.mouseLocations[0], (ZCPoint2D<short>{10, 10}));
    EXPECT_EQ(plugin.mouseLocations[1], (ZCPoint2D<short>{12, 6}));
    const std::pair<bool, int> pressedOnce{true, PluginViewManager::eSingleClick};
    EXPECT_EQ(plugin.mouseButtons[0], pressedOnce);
    EXPECT_EQ(plugin.mouseButtons[1], pressedOnce) << "a drag carries its press, as the GUI's drag needs";
    EXPECT_TRUE(host.dispatchPointer(OverlayPointerEvent::Phase::Down, 7, {120, 70}));
    EXPECT_EQ(plugin.Count("touch"), 1);
    EXPECT_FALSE(host.dispatchPointer(OverlayPointerEvent::Phase::Down, OverlayPointerEvent::kMouseId, {90, 60}))
        << "a click beside the view is the scene graph's";

    graphica.DeactivateView();
    EXPECT_TRUE(overlay->hidden());
    EXPECT_FALSE(host.dispatchPointer(OverlayPointerEvent::Phase::Down, OverlayPointerEvent::kMouseId, {110, 60}));
    graphica.DisposeView();
    EXPECT_FALSE(host.contains(overlay.get()));
}

/** The fake plug-in's 40 x 30 view at (100, 50) of a layer of its own, shown. */
struct ShownView {
    explicit ShownView(std::shared_ptr<gpu::GLES3Device> device) : views(device, host, 1.0, false), graphica("Primary", &views, device) {
        plugin.viewRect = {0, 0, 30, 40};
        graphica.Init(&plugin, NoteSizeReports, reinterpret_cast<int64_t>(&reports), true);
        graphica.CreateView(nullptr, {100, 50}, nullptr);
        graphica.ActivateView();
    }
    ~ShownView() {
        graphica.DeactivateView();
        graphica.DisposeView();
    }

    platform::OverlayHost host;
    ZCGraphicaOverlayViews views;
    FakePlugin plugin;
    std::vector<ZURect<short>> reports;
    ZCPluginGraphicaGSMetal graphica;
};

TEST(GraphicaOverlayViews, EveryButtonsPressReachesThePluginWithItsButtonAndClicksThroughItsRelease) {
    auto device = gpu::GLES3Device::create();
    if (!device) GTEST_SKIP() << "no OpenGL ES 3.0 context";
    using Button = OverlayPointerEvent::Button;
    const struct {
        Button button;
        int clicks;
        std::array<bool, 3> held; // primary, middle, secondary
        int clickCount;
    } cases[] = {
        {Button::Secondary, 1, {false, false, true}, PluginViewManager::eSingleClick},
        {Button::Middle, 1, {false, true, false}, PluginViewManager::eSingleClick},
        {Button::Primary, 2, {true, false, false}, PluginViewManager::eDoubleClick},
        {Button::Secondary, 3, {false, false, true}, PluginViewManager::eDoubleClick},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("button " + std::to_string(int(c.button)) + ", " + std::to_string(c.clicks) + " clicks");
        ShownView shown(device);
        EXPECT_TRUE(shown.host.dispatchMouseDown(c.button, c.clicks, {110, 60}));
        EXPECT_TRUE(shown.host.dispatchPointer(OverlayPointerEvent::Phase::Moved, OverlayPointerEvent::kMouseId, {111, 61}));
        EXPECT_TRUE(shown.host.dispatchPointer(OverlayPointerEvent::Phase::Up, OverlayPointerEvent::kMouseId, {111, 61}));
        ASSERT_EQ(shown.plugin.pressedButtons.size(), 3u);
        EXPECT_EQ(shown.plugin.Count("down") + shown.plugin.Count("move") + shown.plugin.Count("up"), 3);
        for (std::size_t event = 0; event < 3; ++event) {
            EXPECT_EQ(shown.plugin.pressedButtons[event], c.held) << "event " << event;
            EXPECT_EQ(shown.plugin.mouseButtons[event].second, c.clickCount) << "event " << event;
        }
        EXPECT_EQ(shown.plugin.mouseLocations[0], (ZCPoint2D<short>{10, 10}));
    }
}

TEST(GraphicaOverlayViews, APluginsPopupsOpenOverItsViewInTheWindowAtItsScale) {
    auto device = gpu::GLES3Device::create();
    if (!device) GTEST_SKIP() << "no OpenGL ES 3.0 context";
    ShownView shown(device);
    PluginViewManager::ZSPluginView* view = shown.graphica.GetPluginViewRef();
    const auto at = [&](double h, double v) { return PluginViewManager::PopupPlaceOf(view).PointOf(h, v); };
    EXPECT_EQ(PluginViewManager::PopupPlaceOf(view).hostView, nullptr) << "not a view of the scene graph";
    EXPECT_EQ(at(10, 5), (platform::CGPoint{110, 55})) << "one point per plug-in point as created";
    shown.views.SetPluginScale(view, 2.5);
    EXPECT_EQ(at(10, 5), (platform::CGPoint{125, 62.5}));
    shown.views.MoveView(view, {20, 30});
    EXPECT_EQ(at(0, 0), (platform::CGPoint{20, 30})) << "the view's place now";
}

} // namespace
} // namespace graphicstest
