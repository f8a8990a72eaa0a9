// The headless app driven only by touches, and the windowed app by mouse events through SDL:
// add a track, draw a region, play, stop, undo.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include <unistd.h>

#include "App/AppDelegate.h"
#include "Model/Audio/Sequencer.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackTemplate.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWView.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/MenuBars/MenuBarView.h"
#include "View/MenuBars/ToolBarView.h"
#include "View/TrackList/TrackListView.h"
#include "View/TrackList/TrackTimelineView.h"
#include "platform/Application.h"
#include "platform/Dispatch.h"
#include "tests/App/SdlWindowEvents.h"
#include "tests/support/LoadScale.h"
#include "tests/support/TempHome.h"
#include "tests/support/VirtualDisplay.h"

namespace tonaro {
namespace {

using Clock = std::chrono::steady_clock;
using platform::CGPoint;
using platform::CGRect;

constexpr auto kStepPause = std::chrono::milliseconds(30);
constexpr auto kPollInterval = std::chrono::milliseconds(10);
constexpr double kLoadTimeoutSeconds = 60;
constexpr double kStepTimeoutSeconds = 10;
constexpr double kQuitTimeoutSeconds = 30;
constexpr int kDragSteps = 8;
/** Longer than the list's scroll to a new row. */
constexpr auto kRowSettle = std::chrono::milliseconds(300);
constexpr uint64_t kFinger = 1;

/** Polls `done` until it holds or `seconds`, stretched by the machine's load, have passed. */
template <typename Done> bool waitFor(Done done, double seconds = kStepTimeoutSeconds) {
    const auto deadline = testing::deadlineIn(seconds);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

/** The draw tool's state, read on the main thread, where the tool bar switches it. */
bool drawModeOf(const TrackListView& list) {
    bool on = false;
    platform::DispatchQueue::main().sync([&] { on = list.drawMode(); });
    return on;
}

CGPoint centreOf(const CGRect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

CGRect offset(CGRect r, CGPoint by) {
    r.origin.x += by.x;
    r.origin.y += by.y;
    return r;
}

size_t midiRegionCount(const TrackTemplate& track) {
    std::lock_guard guard(track.regionsLock());
    size_t count = 0;
    for (const auto& region : track.regions())
        if (dynamic_cast<const MidiRegion*>(region.get())) ++count;
    return count;
}

size_t midiRegionCount(Song& song) {
    std::lock_guard guard(song.tracksLock());
    size_t count = 0;
    for (const auto& track : song.tracks())
        count += midiRegionCount(*track);
    return count;
}

/** Plays the arrange view's gestures on the running app with one finger, found by the
    views' own nodes; the variants say how a finger reaches the window. */
class ArrangeDriver {
public:
    ArrangeDriver(AppDelegate& delegate, bool window) : delegate_(delegate), window_(window) {}
    virtual ~ArrangeDriver() = default;

    /** Runs the script on the calling thread; answers what failed, empty when all held. */
    std::string run() {
        if (!waitFor([this] { return loaded(); }, kLoadTimeoutSeconds)) return "the app did not finish loading";
        if (window_ && !platform::Application::shared().window()) return "the app opened no window";
        GuiController& gui = *delegate_.viewController()->guiController();
        TrackListView& list = *gui.trackListView();
        auto& menuBar = dynamic_cast<MenuBarView&>(*gui.menuBarView());
        auto& toolBar = dynamic_cast<ToolBarView&>(*gui.toolBarView());
        Project& project = Project::sharedInstance();
        Song& song = project.song();
        Sequencer& sequencer = Sequencer::sharedInstance();
        if (song.getTrackCount() != 2 || song.getMidiTrackCount() != 1 || midiRegionCount(song) != 0)
            return "not the default template's two empty tracks";

        // Add a MIDI track through the track buttons' panel.
        std::set<const TrackTemplate*> before;
        {
            std::lock_guard guard(song.tracksLock());
            for (const auto& track : song.tracks())
                before.insert(track.get());
        }
        const CGPoint buttons = add(origin(list), list.groupTrackBtns().frame().origin);
        tap(centreOf(offset(list.node(TrackListView::Node::kBtnAddTrack).frame(), buttons)));
        if (!waitFor([&] { return list.node(TrackListView::Node::kBtnAddTrack).state() == 1; }))
            return "the add-track button did not open its panel";
        const CGRect panel = offset(list.node(TrackListView::Node::kAddTrackPanel).frame(), buttons);
        tap({panel.origin.x + panel.size.width * 0.75, panel.origin.y + panel.size.height / 2});
        if (!waitFor([&] { return song.getTrackCount() == 3 && song.getMidiTrackCount() == 2; }))
            return "the panel's MIDI half added no MIDI track";
        std::shared_ptr<TrackTemplate> added;
        {
            std::lock_guard guard(song.tracksLock());
            for (const auto& track : song.tracks())
                if (!before.count(track.get())) added = track;
        }
        if (!added) return "the added track is not in the song";
        const uint32_t undoAfterAdd = waitForUndoStep(project, 0);
        if (undoAfterAdd == 0) return "the added track is no undo step";

        // Draw a region in the new track's timeline.
        tap(centreOf(offset(toolBar.btnDraw()->frame(), origin(toolBar))));
        if (!waitFor([&] { return drawModeOf(list); })) return "the draw button did not switch the draw tool on";
        // The list scrolls to the new row a moment after the add; the row is drawn in once
        // its timeline shows the track and rests.
        CGRect inView{};
        auto lastChange = Clock::now();
        if (!waitFor([&] {
                std::optional<CGRect> now;
                for (const auto& timeline : list.timelines())
                    if (timeline->track() == added && timeline->rootGroup())
                        now = offset(timeline->rootGroup()->frame(), list.groupList().frame().origin);
                if (!now) return false;
                if (!(*now == inView)) lastChange = Clock::now();
                inView = *now;
                return Clock::now() - lastChange > kRowSettle &&
                       list.getTrackNumberFromY(float(centreOf(inView).y), false) == added->trackNumber();
            }))
            return "the new track's row did not come to rest in view";
        const CGRect row = offset(inView, origin(list));
        const double y = row.origin.y + row.size.height / 2;
        drag({row.origin.x + row.size.width * 0.3, y}, {row.origin.x + row.size.width * 0.6, y});
        if (!waitFor([&] { return midiRegionCount(*added) == 1 && midiRegionCount(song) == 1 && !drawModeOf(list); }))
            return "the drag drew no region in the new track, or the draw tool stayed on";
        const uint32_t undoAfterDraw = waitForUndoStep(project, undoAfterAdd);
        if (undoAfterDraw != undoAfterAdd + 1) return "the drawn region is not one undo step";

        // Play until the song cursor moves, then stop.
        const int32_t start = song.cursor();
        const CGPoint play = centreOf(offset(menuBar.btnPlay()->frame(), origin(menuBar)));
        tap(play);
        if (!waitFor([&] { return sequencer.playing() && song.cursor() > start; }))
            return "the play button did not move the song cursor";
        tap(play);
        if (!waitFor([&] { return !sequencer.playing(); })) return "the play button did not stop the song";

        // One undo takes the region away and keeps the track. A disabled button takes no tap:
        // the toolbar shows the drawn region's step a moment after it is saved.
        if (!waitFor([&] { return toolBar.btnUndo()->state() != ToolBarView::kDisabled; }))
            return "the undo button stayed disabled after the drawn region's step";
        tap(centreOf(offset(toolBar.btnUndo()->frame(), origin(toolBar))));
        if (!waitFor([&] { return project.undoManager().cursor() == undoAfterAdd && midiRegionCount(song) == 0; }))
            return "the undo button did not take the drawn region away";
        toolBar.waitForCommands();
        if (song.getTrackCount() != 3) return "the undo took the added track away too";
        return {};
    }

protected:
    /** Delivers a change of the finger at a window point (points, from the upper left). */
    virtual void touch(platform::TouchPhase phase, CGPoint windowPoint) = 0;

private:
    bool loaded() const {
        ViewController* controller = delegate_.viewController();
        if (!controller || !controller->initialized() || !Pixwell::sharedInstance().running()) return false;
        GuiController* gui = controller->guiController();
        return gui && gui->trackListView() && gui->menuBarView() && gui->toolBarView();
    }

    static CGPoint add(CGPoint a, CGPoint b) { return {a.x + b.x, a.y + b.y}; }
    static CGPoint origin(const ViewTemplate& view) { return view.rootGroup()->frame().origin; }

    /** A scene point (pixels, from the lower left) in window points. */
    static CGPoint toWindow(CGPoint scene) {
        const PWView& view = PWView::sharedInstance();
        const double scale = view.contentScaleFactor();
        const CGRect b = view.bounds();
        const double sceneHeight = std::min(b.size.width, b.size.height) * scale;
        return {scene.x / scale, (sceneHeight - scene.y) / scale};
    }

    void step(platform::TouchPhase phase, CGPoint scene) {
        touch(phase, toWindow(scene));
        std::this_thread::sleep_for(kStepPause);
    }

    void tap(CGPoint scene) {
        step(platform::TouchPhase::Began, scene);
        step(platform::TouchPhase::Ended, scene);
    }

    void drag(CGPoint from, CGPoint to) {
        step(platform::TouchPhase::Began, from);
        for (int i = 1; i <= kDragSteps; ++i) {
            const double f = double(i) / kDragSteps;
            step(platform::TouchPhase::Moved, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        }
        step(platform::TouchPhase::Ended, to);
    }

    /** The undo cursor once a save after `past` has recorded its step (or `past` on timeout). */
    static uint32_t waitForUndoStep(Project& project, uint32_t past) {
        waitFor([&] { return project.undoManager().cursor() > past; });
        return project.undoManager().cursor();
    }

    AppDelegate& delegate_;
    bool window_;
};

/** Touches handed to the application on the main queue, as the window would. */
class TouchDriver final : public ArrangeDriver {
public:
    using ArrangeDriver::ArrangeDriver;

protected:
    void touch(platform::TouchPhase phase, CGPoint windowPoint) override {
        platform::DispatchQueue::main().sync(
            [&] { platform::Application::shared().injectTouch(kFinger, phase, windowPoint); });
    }
};

/** The left mouse button pushed into the window's SDL event queue. */
class MouseDriver final : public ArrangeDriver {
public:
    using ArrangeDriver::ArrangeDriver;

protected:
    void touch(platform::TouchPhase phase, CGPoint windowPoint) override {
        const int x = int(windowPoint.x), y = int(windowPoint.y);
        SDL_Event event{};
        if (phase == platform::TouchPhase::Moved) {
            event.type = SDL_MOUSEMOTION;
            event.motion.state = SDL_BUTTON_LMASK;
            event.motion.x = x;
            event.motion.y = y;
            event.motion.xrel = x - lastX_;
            event.motion.yrel = y - lastY_;
        } else {
            event = test::leftButtonEvent(phase == platform::TouchPhase::Began, x, y);
        }
        lastX_ = x;
        lastY_ = y;
        test::pushWindowEvent(event);
    }

private:
    int lastX_ = 0, lastY_ = 0;
};

/** Runs the app with the driver on a thread of its own, then ends the process with 0 when
    the script held (the engine and the render thread live until the process ends). */
template <typename Driver> [[noreturn]] void runAppWith(bool window) {
    setenv("TONARO_VIDEO", window ? "window" : "headless", 1);
    AppDelegate delegate;
    Driver driver(delegate, window);
    std::string failure;
    std::thread script([&] {
        failure = driver.run();
        platform::Application::shared().terminate(failure.empty() ? 0 : 1);
    });
    char name[] = "tonaro";
    char* argv[] = {name, nullptr};
    platform::Application::shared().run(1, argv, delegate);
    script.join();
    if (delegate.viewController() && !delegate.viewController()->waitUntilQuit(kQuitTimeoutSeconds))
        failure += " (the shutdown did not finish)";
    if (!failure.empty()) std::fprintf(stderr, "arrange script: %s\n", failure.c_str());
    std::fflush(nullptr);
    std::_Exit(failure.empty() ? 0 : 1);
}

// Each run is a forked process of its own:
// the app's shared services start once per process and the display libraries keep their
// allocations for the life of the process.

TEST(ArrangeEndToEnd, TouchesAddATrackDrawARegionPlayStopAndUndoInTheHeadlessApp) {
    testing::TempHome home;
    EXPECT_EXIT(runAppWith<TouchDriver>(false), ::testing::ExitedWithCode(0), "");
}

TEST(ArrangeEndToEnd, MouseEventsThroughSdlDoTheSameInAWindow) {
    if (testing::VirtualDisplay::serverPath().empty())
        GTEST_SKIP() << "Xvfb is not installed (package xvfb): the windowed run is not checked";
    testing::TempHome home;
    testing::VirtualDisplay display("1280x1024x24", 500);
    ASSERT_TRUE(display.start()) << "Xvfb did not start";
    EXPECT_EXIT(runAppWith<MouseDriver>(true), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
