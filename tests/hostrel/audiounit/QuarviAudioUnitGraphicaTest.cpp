// The shell unit's plug-in graphics view: made with the plug-in's start and offered to the host
// view, gone with the teardown (the host view then finds nothing to remove), made anew by the
// next bring-up; its forwards do nothing without one.
#include <gtest/gtest.h>

#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "hostrel/graphics/CZSAUv3IOSView.h"
#include "platform/RunLoop.h"
#include "tests/hostrel/audiounit/ShellUnitTestSupport.h"

namespace {

using tonaro::QuarviAudioUnit;
using QuarviAudioUnitGraphica = tonaro::testing::ShellUnitTest;

TEST_F(QuarviAudioUnitGraphica, TheGraphicsViewLivesFromTheStartToTheTeardown) {
    auto unit = running("EQ2S");
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(unit->pluginGraphica(), nullptr);
    ASSERT_NE(unit->pluginGraphicaObjC(), nullptr);
    EXPECT_FALSE(unit->pluginGraphicaObjC()->isViewCreated());
    EXPECT_TRUE(unit->pluginGraphica()->IsUsable()) << "bound to the plug-in";

    CZSAUv3IOSView host;
    host.setAudioUnit(unit.get());
    unit->hostrelDeinit();
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !unit->isHostrelInitialized(); }, platform::Seconds(5)));
    EXPECT_EQ(unit->pluginGraphica(), nullptr);
    EXPECT_EQ(unit->pluginGraphicaObjC(), nullptr);
    host.removeUI(); // nothing left to remove
    EXPECT_EQ(unit->getScaledOptimalViewSize(), (qrQuarviV12_6_0_140::ZURect<short>{}));

    unit->deallocateRenderResources();
    unit->setBusFormat(true, 0, 48000, 2);
    ASSERT_TRUE(unit->allocateRenderResources());
    EXPECT_NE(unit->pluginGraphica(), nullptr) << "the next bring-up makes a new one";
}

TEST(QuarviAudioUnitGraphicaForwards, DoNothingWithoutAGraphicsView) {
    QuarviAudioUnit unit;
    EXPECT_EQ(unit.pluginGraphica(), nullptr);
    unit.startDrawingIdle();
    unit.stopDrawingIdle();
    unit.forceDoIdle();
    unit.optimalViewSizeChanged({0, 0, 335, 1024});
    EXPECT_EQ(unit.getScaledOptimalViewSize(), (qrQuarviV12_6_0_140::ZURect<short>{}));
}

} // namespace
