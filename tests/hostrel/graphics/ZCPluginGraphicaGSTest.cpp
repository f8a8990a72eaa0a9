// The plug-in graphics view and its GPU back end over plug-in and view-manager doubles.

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include "hostrel/graphics/ZCGraphicStreamEngineMetal.h"
#include "hostrel/graphics/ZCPluginGraphicaGSMetal.h"
#include "quarvilib/foundation/utils/ZCTouchEvent.h"
#include "tests/hostrel/graphics/GraphicaDoubles.h"

namespace graphicstest {
namespace {

/** A GPU view over the doubles, created and bound; the plug-in's 400 × 300 in a 600 × 450 view. */
class GraphicaView : public ::testing::Test {
protected:
    void SetUp() override { Make("Recording GPU"); }
    // Drops the old view before replacing its device, then builds a new one. The plug-in, view and
    // report doubles stay, so their counts carry over between calls. The scaling factor has to be
    // stored before CreateView, which asks for 400 × 1.5 = 600 points of width. A failed ASSERT
    // here leaves only this helper, not the test that called it.
    void Make(const char* deviceName, double scaling = 1.5) {
        graphica.reset();
        device = std::make_shared<gpu::RecordingDevice>(deviceName);
        graphica = std::make_unique<ZCPluginGraphicaGSMetal>("Primary", &views, device);
        plugin.doubles["Primary:GUI_scaling_factor"] = scaling;
        ASSERT_EQ(graphica->Init(&plugin, NoteSizeReports, reinterpret_cast<int64_t>(&reports), true), 0);
        ASSERT_EQ(graphica->CreateView(nullptr, {0, 0}, nullptr), 0);
    }
    /** Runs frames until one is drawn (at most `limit`); the frames it took. */
    int DrawUntilCommitted(int limit = 4) {
        for (int i = 1; i <= limit; ++i) {
            const std::size_t before = Committed();
            EXPECT_EQ(graphica->Draw(), 0);
            if (Committed() > before) return i;
        }
        return -1;
    }
    // Counts only in the newest queue and gives 0 before one exists, so callers compare the value
    // before and after a Draw.
    std::size_t Committed() const {
        auto* queue = device->lastQueue;
        if (!queue) return 0;
        return std::size_t(std::count_if(queue->buffers.begin(), queue->buffers.end(), [](auto& b) { return b->committed; }));
    }
    // Completes each buffer the queue has kept, older ones again too. It needs a queue, so a view
    // must have been activated first.
    void CompleteFrames() {
        for (auto& buffer : device->lastQueue->buffers) buffer->complete();
    }

    FakePlugin plugin;
    FakeViews views;
    std::vector<ZURect<short>> reports;
    std::shared_ptr<gpu::RecordingDevice> device;
    // Declared last so that it is destroyed first, while the plug-in, views, reports and device it
    // uses still exist.
    std::unique_ptr<ZCPluginGraphicaGSMetal> graphica;
};

TEST(PluginGraphica, InitNeedsPluginCallbackAndReference) {
    FakePlugin plugin;
    FakeViews views;
    struct Case {
        bool plugin, callback, refCon;
        int32_t result;
    } cases[] = {{true, true, true, 0}, {false, true, true, -4003}, {true, false, true, -4003}, {true, true, false, -4003}};
    for (const Case& c : cases) {
        // A new view for each case, so that -9 is the code found before any Init.
        ZCPluginGraphicaGS graphica("Primary", nullptr, &views);
        EXPECT_EQ(graphica.GetErrorCode(), -9);
        // The reference is a plain integer and 0 counts as missing; any one of the three arguments
        // missing gives -4003.
        EXPECT_EQ(graphica.Init(c.plugin ? &plugin : nullptr, c.callback ? NoteSizeReports : nullptr, c.refCon ? 1 : 0, true),
                  c.result);
    }
}

// The interval is 1000 / rate in whole milliseconds, cut rather than rounded: 50 gives 20 and 7
// gives 142, from 142.86. Rate -1 asks the plug-in, whose 30 per second gives 33. Rate 0, or a
// query that fails, leaves the default of 12.
TEST(PluginGraphica, UpdateIntervalFollowsTheRate) {
    struct Case {
        int rate;
        int32_t queryResult;
        uint32_t interval;
    } cases[] = {{0, 0, 12}, {50, 0, 20}, {-1, 0, 33}, {-1, -1, 12}, {7, 0, 142}};
    for (const Case& c : cases) {
        FakePlugin plugin;
        plugin.refreshRateResult = c.queryResult;
        FakeViews views;
        ZCPluginGraphicaGS graphica("Primary", nullptr, &views);
        graphica.Init(&plugin, NoteSizeReports, 1, true);
        graphica.SetNumUpdatesPerSecond(c.rate);
        EXPECT_EQ(graphica.GetUpdateInterval(), c.interval) << c.rate;
    }
}

TEST(PluginGraphica, ViewRequestIsThePluginRectangleTimesItsScalingFactor) {
    FakePlugin plugin;
    plugin.doubles["Primary:GUI_scaling_factor"] = 1.5;
    FakeViews views;
    ZCPluginGraphicaGS graphica("Primary", nullptr, &views);
    // Disposing before a view exists succeeds without a call to the view manager.
    EXPECT_EQ(graphica.DisposeView(), 0);
    EXPECT_EQ(views.disposes, 0);
    graphica.Init(&plugin, NoteSizeReports, 1, true);
    ASSERT_EQ(graphica.CreateView(nullptr, {0, 0}, nullptr), 0);
    // 400 × 1.5 = 600 and 300 × 1.5 = 450.
    EXPECT_EQ(views.options.width, 600);
    EXPECT_EQ(views.options.height, 450);
    EXPECT_EQ(views.options.flags, 12u);
    EXPECT_EQ(views.options.ownerData, &graphica);
    EXPECT_NE(views.options.eventCallback, nullptr);
    ZURect<short> rect{1, 2, 3, 4};
    // When the plug-in can't give its rectangle, its code is returned as it is and the caller's
    // rectangle keeps its old values.
    plugin.viewRectResult = -77;
    EXPECT_EQ(graphica.GetScaledOptimalViewSize(rect), -77);
    EXPECT_EQ(rect, (ZURect<short>{1, 2, 3, 4}));
}

TEST_F(GraphicaView, NothingIsDrawnBeforeActivationOrTheFirstCompletedPreDraw) {
    // -3520 is the plug-in's skip code: Draw turns it into 0, but the frame does not count as a
    // completed pre-draw.
    plugin.idleResult = -3520;
    EXPECT_EQ(graphica->Draw(), 0);
    graphica->ActivateView();
    EXPECT_EQ(graphica->Draw(), 0);
    EXPECT_FALSE(graphica->IsReadyToDraw());
    EXPECT_EQ(Committed(), 0u);
    EXPECT_EQ(reports.size(), 2u) << "a skipped idle still checks the size";
    plugin.idleResult = 0;
    // One frame is enough here, since the size report that takes up the first frame was already
    // made during the skipped ones.
    EXPECT_EQ(DrawUntilCommitted(), 1);
    EXPECT_TRUE(graphica->IsReadyToDraw());
    // Readiness, once gained, survives a later skipped idle.
    plugin.idleResult = -3520;
    CompleteFrames();
    EXPECT_EQ(graphica->Draw(), 0) << "the skip code counts as success";
    EXPECT_TRUE(graphica->IsReadyToDraw());
}

TEST_F(GraphicaView, FirstFrameAfterActivationReportsTheScaledSize) {
    graphica->ActivateView();
    EXPECT_EQ(plugin.Count("activate"), 1);
    EXPECT_TRUE(views.shown);
    EXPECT_EQ(graphica->Draw(), 0);
    ASSERT_EQ(reports.size(), 1u);
    // ZURect lists top, left, bottom, right, so the height 450 stands before the width 600.
    EXPECT_EQ(reports[0], (ZURect<short>{0, 0, 450, 600}));
    EXPECT_EQ(Committed(), 0u);
    // Away from the creating thread the report must not be made directly: the list stays at one
    // entry while the posted count rises.
    views.onCreatingThread = false;
    graphica->ActivateView();
    graphica->Draw();
    EXPECT_EQ(views.posted, 1) << "from another thread the report is posted";
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(GraphicaView, OneFrameInFlightAtMost) {
    graphica->ActivateView();
    // Frame 1 reports the size and frame 2 draws.
    ASSERT_EQ(DrawUntilCommitted(), 2);
    EXPECT_TRUE(graphica->IsFrameInFlight());
    // The buffer total, not the committed count, is compared, so a skipped frame is shown not even
    // to open a command buffer.
    const std::size_t buffers = device->lastQueue->buffers.size();
    EXPECT_EQ(graphica->Draw(), 0);
    EXPECT_EQ(device->lastQueue->buffers.size(), buffers) << "a frame in flight skips the next";
    CompleteFrames();
    EXPECT_FALSE(graphica->IsFrameInFlight());
    EXPECT_EQ(graphica->Draw(), 0);
    EXPECT_EQ(device->lastQueue->buffers.size(), buffers) << "an unchanged picture is not drawn again";
    // A changed square gives the plug-in a new picture, so the very next frame is drawn.
    plugin.squareSide = 12;
    EXPECT_EQ(DrawUntilCommitted(), 1);
    auto& frame = *device->lastQueue->buffers.back();
    EXPECT_TRUE(frame.presented);
    ASSERT_EQ(frame.passes.size(), 1u);
    // Load keeps what the target already holds, so a frame may redraw just a part of the picture;
    // Clear would wipe the rest.
    EXPECT_EQ(frame.passes[0].colorLoadAction, gpu::LoadAction::Load);
    EXPECT_EQ(frame.encoders[0]->endCount, 1);
    EXPECT_FALSE(frame.encoders[0]->draws.empty());
    CompleteFrames();
    // The plug-in's picture is unchanged here, so only the new activation can cause this draw.
    graphica->DeactivateView();
    graphica->ActivateView();
    EXPECT_GE(DrawUntilCommitted(), 1) << "a new activation draws its first picture";
}

// The plug-in's ratio is 400 / 300 = 1.33. A view of 640 × 450 has 1.42 and still draws; 690 × 450
// has 1.53 and 600 × 400 has 1.5, so both skip the frame and report the wanted size instead.
TEST_F(GraphicaView, AspectMismatchBeyondATenthSkipsAndReportsTheSize) {
    struct Case {
        double width, height;
        bool draws;
    } cases[] = {{600, 450, true}, {640, 450, true}, {690, 450, false}, {600, 400, false}};
    for (const Case& c : cases) {
        Make("Recording GPU");
        views.SetBounds(c.width, c.height);
        graphica->ActivateView();
        graphica->Draw(); // the size report of activation
        // Removes the report made by activation, so that the count below belongs to the second
        // frame alone.
        reports.clear();
        const std::size_t before = Committed();
        EXPECT_EQ(graphica->Draw(), 0);
        EXPECT_EQ(Committed() > before, c.draws) << c.width << " x " << c.height;
        EXPECT_EQ(reports.size(), c.draws ? 0u : 1u) << c.width << " x " << c.height;
    }
}

TEST_F(GraphicaView, GuiScaleFollowsTheViewAndScalesTheEngine) {
    // The content scale multiplies the GUI scale: 2 × 1.5 = 3.0 pixels per plug-in unit for the
    // engine, while its UI scale stays 1.5. Events go the other way, by 1 / 1.5.
    views.gpuView.setContentScaleFactor(2);
    graphica->ActivateView();
    ASSERT_EQ(DrawUntilCommitted(), 2);
    EXPECT_DOUBLE_EQ(graphica->GetGUIScale(), 1.5);
    EXPECT_EQ(plugin.uints["Primary:GUI_needs_redraw"], 2u);
    EXPECT_DOUBLE_EQ(graphica->GetMetalEngine()->GetPixelScale(), 3.0);
    EXPECT_DOUBLE_EQ(graphica->GetMetalEngine()->GetUIScale(), 1.5);
    EXPECT_DOUBLE_EQ(graphica->GetEventScale(), 1 / 1.5);
    CompleteFrames();
    // Cleared so that the redraw flag checked below must have been written again.
    plugin.uints.clear();
    // 640 / 400 and 480 / 300 are both 1.6. The step of 0.1 from 1.5 is large enough to be
    // adopted, and the new factor is written back to the plug-in.
    views.SetBounds(640, 480);
    EXPECT_EQ(DrawUntilCommitted(), 1);
    EXPECT_DOUBLE_EQ(graphica->GetGUIScale(), 1.6);
    EXPECT_DOUBLE_EQ(plugin.doubles["Primary:GUI_scaling_factor"], 1.6);
    EXPECT_EQ(plugin.uints["Primary:GUI_needs_redraw"], 2u);
    CompleteFrames();
    plugin.calls.clear();
    // 652 / 400 = 1.63, only 0.03 away from 1.6, so the factor is neither changed nor written. The
    // redraw flag is still set once, because the view did change size.
    views.SetBounds(652, 489);
    EXPECT_EQ(DrawUntilCommitted(), 2) << "the plug-in's new scale is reported first";
    EXPECT_DOUBLE_EQ(graphica->GetGUIScale(), 1.6) << "a move of less than 0.05 keeps the scale";
    EXPECT_EQ(plugin.Count("set Primary:GUI_scaling_factor"), 0);
    EXPECT_EQ(plugin.Count("set Primary:GUI_needs_redraw"), 1);
    // The kept GUI scale times the content scale: 1.6 × 2.
    EXPECT_DOUBLE_EQ(graphica->GetDrawScale(), 3.2);
}

TEST_F(GraphicaView, FrameRateAndDeviceLimitsAtActivation) {
    struct Case {
        int rate; // 0 leaves the 12 ms default
        uint32_t interval;
        int fps;
    } cases[] = {{0, 12, 83}, {50, 20, 50}, {100, 10, 60}, {2000, 0, 60}};
    for (const Case& c : cases) {
        Make("Recording GPU");
        views.gpuView.preferredFramesPerSecond = 60;
        graphica->SetNumUpdatesPerSecond(c.rate);
        ASSERT_EQ(graphica->GetUpdateInterval(), c.interval);
        graphica->ActivateView();
        EXPECT_EQ(views.gpuView.preferredFramesPerSecond, c.fps) << c.interval;
        EXPECT_EQ(views.gpuView.sampleCount, 4);
        EXPECT_EQ(views.gpuView.depthStencilPixelFormat, gpu::PixelFormat::Stencil8);
    }
    // The device name is matched without regard to case, and a match lowers the limit of items per
    // draw to 4096.
    for (const char* name : {"NVIDIA GeForce", "nvidia", "Mesa llvmpipe"}) {
        Make(name);
        graphica->ActivateView();
        const bool nvidia = std::string(name) != "Mesa llvmpipe";
        EXPECT_EQ(graphica->GetMetalEngine()->maxItemsPerDraw, nvidia ? 4096u : 4'000'000'000ULL) << name;
    }
    // The last view made in the loop is still active. Deactivation drops its engine and tells the
    // plug-in.
    graphica->DeactivateView();
    EXPECT_EQ(graphica->GetEngine(), nullptr);
    EXPECT_EQ(plugin.Count("deactivate"), 1);
}

TEST_F(GraphicaView, FailedDrawInstructionsEndTheFrameWithThePluginsCode) {
    graphica->ActivateView();
    // Uses up the size report, so the next Draw reaches the plug-in's draw instructions.
    graphica->Draw();
    plugin.drawResult = -42;
    EXPECT_EQ(graphica->Draw(), -42);
    EXPECT_EQ(Committed(), 0u);
    plugin.drawResult = 0;
    // Success on the very next frame shows that the failed one was left neither in flight nor
    // recorded as an already drawn picture.
    EXPECT_EQ(DrawUntilCommitted(), 1);
}

TEST_F(GraphicaView, EventsReachThePluginScaledAndTranslated) {
    Make("Recording GPU", 2.0);
    // 800 × 600 is 400 × 300 at scale 2, so the aspect check lets the frames through.
    views.SetBounds(800, 600);
    graphica->ActivateView();
    graphica->Draw();
    graphica->Draw(); // event scale 1 / 2
    ASSERT_EQ(graphica->GetEventScale(), 0.5);
    // The location is scaled first and then moved by the scroll offset: (150, 75) × 0.5 is (75,
    // 37) in whole units, less (5, 10) is (70, 27). The offset is set on the event only for the
    // plug-in's call and reads (0, 0) afterwards.
    graphica->ScrollView({5, 10});
    PluginViewManager::ZCEventData event;
    event.SetMouseLocation({150, 75});
    EXPECT_EQ(graphica->DoMouseDown(event), 0);
    EXPECT_EQ(plugin.mouseLocations.back(), (ZCPoint2D<short>{70, 27}));
    EXPECT_EQ(event.GetParentOffset(), (ZCPoint2D<short>{0, 0}));
    PluginViewManager::ZCEventData key;
    key.SetMouseLocation({150, 75});
    bool handled = false;
    EXPECT_EQ(graphica->DoKeyDown(key, handled), 0);
    EXPECT_EQ(plugin.mouseLocations.back(), (ZCPoint2D<short>{75, 37})) << "keys are not translated";

    PluginViewManager::ZCTouchEvent touches[2];
    touches[0].m_location = {100, 50};
    touches[1].m_location = {0, 0};
    Utils::ZCStMemObj buffer(touches, sizeof touches);
    EXPECT_EQ(graphica->DoTouch(buffer, handled), 0);
    // Each touch yields four values, so the second touch starts at index 4. Locations are scaled,
    // (100, 50) to (50, 25), but the scroll offset is not subtracted.
    ASSERT_EQ(plugin.touchValues.size(), 8u);
    EXPECT_EQ(plugin.touchValues[0], 50);
    EXPECT_EQ(plugin.touchValues[1], 25);
    EXPECT_EQ(plugin.touchValues[4], 0);
}

TEST_F(GraphicaView, ResizeBordersStartALiveResizeOnlyWhenHandled) {
    graphica->ActivateView();
    graphica->Draw();
    graphica->Draw(); // the view bounds are seen: 600 × 450
    struct Case {
        short x, y;
        int border;
    } cases[] = {{595, 445, 3}, {595, 100, 1}, {100, 445, 2}, {590, 440, 0}, {100, 100, 0}};
    // The answer combines 1 for the right border and 2 for the bottom one, so the corner gives 3.
    // In a 600 × 450 view, 595 and 445 lie inside the border strips while 590 and 440 do not.
    for (const Case& c : cases) {
        PluginViewManager::ZCEventData event;
        event.SetMouseLocation({c.x, c.y});
        EXPECT_EQ(graphica->LiveResizeBorderWasHit(event), c.border) << c.x << "," << c.y;
    }
    auto at = [](short x, short y) {
        PluginViewManager::ZCEventData event;
        event.SetMouseLocation({x, y});
        return event;
    };
    auto corner = at(595, 445);
    // While window resizing is not handled by the view, a press in the corner starts nothing.
    graphica->DoMouseDown(corner);
    EXPECT_FALSE(graphica->IsLiveResizeInProgress());
    graphica->SetHandleWindowResizing(true);
    const int downs = plugin.Count("down");
    auto inside = at(590, 440);
    graphica->DoMouseDown(inside);
    EXPECT_FALSE(graphica->IsLiveResizeInProgress());
    corner = at(595, 445);
    graphica->DoMouseDown(corner);
    EXPECT_TRUE(graphica->IsLiveResizeInProgress());
    // Only the inside press was passed on; the corner press that began the resize never reached
    // the plug-in.
    EXPECT_EQ(plugin.Count("down"), downs + 1);
    reports.clear();
    // Two locations are set so that the event holds a movement, from 595 to 635. The 40 points
    // widen the view from 600 to 640, and the 4:3 ratio asks for a height of 480, give or take one
    // for rounding.
    PluginViewManager::ZCEventData drag;
    drag.SetMouseLocation({595, 445});
    drag.SetMouseLocation({635, 445});
    graphica->DoMouseMove(drag);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].right, 640);
    EXPECT_NEAR(reports[0].bottom, 480, 1) << "the plug-in's aspect ratio holds";
    graphica->DoMouseUp(drag);
    EXPECT_FALSE(graphica->IsLiveResizeInProgress());
}

TEST_F(GraphicaView, EventCallbackTableAnswersByType) {
    // The callback casts its data pointer by type, so each row must supply the matching object: a
    // memory object for 14, a double for 17 and event data for the others.
    PluginViewManager::ZCEventData event;
    double dpi = 2;
    Utils::ZCStMemObj touches;
    struct Case {
        int type;
        void* data;
        bool result;
    } cases[] = {{0, &event, true}, {1, &event, true}, {2, &event, true}, {3, &event, true}, {4, &event, true},
                 {5, &event, false}, {7, &event, false}, {14, &touches, true}, {15, &event, true}, {17, &dpi, true},
                 {18, &event, true}, {19, &event, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ZCPluginGraphicaGS::PluginViewRefCallBack(&views.view, c.type, c.data, graphica.get()), c.result) << c.type;
    // Without an owner the event is left unanswered, even for a type that is otherwise handled.
    EXPECT_FALSE(ZCPluginGraphicaGS::PluginViewRefCallBack(&views.view, 17, &dpi, nullptr));
    // 600 × 2 = 1200.
    EXPECT_EQ(views.lastWidth, 1200) << "type 17 resizes for the DPI scale";
}

TEST_F(GraphicaView, RendererBuffersAndTexturesGoWithTheView) {
    for (int i = 0; i < 5; ++i) {
        Make("Recording GPU");
        graphica->ActivateView();
        DrawUntilCommitted();
        EXPECT_GT(device->liveBuffers, 0);
        // Finished before the view goes, so that no frame is in flight during its destruction.
        CompleteFrames();
        // The views double lives through the rounds, so its count is compared with the value just
        // before the reset. The next Make finds no view and adds no second dispose.
        const int disposes = views.disposes;
        graphica.reset();
        // A raw pointer that does not keep the queue alive; cleared so that nothing follows it
        // after the view is gone.
        device->lastQueue = nullptr;
        EXPECT_EQ(device->liveBuffers, 0) << "round " << i;
        EXPECT_EQ(device->liveTextures, 0) << "round " << i;
        EXPECT_EQ(views.disposes, disposes + 1);
    }
}

} // namespace
} // namespace graphicstest
