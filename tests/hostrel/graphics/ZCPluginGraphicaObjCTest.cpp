// The message interface of the plug-in graphics view.

#include <gtest/gtest.h>

#include "hostrel/graphics/qrQuarviV12_6_0_140_ZCPluginGraphicaObjC.h"
#include "tests/hostrel/graphics/GraphicaDoubles.h"

namespace graphicstest {
namespace {

TEST(PluginGraphicaMessages, ForwardToTheWrappedView) {
    // No wrapper is made around a null view.
    EXPECT_EQ(qrQuarviV12_6_0_140_ZCPluginGraphicaObjC::initWithGraphica(nullptr), nullptr);
    FakePlugin plugin;
    FakeViews views;
    ZCPluginGraphicaGS graphica("Primary", nullptr, &views);
    // The reference 1 merely satisfies Init, which refuses 0. It is not the address of a report
    // list as in the GraphicaView fixture, so these tests never draw a frame.
    graphica.Init(&plugin, NoteSizeReports, 1, true);
    auto wrapper = qrQuarviV12_6_0_140_ZCPluginGraphicaObjC::initWithGraphica(&graphica);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_FALSE(wrapper->isViewCreated());
    const ZCPoint2D<short> where{7, 9};
    EXPECT_EQ(wrapper->createViewWhere(&views, &where), 0);
    EXPECT_TRUE(wrapper->isViewCreated());
    EXPECT_EQ(views.options.position, where);
    EXPECT_EQ(views.options.parent, &views);
    EXPECT_EQ(wrapper->activateView(), 0);
    EXPECT_TRUE(wrapper->isViewActive());
    // Called without a rate, the message takes the plug-in's own: 1000 / 30 is 33 ms.
    EXPECT_EQ(wrapper->setNumUpdatesPerSecond(), 0);
    EXPECT_EQ(graphica.GetUpdateInterval(), 33u); // the plug-in's 30 per second
    EXPECT_EQ(wrapper->setNumUpdatesPerSecond(50), 0);
    EXPECT_EQ(graphica.GetUpdateInterval(), 20u);
    EXPECT_EQ(wrapper->shouldHandleWindowResizing(true), 0);
    ZURect<short> rect;
    EXPECT_EQ(wrapper->getScaledOptimalViewSize(&rect), 0);
    // No scaling factor is stored in this plug-in double, so its 400 × 300 comes back unscaled,
    // height before width.
    EXPECT_EQ(rect, (ZURect<short>{0, 0, 300, 400}));
    EXPECT_EQ(wrapper->deactivateView(), 0);
    EXPECT_FALSE(wrapper->isViewActive());
    EXPECT_EQ(wrapper->disposeView(), 0);
    EXPECT_EQ(views.disposes, 1);
    EXPECT_FALSE(wrapper->isViewCreated());
}

} // namespace
} // namespace graphicstest

#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "hostrel/graphics/CZSAUv3IOSView.h"

namespace graphicstest {
namespace {

/** A unit whose plug-in GUI is a graphics view over the doubles. */
class UnitWithView : public tonaro::QuarviAudioUnit {
public:
    UnitWithView() : graphica("Primary", nullptr, &views) {
        graphica.Init(&plugin, NoteSizeReports, 1, true);
        wrapper = qrQuarviV12_6_0_140_ZCPluginGraphicaObjC::initWithGraphica(&graphica);
    }
    // The host view reaches the plug-in's GUI through this override, so the unit keeps ownership
    // and must outlive its use.
    qrQuarviV12_6_0_140_ZCPluginGraphicaObjC* pluginGraphicaObjC() const override { return wrapper.get(); }
    FakePlugin plugin;
    FakeViews views;
    ZCPluginGraphicaGS graphica;
    // Declared after graphica and so destroyed before it, since it points to that view.
    std::unique_ptr<qrQuarviV12_6_0_140_ZCPluginGraphicaObjC> wrapper;
};

TEST(AudioUnitHostView, PluginViewIsMadeWithTheUnitAndActiveOnlyInAWindow) {
    // Both units are declared outside the block, so they outlive the host view and can be checked
    // after its destructor has run.
    UnitWithView first, second;
    // Just an address: a non-null pointer stands for being in a window, null for having left it.
    int window = 0;
    {
        CZSAUv3IOSView host;
        EXPECT_EQ(host.description(), "Hostrel-AUv3: iOS View for AudioUnit");
        // Moving into a window without a unit must do nothing and must not fail.
        host.willMoveToWindow(&window);
        host.didMoveToWindow(); // no unit yet
        host.setAudioUnit(&first);
        EXPECT_TRUE(first.graphica.IsViewCreated());
        EXPECT_FALSE(first.graphica.IsViewActive()) << "made inside a window, active only at the next move";
        EXPECT_EQ(first.views.options.parent, &host);
        host.setAudioUnit(&first);
        EXPECT_EQ(first.views.creates, 1) << "the same unit again changes nothing";
        host.willMoveToWindow(&window);
        host.didMoveToWindow();
        EXPECT_TRUE(first.graphica.IsViewActive());
        host.didMoveToWindow();
        EXPECT_EQ(first.plugin.Count("activate"), 1) << "an active view is not activated again";
        host.willMoveToWindow(nullptr);
        host.didMoveToWindow();
        EXPECT_FALSE(first.graphica.IsViewActive());
        // Unlike activation, deactivation is not guarded by the view's state, so this repeated
        // move adds the second call.
        host.didMoveToWindow();
        EXPECT_EQ(first.plugin.Count("deactivate"), 2) << "out of a window an inactive view is still deactivated";
        // Changing units disposes the first unit's plug-in view and creates one for the second,
        // still without activating it.
        host.setAudioUnit(&second);
        EXPECT_FALSE(first.graphica.IsViewCreated());
        EXPECT_TRUE(second.graphica.IsViewCreated());
        EXPECT_EQ(host.ztError(), 0);
    }
    EXPECT_FALSE(second.graphica.IsViewCreated()) << "the host view's end removes the plug-in view";
}

} // namespace
} // namespace graphicstest
