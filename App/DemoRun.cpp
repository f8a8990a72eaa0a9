/*
 * Drives the app from a thread of its own through one scripted session. run() waits for loading,
 * makes sure the project has its demo tracks, plays, stops, and then writes the screenshot and the
 * mixdown. Each step runs only if the ones before it succeeded, and the outcome becomes the exit
 * code passed to terminate(). View access goes through the main queue and pixel reading through
 * the render thread, so both must be running while the session waits on them.
 */
#include "App/DemoRun.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>

#include "App/AppDelegate.h"
#include "App/FactoryContent.h"
#include "Model/Audio/Mixdown.h"
#include "Model/Audio/Sequencer.h"
#include "Model/File/FileManager.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/MenuBars/MenuBarView.h"
#include "View/TrackList/SongRulerNode.h"
#include "View/TrackList/TrackListView.h"
#include "platform/Application.h"
#include "platform/Dispatch.h"
#include "platform/GLContext.h"
#include "platform/GLExtensions.h"
#include "platform/Image.h"
#include "platform/Paths.h"

namespace tonaro {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPollInterval = std::chrono::milliseconds(20);
constexpr int kFailed = 1;

// Polls until done() holds. The condition is tested before the deadline, so it gets at least one
// try even with a timeout of 0, and a slow done() can make the wait run past the limit. The steady
// clock keeps changes of the system time out of it.
template <typename Done> bool waitFor(Done done, double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

} // namespace

DemoRun::~DemoRun() {
    // A std::thread destroyed while joinable ends the process, and the thread uses this object
    // until run() returns.
    if (thread_.joinable()) thread_.join();
}

void DemoRun::start() {
    // To be called once: assigning to a std::thread that is still joinable ends the process.
    thread_ = std::thread([this] { run(); });
}

void DemoRun::run() {
    const std::filesystem::path home = platform::appHome();
    const std::filesystem::path screenshot = home / kScreenshotName;
    const std::filesystem::path mixdown = home / kMixdownName;
    bool ok = waitUntilLoaded();
    if (ok) {
        // The demo project of an earlier run is played again as it is.
        Project& project = Project::sharedInstance();
        // Three cases: no demo tracks, so all are made; tracks without the synth, so only that is
        // added; everything there, so the project is saved only if disarmTracks() changed
        // something.
        if (!FactoryContent::hasDemoTracks(project)) {
            ok = FactoryContent::addDemoTracks(project, FileManager::sharedInstance().tempDir() / "factory");
            if (ok) project.save();
        } else if (!FactoryContent::hasDemoSynth(project)) {
            // A project of a run from before the synth played gets its track now.
            ok = FactoryContent::addDemoSynth(project);
            FactoryContent::disarmTracks(project.song());
            if (ok) project.save();
        } else if (FactoryContent::disarmTracks(project.song())) {
            project.save();
        }
    }
    if (ok) showWholeSong();
    ok = ok && playForAWhile();
    ok = ok && waitUntilStopShown();
    ok = ok && writeScreenshot(screenshot);
    if (ok) std::printf("Tonaro: screenshot %s\n", screenshot.c_str());
    // The mixdown comes last and may have another name than asked for, so the path printed is the
    // one it returns.
    const std::optional<std::filesystem::path> written = ok ? writeMixdown(mixdown) : std::nullopt;
    ok = ok && written;
    if (ok) std::printf("Tonaro: mixdown %s\n", written->c_str());
    std::fflush(stdout);
    // Stored before terminate(), so the code is already set when the application loop ends.
    exitCode_ = ok ? 0 : kFailed;
    platform::Application::shared().terminate(exitCode_);
}

bool DemoRun::waitUntilLoaded() const {
    // The controller is published before its view is loaded, so both the pointer and initialized()
    // are tested, in that order.
    const bool loaded =
        waitFor([this] { return delegate_.viewController() && delegate_.viewController()->initialized(); },
                kLoadTimeoutSeconds);
    if (!loaded) std::fprintf(stderr, "demo: the app did not finish loading\n");
    return loaded;
}

void DemoRun::showWholeSong() const {
    // The views change on the main thread only.
    platform::DispatchQueue::main().sync([this] {
        GuiController* gui = delegate_.viewController()->guiController();
        TrackListView* trackList = gui ? gui->trackListView() : nullptr;
        if (!trackList) return;
        // Starts at tick 0 and ends a little after the song: a length of 1000 ticks shows 1050.
        trackList->ruler()->setStartTick(
            0, float(Project::sharedInstance().song().length()) * kSongViewFactor, false);
        // Adding the tracks scrolled to each new one; the demo shows its selected first track.
        trackList->scrollToSelectedTrack();
    });
}

bool DemoRun::playForAWhile() const {
    Sequencer& sequencer = Sequencer::sharedInstance();
    sequencer.setPlaying(true);
    std::this_thread::sleep_for(std::chrono::duration<double>(kPlaySeconds));
    // Read before the stop, to tell whether the transport was still running after the whole wait
    // and had not ended early.
    const bool played = sequencer.playing();
    sequencer.setPlaying(false);
    // Set after the stop, so that playback cannot move it on. It replaces the position reached by
    // the sleep, which differs a little from run to run, with 6 * 48 = 288 ticks.
    Project::sharedInstance().song().setCursor(kScreenshotCursorTicks);
    if (!played) std::fprintf(stderr, "demo: the song did not play\n");
    return played;
}

bool DemoRun::waitUntilStopShown() const {
    // Each poll reads the button on the main thread and brings the answer back by reference, which
    // works because sync() waits for the block.
    const bool shown = waitFor(
        [this] {
            bool stopped = false;
            platform::DispatchQueue::main().sync([&] {
                GuiController* gui = delegate_.viewController()->guiController();
                const auto* menuBar = gui ? dynamic_cast<const MenuBarView*>(gui->menuBarView()) : nullptr;
                // Without a menu bar there is nothing to wait for, and that counts as stopped.
                stopped = !menuBar || menuBar->btnPlay()->state() == 0;
            });
            return stopped;
        },
        kLoadTimeoutSeconds);
    if (!shown) std::fprintf(stderr, "demo: the menu bar did not show the stop\n");
    return shown;
}

platform::Image DemoRun::captureFrame() {
    Pixwell& root = Pixwell::sharedInstance();
    PWThread& thread = root.renderThread();
    // The frame under way may have begun before the caller's change: the one after it is read.
    auto read = std::make_shared<std::promise<platform::Image>>();
    std::future<platform::Image> image = read->get_future();
    // Rendering is requested once for each of the two frames; without a request the block after it
    // might wait for a frame that is not drawn.
    thread.setRequireRendering(true);
    thread.runBlockAfterRendering([&root, &thread, read] {
        thread.setRequireRendering(true);
        thread.runBlockAfterRendering([&root, read] {
            platform::Image pixels;
            const platform::CGSize size = root.screenSize();
            // Runs on the render thread, after the second frame. Without a frame buffer the image
            // stays empty, and the promise is still fulfilled so that the caller does not wait for
            // the timeout.
            if (root.frameBuffer()) {
                platform::GLExtensions::get().glBindFramebufferOES(GL_FRAMEBUFFER_OES, root.frameBuffer());
                pixels = platform::GLContext::readPixels(0, 0, int(size.width), int(size.height));
            }
            read->set_value(std::move(pixels));
        });
    });
    if (image.wait_for(std::chrono::duration<double>(kLoadTimeoutSeconds)) != std::future_status::ready)
        return {};
    return image.get();
}

bool DemoRun::writeScreenshot(const std::filesystem::path& path) {
    // A frame of the arrange view, once the launch screen has gone.
    const platform::Image image = captureFrame();
    // A width of 0 is how captureFrame() reports a timeout or a missing frame buffer.
    if (image.width == 0 || !image.writePng(path.string())) {
        std::fprintf(stderr, "demo: screenshot not written: %s\n", path.c_str());
        return false;
    }
    return true;
}

std::optional<std::filesystem::path> DemoRun::writeMixdown(const std::filesystem::path& path) {
    Mixdown& mixdown = Mixdown::sharedInstance();
    mixdown.setPath(path.string());
    // The whole song is mixed down, whatever range may have been set before.
    mixdown.setRangeEnabled(false);
    mixdown.start();
    // Tested right after start(), because the wait below takes "not running" for finished and
    // could not tell a mixdown that never began.
    if (!mixdown.running()) {
        std::fprintf(stderr, "demo: mixdown did not start: %s\n", path.c_str());
        return std::nullopt;
    }
    const bool finished = waitFor([&] { return !mixdown.running(); }, kMixdownTimeoutSeconds);
    // An earlier file of the name is kept: the mixdown then took a numbered name.
    const std::filesystem::path written = mixdown.path();
    // The end of the run does not prove success, so the file itself is looked for.
    if (!finished || !std::filesystem::exists(written)) {
        std::fprintf(stderr, "demo: mixdown not written: %s\n", written.c_str());
        return std::nullopt;
    }
    return written;
}

} // namespace tonaro
