/*
 * Drives a GUI controller by hand, without a running render loop, and checks its layout, its work
 * per frame and its touch routing. RoutingRig builds the controller over recording views; touches
 * go in through touchBegan, touchMoved and touchEnded, and what the views got is read back in
 * order from the shared log. Frames come in two ways: frameStep() advances the ruler and the MIDI
 * editor directly, while preRender() queues that step, so nothing moves until a test pumps the
 * main loop. Tests that need a further view add it to the rig's views and build a second
 * controller.
 */
#include "View/Controllers/GuiController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Sonnery/Sonnery.h"
#include "View/Common/GuiConstants.h"
#include "View/MidiEditor/MidiEditorRegionNode.h"
#include "View/MidiEditor/MidiEditorView.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupTimeStretch.h"
#include "View/Popup/PopupView.h"
#include "View/TrackList/SongRulerNode.h"
#include "View/TrackList/TrackListView.h"
#include "View/Trovary/TrovaryView.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/Touch.h"
#include "platform/View.h"
#include "tests/View/Controllers/RoutingDoubles.h"
#include "tests/support/LoadScale.h"

namespace tonaro {
namespace {

using testing::RecordingTrackList;
using testing::RecordingView;
using testing::TouchLog;
using Events = std::vector<std::string>;

/** A GUI controller on a 1024 x 768 root with a menu bar (top 50 pixels), a tool bar under
    it and the track list below, all recording the touches they get. */
struct RoutingRig {
    // 512 x 384 points at scale 2 make the scene's 1024 x 768 pixels. The tool bar takes y 674 to
    // 718, right under the 50 pixels of the menu bar.
    RoutingRig() : screen({512, 384, 2.0f, 60}) {
        constants.loadConstantsForScreen(0);
        view.setFrame(platform::CGRectMake(0, 0, 512, 384));
        view.setContentScaleFactor(2.0f);
        views.menuBarView = menuBar = std::make_shared<RecordingView>(pixwell, "menu", log, 16);
        views.toolBarView = toolBar = std::make_shared<RecordingView>(pixwell, "tool", log, 3);
        views.trackListView = trackList = std::make_shared<RecordingTrackList>(pixwell, log);
        toolBar->setVisible(true);
        toolBar->setFrame({{0, 674}, {1024, 44}});
        // Built last: the constructor already lays the views out, so the constants, the visibility
        // and the tool bar's frame must be set by now.
        controller = std::make_unique<GuiController>(views, pixwell, popups, constants, nullptr);
    }

    // Turns a scene position, in pixels from the bottom left, into a platform touch in points from
    // the top left: (100, 740) becomes x = 100 / 2 = 50 and y = (768 - 740) / 2 = 14. The id ties
    // a move or an end to its begin, so a test must repeat it through one touch.
    PWTouch touch(uint64_t id, platform::CGPoint scenePos,
                  platform::TouchPhase phase = platform::TouchPhase::Began) {
        platform::Touch t;
        t.hash = id;
        t.phase = phase;
        // Points, origin top-left, at scale 2.
        t.location = t.previousLocation = {scenePos.x / 2, (768 - scenePos.y) / 2};
        t.view = &view;
        return PWTouch(t);
    }

    testing::ScreenForTest screen;
    platform::View view;
    PWThread thread;
    Pixwell pixwell{thread};
    PopupController popups;
    GuiConstants constants;
    // Declared ahead of the views that record into it, and so destroyed after them.
    TouchLog log;
    GuiController::Views views;
    std::shared_ptr<RecordingView> menuBar, toolBar;
    std::shared_ptr<RecordingTrackList> trackList;
    // The last member, so it is destroyed before the views, popups, constants and Pixwell it was
    // built with.
    std::unique_ptr<GuiController> controller;
};

// The menu bar starts at 768 - 50 = 718, and the track list fills what is left below the tool
// bar's lower edge at 674. No layout call is made here: the frames come from the constructor.
TEST(GuiController, LaysOutTheMenuBarOnTopAndTheArrangeViewUnderTheToolBar) {
    RoutingRig rig;
    EXPECT_EQ(rig.menuBar->rootGroup()->frame(), (platform::CGRect{{0, 718}, {1024, 50}}));
    EXPECT_EQ(rig.trackList->rootGroup()->frame(), (platform::CGRect{{0, 0}, {1024, 674}}));
    EXPECT_TRUE(rig.menuBar->visible());
    EXPECT_TRUE(rig.trackList->visible());
    // The order counts as well as the content, since a touch goes to the first visible view under
    // it.
    EXPECT_EQ(rig.controller->touchableViews(),
              (std::vector<ViewTemplate*>{rig.menuBar.get(), rig.toolBar.get(), rig.trackList.get()}));
}

TEST(GuiController, TheArrangeViewStandsOnAVisibleBottomPanelCountedUpToItsCap) {
    RoutingRig rig;
    auto browser = std::make_shared<TrovaryView>(rig.pixwell);
    rig.views.trovaryView = browser;
    // The rig's own controller was built before the browser was there, so a second one is needed;
    // both work on the same track list.
    GuiController controller(rig.views, rig.pixwell, rig.popups, rig.constants, nullptr);
    const double cap = rig.constants.getSize(GuiController::kTrovaryCapEntry).height;
    struct Case {
        const char* what;
        bool visible;
        double y, height, bottom;
    };
    // The rows are written in terms of the cap, so they hold whatever its value. A shown panel
    // counts up to y + its height, with the height cut to the cap: sliding in, that is -cap / 4 +
    // cap / 2 = cap / 4. A hidden one counts as 0 despite its height of 200.
    const Case cases[] = {
        {"hidden: down to y 0", false, 0, 200, 0},
        {"shown: on its top", true, 0, cap / 2, cap / 2},
        {"sliding in: follows its top", true, -cap / 4, cap / 2, cap / 4},
        {"taller than its cap: counts with the cap", true, 0, cap + 100, cap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        browser->setVisible(c.visible);
        // The browser (shown at start) slides in and out; here its slide has ended.
        browser->rootGroup()->finishAnimations();
        // The group's flag is set besides the view's, so that the state is the row's own and not
        // what the slide left behind.
        browser->rootGroup()->setVisible(c.visible);
        browser->rootGroup()->setPosition({0, c.y});
        browser->rootGroup()->setSize({1024, c.height});
        controller.updateLayout();
        const platform::CGRect f = rig.trackList->rootGroup()->frame();
        EXPECT_FLOAT_EQ(float(f.origin.y), float(c.bottom));
        EXPECT_FLOAT_EQ(float(f.size.height), float(674 - c.bottom)) << "up to the tool bar";
    }
}

TEST(GuiController, EachFrameStepsTheTrackListRulerUntilItsAnimatedRangeIsReached) {
    RoutingRig rig;
    // The song must be long enough to hold the target range: it gets 16 x 192 = 3072 ticks and the
    // range ends at 5 x 192 = 960. The song belongs to the shared project, so this length outlasts
    // the test.
    Project::sharedInstance().song().setLength(16 * 192);
    SongRulerNode& ruler = *rig.trackList->ruler();
    ruler.setStartTick(0, 4 * 192, false);
    // The last argument asks for animation: the first call sets its range at once, this one leaves
    // the ruler scrolling. Both ranges span 4 x 192 = 768 ticks, so the ruler moves without
    // zooming.
    ruler.setStartTick(192, 5 * 192, true);
    ASSERT_TRUE(ruler.scrolling());
    int frames = 0;
    // The limit of 1000 turns a ruler that does not settle into a failed check instead of an
    // endless loop.
    while (ruler.scrolling() && frames < 1000) {
        rig.controller->frameStep();
        ++frames;
    }
    EXPECT_FALSE(ruler.scrolling()) << "the range never arrived";
    EXPECT_GT(frames, 1) << "an animated change takes several frames";
    EXPECT_FLOAT_EQ(ruler.startTick(), 192);
    EXPECT_FLOAT_EQ(ruler.endTick(), 5 * 192);
}

TEST(GuiController, TheRenderThreadsFrameLaysOutNothingAndQueuesOneStepOnTheMainThread) {
    RoutingRig rig;
    Project::sharedInstance().song().setLength(16 * 192);
    SongRulerNode& ruler = *rig.trackList->ruler();
    ruler.setStartTick(0, 4 * 192, false);
    ruler.setStartTick(192, 5 * 192, true);
    ASSERT_TRUE(ruler.scrolling());
    const float start = ruler.startTick();
    // Three frames on another thread while the main loop stands still. The join puts their work
    // before the reads below, so an unchanged start tick means that the frames themselves moved
    // nothing.
    std::thread renderThread([&] {
        for (int frame = 0; frame < 3; ++frame)
            rig.controller->preRender();
    });
    renderThread.join();
    EXPECT_FLOAT_EQ(ruler.startTick(), start) << "the render thread stepped the ruler";
    ASSERT_TRUE(
        platform::MainLoop::runUntil([&] { return ruler.startTick() != start; }, std::chrono::seconds(5)))
        << "no step reached the main thread";
    const float stepped = ruler.startTick();
    // Runs whatever is still queued. One step does not reach the target range, so a second queued
    // step would move the start tick on from its value in stepped.
    platform::MainLoop::drain();
    EXPECT_FLOAT_EQ(ruler.startTick(), stepped) << "three frames while none ran queue one step";
}

TEST(GuiController, EachFrameEasesTheShownMidiEditorsKeysAndLaneHeightToTheirTargets) {
    RoutingRig rig;
    auto editor = std::make_shared<MidiEditorView>(rig.pixwell);
    rig.views.midiEditorView = editor;
    GuiController controller(rig.views, rig.pixwell, rig.popups, rig.constants, nullptr);
    // The targets are set while the editor is hidden. The first frameStep() must leave keys and
    // lane where they were, and the frames after setVisible(true) must still find the targets
    // waiting.
    editor->scrollToKey(80, true);
    editor->setParamMode(true);
    controller.frameStep();
    EXPECT_EQ(editor->regionNode()->keyStart(), 0) << "a hidden editor is left alone";
    EXPECT_EQ(editor->paramAreaHeight(), MidiEditorView::kParamAreaClosed);
    editor->setVisible(true);
    int frames = 0;
    // Runs until both the keys and the lane height have arrived, whichever is slower, with 200
    // frames as the bound.
    while ((editor->needsInertiaStep() || editor->needsParamAreaStep()) && frames < 200) {
        controller.frameStep();
        ++frames;
    }
    EXPECT_GT(frames, 1);
    EXPECT_EQ(editor->regionNode()->keyStart(), 80);
    EXPECT_EQ(editor->paramAreaHeight(), MidiEditorView::kParamAreaOpen);
    editor->rootGroup()->setVisible(false); // the scene goes with the rig
}

// y 740 lies in the menu bar (718 to 768), y 300 in the track list. The view is chosen at the
// begin and kept by touch id, so touch 1 stays with the menu bar when it moves over the track
// list, while touch 2, starting at that same spot, goes to the track list.
TEST(GuiController, ATouchGoesToTheFirstVisibleViewUnderItAndItsMovesAndEndFollow) {
    RoutingRig rig;
    const PWTouch onMenu = rig.touch(1, {100, 740});
    rig.controller->touchBegan(onMenu);
    rig.controller->touchMoved(rig.touch(1, {100, 300}, platform::TouchPhase::Moved));
    rig.controller->touchEnded(rig.touch(1, {100, 300}, platform::TouchPhase::Ended));
    rig.controller->touchBegan(rig.touch(2, {100, 300}));
    // The panel is closed after the menu bar has had its begin. A touch that begins in the track
    // list leaves no such entry.
    EXPECT_EQ(rig.log.events(), (Events{"menu began 1", "closeAddTrackPanel", "menu moved 1", "menu ended 1",
                                        "tracks began 2"}));
}

TEST(GuiController, TouchesComingOnTheTouchQueueReachTheViewsOnTheMainThread) {
    RoutingRig rig;
    platform::DispatchQueue touches{"test.touches"};
    // Sends one phase from the touch queue and runs the main loop while waiting, so that work
    // handed to the main thread can proceed; a blocking wait would hold up the very thread it
    // needs.
    const auto onTouchQueue = [&](void (GuiController::*phase)(const PWTouch&), PWTouch touch) {
        std::atomic<bool> routed{false};
        touches.async([&, touch] {
            (rig.controller.get()->*phase)(touch);
            // Set after the controller's call has returned, so the next phase is not sent before
            // this one is through and the log keeps its order.
            routed = true;
        });
        ASSERT_TRUE(platform::MainLoop::runUntil([&] { return routed.load(); },
                                                 platform::Seconds(testing::scaledSeconds(10))));
    };
    onTouchQueue(&GuiController::touchBegan, rig.touch(1, {100, 740}));
    onTouchQueue(&GuiController::touchMoved, rig.touch(1, {100, 300}, platform::TouchPhase::Moved));
    onTouchQueue(&GuiController::touchEnded, rig.touch(1, {100, 300}, platform::TouchPhase::Ended));
    EXPECT_EQ(rig.log.events(),
              (Events{"menu began 1", "closeAddTrackPanel", "menu moved 1", "menu ended 1"}));
}

// The view that got the begin also gets the end, though hidden by then, so it can finish what it
// started; the move in between is dropped.
TEST(GuiController, AViewHiddenDuringATouchGetsItsEndButNotItsMoves) {
    RoutingRig rig;
    rig.controller->touchBegan(rig.touch(1, {100, 740}));
    rig.menuBar->setVisible(false);
    rig.controller->touchMoved(rig.touch(1, {120, 740}, platform::TouchPhase::Moved));
    rig.controller->touchEnded(rig.touch(1, {120, 740}, platform::TouchPhase::Ended));
    EXPECT_EQ(rig.log.events(), (Events{"menu began 1", "closeAddTrackPanel", "menu ended 1"}));
}

// With the menu bar hidden nothing lies at y 740, as the tool bar ends at 718. The later move
// crosses the track list but reaches no view, because no begin tied touch 1 to one.
TEST(GuiController, ATouchWhereNoViewLiesStillClosesTheAddTrackPanel) {
    RoutingRig rig;
    rig.menuBar->setVisible(false);
    rig.controller->touchBegan(rig.touch(1, {100, 740}));
    rig.controller->touchMoved(rig.touch(1, {100, 300}, platform::TouchPhase::Moved));
    EXPECT_EQ(rig.log.events(), (Events{"closeAddTrackPanel"}));
}

/** A popup that records the touches offered to it. */
class RecordingPopup final : public PopupView {
public:
    explicit RecordingPopup(TouchLog& log) : log_(log) {}
    // The comma operator drops what add() gives and returns true, which marks the touch as used
    // and keeps it from the views below.
    bool touchBegan(const PWTouch&) override { return log_.add("popup began"), true; }
    bool touchEnded(const PWTouch&) override { return log_.add("popup ended"), true; }

private:
    TouchLog& log_;
};

TEST(GuiController, PopupsAreModalExceptTheTimeStretchPopup) {
    RoutingRig rig;
    rig.popups.showPopup(std::make_shared<RecordingPopup>(rig.log), false);
    // y 300 would reach the track list if the popup let it through.
    rig.controller->touchBegan(rig.touch(1, {100, 300}));
    rig.controller->touchEnded(rig.touch(1, {100, 300}, platform::TouchPhase::Ended));
    EXPECT_EQ(rig.log.events(), (Events{"popup began", "popup ended"})) << "no view gets a touch";

    const auto stretch = std::make_shared<PopupTimeStretch>();
    rig.popups.showPopup(stretch, true);
    rig.controller->touchBegan(rig.touch(2, {100, 300}));
    EXPECT_EQ(rig.log.events().back(), "tracks began 2")
        << "an unused touch passes below the time-stretch popup";
    rig.popups.closePopup(stretch); // while shown, the project's region handles stretch instead of resizing
}

TEST(GuiController, LevelNoticesEveryThirdRunningFrameAndFor29FramesAfterTheEngineWentIdle) {
    testing::ScreenForTest screen({512, 384, 2.0f, 60});
    PWThread thread;
    Pixwell pixwell{thread};
    PopupController popups;
    GuiConstants constants;
    Sonnery sonnery;
    // There are no views to lay out here, and unlike the rig's controller this one gets an engine,
    // whose idle state decides which notices a frame posts.
    GuiController controller({}, pixwell, popups, constants, &sonnery);
    std::string frame;
    std::vector<std::string> frames;
    std::vector<platform::ObserverToken> tokens;
    // One letter per notice of a frame.
    const std::pair<const char*, const char*> notices[] = {
        {"levelMetering", "M"}, {"levelCooldown", "C"}, {"levelCooldownEnds", "E"}};
    // The letter is copied by an init-capture, because before C++20 a structured binding cannot be
    // captured by its plain name.
    for (const auto& [name, letter] : notices)
        tokens.push_back(platform::NotificationCenter::defaultCenter().observe(
            name, nullptr, [&frame, letter = letter](const platform::Notification&) { frame += letter; }));
    // Keeps one string per frame. It is complete as soon as preRender() returns, since the notices
    // arrive during the call and not through the main loop.
    const auto run = [&](int count) {
        frames.clear();
        for (int i = 0; i < count; ++i) {
            frame.clear();
            controller.preRender();
            frames.push_back(frame);
        }
    };

    // A new engine is idle, yet the controller starts with a full cool-down: frames 1 to 29 post
    // metering and cool-down, frame 30 the end, frame 31 nothing.
    ASSERT_TRUE(sonnery.idle());
    run(31);
    const std::vector<std::string> cooling(29, "MC");
    EXPECT_EQ(std::vector<std::string>(frames.begin(), frames.begin() + 29), cooling);
    EXPECT_EQ(frames[29], "E");
    EXPECT_EQ(frames[30], "") << "an idle app posts nothing per frame";

    // With the engine running the cool-down notices stop, and metering comes in frames 3 and 6 of
    // the six.
    sonnery.setIdle(false);
    ASSERT_FALSE(sonnery.idle());
    run(6);
    EXPECT_EQ(frames, (std::vector<std::string>{"", "", "M", "", "", "M"}));
    sonnery.setIdle(true);
    // One frame is enough: "MC", where the spent cool-down gave an empty string, shows that a new
    // count has begun.
    run(1);
    EXPECT_EQ(frames, (std::vector<std::string>{"MC"})) << "the cool-down starts again";
}

} // namespace
} // namespace tonaro
