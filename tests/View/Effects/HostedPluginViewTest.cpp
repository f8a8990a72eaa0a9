// A shell plug-in's view in the effect panel's overlay: the view controller's host view makes the
// plug-in view inside the controller's view, which the panel lays over the app; the plug-in view
// is fitted into the panel's frame at its own shape, drawn there, takes the clicks on it, follows
// the panel when it moves or hides, and goes with the insert.

#include <gtest/gtest.h>

#include "View/Effects/HostedViewOverlay.h"
#include "hostrel/audiounit/AudioUnitViewController.h"
#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "hostrel/graphics/CZSAUv3IOSView.h"
#include "hostrel/graphics/ZCGraphicaOverlayViews.h"
#include "hostrel/graphics/ZCPluginGraphicaGSMetal.h"
#include "platform/GLContextOverlays.h"
#include "platform/OverlayHost.h"
#include "platform/RunLoop.h"
#include "tests/hostrel/graphics/GraphicaDoubles.h"

namespace graphicstest {
namespace {

using platform::CGRect;
using platform::OverlayPointerEvent;
using Phase = OverlayPointerEvent::Phase;

/** A unit whose "Primary" GUI is the fake plug-in (40 x 30, a red 10 x 10 square at its origin),
    drawn on the window's layer of the test. */
class UnitOnOverlay : public tonaro::QuarviAudioUnit {
public:
    UnitOnOverlay(ZCGraphicaOverlayViews& views) : graphica("Primary", &views, views.Device()) {
        plugin.viewRect = {0, 0, 30, 40};
        graphica.Init(&plugin, NoteSizeReports, reinterpret_cast<int64_t>(&reports), true);
        wrapper = qrQuarviV12_6_0_140_ZCPluginGraphicaObjC::initWithGraphica(&graphica);
    }
    qrQuarviV12_6_0_140_ZCPluginGraphicaObjC* pluginGraphicaObjC() const override { return wrapper.get(); }

    FakePlugin plugin;
    std::vector<ZURect<short>> reports;
    ZCPluginGraphicaGSMetal graphica;
    std::unique_ptr<qrQuarviV12_6_0_140_ZCPluginGraphicaObjC> wrapper;
};

struct PanelRig {
    explicit PanelRig(std::shared_ptr<gpu::GLES3Device> device) : views(std::move(device), host, 1.0, false) {
        controller->audioUnit = unit;
        controller->connectViewWithAU();
        platform::MainLoop::drain();
    }
    std::shared_ptr<platform::OverlayView> pluginView() const {
        return views.GetOverlayView(unit->graphica.GetPluginViewRef());
    }
    void drawFrames(int count) {
        for (int i = 0; i < count; ++i) views.DrawFrame(unit->graphica.GetPluginViewRef());
    }
    bool click(platform::CGPoint point) {
        const bool taken = host.dispatchPointer(Phase::Down, OverlayPointerEvent::kMouseId, point);
        host.dispatchPointer(Phase::Up, OverlayPointerEvent::kMouseId, point);
        return taken;
    }

    platform::OverlayHost host;
    ZCGraphicaOverlayViews views;
    std::shared_ptr<UnitOnOverlay> unit = std::make_shared<UnitOnOverlay>(views);
    std::shared_ptr<tonaro::AudioUnitViewController> controller = std::make_shared<tonaro::AudioUnitViewController>();
    tonaro::HostedViewOverlay overlay{&host};
};

TEST(HostedPluginView, ShowsInThePanelFrameTakesItsClicksAndFollowsThePanel) {
    auto device = gpu::GLES3Device::create();
    if (!device) GTEST_SKIP() << "no OpenGL ES 3.0 context";
    PanelRig rig(device);
    ASSERT_TRUE(rig.unit->graphica.IsViewCreated()) << "the host view made the plug-in view on the main queue";
    EXPECT_FALSE(rig.unit->graphica.IsViewActive()) << "not in the window yet";
    const auto pluginView = rig.pluginView();
    ASSERT_NE(pluginView, nullptr);
    EXPECT_EQ(pluginView->superview(), rig.controller->view().get()) << "inside the controller's view";

    // The panel: 600 x 150 points at (20, 300); the plug-in's 4 : 3 fits 200 x 150, centred.
    const CGRect panel{{20, 300}, {600, 150}};
    rig.overlay.attach(rig.controller, panel);
    EXPECT_TRUE(rig.unit->graphica.IsViewActive()) << "activated as its view went into the window";
    rig.overlay.place(panel);
    rig.drawFrames(3);
    EXPECT_EQ(pluginView->frameInWindow(), (CGRect{{220, 300}, {200, 150}}));
    EXPECT_NEAR(rig.unit->graphica.GetGUIScale(), 5.0, 1e-9);
    const auto picture = pluginView->picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 200);

    // In the window's picture the red square shows at the panel's place, scaled with the plug-in.
    const platform::OverlayPicture window = platform::OverlayPicture::paint(rig.host, 800, 600, 1);
    const auto pixelAt = [&](int x, int y) { return window.image.at(x - window.x, y - window.y); };
    EXPECT_EQ(pixelAt(220 + 20, 300 + 20)[0], 255) << "the plug-in's red square";
    EXPECT_EQ(pixelAt(220 + 20, 300 + 20)[1], 0);
    EXPECT_NE(pixelAt(220 + 100, 300 + 100)[0], 255) << "beside the square";

    const struct {
        platform::CGPoint point;
        bool taken;
    } clicks[] = {{{270, 350}, true}, {{100, 350}, false}, {{700, 350}, false}, {{300, 200}, false}};
    for (const auto& c : clicks) EXPECT_EQ(rig.click(c.point), c.taken) << c.point.x << " " << c.point.y;
    ASSERT_EQ(rig.unit->plugin.Count("down"), 1);
    EXPECT_EQ(rig.unit->plugin.mouseLocations[0], (ZCPoint2D<short>{10, 10})) << "in the plug-in's own units";

    // The panel moves and grows: the plug-in view goes along and is fitted again.
    rig.overlay.place({{0, 100}, {800, 300}});
    rig.drawFrames(1);
    EXPECT_EQ(pluginView->frameInWindow(), (CGRect{{200, 100}, {400, 300}}));
    EXPECT_TRUE(rig.click({300, 200}));
    // Fitted to whole points, so that its frames' pixels fall on the window's unscaled.
    rig.overlay.place({{0, 100}, {801, 301}});
    rig.drawFrames(2);
    EXPECT_EQ(pluginView->frameInWindow(), (CGRect{{200, 100}, {401, 301}}));
    ASSERT_NE(pluginView->picture(), nullptr);
    EXPECT_EQ(pluginView->picture()->width, 401);

    rig.overlay.hideView();
    bool hidden = false;
    EXPECT_EQ(rig.views.IsViewHiddenOrHasHiddenAncestor(rig.unit->graphica.GetPluginViewRef(), hidden), 0);
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(rig.click({300, 200})) << "a hidden panel's plug-in takes no clicks";
    EXPECT_FALSE(pluginView->shownInHierarchy());

    rig.overlay.detach();
    EXPECT_FALSE(rig.unit->graphica.IsViewActive()) << "deactivated as its view left the window";
    rig.overlay.attach(rig.controller, panel);
    EXPECT_TRUE(rig.unit->graphica.IsViewActive()) << "the panel shown again";
    EXPECT_EQ(rig.unit->plugin.Count("activate"), 2);

    // The insert goes: the controller and its host view go, and the plug-in view with them.
    rig.overlay.detach();
    std::weak_ptr<platform::OverlayView> layer = rig.controller->view();
    rig.controller.reset();
    EXPECT_FALSE(rig.unit->graphica.IsViewCreated());
    EXPECT_TRUE(layer.expired());
    EXPECT_TRUE(rig.host.subviews().empty());
}

TEST(HostedPluginView, AViewMadeOutsideAWindowIsActivatedOnlyWhenItsLayerGoesIn) {
    auto device = gpu::GLES3Device::create();
    if (!device) GTEST_SKIP() << "no OpenGL ES 3.0 context";
    PanelRig rig(device);
    auto layer = rig.controller->view();
    rig.host.addSubview(layer);
    EXPECT_TRUE(rig.unit->graphica.IsViewActive());
    rig.host.removeSubview(layer.get());
    EXPECT_FALSE(rig.unit->graphica.IsViewActive());
    auto outer = std::make_shared<platform::OverlayView>();
    outer->addSubview(layer);
    EXPECT_FALSE(rig.unit->graphica.IsViewActive()) << "inside a view that is in no window";
    rig.host.addSubview(outer);
    EXPECT_TRUE(rig.unit->graphica.IsViewActive()) << "the superview went into the window";
    layer->removeFromSuperview();
    EXPECT_FALSE(rig.unit->graphica.IsViewActive());
}

} // namespace
} // namespace graphicstest
