/*
 * Checks how the root view controller starts, sleeps, quits and takes in touches, by comparing the
 * texts that its services and views record. StartRig builds a controller on recording services and
 * a store file; TouchRig adds a loaded GUI with one logging view. Some of the controller's work
 * runs on other threads or queues, so the cases turn the main loop until a condition holds before
 * they compare. The launch cases also reopen the store file, since the outcome of one start
 * decides what the next one loads.
 */
#include "View/Controllers/ViewController.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "Model/ViewModels/Settings.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "View/Common/GuiConstants.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/Sync.h"
#include "platform/Touch.h"
#include "platform/UserDefaults.h"
#include "tests/View/Controllers/RecordingAppServices.h"
#include "tests/View/Controllers/RoutingDoubles.h"
#include "tests/support/LoadScale.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

using testing::RecordingAppServices;
using Steps = std::vector<std::string>;

/** Runs the main loop (which the controller's main-thread work needs) until `done`. */
bool waitFor(const std::function<bool()>& done) {
    // Gives false if the condition still does not hold after five seconds, so callers assert on
    // the result rather than hang.
    return platform::MainLoop::runUntil(done, std::chrono::seconds(5));
}

/** A root view controller on recording services, settings in a store file of a temporary
    home, a scene-graph root of its own and a popup controller of its own. */
struct StartRig {
    explicit StartRig(const std::filesystem::path& storeFile) : store(storeFile) {}

    // Declaration order matters from here on: settings refers to store, pixwell to thread, and
    // controller to four of the members above it. The controller is therefore built last and
    // destroyed first, while what it refers to still exists.
    platform::UserDefaults store;
    Settings settings{store, Settings::Services{}, {"x86_64", "x86_64", 2048}};
    RecordingAppServices services;
    PWThread thread;
    Pixwell pixwell{thread};
    PopupController popups;
    ViewController controller{services, settings, pixwell, popups};

    // Joins title, text and icon into one string, so that a comparison covers the whole popup. A
    // popup titled "Error" with the icon popup_icon_error gives the form of kNotLoaded below.
    std::vector<std::string> popupTexts() const {
        std::vector<std::string> texts;
        for (const auto& p : popups.popups())
            texts.push_back(p->title() + ": " + p->text() + " (" + p->icon() + ")");
        return texts;
    }
};

constexpr const char* kNotLoaded =
    "Error: The previous project was not loaded, an empty project was created instead. (popup_icon_error)";

TEST(ViewController, LoadViewStartsAudioMidiViewAndLaunchScreenThenLoadsTheAppOnce) {
    testing::TempHome home;
    StartRig rig(home.path() / "prefs.plist");
    std::vector<std::string> notices;
    // Both observers are in place before loadView, so that no notice of the load is missed. They
    // share one list, which also checks the order of the two.
    auto zoom = platform::NotificationCenter::defaultCenter().observe(
        "timelineZoomAll", nullptr, [&](const platform::Notification& n) { notices.push_back(n.name); });
    auto rebuild = platform::NotificationCenter::defaultCenter().observe(
        "rebuildFileList", nullptr, [&](const platform::Notification& n) { notices.push_back(n.name); });

    // The app loads in a task of its own, which makes the views on the main thread: until this
    // thread turns its loop, the load has not made them.
    bool guiMadeOnMain = false;
    // Returning null also checks that the load carries on without a GUI controller:
    // installGuiController and the steps after it are still expected below.
    rig.services.guiControllerFactory = [&]() -> std::unique_ptr<GuiController> {
        guiMadeOnMain = platform::isMainThread();
        return nullptr;
    };
    rig.controller.loadView();
    // The load task may already be recording on its own thread, so this snapshot can hold more
    // than the four steps of loadView itself. That is why its beginning is compared, not the whole
    // list.
    const Steps atOnce = rig.services.steps();
    const Steps started = {"loadAudio", "enableMidiConnection 2", "attachSceneView", "showLaunchScreen"};
    // Guards the iterator arithmetic below, which would run past the end of a shorter list.
    ASSERT_GE(atOnce.size(), started.size());
    EXPECT_EQ(Steps(atOnce.begin(), atOnce.begin() + long(started.size())), started);
    EXPECT_EQ(std::count(atOnce.begin(), atOnce.end(), "createGuiController"), 0)
        << "loadView loads the app later, not itself";
    ASSERT_TRUE(waitFor([&] { return rig.controller.initialized() && !ViewController::initializing(); }));
    EXPECT_TRUE(guiMadeOnMain) << "the views are made on the main thread";

    const Steps expected = {"loadAudio",
                            "enableMidiConnection 2",
                            "attachSceneView",
                            "showLaunchScreen",
                            "loadConstantsForScreen",
                            "updateFactoryFiles",
                            "autoSortDocuments",
                            "createInstruments",
                            "createProject",
                            "createGuiController",
                            "installGuiController",
                            "loadLastProject",
                            "monitorDocuments",
                            "activateMidiIO",
                            "autoAddAudiobusTracks",
                            "hideLaunchScreen",
                            "wakeAudio",
                            "removeAllTouches",
                            "startRendering"};
    EXPECT_EQ(rig.services.steps(), expected);
    // The default screen of 2048 x 1536 gives type 1; the next case gets 7 from 2732 x 2048 with
    // highDPI on.
    EXPECT_EQ(rig.services.loadedScreenType, 1);
    EXPECT_EQ(notices, (Steps{"timelineZoomAll", "rebuildFileList"}));
    EXPECT_TRUE(rig.popups.popups().empty());
    EXPECT_FALSE(rig.settings.getBoolForKey("launchedSuccessfully")) << "until the success mark";

    // Compares the number of steps, 19 before and after: a second load that repeated even one of
    // them would show.
    rig.controller.loadApp();
    EXPECT_EQ(rig.services.steps().size(), expected.size()) << "a second loadApp returns at once";
}

TEST(ViewController, ScreenClassFollowsTheHighDpiSetting) {
    testing::TempHome home;
    StartRig rig(home.path() / "prefs.plist");
    rig.services.screen = {2732, 2048};
    rig.settings.setBool(true, "highDPI");
    // Called directly, without loadView, loadApp has done its loading by the time it returns, so
    // the checks need no wait.
    rig.controller.loadApp();
    EXPECT_EQ(rig.services.loadedScreenType, 7);
}

TEST(ViewController, AProjectThatDoesNotLoadGivesTheDefaultTemplatePopup) {
    testing::TempHome home;
    StartRig rig(home.path() / "prefs.plist");
    // The step loadLastProject still takes place but reports failure, which is what leads to the
    // popup.
    rig.services.lastProjectLoads = false;
    rig.controller.loadApp();
    EXPECT_EQ(rig.popupTexts(), (Steps{kNotLoaded}));
}

TEST(ViewController, LoadEmptyProjectLoadsTheTemplateWithoutPopupAndIsCleared) {
    testing::TempHome home;
    StartRig rig(home.path() / "prefs.plist");
    rig.settings.setBool(true, "loadEmptyProject");
    rig.controller.loadApp();
    EXPECT_TRUE(rig.services.has("loadDefaultTemplate"));
    EXPECT_FALSE(rig.services.has("loadLastProject"));
    EXPECT_TRUE(rig.popups.popups().empty());
    // Opens the file a second time instead of asking rig.store, so the check sees what has reached
    // the disk and not a value held in memory.
    EXPECT_FALSE(platform::UserDefaults(rig.store.file()).boolForKey("loadEmptyProject"))
        << "written at once";
}

constexpr const char* kChildStoreVariable = "TONARO_TEST_KILLED_START_STORE";
constexpr const char* kChildReadyVariable = "TONARO_TEST_KILLED_START_READY_FD";

/** Starts the app in a child process on the store file, waits until it has loaded and
    kills it before its success mark. The child runs this program anew (the start below): a
    fork alone would inherit the locks that other threads of this process hold at that moment. */
void startAndKillBeforeTheSuccessMark(const std::filesystem::path& storeFile) {
    // The child inherits the write end across fork and execv and finds its number, passed as text,
    // in the environment. One byte through the pipe tells the parent that loading is done.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const std::string readyFd = std::to_string(ready[1]);
    const std::string filter = "--gtest_filter=ViewControllerKilledStart.LoadsAndWaitsToBeKilled";
    char program[] = "/proc/self/exe";
    char* const argv[] = {program, const_cast<char*>(filter.c_str()), nullptr};
    // Set before the fork: in the child of a process with several threads, just async-signal-safe
    // calls such as close, execv and _exit may run, and setenv is not one of them.
    setenv(kChildStoreVariable, storeFile.c_str(), 1);
    setenv(kChildReadyVariable, readyFd.c_str(), 1);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        execv(program, argv);
        // Reached when execv fails. _exit skips the exit handlers and stream buffers copied from
        // the parent; the pipe then closes and the read below gets 0 bytes, which fails the case.
        _exit(3);
    }
    // The child's test is also part of this process's own run. With the variables gone it skips
    // here; with them left in place it would load and then pause for good.
    unsetenv(kChildStoreVariable);
    unsetenv(kChildReadyVariable);
    // The parent must give up its own write end. Otherwise a child that died early would leave the
    // read waiting forever instead of giving it end of file.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    // SIGKILL cannot be caught, so no destructor or handler of the child runs and the store stays
    // as the load left it.
    kill(child, SIGKILL);
    int status = 0;
    // Reaps the child and makes sure it is gone before the caller opens the same store file. The
    // next check tells the kill from an exit of its own with code 2 or 3.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

/** The killed start's child: runs only in the process the case above starts. */
TEST(ViewControllerKilledStart, LoadsAndWaitsToBeKilled) {
    const char* store = std::getenv(kChildStoreVariable);
    const char* readyFd = std::getenv(kChildReadyVariable);
    if (!store || !readyFd) GTEST_SKIP() << "runs only as the child of a killed start";
    StartRig rig{std::filesystem::path(store)};
    rig.controller.loadApp();
    const char byte = 1;
    // The byte's value carries nothing, as the parent checks just that one arrived. If the write
    // fails, leaving closes the pipe and ends the parent's read.
    if (write(std::atoi(readyFd), &byte, 1) != 1) _exit(2);
    pause(); // until killed
}

// Three starts share one store file: one killed before its mark, one that falls back to the
// template and is then marked, and one that opens the last project again. In the first case of
// this file a start on a new store loads the last project, so here it is the unfinished start
// before it that makes the difference.
TEST(ViewController, AStartKilledBeforeTheSuccessMarkOpensTheDefaultTemplateNextTime) {
    testing::TempHome home;
    const std::filesystem::path storeFile = home.path() / "prefs.plist";
    startAndKillBeforeTheSuccessMark(storeFile);
    EXPECT_FALSE(platform::UserDefaults(storeFile).boolForKey("launchedSuccessfully"));

    {
        // The inner scope destroys this start before the file is read again and before the third
        // start opens it.
        StartRig next(storeFile);
        next.controller.loadApp();
        EXPECT_TRUE(next.services.has("loadDefaultTemplate"));
        EXPECT_FALSE(next.services.has("loadLastProject"));
        EXPECT_EQ(next.popupTexts(), (Steps{kNotLoaded}));
        next.controller.markLaunchedSuccessfully();
    }
    EXPECT_TRUE(platform::UserDefaults(storeFile).boolForKey("launchedSuccessfully"));

    StartRig clean(storeFile);
    clean.controller.loadApp();
    EXPECT_TRUE(clean.services.has("loadLastProject"));
    EXPECT_FALSE(clean.services.has("loadDefaultTemplate"));
    EXPECT_TRUE(clean.popups.popups().empty());
}

TEST(ViewController, WakeupSleepAndQuitFollowTheLoadedState) {
    testing::TempHome home;
    StartRig rig(home.path() / "prefs.plist");
    // Nothing is loaded yet, so wakeup leaves no step at all and sleep leaves just one. That one
    // comes from another queue, hence the wait.
    rig.controller.wakeup();
    rig.controller.sleep();
    ASSERT_TRUE(waitFor([&] { return rig.services.has("stopRendering"); }));
    EXPECT_EQ(rig.services.steps(), (Steps{"stopRendering"})) << "before loading only rendering stops";

    rig.controller.loadApp();
    // Marks where the loading steps end; the later checks count and slice from here.
    const size_t loaded = rig.services.steps().size();
    rig.services.inBackground = true;
    rig.controller.wakeup();
    EXPECT_EQ(rig.services.steps().size(), loaded) << "no audio or rendering in the background";

    rig.services.audioInBackground = true;
    // With backgroundAudio() answering true, the four steps of this sleep do not include
    // stopPlayback.
    rig.controller.sleep();
    ASSERT_TRUE(waitFor([&] { return rig.services.steps().size() == loaded + 4; }));
    const Steps afterSleep = rig.services.steps();
    Steps slept(afterSleep.begin() + long(loaded), afterSleep.end());
    std::sort(slept.begin(), slept.end()); // rendering stops on another queue
    EXPECT_EQ(slept,
              (Steps{"saveProjectInBackground", "saveSamplerInstrument", "sleepAudio", "stopRendering"}));
    EXPECT_TRUE(platform::UserDefaults(rig.store.file()).boolForKey("launchedSuccessfully"))
        << "settings saved";

    rig.controller.quit();
    ASSERT_TRUE(rig.controller.waitUntilQuit(5));
    const Steps all = rig.services.steps();
    // Guards the subtraction of nine from the end. These steps are compared unsorted, so their
    // order counts: playback stops and the sampler instrument is saved before the project, the
    // engine is emptied after that save, and the audio engine stops last.
    ASSERT_GE(all.size(), 9u);
    EXPECT_EQ(Steps(all.end() - 9, all.end()),
              (Steps{"stopSynthIdleTimer", "stopRendering", "stopPlayback", "saveSamplerInstrument",
                     "sleepMidi", "saveProject", "emptyEngine", "exitSynthLibrary", "stopAudioEngine"}));
}

/** A loaded controller whose GUI controller has one full-screen view that logs its
    touches, on a 1024 x 768 root. */
struct TouchRig {
    // The order of the members matters: the home outlives the store file in it, the test screen is
    // set before the controller is built, and the log outlives the view that keeps a reference to
    // it.
    testing::TempHome home;
    testing::ScreenForTest screen{{512, 384, 2.0f, 60}};
    StartRig start{home.path() / "prefs.plist"};
    GuiConstants constants;
    testing::TouchLog log;
    platform::View view;
    std::shared_ptr<testing::RecordingView> screenView;

    TouchRig() {
        // 512 x 384 points at a scale of 2 give the 1024 x 768 scene that screenView fills.
        view.setFrame(platform::CGRectMake(0, 0, 512, 384));
        view.setContentScaleFactor(2.0f);
        screenView = std::make_shared<testing::RecordingView>(start.pixwell, "view", log, 0);
        screenView->setVisible(true);
        screenView->setFrame({{0, 0}, {1024, 768}});
        // Captures this, so the rig has to stay where it was built. The GUI controller shares the
        // view with screenView, through which the cases can still reach it.
        start.services.guiControllerFactory = [this] {
            GuiController::Views views;
            views.toolBarView = screenView;
            return std::make_unique<GuiController>(views, start.pixwell, start.popups, constants, nullptr);
        };
        // Comes last because loading calls the factory, which needs screenView ready.
        start.controller.loadApp();
    }
    platform::Touch touch(uint64_t id, platform::TouchPhase phase, platform::CGPoint at,
                          platform::CGPoint previous) {
        platform::Touch t;
        // The id returns in the log as the touch's number: a touch with hash 1 gives "view began
        // 1".
        t.hash = id;
        t.phase = phase;
        t.location = at;
        t.previousLocation = previous;
        t.view = &view;
        return t;
    }
    /** The events once the touch queue ran what came before; the main loop turns meanwhile, as
        the queue hands each touch to the main thread. */
    std::vector<std::string> settledEvents() {
        // Shared with the queued task instead of being a plain local, because the wait below can
        // time out and the task may then run after this function has returned.
        auto passed = std::make_shared<std::atomic<bool>>(false);
        start.controller.touchQueue().async([passed] { *passed = true; });
        EXPECT_TRUE(
            platform::RunLoop::main().runUntil([&] { return passed->load(); }, testing::scaledSeconds(10)));
        return log.events();
    }
};

TEST(ViewController, TouchIntakeForwardsChangesInOrderOnTheTouchQueue) {
    TouchRig rig;
    const platform::Touch began = rig.touch(7, platform::TouchPhase::Began, {10, 10}, {10, 10});
    rig.start.controller.touchesBegan({&began});
    EXPECT_TRUE(rig.settledEvents().empty()) << "ignored while not rendering";
    EXPECT_EQ(rig.start.pixwell.touchHandler().getTouchCount(), 0);

    rig.start.pixwell.setRunning(true);
    const platform::Touch first = rig.touch(1, platform::TouchPhase::Began, {10, 10}, {10, 10});
    const platform::Touch second = rig.touch(2, platform::TouchPhase::Began, {20, 20}, {20, 20});
    rig.start.controller.touchesBegan({&first, &second});
    // Location and previous location are equal, so this move adds no event; the next one, from x
    // 10 to 12, gives the single "view moved 1".
    const platform::Touch still = rig.touch(1, platform::TouchPhase::Moved, {10, 10}, {10, 10});
    rig.start.controller.touchesMoved({&still});
    const platform::Touch moved = rig.touch(1, platform::TouchPhase::Moved, {12, 10}, {10, 10});
    rig.start.controller.touchesMoved({&moved});
    const platform::Touch lifted = rig.touch(1, platform::TouchPhase::Ended, {12, 10}, {12, 10});
    rig.start.controller.touchesEnded({&lifted});
    // A cancelled touch reaches the view as an ended one, hence "view ended 2" in the list.
    const platform::Touch cancelled = rig.touch(2, platform::TouchPhase::Cancelled, {20, 20}, {20, 20});
    rig.start.controller.touchesCancelled({&cancelled});
    // Touch 9 never began, so its move reaches no view, although its position did change.
    const platform::Touch unknown = rig.touch(9, platform::TouchPhase::Moved, {5, 5}, {1, 1});
    rig.start.controller.touchesMoved({&unknown});

    EXPECT_EQ(rig.settledEvents(),
              (Steps{"view began 1", "view began 2", "view moved 1", "view ended 1", "view ended 2"}));
    EXPECT_EQ(rig.start.pixwell.touchHandler().getTouchCount(), 0)
        << "ended and cancelled touches are removed";
    rig.start.pixwell.setRunning(false);
}

TEST(ViewController, HandlersOfALaggingTouchQueueSeeEachTouchAsItWasAtTheirEvent) {
    TouchRig rig;
    rig.screenView->setLogsPositions(true);
    rig.start.pixwell.setRunning(true);
    platform::Semaphore held;
    // Blocks the queue with its first task, so that all five events below are in before a handler
    // runs. The semaphore is captured by reference, which holds because settledEvents waits for
    // the queue before the case ends.
    rig.start.controller.touchQueue().async([&held] { held.wait(); });
    // A drag, then a tap of the same pointer, all in before the queue runs a handler.
    platform::CGPoint last;
    const auto send = [&](platform::TouchPhase phase, platform::CGPoint at) {
        // A new touch has itself as its previous position; later events take the position sent
        // before them, as a real drag would.
        const platform::Touch t = rig.touch(1, phase, at, phase == platform::TouchPhase::Began ? at : last);
        last = at;
        if (phase == platform::TouchPhase::Began)
            rig.start.controller.touchesBegan({&t});
        else if (phase == platform::TouchPhase::Moved)
            rig.start.controller.touchesMoved({&t});
        else
            rig.start.controller.touchesEnded({&t});
    };
    send(platform::TouchPhase::Began, {10, 10});
    send(platform::TouchPhase::Moved, {30, 10});
    send(platform::TouchPhase::Ended, {30, 10});
    // The same id starts again somewhere else while the first drag is still queued. Handlers that
    // read the touch's latest state would report 200,668 for the drag as well.
    send(platform::TouchPhase::Began, {100, 50});
    send(platform::TouchPhase::Ended, {100, 50});
    held.signal();
    // Scene positions are doubled by the scale and count y from the bottom: 10,10 becomes 20 and
    // 768 - 20 = 748, and 100,50 becomes 200 and 768 - 100 = 668. The second touch must start from
    // its own 200,668, not from the drag's 20,748.
    EXPECT_EQ(rig.settledEvents(),
              (Steps{"view began 1 at 20,748 from 20,748", "view moved 1 at 60,748 from 20,748",
                     "view ended 1 at 60,748 from 20,748", "view began 1 at 200,668 from 200,668",
                     "view ended 1 at 200,668 from 200,668"}));
    EXPECT_EQ(rig.start.pixwell.touchHandler().getTouchCount(), 0);
    rig.start.pixwell.setRunning(false);
}

} // namespace
} // namespace tonaro
