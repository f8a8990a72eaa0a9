// The dialog host of a plug-in view in the window's overlay layer: the plug-in's menus and
// dialogs show over it, framed where the view lies in the window when it is pressed.

#include <gtest/gtest.h>

#include "hostrel/graphics/ZCGraphicaOverlayViews.h"
#include "hostrel/graphics/ZCPluginGraphicaGSMetal.h"
#include "platform/View.h"
#include "tests/hostrel/graphics/GraphicaDoubles.h"

namespace graphicstest {
namespace {

using platform::OverlayPointerEvent;

TEST(PluginDialogHost, AnOverlayViewsDialogsShowOverAHostThatFollowsItIntoItsPlaceInTheWindow) {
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
    PluginViewManager::ZSPluginView* view = graphica.GetPluginViewRef();
    ASSERT_NE(view->dialogHost, nullptr) << "the view's native view is its GPU target, no platform view";
    EXPECT_NE(static_cast<const void*>(view->dialogHost), view->nativeView);
    EXPECT_EQ(view->dialogHost->frame(), (platform::CGRect{{100, 50}, {40, 30}}));

    // Moved inside a layer of the window, then pressed: the host is where the view is now.
    auto layer = std::make_shared<platform::OverlayView>("panel");
    layer->setFrame({{0, 400}, {1024, 368}});
    host.addSubview(layer);
    auto overlay = views.GetOverlayView(view);
    layer->addSubview(overlay);
    overlay->setFrame({{200, 20}, {80, 60}});
    graphica.ActivateView();
    EXPECT_TRUE(host.dispatchPointer(OverlayPointerEvent::Phase::Down, OverlayPointerEvent::kMouseId, {210, 430}));
    EXPECT_TRUE(host.dispatchPointer(OverlayPointerEvent::Phase::Up, OverlayPointerEvent::kMouseId, {210, 430}));
    EXPECT_EQ(view->dialogHost->frame(), (platform::CGRect{{200, 420}, {80, 60}}));
    graphica.DeactivateView();
}

} // namespace
} // namespace graphicstest
