// The headless app with a noise loop through a filter in an audio track's first insert
// slot: the slot's "toggleEffectRack" slides the rack in, a drag of the filter pad's dot by
// injected touches darkens the mixdown in one undo step, the tool bar's undo brings the
// sound back, and a preset saved through the text popup lists under "My Presets" and loads.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "App/AppDelegate.h"
#include "Model/Audio/Mixdown.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/File/FileManager.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWView.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Effects/SNFilter.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/Effects/EffectFilterView.h"
#include "View/Effects/EffectRackView.h"
#include "View/MenuBars/ToolBarView.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupTextfieldView.h"
#include "platform/Application.h"
#include "platform/AudioFile.h"
#include "platform/Dispatch.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/App/TestWaveFiles.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using platform::CGPoint;
using platform::CGRect;

// Measures how bright the mixdown is before a drag, after it and after its undo, and compares the
// three shares with each other instead of with fixed levels. The script places an open low-pass
// filter on a track and keeps its target id, through which frequency() and the preset steps reach
// the filter. Touches go through rackFinger, which converts scene points to window points, and
// each is followed by a wait on the state it should cause. The preset part runs last, on the
// filter the undo restored. A step that fails ends the run with its text; an empty text means
// success.
constexpr double kRackLoadSeconds = 60;
constexpr double kRackStepSeconds = 20;
constexpr auto kRackTouchPause = test::SceneFinger::kStepPause;
// Used to set the filter's frequency through EffectMediator; frequency() reads the result back
// from the effect.
constexpr uint32_t kFrequencyParam = 124;
constexpr int32_t kImportUndoType = 36;

// Answers false when the time runs out before the condition holds.
template <typename Done> bool rackWait(Done done, double seconds = kRackStepSeconds) {
    return test::waitUntil(done, seconds);
}

CGPoint rackMiddle(const CGRect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

/** One finger change at a scene point, as the window would deliver it. */
void rackFinger(platform::TouchPhase phase, CGPoint scene) {
    const PWView& view = PWView::sharedInstance();
    const double scale = view.contentScaleFactor();
    // The scene height is the shorter side in pixels, as for a landscape screen, whichever way
    // round the bounds are given.
    const double sceneHeight = std::min(view.bounds().size.width, view.bounds().size.height) * scale;
    // The scene counts pixels from the bottom, the window points from the top. With bounds of 1024
    // by 768 and a scale of 2 the scene is 1536 high, and scene point (200, 1436) becomes window
    // point (100, 50).
    const CGPoint window{scene.x / scale, (sceneHeight - scene.y) / scale};
    // Waiting for the main queue keeps the phases in order. All of them use touch number 9, so a
    // begin, its moves and its end form one touch.
    platform::DispatchQueue::main().sync(
        [&] { platform::Application::shared().injectTouch(9, phase, window); });
    std::this_thread::sleep_for(kRackTouchPause);
}

void rackTap(CGPoint scene) {
    rackFinger(platform::TouchPhase::Began, scene);
    rackFinger(platform::TouchPhase::Ended, scene);
}

/** The part of a file's energy above the middle of the band: the energy of the first
    difference over the energy of the signal (0.5 for white noise, less when darker). */
double highBandShare(const fs::path& path) {
    double rate = 0;
    const std::vector<double> samples = test::readFirstChannel(path, rate);
    // Real shares lie between 0 and 1, so -1 marks a file without samples, as it does below for
    // pure silence.
    if (samples.empty()) return -1;
    double energy = 0, difference = 0, previous = 0;
    for (const double v : samples) {
        energy += v * v;
        // A steady signal adds almost nothing here, while one that flips between 1 and -1 adds 4
        // per sample against an energy of 1. Dividing by 4 therefore gives 0 for the first and 1
        // for the second.
        difference += (v - previous) * (v - previous);
        previous = v;
    }
    return energy > 0 ? difference / (4 * energy) : -1;
}

// Holds the one target id that all steps share. The steps build on each other, so their order in
// run() matters.
class EffectRackScript {
public:
    explicit EffectRackScript(AppDelegate& delegate, fs::path home)
        : delegate_(delegate), home_(std::move(home)) {}

    std::string run() {
        // Once loaded() is true, the controller, rack and tool bar dereferenced below exist.
        if (!rackWait([this] { return loaded(); }, kRackLoadSeconds)) return "the app did not finish loading";
        GuiController& gui = *delegate_.viewController()->guiController();
        EffectRackView& rack = *gui.effectRackView();
        auto& toolBar = dynamic_cast<ToolBarView&>(*gui.toolBarView());
        Project& project = Project::sharedInstance();

        if (std::string failure = addNoiseThroughFilter(project); !failure.empty()) return failure;
        // The open share is the yardstick for both later mixdowns, so it is taken before the
        // filter is touched. White noise gives about 0.5; under 0.3 there would be too little
        // treble to lose.
        const double open = mixdownShare("open.wav");
        if (open < 0.3) return "the noise through the open filter is not bright: " + std::to_string(open);

        // The slot's edit button posts this from the touch queue.
        platform::DispatchQueue::global().async([this] {
            platform::post("toggleEffectRack", {{"effectTargetId", int64_t(target_)}});
        });
        // Polling may miss the short time in which the animation runs, so a rack that is already
        // visible is accepted as well.
        if (!rackWait([&] { return rack.visible() && rack.rootGroup()->areAnimationsActive(); }, 5) &&
            !rack.visible())
            return "the rack did not slide in";
        std::shared_ptr<EffectTemplateView> panel;
        // The panel must have the exact type and the animations must be over, since the frames
        // read next are only final then. The shared pointer keeps the panel alive while pad refers
        // to it.
        if (!rackWait([&] {
                panel = rack.effectView();
                return panel && typeid(*panel) == typeid(EffectFilterView) && panel->visible() &&
                       !rack.rootGroup()->areAnimationsActive();
            }))
            return "the rack shows no filter panel";
        auto& pad = dynamic_cast<EffectFilterView&>(*panel);

        const uint32_t before = project.undoManager().cursor();
        const CGRect area = pad.panel()->getAbsoluteFrame();
        const CGPoint dot = rackMiddle(pad.crosshair()->getAbsoluteFrame());
        // Close to the lower left corner, as scene y grows upwards: for a pad of 500 by 300 at the
        // origin this is (40, 30).
        const CGPoint end{area.origin.x + area.size.width * 0.08, area.origin.y + area.size.height * 0.1};
        rackFinger(platform::TouchPhase::Began, dot);
        // Six equal parts of the way; the sixth lands on end, so the release there moves nothing.
        for (int step = 1; step <= 6; ++step)
            rackFinger(platform::TouchPhase::Moved,
                       {dot.x + (end.x - dot.x) * step / 6, dot.y + (end.y - dot.y) * step / 6});
        rackFinger(platform::TouchPhase::Ended, end);
        if (!rackWait([&] { return frequency() < 0.2f; }))
            return "the drag left the frequency at " + std::to_string(frequency());
        if (!rackWait([&] { return project.undoManager().cursor() == before + 1; }))
            return "the drag is no undo step";
        // The wait above is satisfied as soon as one step appears. Only when the work of all
        // touches has ended does the second comparison show that no further step followed.
        if (!test::waitForTheTouchesAnswered(delegate_, kRackStepSeconds)) return "the drag's work did not end";
        if (project.undoManager().cursor() != before + 1) return "the drag made more than one undo step";
        const double dark = mixdownShare("dark.wav");
        // With an open share of 0.45 the dark one has to be under 0.225.
        if (!(dark < open * 0.5))
            return "the mixdown kept its highs: " + std::to_string(dark) + " of " + std::to_string(open);

        // The bar shows the drag's step on the main thread after the mixdown; a tap on a disabled undo does nothing.
        if (!rackWait([&] { return toolBar.btnUndo()->state() != ToolBarView::kDisabled; }))
            return "the tool bar offers no undo after the drag";
        rackTap(rackMiddle(toolBar.btnUndo()->getAbsoluteFrame()));
        // The filter started at a frequency of 1, so a value above 0.99 shows that the drag was
        // taken back.
        if (!rackWait([&] { return frequency() > 0.99f; }))
            return "the tool bar's undo left the frequency at " + std::to_string(frequency());
        // The frequency can be back before the song is, and the next mixdown needs the rebuilt
        // song.
        if (!test::waitForTheSongRebuilt()) return "the tool bar's undo did not end";
        const double restored = mixdownShare("restored.wav");
        // A tenth of the open share may be missing: 0.45 before asks for more than 0.405 now.
        if (!(restored > open * 0.9))
            return "the undo did not bring the highs back: " + std::to_string(restored);

        std::fprintf(stderr, "effect rack shares: open %.3f dark %.3f restored %.3f\n", open, dark, restored);
        return savePresetAndLoadItBack(rack);
    }

private:
    // Each pointer is tested before it is followed, because this is polled while the app is still
    // building its views.
    bool loaded() const {
        ViewController* controller = delegate_.viewController();
        if (!controller || !controller->initialized() || !Pixwell::sharedInstance().running()) return false;
        GuiController* gui = controller->guiController();
        return gui && gui->effectRackView() && gui->toolBarView();
    }

    std::string addNoiseThroughFilter(Project& project) {
        const fs::path loop = test::writeNoiseLoop(home_ / "Noise Loop.wav");
        std::string failure;
        // The song changes on the main thread, as the file browser's drop changes it.
        [&] {
            Song& song = project.song();
            // Zero means that no track was found. The loop runs to the end, so the last
            // SoundLane's number wins, and the lock is released before the import is handed to the
            // main thread.
            uint16_t number = 0;
            {
                std::lock_guard guard(song.tracksLock());
                for (const auto& track : song.tracks())
                    if (dynamic_cast<SoundLane*>(track.get())) number = track->trackNumber();
            }
            const std::shared_ptr<TrackTemplate> track = test::onMain(
                [&] { return number ? project.addAudioFile(loop.string(), 0, number, true, false) : nullptr; });
            if (!track || !track->bus()) {
                failure = "the noise loop found no audio track";
                return;
            }
            auto filter = std::make_shared<SNFilter>();
            filter->setType(SNFilter::LowPass);
            // Fully open, so that the first mixdown keeps the noise bright; the undo check later
            // expects this value again.
            filter->setFrequency(1);
            filter->setResonance(0);
            EffectMediator::addEffect(filter, 0, track->bus().get(), true);
            EffectMediator::setEffect(filter.get(), true);
            target_ = EffectMediator::getTargetId(filter.get());
            // At least 768 ticks, four times the range that mixdownShare renders; a longer song
            // keeps its length.
            song.setLength(std::max<uint32_t>(song.length(), 4 * 192));
            // The import and the new insert as one step, so that undoing the drag keeps them.
            const uint32_t cursor = project.undoManager().cursor();
            // The save runs in the background. Its step has to be in the history before run()
            // reads the cursor for the drag, or it would be counted as the drag's.
            project.saveInBackgroundWithUndoType(kImportUndoType, track->trackNumber());
            if (!rackWait([&] { return project.undoManager().cursor() == cursor + 1; }))
                failure = "the import made no undo step";
        }();
        // Integer division drops the last two digits, which must be 01: 301 gives 3 * 100 + 1 and
        // passes, while 302 is compared with 301 and fails.
        if (failure.empty() && target_ != int32_t(target_ / 100) * 100 + 1)
            return "the filter is not in the first slot";
        return failure;
    }

    float frequency() const {
        // Looked up by id at each call, so it also finds the filter that an undo has put in place
        // of the former one.
        const auto filter =
            std::dynamic_pointer_cast<SNFilter>(EffectMediator::getEffectWithTargetId(target_));
        return filter ? filter->frequency() : -1;
    }

    double mixdownShare(const std::string& name) {
        Mixdown& mixdown = Mixdown::sharedInstance();
        mixdown.setPath((home_ / name).string());
        // Only the first 192 ticks are rendered, without tail or normalizing, so the shares of all
        // mixdowns come from the same stretch of the song.
        mixdown.setRangeEnabled(true);
        mixdown.setRangeStartTick(0);
        mixdown.setRangeEndTick(192);
        mixdown.setTailEnabled(false);
        mixdown.setNormalize(false);
        mixdown.start();
        // An already finished mixdown is told from one that never started by its file, which is
        // why each call needs a name not used before.
        if (!mixdown.running() && !fs::exists(mixdown.path())) return -1;
        rackWait([&] { return !mixdown.running(); }, 120);
        return highBandShare(mixdown.path());
    }

    std::string savePresetAndLoadItBack(EffectRackView& rack) {
        // This is the value the preset will store and the last check expects back.
        EffectMediator::setEffectId(target_, kFrequencyParam, 0.4f, false, false);
        rackTap(rackMiddle(rack.btnPresets()->getAbsoluteFrame()));
        // The save button's frame is read only after the browser has stopped moving, or the tap
        // could land beside it.
        if (!rackWait([&] { return rack.browserVisible() && !rack.groupBrowser()->areAnimationsActive(); }))
            return "the presets button did not open the browser";
        rackTap(rackMiddle(rack.btnSavePreset()->getAbsoluteFrame()));
        std::shared_ptr<PopupTextfieldView> popup;
        // The popup has to be on top and fully faded in before its button is tapped.
        if (!rackWait([&] {
                popup = std::dynamic_pointer_cast<PopupTextfieldView>(
                    PopupController::sharedInstance().getTopPopup());
                return popup && popup->visible() && popup->rootGroup()->getAlpha() >= 1.0f;
            }))
            return "SAVE showed no name popup";
        if (popup->title() != "Save Effect Preset") return "the name popup is titled " + popup->title();
        // The text is set directly, without key input, and on the main thread, to which the
        // touches are also delivered.
        platform::DispatchQueue::main().sync([&] { popup->textfield().setText("Dark Noise"); });
        rackTap(rackMiddle(popup->btnOk()->getAbsoluteFrame()));
        std::shared_ptr<PWListRow> row;
        // Besides the new row, the popup must be gone, since it could otherwise take the tap meant
        // for the list.
        if (!rackWait([&] {
                const auto rows =
                    rack.presetList()->getRowsWithData(PWListRow::Cell(std::string("Dark Noise")), 1);
                row = rows.empty() ? nullptr : rows.front();
                return row != nullptr && !PopupController::sharedInstance().isPopupVisible();
            }))
            return "the saved preset is not in the list";
        // A row outside a folder has no parent, so the pointer is tested before the folder's name
        // is read.
        const auto& folder = row->parentFolder();
        if (!folder || std::get<std::string>(folder->data()[1]) != "My Presets")
            return "the preset is not a user preset";

        // Moves the frequency away from the stored 0.4. Without this the final check would pass
        // even if the tap loaded nothing.
        EffectMediator::setEffectId(target_, kFrequencyParam, 0.9f, false, false);
        // The row's rectangle is read after scrolling has ended or 2 s have passed, as a moving
        // list would shift it.
        rackWait([&] { return !rack.isScrolling(); }, 2);
        const CGRect r = rack.presetList()->getRectOfRow(row.get());
        const CGPoint groupOrigin = rack.groupPresetList()->getAbsolutePos();
        // The row's rectangle is relative to the list's group, so the group's origin is added.
        // With an origin of (100, 50) and a row at (0, 80) sized 200 by 40, the tap goes to (160,
        // 150).
        rackTap({groupOrigin.x + r.origin.x + r.size.width * 0.3,
                 groupOrigin.y + r.origin.y + r.size.height / 2});
        if (!rackWait([&] { return std::fabs(frequency() - 0.4f) < 1e-4f; }))
            return "tapping the preset did not load it: frequency " + std::to_string(frequency());
        return {};
    }

    AppDelegate& delegate_;
    fs::path home_;
    // Set by addNoiseThroughFilter; before that no filter can be looked up.
    int32_t target_ = 0;
};

TEST(EffectRackEndToEnd, TheFilterPadDarkensTheMixInOneUndoStepAndPresetsRoundTrip) {
    testing::TempHome home;
    // The temporary home is created outside the child process that runs the app and is still there
    // when the exit code is judged.
    EXPECT_EXIT(test::runHeadlessAppScript<EffectRackScript>("effect rack script", home.path()),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
