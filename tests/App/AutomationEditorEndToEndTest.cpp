// The headless app driven through the automation editor: "showAutomationEditor" for a track's
// volume, as the inspector posts it (from the script's thread here), opens the panel; the "Draw" row and a
// drag across the lane draw a falling ramp; a mixdown of a noise loop on the track falls in level along it;
// the drawing is one step, with the read mode it switched on, and one undo on the tool bar leaves no lane
// and the track's automation off.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "App/AppDelegate.h"
#include "Model/Audio/Automator.h"
#include "Model/Audio/Mixdown.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWView.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/AutomationEditor/AutomationEditorView.h"
#include "View/AutomationEditor/AutomationNode.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/MenuBars/ToolBarView.h"
#include "platform/Application.h"
#include "platform/AudioFile.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/App/TestWaveFiles.h"
#include "tests/support/LoadScale.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using platform::CGPoint;
using platform::CGRect;

constexpr uint32_t kLoopRate = 44100;
constexpr uint32_t kLoopFrames = 8 * kLoopRate; // four bars at 120 bpm
constexpr uint32_t kSongTicks = 4 * 192;
constexpr uint64_t kLaneFinger = 1;

template <typename Done> bool laneWait(Done done, double seconds = 10) {
    return test::waitUntil(done, seconds);
}

void laneTouch(platform::TouchPhase phase, CGPoint scene) {
    const PWView& view = PWView::sharedInstance();
    const double scale = view.contentScaleFactor();
    const CGRect b = view.bounds();
    const double sceneHeight = std::min(b.size.width, b.size.height) * scale;
    const CGPoint window{scene.x / scale, (sceneHeight - scene.y) / scale};
    platform::DispatchQueue::main().sync(
        [&] { platform::Application::shared().injectTouch(kLaneFinger, phase, window); });
    std::this_thread::sleep_for(test::SceneFinger::kStepPause);
}

void laneTap(CGPoint scene) {
    laneTouch(platform::TouchPhase::Began, scene);
    laneTouch(platform::TouchPhase::Ended, scene);
}

CGPoint centreOfFrame(const CGRect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

/** Steady white noise, 16-bit stereo. */
fs::path writeLaneNoise(const fs::path& path) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> sample(-12000, 12000);
    std::vector<int16_t> data(size_t(kLoopFrames) * 2);
    for (int16_t& s : data)
        s = int16_t(sample(random));
    return test::writeStereoWav16(path, data, kLoopRate);
}

/** RMS of each quarter of a mixdown; empty when it cannot be read. */
std::vector<double> quarterLevels(const fs::path& path) {
    platform::OSStatus status = 0;
    const auto file = platform::AudioFile::open(path, status);
    if (!file) return {};
    const platform::AudioStreamBasicDescription& f = file->dataFormat();
    std::vector<uint8_t> bytes(size_t(file->dataByteCount()));
    uint32_t count = uint32_t(bytes.size());
    file->readBytes(0, count, bytes.data());
    const uint32_t width = std::max<uint32_t>(1, f.mBitsPerChannel / 8);
    const bool isFloat = (f.mFormatFlags & platform::kAudioFormatFlagIsFloat) != 0;
    const size_t samples = count / width;
    std::vector<double> sums(4, 0.0);
    for (size_t i = 0; i < samples; ++i) {
        const uint8_t* p = bytes.data() + i * width;
        double v = 0;
        if (isFloat && width == 4) {
            float x;
            std::memcpy(&x, p, 4);
            v = x;
        } else if (width == 2) {
            v = int16_t(p[0] | (p[1] << 8)) / 32768.0;
        } else if (width == 3) {
            v = (int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8) / 8388608.0;
        }
        sums[std::min<size_t>(3, i * 4 / std::max<size_t>(1, samples))] += v * v;
    }
    for (double& s : sums)
        s = std::sqrt(s / std::max<size_t>(1, samples / 4));
    return sums;
}

std::string runLaneScript(AppDelegate& delegate, const fs::path& home) {
    const auto loaded = [&] {
        ViewController* controller = delegate.viewController();
        GuiController* gui = controller && controller->initialized() ? controller->guiController() : nullptr;
        return Pixwell::sharedInstance().running() && gui && gui->automationEditorView() &&
               gui->toolBarView();
    };
    if (!laneWait(loaded, 60)) return "the app did not finish loading";
    GuiController& gui = *delegate.viewController()->guiController();
    AutomationEditorView& editor = *gui.automationEditorView();
    auto& toolBar = dynamic_cast<ToolBarView&>(*gui.toolBarView());
    Project& project = Project::sharedInstance();
    Song& song = project.song();
    Automator& store = Automator::sharedInstance();

    // A noise loop on the template's audio track, from this thread as the file browser's drop does.
    uint16_t number = 0;
    {
        std::lock_guard guard(song.tracksLock());
        for (const auto& track : song.tracks())
            if (dynamic_cast<SoundLane*>(track.get())) number = track->trackNumber();
    }
    const fs::path loop = writeLaneNoise(home / "Lane Noise.wav");
    const auto track = number ? project.addAudioFile(loop.string(), 0, number, true, false) : nullptr;
    if (!track) return "the noise loop found no audio track";
    song.setLength(kSongTicks);
    // Off the main thread, as below: the track rows and the editor build region views there,
    // which wait for the render thread, which draws labels on the main thread.
    song.setSelectedTrack(track);
    const int32_t target = int32_t(track->trackNumber()) * 100;
    project.save();
    project.waitForBackgroundSaves();
    const uint32_t saved = project.undoManager().cursor();

    platform::post("showAutomationEditor", {{"type", int64_t(1)}, {"target", int64_t(target)}});
    const auto opened = [&] {
        // Shown and slid in: the slide is queued after the editor is visible.
        return editor.visible() && editor.type() == 1 && editor.targetId() == target &&
               editor.rootGroup()->visible() && !editor.rootGroup()->areAnimationsActive() &&
               editor.rootGroup()->frame().origin.y >= 0;
    };
    if (!laneWait(opened)) return "the notification did not open the editor on the track's volume";
    if (store.getModeForTarget(target) != Automator::kModeOff)
        return "the track's automation is not off at first";

    // The "Draw" row: its rectangle is in the left panel's coordinates.
    PWList& actions = *editor.actionList();
    const CGRect row = actions.getRectOfRowIndex(AutomationEditorView::kDraw);
    const CGRect list = actions.getAbsoluteFrame();
    const double panelY = list.origin.y - actions.frame().origin.y;
    const CGPoint drawRow{list.origin.x + row.size.width / 2, panelY + row.origin.y + row.size.height / 2};
    laneTap(drawRow);
    if (!laneWait([&] { return editor.drawMode(); })) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "the Draw row did not switch draw mode on (tap %.0f,%.0f; list %.0f,%.0f %.0fx%.0f; "
                      "panel %.0f,%.0f)",
                      drawRow.x, drawRow.y, list.origin.x, list.origin.y, list.size.width, list.size.height,
                      editor.rootGroup()->frame().origin.x, editor.rootGroup()->frame().origin.y);
        return text;
    }

    // A drag from the top left of the lane to its bottom right.
    const CGRect lane = editor.automationNode()->getAbsoluteFrame();
    const CGPoint from{lane.origin.x + 4, lane.origin.y + lane.size.height - 2};
    const CGPoint to{lane.origin.x + lane.size.width - 30, lane.origin.y + 2};
    laneTouch(platform::TouchPhase::Began, from);
    for (int i = 1; i <= 24; ++i)
        laneTouch(platform::TouchPhase::Moved,
                  {from.x + (to.x - from.x) * i / 24, from.y + (to.y - from.y) * i / 24});
    // The lift switches the automation on before it saves its step, and tells the selection's
    // change after it: the step is counted once that is told.
    std::atomic<int> liftsTold{0};
    const platform::ObserverToken lift = platform::NotificationCenter::defaultCenter().observe(
        "automationEditorSelectionChanged", nullptr, [&](const platform::Notification&) { ++liftsTold; });
    laneTouch(platform::TouchPhase::Ended, to);
    if (!laneWait([&] { return liftsTold > 0; })) return "the drawing's lift was not handled";
    if (!laneWait([&] { return store.getModeForTarget(target) == Automator::kModeRead; }))
        return "drawing did not switch the automation to read";
    const AutomationLane::Points points = store.getPos(1, target);
    if (points.size() < 4) return "the drag drew " + std::to_string(points.size()) + " points";
    if (!(points.values.front() > points.values.back())) return "the drawn ramp does not fall";
    project.waitForBackgroundSaves();
    if (project.undoManager().cursor() != saved + 1) return "drawing did not save one undo step";
    if (const std::string note = project.undoManager().getDescriptionForNextUndo().value_or("");
        note.find("Automation edited") == std::string::npos)
        return "the drawing's step is named \"" + note + "\"";

    Mixdown& mixdown = Mixdown::sharedInstance();
    mixdown.setPath((home / "lane.wav").string());
    mixdown.setRangeEnabled(true);
    mixdown.setRangeStartTick(0);
    mixdown.setRangeEndTick(kSongTicks);
    mixdown.setTailEnabled(false);
    mixdown.setNormalize(false);
    mixdown.start();
    laneWait([&] { return !mixdown.running(); }, 120);
    const std::vector<double> levels = quarterLevels(mixdown.path());
    if (levels.size() != 4) return "the mixdown could not be read";
    if (!(levels[0] > levels[1] && levels[1] > levels[2] && levels[2] > levels[3] &&
          levels[0] > 4 * levels[3])) {
        char text[160];
        std::snprintf(text, sizeof text, "the mixdown does not fall along the ramp: %.4f %.4f %.4f %.4f",
                      levels[0], levels[1], levels[2], levels[3]);
        return text;
    }

    toolBar.waitForCommands();
    const uint32_t before = project.undoManager().cursor();
    laneTap(centreOfFrame(toolBar.btnUndo()->getAbsoluteFrame()));
    if (!laneWait([&] { return project.undoManager().cursor() == before - 1; })) return "the undo did not step back";
    toolBar.waitForCommands();
    if (store.getAutomationCountForType(1, target) != 0) return "the undo left the lane";
    if (store.getModeForTarget(target) != Automator::kModeOff) return "the undo left the automation on";
    return {};
}

[[noreturn]] void runAppWithLaneScript(const fs::path& home) {
    setenv("TONARO_VIDEO", "headless", 1);
    AppDelegate delegate;
    std::string failure;
    std::thread script([&] {
        failure = runLaneScript(delegate, home);
        platform::Application::shared().terminate(failure.empty() ? 0 : 1);
    });
    char name[] = "tonaro";
    char* argv[] = {name, nullptr};
    platform::Application::shared().run(1, argv, delegate);
    script.join();
    if (delegate.viewController() && !delegate.viewController()->waitUntilQuit(30))
        failure += " (the shutdown did not finish)";
    if (!failure.empty()) std::fprintf(stderr, "automation editor script: %s\n", failure.c_str());
    std::fflush(nullptr);
    std::_Exit(failure.empty() ? 0 : 1);
}

// A forked process of its own: the app's shared services start once per process.
TEST(AutomationEditorEndToEnd, DrawARampMixItDownAndUndoInTheHeadlessApp) {
    testing::TempHome home;
    EXPECT_EXIT(runAppWithLaneScript(home.path()), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
