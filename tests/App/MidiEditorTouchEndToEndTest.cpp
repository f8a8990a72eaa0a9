// The headless app edited through the MIDI editor's touches, on the MIDI track that plays
// the demo's tone instrument: a double tap opens the editor on an empty region, the tool
// bar's draw mode and a drag in the note area draw one note in one undo step, a mixdown
// sounds its pitch from its tick and is silent before, the tool bar's undo takes it away, a
// keyboard tap starts and releases a voice of its key, and a tap on the name renames.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "App/AppDelegate.h"
#include "App/FactoryContent.h"
#include "Model/Audio/Mixdown.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/Sonnery.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/MenuBars/ToolBarView.h"
#include "View/MidiEditor/MidiEditorRegionNode.h"
#include "View/MidiEditor/MidiEditorView.h"
#include "View/MidiEditor/PianorollNode.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupTextfieldView.h"
#include "View/TrackList/RegionViewTemplate.h"
#include "View/TrackList/SongRulerNode.h"
#include "View/TrackList/TrackListView.h"
#include "View/TrackList/TrackTimelineView.h"
#include "platform/AudioFile.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/App/MixdownAnalysis.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using test::amplitudeAt;
using test::peakOf;
using test::readLeftChannel;
using platform::CGPoint;
using platform::CGRect;

constexpr double kDrawLoadSeconds = 60;
constexpr double kDrawStepSeconds = 20;
constexpr double kMiddleC = 261.6256; // the demo tone at its base key
// Stands for the two ids in the voice query that the keyboard check leaves open, so that track and
// key alone pick the voice.
constexpr int32_t kAnyId = -1;

// The point is in the coordinates of the rectangle given, so a tap needs an absolute frame: origin
// (10, 20) and size 40 by 30 give (30, 35).
CGPoint drawMiddle(const CGRect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

// Each step builds on the state the one before it left, so the order in run() is fixed: the region
// is emptied before the editor opens on it, the note is mixed down before the undo removes it, and
// the keyboard and rename steps use what the undo restored. A step answers an empty string when it
// held, else what failed, and the first failure ends the script.
class DrawNoteScript {
public:
    DrawNoteScript(AppDelegate& delegate, fs::path home) : delegate_(delegate), home_(std::move(home)) {}

    std::string run() {
        if (!test::waitUntil([this] { return loaded(); }, kDrawLoadSeconds)) return "the app did not finish loading";
        GuiController& gui = *delegate_.viewController()->guiController();
        auto& toolBar = dynamic_cast<ToolBarView&>(*gui.toolBarView());
        MidiEditorView& editor = *gui.midiEditorView();
        Project& project = Project::sharedInstance();
        if (std::string failure = prepareEmptyRegion(); !failure.empty()) return failure;
        if (std::string failure = openEditor(gui); !failure.empty()) return failure;

        // Draw mode from the tool bar, then one drag in the note area.
        toolBar.waitForCommands();
        finger_.tap(drawMiddle(toolBar.btnDraw()->getAbsoluteFrame()));
        if (!test::waitUntil([&] { return editor.drawMode(); }, kDrawStepSeconds)) return "the draw button did not turn draw mode on";
        // Pending commands and saves finish before the cursor is read, or a step that arrives late
        // would be counted as the drag's.
        toolBar.waitForCommands();
        project.waitForBackgroundSaves();
        const uint32_t saved = project.undoManager().cursor();
        // Key 64.5 is half a key above the lower edge of key 64, so small rounding in the touch
        // does not reach a neighbouring key. The drag runs within the third beat: with 100 ticks
        // to a beat, from tick 220 to 290.
        const CGPoint from = notePoint(editor, 2.2 * song().ticksPerBeat(), 64.5);
        const CGPoint to = notePoint(editor, 2.9 * song().ticksPerBeat(), 64.5);
        finger_.drag(from, to);
        if (!test::waitUntil([&] { return region_->notes().size() == 1; }, kDrawStepSeconds))
            return "the drag drew " + std::to_string(region_->notes().size()) + " notes";
        // The undo step is made once the drag's edit is handed over, after the note shows.
        if (!test::waitUntil([&] { return project.undoManager().cursor() != saved; }, kDrawStepSeconds))
            return "the drawn note made no undo step";
        // The wait above ends at the first change of the cursor, so the saves settle before the
        // exact count is checked. From a cursor of 5, 6 passes and 7 is reported as 2 steps; the
        // casts to int let a cursor of 4 read as -1 instead of wrapping.
        project.waitForBackgroundSaves();
        if (project.undoManager().cursor() != saved + 1)
            return "the drawn note made " + std::to_string(int(project.undoManager().cursor()) - int(saved)) +
                   " undo steps, the last " + project.undoManager().getDescriptionForNextUndo().value_or("");
        if (project.undoManager().getDescriptionForNextUndo().value_or("") !=
            "Notes edited on track " + std::to_string(track_->trackNumber()))
            return "the undo step is not named for the edited notes";
        // A copy, so the mixdown check keeps the note's tick and key on its own. front() exists
        // because the wait above saw one note.
        const MidiNote note = *region_->notes().front();
        if (note.key() != 64) return "the note was drawn on key " + std::to_string(note.key());

        if (std::string failure = checkMixdown(note); !failure.empty()) return failure;

        // The tool bar's undo takes the note away.
        finger_.tap(drawMiddle(toolBar.btnUndo()->getAbsoluteFrame()));
        // The undo shows another region object in place of region_, so the pointers must differ.
        // Testing region_ itself for notes would look at the state before the undo.
        const auto undone = [&] {
            const auto shown = editor.region();
            return project.undoManager().cursor() == saved && shown && shown != region_ && shown->notes().empty();
        };
        if (!test::waitUntil(undone, kDrawStepSeconds)) return "the undo did not take the note away";
        toolBar.waitForCommands();
        // The track is looked up again through the region now shown, since the keyboard step needs
        // the id of the track that holds it after the undo.
        track_ = std::dynamic_pointer_cast<MidiTrack>(song().getTrackOfRegion(editor.region().get()));
        if (!track_) return "after the undo the region has no MIDI track";

        if (std::string failure = playKeyboardKey(editor); !failure.empty()) return failure;
        return renameByTappingTheName(editor);
    }

private:
    // The controller is asked for its GUI only once it is initialized, and each view is checked
    // here because the steps that follow dereference them without a test.
    bool loaded() const {
        ViewController* controller = delegate_.viewController();
        GuiController* gui = controller && controller->initialized() ? controller->guiController() : nullptr;
        return Pixwell::sharedInstance().running() && gui && gui->trackListView() && gui->toolBarView() &&
               gui->midiEditorView();
    }
    static Song& song() { return Project::sharedInstance().song(); }

    /** The demo's tone instrument on the first MIDI track, whose region is emptied. */
    std::string prepareEmptyRegion() {
        Project& project = Project::sharedInstance();
        bool made = false;
        std::error_code ec;
        fs::create_directories(home_ / "demo", ec);
        // Off the main thread: the track list's region views wait for the render thread, which
        // draws its labels on the main thread.
        made = FactoryContent::addDemoMelody(project, home_ / "demo");
        // Track numbers start at 1. The cast gives null for a track of another kind, so the loop
        // goes on until the first MIDI track; if there is none, track_ stays null and the missing
        // region is reported below.
        for (uint16_t n = 1; n <= song().getTrackCount() && !track_; ++n)
            track_ = std::dynamic_pointer_cast<MidiTrack>(song().getTrackNumber(n));
        if (track_ && !track_->regions().empty()) region_ = std::dynamic_pointer_cast<MidiRegion>(track_->regions().front());
        if (region_) {
            // The list is copied first, so deleteNotes does not walk the very list it is
            // shrinking.
            const auto notes = region_->notes();
            region_->deleteNotes(notes);
            region_->setLength(2 * song().ticksPerBar());
            // Comes after both the deletion and the new length, so the events are rebuilt from the
            // region's final state.
            track_->calculateEventsAndNotify(true);
            platform::post("trackContentChanged");
        }
        // Asked before the region, so a melody that could not be made is named as the cause and
        // not as a missing region.
        if (!made) return "the demo instrument could not be made";
        if (!region_) return "the demo melody has no region";
        // Saves the empty region as the state that the later undo of the drawn note returns to.
        project.save();
        project.waitForBackgroundSaves();
        return {};
    }

    std::string openEditor(GuiController& gui) {
        TrackListView& list = *gui.trackListView();
        MidiEditorView& editor = *gui.midiEditorView();
        CGPoint target{};
        // Sets target as well as answering. The origins of list, group, row and view add up: list
        // (0, 100), group (50, 10), row (0, 200) and a view at (20, 0) sized 80 by 40 give (110,
        // 330). A view without width does not count as drawn.
        const auto regionInView = [&] {
            const CGPoint listAt = list.rootGroup()->frame().origin;
            for (const auto& timeline : list.timelines()) {
                if (timeline->track() != track_ || !timeline->rootGroup()) continue;
                const CGRect row = timeline->rootGroup()->frame();
                const CGPoint rowAt{listAt.x + list.groupList().frame().origin.x + row.origin.x,
                                    listAt.y + list.groupList().frame().origin.y + row.origin.y};
                for (const auto& view : timeline->regionViews())
                    if (view->region() == region_) {
                        const CGRect f = view->frame();
                        target = {rowAt.x + f.origin.x + f.size.width / 2, rowAt.y + f.origin.y + f.size.height / 2};
                        return f.size.width > 0;
                    }
            }
            return false;
        };
        // The list may still scroll or slide: the double tap goes to the region once it rests.
        const auto restsInView = [&] {
            // Both are read in one go on the main thread, so target belongs to the same moment in
            // which the list was found at rest.
            return test::onMain([&] { return regionInView() && !list.rootGroup()->areAnimationsActive(); });
        };
        if (!test::waitUntil(restsInView, kDrawStepSeconds)) return "the region is not drawn at rest in its track";
        const auto opened = [&] { return editor.visible() && editor.region() == region_; };
        // A pair of taps that came too far apart is tried again. The result of the short wait is
        // dropped because opened() is asked before each new pair, which keeps further taps off an
        // editor already open, and once more after the loop.
        for (int attempt = 0; attempt < 5 && !opened(); ++attempt) {
            finger_.tap(target);
            finger_.tap(target);
            test::waitUntil(opened, 2);
        }
        if (!opened()) return "the double tap did not open the MIDI editor on the empty region";
        // The points for the drag are worked out from the editor's current positions, so both its
        // slide and its inertia must have ended.
        if (!test::waitUntil([&] { return !editor.rootGroup()->areAnimationsActive() && !editor.needsInertiaStep(); },
                             kDrawStepSeconds))
            return "the editor kept moving";
        return {};
    }

    // X comes from the ruler and y from the region node, each shifted by its own position within
    // the panel. The result holds only for the present scroll and zoom, so it is computed just
    // before the drag.
    static CGPoint notePoint(MidiEditorView& editor, double tick, double key) {
        const CGPoint panel = editor.rootGroup()->frame().origin;
        return {panel.x + editor.groupRuler()->position().x + editor.ruler()->getXfromTick(float(tick)),
                panel.y + editor.regionNode()->position().y + editor.regionNode()->getYFromKey(float(key))};
    }

    std::string checkMixdown(const MidiNote& note) {
        const double beatSeconds = 60.0 / song().tempo();
        // Ticks to seconds at one tempo: at 120 beats a minute and 100 ticks to a beat, tick 220
        // starts at 220 * 0.5 / 100 = 1.1 s.
        const double start = note.pos() * beatSeconds / song().ticksPerBeat();
        test::mixdownRange(home_ / "drawn.wav", 0, note.pos() + 2 * song().ticksPerBeat());
        double rate = 0;
        const std::vector<float> left = readLeftChannel(home_ / "drawn.wav", rate);
        if (left.empty() || rate <= 0) return "the mixdown wrote no sound";
        const size_t onset = size_t(start * rate);
        // The silence is measured up to 20 ms before the onset, to allow for a slightly early
        // start. The comparison keeps the unsigned subtraction from wrapping when the note starts
        // within the first 20 ms; the range is then empty.
        const double before = peakOf(left, 0, onset > size_t(0.02 * rate) ? onset - size_t(0.02 * rate) : 0);
        if (before > 1e-3) return "the mixdown sounds before the note: peak " + std::to_string(before);
        // Twelve equal steps to the octave: key 64 is four above 60, so 261.6256 * 2^(4/12) is
        // about 329.6 Hz.
        const double pitch = kMiddleC * std::pow(2.0, (note.key() - 60) / 12.0);
        const size_t from = onset + size_t(0.02 * rate), to = onset + size_t(0.3 * rate);
        const double atPitch = amplitudeAt(left, from, to, pitch, rate);
        const double atC = amplitudeAt(left, from, to, kMiddleC, rate);
        // The floor rejects near silence, and the ratio rejects a tone played at its base key
        // whatever the note: 0.2 against 0.01 passes, 0.2 against 0.1 fails. This works only for a
        // key other than 60, where both pitches would be the same; run() has already required 64.
        if (atPitch < 0.01 || atPitch < 4 * atC)
            return "the note's pitch is missing from the mixdown: " + std::to_string(atPitch) + " at " +
                   std::to_string(pitch) + " Hz against " + std::to_string(atC) + " at middle C";
        return {};
    }

    std::string playKeyboardKey(MidiEditorView& editor) {
        SNPlayer& player = Sonnery::sharedInstance().player();
        const CGRect keys = editor.pianoroll()->getAbsoluteFrame();
        // The same spot is given twice, in the scene for the touch and relative to the keyboard
        // for the key lookup. With the keyboard at (10, 50) and 60 by 400 in size, that is (66,
        // 250) and (56, 200). Change both together, or the voice is awaited on the wrong key.
        const CGPoint at{keys.origin.x + keys.size.width - 4, keys.origin.y + keys.size.height / 2};
        const uint8_t key = editor.pianoroll()->getKeyFromPoint({keys.size.width - 4, keys.size.height / 2});
        const int32_t trackId = int32_t(track_->trackId());
        const auto sounding = [&] { return player.isSourcePlayingWithTrackId(trackId, kAnyId, kAnyId, key); };
        // The touch is held until the voice is seen, so its start and its release are checked
        // apart.
        finger_.step(platform::TouchPhase::Began, at);
        if (!test::waitUntil(sounding, kDrawStepSeconds)) return "the keyboard key started no voice";
        finger_.step(platform::TouchPhase::Ended, at);
        // The tone lasts 1.5 s: a voice gone well before that was released.
        if (!test::waitUntil([&] { return !sounding(); }, 1.0)) return "the keyboard key's voice was not released";
        return {};
    }

    std::string renameByTappingTheName(MidiEditorView& editor) {
        PWLabel& name = *editor.regionNameLabel();
        finger_.tap(drawMiddle(name.getAbsoluteFrame()));
        std::shared_ptr<PopupTextfieldView> popup;
        if (!test::waitUntil(
                [&] {
                    // The popup must be fully faded in before its text is set and its button
                    // tapped. The outer pointer keeps it alive for those steps.
                    popup = std::dynamic_pointer_cast<PopupTextfieldView>(PopupController::sharedInstance().getTopPopup());
                    return popup && popup->visible() && popup->rootGroup()->getAlpha() >= 1.0f;
                },
                kDrawStepSeconds))
            return "a tap on the region name showed no rename popup";
        platform::DispatchQueue::main().sync([&] { popup->textfield().setText("Drawn Line"); });
        finger_.tap(drawMiddle(popup->btnOk()->getAbsoluteFrame()));
        // The name is read from the region the editor shows now, because region_ is still the
        // object from before the undo. The label must follow too, not just the model.
        const auto renamed = [&] {
            const auto shown = editor.region();
            return shown && shown->name().value_or("") == "Drawn Line" && name.getText() == "Drawn Line";
        };
        if (!test::waitUntil(renamed, kDrawStepSeconds)) return "the popup did not rename the region";
        return {};
    }

    AppDelegate& delegate_;
    fs::path home_;
    test::SceneFinger finger_{11};
    // Both are null until prepareEmptyRegion() finds them. After the undo track_ is renewed while
    // region_ is not, so later steps ask the editor for its region.
    std::shared_ptr<MidiTrack> track_;
    std::shared_ptr<MidiRegion> region_;
};

// A forked process of its own: the app's shared services start once per process.
TEST(MidiEditorTouchEndToEnd, DrawAMixedDownNoteUndoItPlayAKeyAndRenameInTheHeadlessApp) {
    // Made before the fork, so the script's demo folder and drawn.wav land in it, and removed by
    // the parent once the child has exited. The empty pattern accepts whatever the child prints;
    // only its exit code counts.
    testing::TempHome home;
    EXPECT_EXIT(test::runHeadlessAppScript<DrawNoteScript>("MIDI editor touch script", home.path()),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
