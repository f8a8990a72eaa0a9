#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Sync.h"
#include "platform/View.h"

namespace platform {
class DispatchQueue;
}

namespace tonaro {

class AppServices;
class GuiController;
class Pixwell;
class PopupController;
class Settings;

/** The window's root view controller: brings the app up in a fixed order, guards against a
    start that crashed last time, wakes, sleeps and quits it, and carries every platform
    touch into the scene graph and on to the GUI controller on one serial touch queue. */
class ViewController final : public platform::Responder {
public:
    static constexpr double kLoadAppDelaySeconds = 0.01;
    /** A start counts as successful once it has run this long after loading. */
    static constexpr double kLaunchSuccessSeconds = 3.0;
    static constexpr int kMidiConnectionAudiobus = 2;
    static constexpr int64_t kLandscapeLeft = 3, kLandscapeRight = 4;
    static constexpr int32_t kAllScreenEdges = 15;

    ViewController(AppServices& services, Settings& settings, Pixwell& pixwell, PopupController& popups);
    ~ViewController() override;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    /** Main thread, once: audio, MIDI, the scene view and the launch screen, then
        loadApp 10 ms later on the global queue. */
    void loadView();
    /** Builds the app; returns at once while it runs or once it ran. The views are made on the
        main thread, the rest on the calling thread. */
    void loadApp();
    /** Starts audio and rendering when the app is in front. */
    void wakeup();
    /** Stops rendering; once loaded also playback (unless audio runs in the background),
        and saves the project and the settings. */
    void sleep();
    /** Returns at once; shuts the app down on the global queue. */
    void quit();
    /** Main thread. Waits for the shutdown that quit() started, turning the main run loop;
        false after `timeoutSeconds`. */
    bool waitUntilQuit(double timeoutSeconds);
    /** The success mark of a start: "launchedSuccessfully" YES, written at once. */
    void markLaunchedSuccessfully();

    bool initialized() const { return initialized_.load(); }
    /** Runs the task once the app has loaded (its views and layout exist): at the end of the
        load, or at once after it. Any thread. */
    void runWhenLoaded(std::function<void()> task);
    /** loadApp is running (in any controller of the process). */
    static bool initializing() { return initializing_.load(); }
    GuiController* guiController() const { return guiController_.get(); }
    platform::DispatchQueue& touchQueue() const { return *touchQueue_; }

    void didReceiveMemoryWarning();
    static bool shouldAutorotateToInterfaceOrientation(int64_t orientation) {
        return orientation == kLandscapeLeft || orientation == kLandscapeRight;
    }
    static int32_t preferredScreenEdgesDeferringSystemGestures() { return kAllScreenEdges; }
    /** No system editing gestures. */
    static int32_t editingInteractionConfiguration() { return 0; }

    // Touch intake (main thread)

    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;
    /** Typed after the touches before it are handled, and after what their handlers passed to
        the main queue: a tap that starts editing a text gets the keys typed after it. */
    void typingArrived(std::function<void()> type) override;

private:
    void chooseScreenClass();
    /** Main thread. The GUI controller and its views, installed on the root. */
    void createGui();
    void shutDown();
    /** Reads and clears the crash-guard keys; true when the last project may be loaded: the last
        start went well, or a plug-in's mark explains its crash. */
    bool passCrashGuard(bool& loadEmptyProject);
    void showProjectNotLoadedPopup();
    void showUnwritableHomePopup(const std::string& home);
    void finishTouches(const Touches& touches);

    AppServices& services_;
    Settings& settings_;
    Pixwell& pixwell_;
    PopupController& popups_;
    std::unique_ptr<platform::DispatchQueue> touchQueue_;
    std::unique_ptr<GuiController> guiController_;
    std::atomic<bool> initialized_{false};
    std::mutex whenLoadedLock_;
    std::vector<std::function<void()>> whenLoaded_; // guarded by whenLoadedLock_; run once loaded
    platform::Semaphore quitDone_{0};
    static std::atomic<bool> initializing_;                      // one for the process
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true); // watched by the launch mark's timer
};

} // namespace tonaro
