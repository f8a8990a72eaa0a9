// A plug-in view in the window's overlay layer: its frames shown in its frame, clicks on it sent to
// the plug-in and clicks beside it left to the scene graph, its popups and dialogs over it.

#include <gtest/gtest.h>

#include "hostrel/graphics/ZCGraphicaOverlayViews.h"
#include "hostrel/graphics/ZCPluginGraphicaGSMetal.h"
#include "platform/View.h"
#include "quarvilib/gui/ios/QuarviView.h"
#include "tests/hostrel/graphics/GraphicaDoubles.h"

namespace graphicstest {
namespace {

using platform::OverlayPointerEvent;

/** The fake plug-in's 40 x 30 view at (100, 50) of a layer of its own, shown unless asked not to;
    its renderer on the device given to the views, or, without `ownDevice`, on the one it takes
    from the views. */
struct ShownView {
    // Runs the whole set-up in the order the view needs: the plug-in's rectangle, Init,
    // CreateView, then activation. Init is handed the address of `reports` as an integer, so the
    // object must stay where it was built.
    explicit ShownView(std::shared_ptr<gpu::GLES3Device> device, bool activate = true, bool ownDevice = true)
        : views(device, host, 1.0, false), graphica("Primary", &views, ownDevice ? device : nullptr) {
        // The rectangle is top, left, bottom, right, so this is 40 wide and 30 high. The place
        // given to CreateView is the other way round, x first.
        plugin.viewRect = {0, 0, 30, 40};
        initResult = graphica.Init(&plugin, NoteSizeReports, reinterpret_cast<int64_t>(&reports), true);
        createResult = graphica.CreateView(nullptr, {100, 50}, nullptr);
        if (activate) graphica.ActivateView();
    }
    // Also runs when an assertion leaves a test early. Some tests have already deactivated or
    // disposed the view themselves, so both calls have to accept being repeated.
    ~ShownView() {
        graphica.DeactivateView();
        graphica.DisposeView();
    }

    // The order of these members matters. The views are built on the host, and `graphica` is given
    // pointers to the views, the plug-in and the reports, so it comes after them and is destroyed
    // before them.
    platform::OverlayHost host;
    ZCGraphicaOverlayViews views;
    FakePlugin plugin;
    std::vector<ZURect<short>> reports;
    ZCPluginGraphicaGSMetal graphica;
    // Fatal assertions cannot be used in a constructor, so the results are kept for the test to
    // check. They start at -1 so that a step that never ran does not look like the 0 of success.
    int32_t initResult = -1, createResult = -1;
};

TEST(GraphicaOverlayViews, PluginFramesShowInTheOverlayAndItsClicksReachThePlugin) {
    auto device = gpu::GLES3Device::create();
    if (!device) GTEST_SKIP() << "no OpenGL ES 3.0 context";
    // Created but not activated, so that the overlay's frame and its place in the host can be
    // checked before the view is shown.
    ShownView shown(device, false);
    ASSERT_EQ(shown.initResult, 0);
    ASSERT_EQ(shown.createResult, 0);
    platform::OverlayHost& host = shown.host;
    ZCGraphicaOverlayViews& views = shown.views;
    FakePlugin& plugin = shown.plugin;
    ZCPluginGraphicaGSMetal& graphica = shown.graphica;
    auto overlay = views.GetOverlayView(graphica.GetPluginViewRef());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->frame(), (platform::CGRect{{100, 50}, {40, 30}}));
    EXPECT_TRUE(host.contains(overlay.get()));
    graphica.ActivateView();
    for (int i = 0; i < 3; ++i) views.DrawFrame(graphica.GetPluginViewRef());
    const auto picture = overlay->picture();
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->width, 40);
    // At a scale of 1 a pixel of the picture is a point of the view: (5, 5) lies in the plug-in's
    // red square and (30, 20) outside it.
    EXPECT_EQ(picture->at(5, 5)[0], 255) << "the plug-in's red square";
    EXPECT_EQ(picture->at(5, 5)[1], 0);
    EXPECT_NE(picture->at(30, 20)[0], 255) << "beside it";

    // The host takes window coordinates and the plug-in receives local ones: (110, 60) less the
    // view's origin (100, 50) is (10, 10), and the later (112, 56) becomes (12, 6). A true result
    // means that the overlay took the event.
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
    // A pointer with an id other than the mouse's reaches the plug-in as a touch and not as a
    // mouse press.
    EXPECT_TRUE(host.dispatchPointer(OverlayPointerEvent::Phase::Down, 7, {120, 70}));
    EXPECT_EQ(plugin.Count("touch"), 1);
    EXPECT_FALSE(host.dispatchPointer(OverlayPointerEvent::Phase::Down, OverlayPointerEvent::kMouseId, {90, 60}))
        << "a click beside the view is the scene graph's";

    graphica.DeactivateView();
    // Deactivating only hides the overlay, which is enough for the point that hit it before to
    // miss now. It leaves the host when the view is disposed.
    EXPECT_TRUE(overlay->hidden());
    EXPECT_FALSE(host.dispatchPointer(OverlayPointerEvent::Phase::Down, OverlayPointerEvent::kMouseId, {110, 60}));
    graphica.DisposeView();
    EXPECT_FALSE(host.contains(overlay.get()));
}

TEST(GraphicaOverlayViews, AViewWithoutADeviceTakesTheViewsOneWhenItFirstActivatesAndDrawsOnIt) {
    auto device = gpu::GLES3Device::create();
    if (!device) GTEST_SKIP() << "no OpenGL ES 3.0 context";
    ShownView shown(device, false, false);
    ASSERT_EQ(shown.createResult, 0);
    ZCPluginGraphicaGSMetal& graphica = shown.graphica;
    // The view was created with a null device, so creation alone must leave the renderer without
    // one; it is filled in by ActivateView.
    EXPECT_EQ(graphica.GetRenderer().systemDevice, nullptr) << "GPU states made before the editor opened";
    // The second round shows that the device and the pipeline states are there again after a
    // deactivation, and that the view still draws with them.
    for (int round = 0; round < 2; ++round) {
        graphica.ActivateView();
        EXPECT_EQ(graphica.GetRenderer().systemDevice, device) << "round " << round;
        ASSERT_NE(graphica.GetRenderer().texturePipelineState, nullptr) << "round " << round;
        for (int i = 0; i < 3; ++i) shown.views.DrawFrame(graphica.GetPluginViewRef());
        const auto picture = shown.views.GetOverlayView(graphica.GetPluginViewRef())->picture();
        ASSERT_NE(picture, nullptr) << "round " << round;
        EXPECT_EQ(picture->at(5, 5)[0], 255) << "round " << round << ": the plug-in's red square";
        graphica.DeactivateView();
    }
}

TEST(GraphicaOverlayViews, EveryButtonsPressReachesThePluginWithItsButtonAndClicksThroughItsRelease) {
    auto device = gpu::GLES3Device::create();
    if (!device) GTEST_SKIP() << "no OpenGL ES 3.0 context";
    using Button = OverlayPointerEvent::Button;
    // Three clicks are reported as a double click, the highest count the plug-in is given here.
    // The single clicks with the secondary and middle buttons make sure that the button is passed
    // on and not taken for the primary one.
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
        // A new view and plug-in for each case, so the recorded events start empty and indices 0,
        // 1 and 2 are this case's press, move and release.
        ShownView shown(device);
        // Only the press names a button and a click count. The move and the release below carry
        // neither, so both must be remembered from the press until the release has been delivered.
        EXPECT_TRUE(shown.host.dispatchMouseDown(c.button, c.clicks, {110, 60}));
        EXPECT_TRUE(shown.host.dispatchPointer(OverlayPointerEvent::Phase::Moved, OverlayPointerEvent::kMouseId, {111, 61}));
        EXPECT_TRUE(shown.host.dispatchPointer(OverlayPointerEvent::Phase::Up, OverlayPointerEvent::kMouseId, {111, 61}));
        ASSERT_EQ(shown.plugin.pressedButtons.size(), 3u);
        EXPECT_EQ(shown.plugin.Count("down") + shown.plugin.Count("move") + shown.plugin.Count("up"), 3);
        for (std::size_t event = 0; event < 3; ++event) {
            // The release, event 2, still reports its button as held, so the plug-in can tell
            // which button went up.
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
    // Asks for the popup place anew at each call, so the later checks see the scale and position
    // of that moment and not those at creation.
    const auto at = [&](double h, double v) { return PluginViewManager::PopupPlaceOf(view).PointOf(h, v); };
    EXPECT_EQ(PluginViewManager::PopupPlaceOf(view).hostView, nullptr) << "not a view of the scene graph";
    EXPECT_EQ(at(10, 5), (platform::CGPoint{110, 55})) << "one point per plug-in point as created";
    shown.views.SetPluginScale(view, 2.5);
    // The offset in the view is scaled and its origin is not: 100 + 10 * 2.5 = 125 and 50 + 5 *
    // 2.5 = 62.5.
    EXPECT_EQ(at(10, 5), (platform::CGPoint{125, 62.5}));
    shown.views.MoveView(view, {20, 30});
    EXPECT_EQ(at(0, 0), (platform::CGPoint{20, 30})) << "the view's place now";
}

TEST(GraphicaOverlayViews, ItsDialogsShowOverAHostThatFollowsTheViewIntoItsPlaceInTheWindow) {
    auto device = gpu::GLES3Device::create();
    if (!device) GTEST_SKIP() << "no OpenGL ES 3.0 context";
    ShownView shown(device, false);
    ASSERT_EQ(shown.initResult, 0);
    ASSERT_EQ(shown.createResult, 0);
    platform::OverlayHost& host = shown.host;
    ZCGraphicaOverlayViews& views = shown.views;
    ZCPluginGraphicaGSMetal& graphica = shown.graphica;
    PluginViewManager::ZSPluginView* view = graphica.GetPluginViewRef();
    ASSERT_NE(view->dialogHost, nullptr) << "the view's native view is its GPU target, no platform view";
    EXPECT_NE(static_cast<const void*>(view->dialogHost), view->nativeView);
    // Before any press the dialog host has the frame the view was created with.
    EXPECT_EQ(view->dialogHost->frame(), (platform::CGRect{{100, 50}, {40, 30}}));

    // Moved inside a layer of the window, then pressed: the host is where the view is now.
    auto layer = std::make_shared<platform::OverlayView>("panel");
    layer->setFrame({{0, 400}, {1024, 368}});
    host.addSubview(layer);
    auto overlay = views.GetOverlayView(view);
    layer->addSubview(overlay);
    // The frame is now relative to the layer, whose origin is (0, 400), so in the window the view
    // lies at (200, 420). Its size changes as well, from 40 x 30 to 80 x 60, so the dialog host
    // has to take both over.
    overlay->setFrame({{200, 20}, {80, 60}});
    graphica.ActivateView();
    // (210, 430) is inside the view's new place, 200 to 280 by 420 to 480, and outside its old
    // one. The view has to be active for this, since a hidden overlay takes no press.
    EXPECT_TRUE(host.dispatchPointer(OverlayPointerEvent::Phase::Down, OverlayPointerEvent::kMouseId, {210, 430}));
    EXPECT_TRUE(host.dispatchPointer(OverlayPointerEvent::Phase::Up, OverlayPointerEvent::kMouseId, {210, 430}));
    EXPECT_EQ(view->dialogHost->frame(), (platform::CGRect{{200, 420}, {80, 60}}));
    graphica.DeactivateView();
}

} // namespace
} // namespace graphicstest
