// The headless app driven by touches through the audio editor: a double tap on an audio
// region opens the editor on it; the selection handles dragged to 1 s and 2 s and a tap on
// "Fade in" fade the file there, one undo step of the file; play previews it through the
// player; the tool bar's undo gives back the file byte for byte.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Model/Project/AudioRegion.h"
#include "Model/Project/AudioUndoManager.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/AudioEditor/AudioEditorView.h"
#include "View/AudioEditor/WaveformNode.h"
#include "View/Controllers/GuiController.h"
#include "View/MenuBars/ToolBarView.h"
#include "View/TrackList/RegionViewTemplate.h"
#include "View/TrackList/TrackListView.h"
#include "View/TrackList/TrackTimelineView.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/Model/ViewModels/AudioEditorTestSupport.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using platform::CGPoint;
using platform::CGRect;

constexpr double kLoadSeconds = 60, kStepSeconds = 10;

CGPoint centreOf(const CGRect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

/** The first channel of a file, -1..1. */
std::vector<double> leftOf(const fs::path& file) {
    // The reader needs somewhere to put the sample rate; it is not used here.
    double rate = 0;
    return test::readFirstChannel(file, rate);
}

// The script that the headless runner builds from the app's delegate and a home folder. Its run
// answers with the first failure in words, or with an empty string when every step held.
struct AudioEditorScript {
    // The parameters share the members' names: in the initializer list home is the parameter being
    // moved from, and it would still be that in the constructor's body.
    AudioEditorScript(AppDelegate& delegate, fs::path home) : delegate(delegate), home(std::move(home)) {}

    // Each step relies on the state left by the one before, so the first failure returns at once.
    // Results that arrive later are polled with a time limit instead of being read once.
    std::string run() {
        // The controller is asked for its gui only once it is initialized, and the views are
        // tested for null, because this is polled while the app is still starting.
        const auto loaded = [&] {
            ViewController* controller = delegate.viewController();
            GuiController* gui = controller && controller->initialized() ? controller->guiController() : nullptr;
            return Pixwell::sharedInstance().running() && gui && gui->trackListView() && gui->toolBarView();
        };
        if (!test::waitUntil(loaded, kLoadSeconds)) return "the app did not finish loading";
        GuiController& gui = *delegate.viewController()->guiController();
        TrackListView& list = *gui.trackListView();
        auto& toolBar = dynamic_cast<ToolBarView&>(*gui.toolBarView());
        AudioEditorView& editor = *list.audioEditor();
        Project& project = Project::sharedInstance();
        Song& song = project.song();
        const test::SceneFinger finger(1);

        // A four-second drum loop on the template's audio track, from this thread as a drop does.
        uint16_t number = 0;
        {
            // The lock covers only the scan and is released before the file is added. Number 0
            // stands for no audio track found; with several, the last one wins.
            std::lock_guard guard(song.tracksLock());
            for (const auto& track : song.tracks())
                if (dynamic_cast<SoundLane*>(track.get())) number = track->trackNumber();
        }
        const fs::path loop = test::writeSignal(home / "Drum Loop.wav", 4 * test::kEditorRate, 2, test::drumLoop);
        const auto track = number ? project.addAudioFile(loop.string(), 0, number, true, false) : nullptr;
        if (!track || track->regions().empty()) return "the loop found no audio track";
        const auto region = std::dynamic_pointer_cast<AudioRegion>(track->regions().front());
        if (!region || !region->sound()) return "the loop made no audio region";
        // The fade is looked for in this file, the region's own. The loop written to the home
        // folder serves later as the unfaded reference.
        const fs::path file = region->sound()->path();
        project.save();
        project.waitForBackgroundSaves();
        // Read only after the background saves have ended, so that the final comparison is made
        // against settled bytes.
        const std::vector<uint8_t> original = testing::readAll(file);

        // A double tap on the region's view opens the editor on it.
        CGPoint target{};
        // Besides answering whether the region is drawn, this stores the point to tap in target.
        const auto regionInView = [&] {
            for (const auto& timeline : list.timelines()) {
                if (timeline->track() != track || !timeline->rootGroup()) continue;
                for (const auto& view : timeline->regionViews())
                    if (view->region() == region) {
                        const CGRect f = view->getAbsoluteFrame();
                        // At most 60 in from the left edge: a view 400 wide is tapped at 60, one
                        // 80 wide at its middle, 40.
                        target = {f.origin.x + std::min(f.size.width / 2, 60.0), f.origin.y + f.size.height / 2};
                        return f.size.width > 0;
                    }
            }
            return false;
        };
        if (!test::waitUntil(regionInView, kStepSeconds)) return "the region is not drawn in its track";
        const auto opened = [&] { return editor.visible() && editor.region() == region; };
        // Up to five double taps, each given two seconds to take effect. The point is measured
        // again every time in case the view has moved, and the loop ends once the editor is open
        // so that no further taps land in it.
        for (int attempt = 0; attempt < 5 && !opened(); ++attempt) {
            regionInView();
            finger.tap(target);
            finger.tap(target);
            test::waitUntil(opened, 2);
        }
        if (!opened()) return "the double tap did not open the audio editor on the region";
        // The frames measured below are tap and drag targets, so they must not be taken while the
        // editor is still moving.
        if (!test::waitUntil([&] { return !editor.rootGroup()->areAnimationsActive(); }, kStepSeconds))
            return "the editor kept sliding";
        WaveformNode::waitForColumns();

        // The selection handles go to 1 s and 2 s (beats at the template's tempo).
        const auto rulerPoint = [&](float seconds) {
            // The ruler's frame is read at each call, so a point always matches the current
            // layout.
            const CGRect ruler = editor.rulerBg()->getAbsoluteFrame();
            return CGPoint{ruler.origin.x + editor.waveform()->getPxFromSec(seconds), ruler.origin.y + 10};
        };
        const auto handle = [&](PWNode* node) {
            const CGRect f = node->getAbsoluteFrame();
            return CGPoint{f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2};
        };
        // A beat is a quarter of a bar. At 120 beats per minute it lasts 0.5 s, so 2 beats are 1 s
        // and 4 beats are 2 s, the selection wanted here.
        const float beat = song.convertTicksToSeconds(song.ticksPerBar() / 4);
        finger.drag(handle(editor.rulerHandleRight()), rulerPoint(4 * beat));
        finger.drag(handle(editor.rulerHandleLeft()), rulerPoint(2 * beat));
        const auto selected = [&] {
            // A drag lands on a screen position and not on an exact time, so each end may be off
            // by less than 0.01 s.
            return std::fabs(editor.selectionStartSec() - 2 * beat) < 0.01f &&
                   std::fabs(editor.selectionEndSec() - 4 * beat) < 0.01f;
        };
        if (!test::waitUntil(selected, kStepSeconds)) {
            // The measured times go into the message, since a missed drag can't be understood from
            // a bare failure. Returning the array copies it into a string.
            char text[160];
            std::snprintf(text, sizeof text, "the handles selected %.3f s to %.3f s, not %.3f s to %.3f s",
                          double(editor.selectionStartSec()), double(editor.selectionEndSec()), 2.0 * beat,
                          4.0 * beat);
            return text;
        }

        // "Fade in": the row's rectangle is in the left panel's coordinates.
        PWList& actions = *editor.actionList();
        const CGRect row = actions.getRectOfRowIndex(AudioEditorView::kFadeIn);
        const CGRect listFrame = actions.getAbsoluteFrame();
        // Taking the list's position within the panel from its absolute position leaves the
        // panel's own. With a list at 300 that sits at 40 in its panel, the panel is at 260; a row
        // at 100 with height 20 is then tapped at 260 + 100 + 10 = 370.
        const double panelY = listFrame.origin.y - actions.frame().origin.y;
        finger.tap({listFrame.origin.x + row.size.width / 2, panelY + row.origin.y + row.size.height / 2});
        // Both conditions are needed: the file is read next, which must wait until processing has
        // ended as well as for the step to be recorded.
        const auto edited = [&] { return editor.undoManager().cursor() == 1 && !editor.processing(); };
        if (!test::waitUntil(edited, kStepSeconds)) return "the fade made no undo step of the file";
        const std::vector<double> before = leftOf(home / "Drum Loop.wav"), after = leftOf(file);
        // Must come before the comparisons below, which use the same frame index in both vectors.
        if (after.size() != before.size()) return "the fade changed the file's length";
        // Seconds times rate gives frames: with beats of 0.5 s, first is one second's worth of
        // frames and last is two.
        const size_t first = size_t(2 * beat * test::kEditorRate), last = size_t(4 * beat * test::kEditorRate);
        const auto same = [&](size_t frame) { return std::fabs(after[frame] - before[frame]) < 1e-4; };
        // One frame well before the selection and one 1000 frames past its end; both lie inside
        // the four-second file.
        if (!same(first / 2) || !same(last + 1000)) return "the fade changed the file outside the selection";
        // Checked just after the start and a quarter of the way in. A frame that is silent in the
        // reference is skipped, because zero cannot get any quieter.
        for (const size_t frame : {first + 10, first + (last - first) / 4})
            if (before[frame] != 0 && !(std::fabs(after[frame]) < std::fabs(before[frame])))
                return "the fade did not soften the selection's start";
        // Five frames before the end the fade's gain should be nearly 1, hence a small tolerance
        // and not equality.
        if (std::fabs(after[last - 5] - before[last - 5]) > 0.01) return "the fade did not end at full level";

        // Play previews through the player; a second tap pauses.
        const CGPoint play = centreOf(editor.btnPlay()->getAbsoluteFrame());
        finger.tap(play);
        // The editor's own flag is not enough: the player must also report a sounding source under
        // the preview's id.
        const auto previewing = [&] {
            return editor.audioEditor().playing() &&
                   Sonnery::sharedInstance().player().isSourcePlayingWithTrackId(
                       int32_t(AudioEditor::kPreviewId), -1, int32_t(AudioEditor::kPreviewId), -1);
        };
        if (!test::waitUntil(previewing, kStepSeconds)) return "play started no preview voice";
        finger.tap(play);
        if (!test::waitUntil([&] { return !editor.audioEditor().playing(); }, kStepSeconds)) return "play did not pause";

        // The tool bar's undo gives the file back.
        toolBar.waitForCommands();
        finger.tap(centreOf(toolBar.btnUndo()->getAbsoluteFrame()));
        if (!test::waitUntil([&] { return testing::readAll(file) == original; }, kStepSeconds))
            return "the tool bar's undo did not restore the file byte for byte";
        // The bytes may match before the undo command has finished, so the cursor and the redo
        // state are read only after this wait.
        toolBar.waitForCommands();
        // The fade had moved the cursor from 0 to 1; the undo must bring it back to 0 while
        // keeping the fade available for redo.
        if (editor.undoManager().cursor() != 0) return "the undo left a step to undo";
        if (!editor.undoManager().hasRedo()) return "the undo kept no redo";
        return {};
    }

    AppDelegate& delegate;
    fs::path home;
};

// A forked process of its own: the app's shared services start once per process.
TEST(AudioEditorEndToEnd, DoubleTapSelectFadeInPlayAndUndoInTheHeadlessApp) {
    testing::TempHome home;
    // The statement runs in a child process and must end it with code 0; the empty pattern accepts
    // whatever the child prints to standard error.
    EXPECT_EXIT(test::runHeadlessAppScript<AudioEditorScript>("audio editor script", home.path()),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
