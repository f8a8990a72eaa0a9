/*
 * Runs the app's life through AppServices: loadView schedules loadApp on a global queue, and
 * loadApp sets initialized_, which wakeup, sleep and shutDown check before they touch audio or the
 * project. Two settings keys carry the outcome of one start to the next and decide whether the
 * last project is opened. Touches are copied on arrival and handled in order on touchQueue_, which
 * the track, MIDI and automation views share. quit shuts down on a global queue and signals
 * quitDone_, which waitUntilQuit polls.
 */
#include "View/Controllers/ViewController.h"

#include <chrono>
#include <memory>

#include "Model/Project/AudioUnitLoader.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "View/AutomationEditor/AutomationEditorView.h"
#include "View/Common/GuiConstants.h"
#include "View/Controllers/AppServices.h"
#include "View/Controllers/GuiController.h"
#include "View/MidiEditor/MidiEditorView.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "View/TrackList/TrackListView.h"
#include "hostrel/host/PluginStartMarks.h"
#include "platform/Bundle.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"

namespace tonaro {
namespace {

// A one-shot request: passCrashGuard clears it as it reads it, so it holds for a single start.
constexpr const char* kLoadEmptyProjectKey = "loadEmptyProject";
constexpr const char* kLaunchedSuccessfullyKey = "launchedSuccessfully";
constexpr const char* kHighDpiKey = "highDPI";
constexpr const char* kTouchQueueSuffix = ".touchQueue";

using Seconds = std::chrono::duration<double>;

} // namespace

std::atomic<bool> ViewController::initializing_{false};

ViewController::ViewController(AppServices& services, Settings& settings, Pixwell& pixwell,
                               PopupController& popups)
    : services_(services), settings_(settings), pixwell_(pixwell), popups_(popups),
      touchQueue_(std::make_unique<platform::DispatchQueue>(platform::Bundle::main().identifier() +
                                                            kTouchQueueSuffix)) {}

// Defined here because the header only forward-declares GuiController and DispatchQueue, and their
// unique_ptr members need the complete types to delete them.
ViewController::~ViewController() = default;

void ViewController::loadView() {
    services_.loadAudio();
    services_.enableMidiConnection(kMidiConnectionAudiobus);
    services_.attachSceneView();
    services_.showLaunchScreen();
    platform::DispatchQueue::global().after(Seconds(kLoadAppDelaySeconds), [this] { loadApp(); });
}

void ViewController::loadApp() {
    // The order of the tests matters: once loaded, the first one returns before the exchange,
    // which would otherwise leave initializing_ at true with nobody to reset it. The exchange lets
    // just one of several simultaneous callers through.
    if (initialized_ || initializing_.exchange(true)) return;
    chooseScreenClass();
    if (!services_.updateFactoryFiles()) services_.autoSortDocuments();
    services_.createInstruments();
    services_.createProject();
    settings_.loadSettings();
    // The views are made and laid out on the main thread, which owns them.
    platform::runOnMainWithoutDeadlocking([this] { createGui(); });

    bool loadEmptyProject = false;
    const bool mayLoadLast = passCrashGuard(loadEmptyProject);
    // The comma expression makes loaded false even when the default template loads, as it tells
    // only whether the last project came back.
    const bool loaded = mayLoadLast ? services_.loadLastProject() : (services_.loadDefaultTemplate(), false);
    platform::post("timelineZoomAll");
    platform::post("rebuildFileList");
    platform::runOnMainWithoutDeadlocking([this] {
        if (guiController_) guiController_->extendInspectorIfTrackIsSelected();
    });
    services_.monitorDocuments();
    services_.activateMidiIO();
    services_.autoAddAudiobusTracks();
    services_.hideLaunchScreen();
    // The weak pointer expires with the controller, so a timer firing later does not touch it.
    // Until this mark is written the start counts as failed: a crash 2 seconds after loading still
    // leaves the key at NO.
    platform::DispatchQueue::main().after(Seconds(kLaunchSuccessSeconds),
                                          [this, alive = std::weak_ptr<bool>(alive_)] {
                                              if (!alive.expired()) markLaunchedSuccessfully();
                                          });
    const std::string unwritableHome = services_.unwritableHome();
    std::vector<std::function<void()>> whenLoaded;
    {
        // The flag and the swap share one locked section with the test in runWhenLoaded. A task is
        // therefore either in the swapped list or sees initialized_ true and runs itself; none is
        // lost between the two.
        std::lock_guard guard(whenLoadedLock_);
        initialized_ = true;
        whenLoaded.swap(whenLoaded_);
    }
    // Has to follow initialized_ = true, as wakeup returns at once before that.
    wakeup();
    // A home that cannot be written explains a project that was not loaded, or not even made.
    if (!unwritableHome.empty())
        platform::runOnMainWithoutDeadlocking([this, &unwritableHome] { showUnwritableHomePopup(unwritableHome); });
    else if (!loadEmptyProject && !loaded)
        platform::runOnMainWithoutDeadlocking([this] { showProjectNotLoadedPopup(); });
    // Cleared before the waiting tasks run, so they already see initializing() false.
    initializing_ = false;
    // Run in the order they were added, on the loading thread and without the lock, so a task may
    // call runWhenLoaded again.
    for (const std::function<void()>& task : whenLoaded)
        task();
}

void ViewController::runWhenLoaded(std::function<void()> task) {
    {
        std::lock_guard guard(whenLoadedLock_);
        if (!initialized_) {
            whenLoaded_.push_back(std::move(task));
            return;
        }
    }
    // Called after the lock is released, since the mutex is not recursive and the task may come
    // back here.
    task();
}

// The views get their queue before the controller is installed. One queue for all three keeps
// their queued work in line with the touches. The controller stays owned here; the services
// receive a plain pointer.
void ViewController::createGui() {
    guiController_ = services_.createGuiController();
    if (guiController_ && guiController_->trackListView())
        guiController_->trackListView()->setTouchQueue(touchQueue_.get());
    if (guiController_ && guiController_->midiEditorView())
        guiController_->midiEditorView()->setTouchQueue(touchQueue_.get());
    if (guiController_ && guiController_->automationEditorView())
        guiController_->automationEditorView()->setTouchQueue(touchQueue_.get());
    services_.installGuiController(guiController_.get());
}

// Runs before createGui, so that the layout constants are in place when the views are made.
void ViewController::chooseScreenClass() {
    const platform::CGSize screen = services_.screenSize();
    services_.loadConstantsForScreen(
        GuiConstants::screenTypeForSize(screen.width, screen.height, settings_.getBoolForKey(kHighDpiKey)));
}

// Both keys are read before they are cleared. For example, after a good start the keys read NO and
// YES and the last project loads; after a crash without a plug-in stop they read NO and NO, so the
// default template loads and the user is told. With loadEmptyProject at YES the answer is false
// whatever the other key says, and loadApp shows no such message.
bool ViewController::passCrashGuard(bool& loadEmptyProject) {
    loadEmptyProject = settings_.getBoolForKey(kLoadEmptyProjectKey);
    settings_.setBool(false, kLoadEmptyProjectKey);
    const bool launchedSuccessfully = settings_.getBoolForKey(kLaunchedSuccessfullyKey);
    settings_.setBool(false, kLaunchedSuccessfullyKey);
    // A process that dies before the success mark leaves the key at NO for the next start.
    settings_.writeNow();
    // A plug-in that took a run down inside a call into it explains the crash: the project loads
    // without it, and the user hears which one it was.
    std::vector<std::pair<uint32_t, std::string>> stops;
    for (auto& stop : qrQuarviV12_6_0_140::PluginStartMarks::shared().takeUnheardStops())
        stops.emplace_back(stop.subType, std::move(stop.name));
    // Taken before stops is moved away in the next call, after which its contents can't be relied
    // on.
    const bool explained = !stops.empty();
    AudioUnitLoader::sharedInstance().tellStops(std::move(stops));
    return !loadEmptyProject && (launchedSuccessfully || explained);
}

void ViewController::markLaunchedSuccessfully() {
    settings_.setBool(true, kLaunchedSuccessfullyKey);
    settings_.writeNow();
}

// Also shown when the crash guard refused the last project, not just when loading it failed.
void ViewController::showProjectNotLoadedPopup() {
    auto popup = std::make_shared<PopupView>();
    popup->setTitle(platform::L("Error"));
    popup->setText(platform::L("The previous project was not loaded, an empty project was created instead."));
    popup->setIcon("popup_icon_error");
    popups_.showPopup(popup, false);
}

void ViewController::showUnwritableHomePopup(const std::string& home) {
    std::string text =
        platform::L("Tonaro cannot write to its folder\n%@\nNothing can be saved: not projects, "
                    "recordings or settings. Make the folder writable, or start Tonaro with "
                    "TONARO_HOME set to a writable folder.");
    // Puts the path in place of the two characters of the first placeholder; a translation without
    // one is shown unchanged.
    if (const size_t at = text.find("%@"); at != std::string::npos) text.replace(at, 2, home);
    auto popup = std::make_shared<PopupView>();
    popup->setTitle(platform::L("Error"));
    popup->setText(text);
    popup->setIcon("popup_icon_error");
    popups_.showPopup(popup, false);
}

void ViewController::wakeup() {
    if (!initialized_) return;
    bool background = false;
    // The answer is written through a reference and read on the next line, so this call has to
    // finish on the main thread first.
    platform::runOnMainWithoutDeadlocking([&] { background = services_.isInBackground(); });
    if (background) return;
    services_.wakeAudio();
    // Touches that began before the app went inactive never end.
    services_.removeAllTouches();
    services_.setRendering(true);
}

void ViewController::sleep() {
    // Queued ahead of the initialized_ test, so rendering stops even while the app is still
    // loading, and the caller does not wait for it.
    platform::DispatchQueue::global().async([this] { services_.setRendering(false); });
    if (!initialized_) return;
    // With background audio on, playback goes on while the rest is still saved and put to sleep.
    if (!services_.backgroundAudio()) services_.stopPlayback();
    platform::post("sleep");
    services_.saveProjectInBackground();
    services_.saveSamplerInstrument();
    services_.sleepAudio();
    settings_.saveSettings();
}

void ViewController::quit() {
    platform::DispatchQueue::global().async([this] {
        shutDown();
        // Signalled after shutDown has returned, so a successful waitUntilQuit means the saves
        // have been made.
        quitDone_.signal();
    });
}

// The sampler instrument and the project are saved before emptyEngine clears the engine. Unlike
// sleep, this uses saveProject rather than the background variant, as the engine is taken down
// right after. Before loading has finished there is no project to save, and it stops after
// rendering.
void ViewController::shutDown() {
    services_.stopSynthIdleTimer();
    services_.setRendering(false);
    if (!initialized_) return;
    services_.stopPlayback();
    services_.saveSamplerInstrument();
    services_.sleepMidi();
    platform::post("sleep");
    services_.saveProject();
    services_.emptyEngine();
    services_.exitSynthLibrary();
    services_.stopAudioEngine();
    // The app ends normally: its own marks go, those of other copies on the home stay.
    qrQuarviV12_6_0_140::PluginStartMarks::shared().endAll();
    settings_.saveSettings();
}

// False means the time ran out; the shutdown may still be running then.
bool ViewController::waitUntilQuit(double timeoutSeconds) {
    // The main queue keeps turning meanwhile: a frame still being drawn waits for it to draw
    // its texts, and the shutdown waits for that frame.
    return platform::RunLoop::main().runUntil([this] { return quitDone_.tryWait(); },
                                              platform::Seconds(timeoutSeconds));
}

void ViewController::didReceiveMemoryWarning() {
    if (guiController_) guiController_->didReceiveMemoryWarning();
    services_.releaseMemory();
}

namespace {

// Copies the touches by value, because the queued block runs after the platform's call has
// returned and must not depend on its pointers.
std::vector<platform::Touch> copiesOf(const platform::View::Touches& touches) {
    std::vector<platform::Touch> events;
    events.reserve(touches.size());
    for (const platform::Touch* t : touches)
        events.push_back(*t);
    return events;
}

} // namespace

// Records change on the touch queue, in order with the handlers: however far the queue lags,
// a handler sees its touch as it was at its own event.

void ViewController::touchesBegan(const Touches& touches) {
    // Without a running renderer, touches are dropped rather than queued.
    if (!pixwell_.running()) return;
    touchQueue_->async([this, events = copiesOf(touches)] {
        // Two passes: with two fingers landing together, both records exist before the first
        // handler is called.
        std::vector<std::shared_ptr<PWTouch>> began;
        for (const platform::Touch& event : events)
            began.push_back(pixwell_.touchHandler().createTouchForUITouch(event));
        for (const auto& touch : began)
            if (guiController_) guiController_->touchBegan(*touch);
    });
}

void ViewController::touchesMoved(const Touches& touches) {
    if (!pixwell_.running()) return;
    touchQueue_->async([this, events = copiesOf(touches)] {
        std::vector<std::shared_ptr<PWTouch>> moved;
        for (const platform::Touch& event : events) {
            // A null answer is skipped. If two touches are reported and one has moved, touchMoved
            // is called once.
            std::shared_ptr<PWTouch> touch = pixwell_.touchHandler().updateTouchWithUITouch(event);
            // Moves without a change of position are dropped.
            if (touch && touch->pos() != touch->posPrev()) moved.push_back(std::move(touch));
        }
        for (const auto& touch : moved)
            if (guiController_) guiController_->touchMoved(*touch);
    });
}

// Makes two hops, through the touch queue and then the main queue, to land behind the earlier
// touches and their follow-up work. With no renderer running no touches are queued, so the typing
// runs at once.
void ViewController::typingArrived(std::function<void()> type) {
    if (!pixwell_.running()) {
        type();
        return;
    }
    touchQueue_->async(
        [type = std::move(type)]() mutable { platform::DispatchQueue::main().async(std::move(type)); });
}

void ViewController::touchesEnded(const Touches& touches) {
    finishTouches(touches);
}

// A cancelled touch is handled like an ended one, so views let go of it in the same way.
void ViewController::touchesCancelled(const Touches& touches) {
    finishTouches(touches);
}

void ViewController::finishTouches(const Touches& touches) {
    if (!pixwell_.running()) return;
    touchQueue_->async([this, events = copiesOf(touches)] {
        std::vector<std::shared_ptr<PWTouch>> finished;
        for (const platform::Touch& event : events)
            if (auto touch = pixwell_.touchHandler().updateTouchWithUITouch(event))
                finished.push_back(std::move(touch));
        // Each record is removed after its own handler, even without a GUI controller. When two
        // fingers lift together, the second is still recorded while the first one's touchEnded
        // runs.
        for (const auto& touch : finished) {
            if (guiController_) guiController_->touchEnded(*touch);
            pixwell_.touchHandler().removeTouch(touch);
        }
    });
}

} // namespace tonaro
