#pragma once
// What the end-to-end tests of the headless app share: one finger that touches the scene
// through the platform's touch injection, and a run of the app with a script on a thread of
// its own that ends the process with the script's verdict.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "App/AppDelegate.h"
#include "Model/Project/HistoryTurns.h"
#include "Model/Project/Project.h"
#include "Pixwell/Rendering/PWView.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "platform/Application.h"
#include "platform/Dispatch.h"
#include "tests/support/LoadScale.h"

namespace tonaro::test {

/** How often a wait looks at the state it waits for. */
constexpr auto kPollInterval = std::chrono::milliseconds(10);

/** Polls `done` every 10 ms until it holds (true) or `seconds`, stretched by the machine's
    load, have passed (false). */
template <typename Done> bool waitUntil(Done done, double seconds) {
    const auto deadline = testing::deadlineIn(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

/** What `read` answers on the main thread, which owns the views: a script reads their geometry so. */
template <typename Read> auto onMain(Read read) {
    decltype(read()) value{};
    platform::DispatchQueue::main().sync([&] { value = read(); });
    return value;
}

/** Waits until no undo, redo or project load rebuilds the song: a mixdown started meanwhile is refused. */
inline bool waitForTheSongRebuilt() {
    const Project& project = Project::sharedInstance();
    return waitUntil([&] { return !project.undoRedoActive() && !project.loading(); }, 30);
}

/** Waits until every undo, redo, background save and recording's save asked for so far has
    ended: each takes its turn in the history's order, and a turn taken now comes after them. */
inline bool waitForTheHistory(double seconds) {
    const std::shared_ptr<HistoryTurns::Turn> turn = Project::sharedInstance().takeHistoryTurn();
    return waitUntil([&] { return turn->earlierTurnsEnded(); }, seconds);
}

/** Waits until the touches handed to the app so far have had their effects: the touch queue
    routed them, the main-thread and global-queue work they set off has run and the history
    steps they asked for have been saved (work a timer delays is not waited for). */
inline bool waitForTheTouchesAnswered(AppDelegate& delegate, double seconds) {
    delegate.viewController()->touchQueue().sync([] {});
    onMain([] { return true; });
    if (!waitUntil([] { return platform::globalQueuesIdleForTesting(); }, seconds)) return false;
    onMain([] { return true; });
    return waitForTheHistory(seconds);
}

/** The app's views once it has loaded and draws; null before. */
inline GuiController* loadedGui(AppDelegate& delegate) {
    ViewController* controller = delegate.viewController();
    if (!controller || !controller->initialized() || !Pixwell::sharedInstance().running()) return nullptr;
    return controller->guiController();
}

/** One finger on the scene: points are scene pixels from the lower left. */
class SceneFinger {
public:
    /** The time between two phases of a gesture: a hand's pace, so that a drag is no flick. */
    static constexpr std::chrono::milliseconds kStepPause{30};

    explicit SceneFinger(uint64_t id, std::chrono::milliseconds pause = kStepPause, int dragSteps = 8)
        : id_(id), pause_(pause), dragSteps_(dragSteps) {}

    /** A scene point in window points. */
    static platform::CGPoint toWindow(platform::CGPoint scene) {
        const PWView& view = PWView::sharedInstance();
        const double scale = view.contentScaleFactor();
        const platform::CGRect b = view.bounds();
        const double sceneHeight = std::min(b.size.width, b.size.height) * scale;
        return {scene.x / scale, (sceneHeight - scene.y) / scale};
    }
    void step(platform::TouchPhase phase, platform::CGPoint scene) const {
        const platform::CGPoint window = toWindow(scene);
        platform::DispatchQueue::main().sync(
            [&] { platform::Application::shared().injectTouch(id_, phase, window); });
        std::this_thread::sleep_for(pause_);
    }
    void tap(platform::CGPoint scene) const {
        step(platform::TouchPhase::Began, scene);
        step(platform::TouchPhase::Ended, scene);
    }
    void drag(platform::CGPoint from, platform::CGPoint to) const {
        step(platform::TouchPhase::Began, from);
        for (int i = 1; i <= dragSteps_; ++i) {
            const double f = double(i) / dragSteps_;
            step(platform::TouchPhase::Moved, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        }
        step(platform::TouchPhase::Ended, to);
    }

private:
    uint64_t id_;
    std::chrono::milliseconds pause_;
    int dragSteps_;
};

/** Runs the headless app with `script` on a thread of its own, then ends the process with
    0 when the script answered no failure (the engine and the render thread live until the
    process ends); a failure is printed after `what`. `files` are named on its command line. */
[[noreturn]] inline void runHeadlessApp(const char* what,
                                        const std::function<std::string(AppDelegate&)>& script,
                                        double quitTimeoutSeconds = 30,
                                        const std::function<void(AppDelegate&)>& beforeStart = {},
                                        const std::vector<std::string>& files = {}) {
    setenv("TONARO_VIDEO", "headless", 1);
    AppDelegate delegate;
    if (beforeStart) beforeStart(delegate);
    std::string failure;
    std::thread driver([&] {
        failure = script(delegate);
        platform::Application::shared().terminate(failure.empty() ? 0 : 1);
    });
    std::vector<std::string> arguments{"tonaro"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    platform::Application::shared().run(int(arguments.size()), argv.data(), delegate);
    driver.join();
    if (delegate.viewController() && !delegate.viewController()->waitUntilQuit(quitTimeoutSeconds))
        failure += " (the shutdown did not finish)";
    if (!failure.empty()) std::fprintf(stderr, "%s: %s\n", what, failure.c_str());
    std::fflush(nullptr);
    std::_Exit(failure.empty() ? 0 : 1);
}

/** The same with a script object: `Script(delegate, args...)` is made before the app starts
    and its `run()` answers an empty text on success or says what failed. */
template <typename Script, typename... Args>
[[noreturn]] void runHeadlessAppScript(const char* what, Args&&... args) {
    std::unique_ptr<Script> script;
    runHeadlessApp(
        what, [&script](AppDelegate&) { return script->run(); }, 30,
        [&](AppDelegate& delegate) { script = std::make_unique<Script>(delegate, std::forward<Args>(args)...); });
}

} // namespace tonaro::test
