// The audio editor panel: the selection per file, minimap and handle limits, the grid snap of
// the bars ruler, the action rows and their refusals, transport, resizing, renaming, tempo,
// saving to the media folder, a shared file's own copy before an edit, split and undo, and the
// edits refused while the song is rebuilt.

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <stdexcept>
#include <thread>

#include "Model/Project/AudioUndoManager.h"
#include "Model/Project/SongRegionEditor.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/Popup/PopupTextfieldView.h"
#include "tests/View/AudioEditor/AudioEditorTestSupport.h"
#include "tests/support/FileBytes.h"
#include "tests/support/SongBeingRebuilt.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using test::AudioEditorRig;

/** The x of a time on the ruler. */
float xOf(const AudioEditorView& view, float seconds) {
    // The x depends on the window shown at the moment of the call, so the tests ask for it right
    // before each drag. A value kept from before a zoom, a trim or another region would point at a
    // different second.
    return view.waveform()->getPxFromSec(seconds);
}

// Regions a and b sit at different ticks and hold two separately opened sounds of one path, so a
// selection kept by region or by sound object would be lost between them. Region c has a file of
// its own and starts with all of its 3 s selected.
TEST(AudioEditorView, TheSelectionIsKeptPerFile) {
    AudioEditorRig rig;
    const auto a = rig.addRegion("Loop.wav", 4);
    const auto b = rig.addRegionOf(test::openSound(rig.audioPath("Loop.wav")), 960);
    const auto c = rig.addRegion("Other.wav", 3, 1920);
    // With the bars ruler a dragged handle would land on the song's grid. The seconds ruler leaves
    // it where it was dropped, so that 1 and 2 can be expected to within a millisecond.
    rig.editor->setRulerShowsBars(false);
    rig.open(a);
    EXPECT_FLOAT_EQ(rig.editor->selectionEndSec(), 4) << "a new file: all of it";
    rig.editor->rulerHandleLeftMovedToX(xOf(*rig.editor, 1));
    rig.editor->rulerHandleRightMovedToX(xOf(*rig.editor, 2));
    rig.editor->setRegion(b);
    EXPECT_NEAR(rig.editor->selectionStartSec(), 1, 1e-3) << "another region of the same file";
    EXPECT_NEAR(rig.editor->selectionEndSec(), 2, 1e-3);
    rig.editor->setRegion(c);
    EXPECT_FLOAT_EQ(rig.editor->selectionStartSec(), 0);
    EXPECT_FLOAT_EQ(rig.editor->selectionEndSec(), 3);
    EXPECT_FLOAT_EQ(rig.editor->audioEditor().markerRight(), 3) << "the model's markers follow";
}

// The whole 4 s are on the ruler, so 1 % of the width is 0.04 s and lies inside the 2 % zone at
// each edge. The later drags start from the state the earlier ones left, and their order matters.
TEST(AudioEditorView, HandlesKeepTheirLimits) {
    AudioEditorRig rig;
    rig.editor->setRulerShowsBars(false);
    rig.open(rig.addRegion("Loop.wav", 4));
    AudioEditorView& v = *rig.editor;
    const float width = float(v.rulerBg()->size().width);
    v.rulerHandleLeftMovedToX(0.01f * width);
    EXPECT_FLOAT_EQ(v.selectionStartSec(), 0) << "within 2 % of the left edge: the edge";
    v.rulerHandleRightMovedToX(0.99f * width);
    EXPECT_FLOAT_EQ(v.selectionEndSec(), 4) << "within 2 % of the right edge: the edge";
    v.rulerHandleRightMovedToX(xOf(v, 1));
    // The right handle already stands at 1 s, so the left one, asked for 3 s, stops at 0.999 s.
    // The next drag takes the right handle to x 0, where the left one now holds it: it ends 1 ms
    // after 0.999 s instead of crossing over.
    v.rulerHandleLeftMovedToX(xOf(v, 3));
    EXPECT_NEAR(v.selectionStartSec(), 1 - 0.001f, 1e-5) << "never closer than 1 ms to the end";
    v.rulerHandleRightMovedToX(0);
    EXPECT_NEAR(v.selectionEndSec(), v.selectionStartSec() + 0.001f, 1e-5);

    const double minimapW = v.minimapBg()->size().width;
    // The window covers 1 s to 3 s. Dragging its left handle to the far end of the minimap, which
    // stands for 4 s, keeps the right end at 3 s and shrinks the range to the least one, so the
    // start becomes 2.999 s.
    v.waveform()->setStartSec(1, 2, false);
    v.minimapHandleLeftMovedToX(float(minimapW));
    EXPECT_NEAR(v.waveform()->secRange(), 0.001f, 1e-6) << "past the right handle: 1 ms ending at the old end";
    EXPECT_NEAR(v.waveform()->secStart(), 3 - 0.001f, 1e-4);
    v.waveform()->setStartSec(1, 2, false);
    v.minimapHandleRightMovedToX(-50);
    EXPECT_NEAR(v.waveform()->secRange(), 0.001f, 1e-6);
    v.waveform()->setStartSec(0, 1, false);
    v.updateInertia();
    // The touch stands for 4 s and the window is 1 s long. Centred there it would start at 3.5 s
    // and run past the end, so the start is held at 4 - 1 = 3 s. The destination is compared
    // because it does not depend on how far a glide has come.
    v.minimapTouchBeganAtX(float(minimapW));
    EXPECT_FLOAT_EQ(v.waveform()->secStartDest(), 3) << "a touch beside the window centres it, within the sound";
}

// The grid belongs to the song, not to the file. In the last case the region starts at tick 24,
// which is 0.25 s: a drag to 0.8 s is 1.05 s in the song, the nearest beat is 1.0 s, and that is
// 0.75 s in the file. Snapping in file time would give 1.0 s.
TEST(AudioEditorView, TheBarsRulerSnapsTheSelectionToTheSongsGrid) {
    AudioEditorRig rig;
    rig.song().setTempo(120); // a beat, 48 ticks, is 0.5 s
    struct Case {
        uint32_t pos;
        float dragged, snapped;
    };
    const Case cases[] = {{0, 0.7f, 0.5f}, {0, 0.8f, 1.0f}, {24, 0.8f, 0.75f}};
    int file = 0;
    for (const Case& c : cases) {
        // Each case writes a new file, because a selection is remembered per file and the drag of
        // one case would otherwise be the starting point of the next.
        const auto region = rig.addRegion("Loop " + std::to_string(++file) + ".wav", 4, c.pos);
        rig.open(region);
        ASSERT_TRUE(rig.editor->rulerShowsBars());
        rig.editor->rulerHandleLeftMovedToX(xOf(*rig.editor, c.dragged));
        EXPECT_NEAR(rig.editor->selectionStartSec(), c.snapped, 1e-3) << c.pos << " " << c.dragged;
        rig.editor->setVisible(false);
    }
}

// The first half leaves the whole sound selected, where trim has nothing to cut and erase answers
// with a popup. The file's bytes are compared both times, since an edit that rewrote the file with
// the same length would not show in the sound's length.
TEST(AudioEditorView, TrimAndEraseRefuseTheWholeSoundAndEditASelection) {
    AudioEditorRig rig;
    const auto region = rig.addRegion("Loop.wav", 4);
    rig.editor->setRulerShowsBars(false);
    rig.open(region);
    const auto original = testing::readAll(rig.audioPath("Loop.wav"));
    rig.act(AudioEditorView::kTrim);
    EXPECT_EQ(testing::readAll(rig.audioPath("Loop.wav")), original) << "all selected: nothing";
    EXPECT_TRUE(rig.popups.popups().empty());
    rig.act(AudioEditorView::kErase);
    const auto refused = rig.popup("Audio file not erased");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->text(),
              "To erase the whole audio event, select it in the arranger and tap the Erase tool button.");
    EXPECT_EQ(testing::readAll(rig.audioPath("Loop.wav")), original);
    EXPECT_FALSE(rig.editor->processing()) << "the action's animation ended";

    rig.editor->rulerHandleLeftMovedToX(xOf(*rig.editor, 1));
    rig.editor->rulerHandleRightMovedToX(xOf(*rig.editor, 2.5f));
    // The selection from 1 s to 2.5 s leaves a sound of 1.5 s. A cursor at 3 s is valid before the
    // trim and lies beyond the end after it, so it has to go back to 0.
    rig.editor->audioEditor().setCursor(3);
    rig.act(AudioEditorView::kTrim);
    EXPECT_NEAR(region->sound()->getLengthSec(), 1.5, 1e-3);
    EXPECT_FLOAT_EQ(rig.editor->selectionStartSec(), 0) << "the new sound is all selected";
    EXPECT_NEAR(rig.editor->selectionEndSec(), 1.5, 1e-3);
    EXPECT_FLOAT_EQ(rig.editor->audioEditor().cursor(), 0) << "the cursor was beyond the end";
    EXPECT_TRUE(rig.editor->undoManager().hasUndo());
    EXPECT_EQ(rig.editor->actionList()->getSelectedRowIndex(), 0) << "back on Select";
}

// Runs each edit in each rebuild state on a rig of its own, so that no undo step, popup or renamed
// file reaches the next combination. Each edit is made twice: during the rebuild, when nothing may
// change, and after it, when the same call must work. The second pass shows that the rebuild
// caused the refusal and that the edit was not simply without effect.
TEST(AudioEditorView, EditsWhileTheSongIsRebuiltAreRefusedAndTold) {
    struct Edit {
        const char* what;
        std::function<void(AudioEditorRig&)> make;
    };
    const Edit edits[] = {
        {"trim", [](AudioEditorRig& rig) { rig.act(AudioEditorView::kTrim); }},
        {"erase", [](AudioEditorRig& rig) { rig.act(AudioEditorView::kErase); }},
        {"reverse", [](AudioEditorRig& rig) { rig.act(AudioEditorView::kReverse); }},
        {"normalize", [](AudioEditorRig& rig) { rig.act(AudioEditorView::kNormalize); }},
        {"fade in", [](AudioEditorRig& rig) { rig.act(AudioEditorView::kFadeIn); }},
        {"fade out", [](AudioEditorRig& rig) { rig.act(AudioEditorView::kFadeOut); }},
        {"tempo", [](AudioEditorRig& rig) { rig.editor->applyTempoText("133"); }},
        {"rename", [](AudioEditorRig& rig) { rig.editor->applyRename("Renamed"); }},
    };
    const auto& cases = testing::kRebuildStates;
    Project& project = Project::sharedInstance();
    for (const testing::RebuildState& c : cases) {
        for (const Edit& edit : edits) {
            SCOPED_TRACE(std::string(c.what) + ": " + edit.what);
            AudioEditorRig rig;
            const auto region = rig.addRegion("Loop.wav", 4);
            rig.editor->setRulerShowsBars(false);
            rig.open(region);
            // Trim and erase do nothing to a sound that is selected as a whole, so a part is
            // selected. Otherwise they would leave the file alone in the second pass as well.
            rig.editor->rulerHandleLeftMovedToX(xOf(*rig.editor, 1));
            rig.editor->rulerHandleRightMovedToX(xOf(*rig.editor, 2.5f));
            // The sound's tempo, the region's name and a hash of the file's bytes.
            const auto shown = [&] {
                // One string covers the different kinds of edit: the tempo edit shows in the first
                // part, a rename in the second, and the edits of the samples in the hash of the
                // file.
                const auto bytes = testing::readAll(rig.audioPath("Loop.wav"));
                return std::to_string(region->sound()->tempo()) + " " + region->name().value_or("") + " " +
                       std::to_string(std::hash<std::string>()(std::string(bytes.begin(), bytes.end())));
            };
            const std::string before = shown();
            {
                // The rebuild lasts as long as this object. The action rows go through act, which
                // waits for the action queue, so such an edit has run its course before the block
                // ends and cannot slip into the time after the rebuild.
                const testing::SongBeingRebuilt beingRebuilt(project, c.undoTapped);
                edit.make(rig);
            }
            AudioEditorRig::showQueuedViews();
            EXPECT_EQ(shown(), before) << "the song being replaced took the edit";
            EXPECT_FALSE(rig.editor->undoManager().hasUndo()) << "no step saved";
            EXPECT_FALSE(rig.editor->processing());
            size_t tellings = 0;
            // The titles are counted instead of looking one popup up, because a refusal told by
            // both the action and the code below it would show two popups of the same title.
            for (const auto& popup : rig.popups.popups()) tellings += popup->title() == "Please Wait";
            EXPECT_EQ(tellings, 1u) << "the refused edit is told once";
            rig.popups.closeAllPopups();
            edit.make(rig);
            EXPECT_NE(shown(), before) << "after the rebuild the edit is made";
        }
    }
}

// The window is set to 1 s to 3 s and Select is tapped while no handle was moved. The selection
// shown takes the window's limits, while the marker remembered for the file still ends at 4 s.
TEST(AudioEditorView, TappingSelectAgainSelectsTheVisibleRange) {
    AudioEditorRig rig;
    rig.open(rig.addRegion("Loop.wav", 4));
    rig.editor->waveform()->setStartSec(1, 2, false);
    rig.act(AudioEditorView::kSelect);
    EXPECT_NEAR(rig.editor->selectionStartSec(), 1, 1e-4);
    EXPECT_NEAR(rig.editor->selectionEndSec(), 3, 1e-4);
    EXPECT_NEAR(rig.editor->currentMarkerEndSec(), 4, 1e-4) << "the remembered selection stays";
}

TEST(AudioEditorView, AFailedEditEndsInAnErrorPopupAndTheAnimationEnds) {
    AudioEditorRig rig;
    rig.open(rig.addRegion("Loop.wav", 1));
    // The disk reports 2 MB free, less than the 10 MB the edit asks for, so it fails before there
    // is room to write. The rig takes this answer back in its destructor, because the file manager
    // is shared with other tests.
    rig.files.setAvailableDiskMbForTesting([] { return 2.0f; });
    rig.act(AudioEditorView::kReverse);
    const auto error = rig.popup("Error");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(), "Not enough disk space (required: 10MB, available: 2MB)");
    EXPECT_FALSE(rig.editor->processing());
}

TEST(AudioEditorView, AnyExceptionOfAnActionEndsInAPopupNotInTheQueue) {
    AudioEditorRig rig;
    rig.open(rig.addRegion("Loop.wav", 1));
    // The edit stops the song through this callback, so the exception starts in the middle of the
    // action on the action queue. If it left the queue's task uncaught, the process would end
    // instead of a popup opening.
    rig.onStopSong = [] { throw std::runtime_error("the engine went away"); };
    rig.act(AudioEditorView::kNormalize);
    const auto error = rig.popup("Error");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(), "the engine went away");
    EXPECT_FALSE(rig.editor->processing()) << "the animation ended";
    rig.onStopSong = nullptr;
    // The second action goes through the same queue. Its undo step can exist only if the queue
    // survived the exception and the failed action gave back what it held.
    rig.act(AudioEditorView::kReverse);
    EXPECT_TRUE(rig.editor->undoManager().hasUndo()) << "the queue still runs actions";
}

// The preview counter tells starting from merely showing a state: play makes it 1, moving the
// playhead pauses without a new preview, and rewinding starts the second one. The song's own
// playback is not involved.
TEST(AudioEditorView, TransportButtonsPlayPauseLoopAndRewind) {
    AudioEditorRig rig;
    rig.open(rig.addRegion("Loop.wav", 4));
    AudioEditor& model = rig.editor->audioEditor();
    rig.editor->playBtnTouched();
    EXPECT_TRUE(model.playing());
    EXPECT_EQ(rig.previews.load(), 1);
    rig.editor->playheadMovedTo(2);
    EXPECT_FALSE(model.playing()) << "moving the playhead pauses";
    rig.editor->rewindBtnTouched();
    EXPECT_TRUE(model.playing()) << "rewind resumes from the start";
    EXPECT_EQ(rig.previews.load(), 2);
    rig.editor->playBtnTouched();
    EXPECT_FALSE(model.playing());
    rig.editor->loopBtnTouched();
    EXPECT_TRUE(model.looping());
    EXPECT_EQ(rig.editor->btnLoop()->state(), 1);
}

TEST(AudioEditorView, ResizingStaysBetweenTheLeastHeightAndTheMenuBar) {
    AudioEditorRig rig;
    rig.open(rig.addRegion("Loop.wav", 1));
    // The least height is 385 and the greatest is the 768-point screen less the 50 points of the
    // menu bar, 718. The waveform's group gets what is left after 40 and 30 points, so the three
    // cases give 315, 430 and 648.
    for (const auto& [asked, got] : {std::pair{10.0f, 385.0}, {500.0f, 500.0}, {2000.0f, 768.0 - 50}}) {
        rig.editor->resizeToHeight(asked);
        EXPECT_DOUBLE_EQ(rig.editor->rootGroup()->size().height, got) << asked;
        EXPECT_DOUBLE_EQ(rig.editor->groupWaveform()->size().height, got - 40 - 30);
    }
}

TEST(AudioEditorView, RenamingTakesAFreeValidNameOnly) {
    AudioEditorRig rig;
    const auto region = rig.addRegion("Kick.wav", 1);
    // This region is here so that Snare.wav exists in the project's audio folder, which makes the
    // last rename collide with it.
    rig.addRegion("Snare.wav", 1, 960);
    rig.open(region);
    // The colon is dropped from the typed text and the rest is used, so the file becomes Big
    // Kick.wav. In a name of dots nothing usable is left, which is passed over without a popup. A
    // name that is taken is told, and the file keeps the name it had.
    rig.editor->applyRename("Big: Kick");
    EXPECT_TRUE(fs::exists(rig.audioPath("Big Kick.wav")));
    EXPECT_EQ(rig.editor->regionNameLabel()->getText(), "Big Kick");
    rig.editor->applyRename("...");
    EXPECT_TRUE(rig.popups.popups().empty()) << "nothing valid: ignored";
    rig.editor->applyRename("Snare");
    ASSERT_TRUE(rig.popup("Audio file not renamed"));
    EXPECT_EQ(rig.popup("Audio file not renamed")->text(), "An audio file with this name already exists.");
    EXPECT_TRUE(fs::exists(rig.audioPath("Big Kick.wav")));
}

TEST(AudioEditorView, TempoTakesAPointOrADecimalCommaWithinItsRange) {
    AudioEditorRig rig;
    const auto region = rig.addRegion("Loop.wav", 1);
    rig.open(region);
    struct Case {
        const char* typed;
        float tempo;
    };
    // The order counts: the last three entries are refused, as too high, too low and no number,
    // and must leave the 96.25 that the second one set. The first entry uses a decimal comma,
    // whatever the machine's locale.
    const Case cases[] = {{"120,5", 120.5f}, {"96.25", 96.25f}, {"300", 96.25f}, {"19", 96.25f}, {"fast", 96.25f}};
    for (const Case& c : cases) {
        rig.editor->applyTempoText(c.typed);
        EXPECT_FLOAT_EQ(region->sound()->tempo(), c.tempo) << c.typed;
    }
    // The label shows one decimal while the sound keeps the full value. 96.25 is exact in binary
    // and lies halfway between two labels, and the expected text is the even one, 96.2.
    EXPECT_EQ(rig.editor->bpmLabel()->getText(), "96.2 BPM");
}

TEST(AudioEditorView, SavingToTheMediaFolderTwiceKeepsBothCopies) {
    AudioEditorRig rig;
    rig.open(rig.addRegion("Loop.wav", 1));
    const fs::path user = rig.files.audioDir() / "User";
    for (const char* left : {"My Loop.wav", "My Loop (1).wav", "Take.wav"}) fs::remove(user / left); // a repeat's copies
    // The return value is the path of the copy made. The second save finds the name taken and
    // counts up in parentheses instead of overwriting the first copy.
    EXPECT_EQ(rig.editor->saveToMedia("My Loop"), (user / "My Loop.wav").string());
    EXPECT_EQ(rig.editor->saveToMedia("My Loop"), (user / "My Loop (1).wav").string());
    EXPECT_EQ(testing::readAll(user / "My Loop (1).wav"), testing::readAll(rig.audioPath("Loop.wav")));

    // The log has to exist before the row is tapped, so that it catches both notifications. Their
    // order is checked at the end: the audio browser is shown first, then the file is selected in
    // it.
    test::PostedLog posted{{"showTrovaryAudio", "selectFile"}};
    rig.act(AudioEditorView::kSaveToMedia);
    EXPECT_TRUE(rig.editor->processing()) << "the popup ends the animation";
    const auto popup = std::dynamic_pointer_cast<PopupTextfieldView>(rig.popup("Save to Media"));
    ASSERT_TRUE(popup);
    // Calls the popup's OK block directly with the typed name. The copy is made and the animation
    // ended by the time the block returns, so nothing has to be waited for.
    popup->okTextFieldBlock()("Take");
    EXPECT_TRUE(fs::exists(user / "Take.wav"));
    EXPECT_FALSE(rig.editor->processing());
    EXPECT_EQ(posted.take(), (std::vector<std::string>{"showTrovaryAudio", "selectFile"}));
}

TEST(AudioEditorView, ACopyToTheMediaFolderThatFailsIsReported) {
    AudioEditorRig rig;
    rig.open(rig.addRegion("Loop.wav", 1));
    const fs::path user = rig.files.audioDir() / "User";
    const fs::path aside = rig.files.audioDir() / "User aside";
    // A folder left by other tests is moved aside and put back at the end, so their files are
    // kept. With a plain file in its place the copy has nowhere to go, and saveToMedia answers
    // with an empty path and a popup.
    if (fs::exists(user)) fs::rename(user, aside);
    testing::writeAll(user, {1, 2, 3}); // a file where the folder belongs
    EXPECT_EQ(rig.editor->saveToMedia("Take"), "");
    ASSERT_TRUE(rig.popup("Audio file not saved"));
    fs::remove(user);
    if (fs::exists(aside)) fs::rename(aside, user);
}

TEST(AudioEditorView, AnEditOfASharedFileGivesTheRegionACopyOfItsOwn) {
    AudioEditorRig rig;
    // Both regions hold this one sound object, so changing it in place would change the second
    // region too. The edit must give the first region a new sound on a new file, and since
    // Loop.wav is taken, that file and the region are named Loop (1).
    const auto shared = test::openSound(test::writeSignal(rig.audioPath("Loop.wav"), 44100, 2, test::drumLoop));
    shared->setSharedAudioFile(true);
    const auto edited = rig.addRegionOf(shared, 0);
    const auto other = rig.addRegionOf(shared, 960);
    const auto original = testing::readAll(rig.audioPath("Loop.wav"));
    rig.open(edited);
    rig.act(AudioEditorView::kFadeIn);
    EXPECT_NE(edited->sound(), shared);
    EXPECT_EQ(edited->sound()->path(), rig.audioPath("Loop (1).wav").string());
    EXPECT_EQ(edited->name().value_or(""), "Loop (1)");
    EXPECT_NE(testing::readAll(rig.audioPath("Loop (1).wav")), original);
    EXPECT_EQ(other->sound(), shared);
    EXPECT_EQ(testing::readAll(rig.audioPath("Loop.wav")), original) << "the other region keeps the old file";
    EXPECT_EQ(rig.editor->regionNameLabel()->getText(), "Loop (1)");
}

// At tempo 120 a second is 96 ticks. The region starts at tick 192 and the cursor stands at 1 s,
// so the cut falls on tick 192 + 96 = 288, where the first part, still the selected region, has to
// end.
TEST(AudioEditorView, SplitCutsTheSelectedRegionAtThePreviewCursor) {
    AudioEditorRig rig;
    rig.song().setTempo(120);
    const auto region = rig.addRegion("Loop.wav", 4, 192);
    region->setSelected(true);
    rig.open(region);
    rig.editor->audioEditor().setCursor(1); // two beats into the region
    {
        const auto edit = rig.editor->audioEditor().tryLockEdits();
        // The tap comes from another thread while this one holds the edit lock, as it would while
        // the action queue runs an edit. The join makes it certain that the refusal is over before
        // the regions are counted and the lock is released.
        std::thread([&] { rig.editor->splitBtnTouched(); }).join();
        EXPECT_EQ(rig.lane->regions().size(), 1u) << "refused while an edit runs";
    }
    rig.editor->splitBtnTouched();
    ASSERT_EQ(rig.lane->regions().size(), 2u);
    EXPECT_EQ(SongRegionEditor(rig.song()).getFirstSelectedRegion(), region);
    EXPECT_EQ(region->pos() + region->length(), 192u + 96u);
    EXPECT_TRUE(rig.editor->playheadHighlight()->visible()) << "the playhead flashes";
}

// Trimming to the first second also leaves a window of 1 s. The undo brings the 4 s back, but the
// window keeps its range: it lies within the longer sound and needs no correction.
TEST(AudioEditorView, UndoRestoresTheFileAndTheLength) {
    AudioEditorRig rig;
    const auto region = rig.addRegion("Loop.wav", 4);
    rig.editor->setRulerShowsBars(false);
    rig.open(region);
    const auto original = testing::readAll(rig.audioPath("Loop.wav"));
    rig.editor->rulerHandleRightMovedToX(xOf(*rig.editor, 1));
    rig.act(AudioEditorView::kTrim);
    ASSERT_NEAR(region->sound()->getLengthSec(), 1, 1e-3);
    rig.editor->undo();
    rig.showQueuedViews();
    EXPECT_EQ(testing::readAll(rig.audioPath("Loop.wav")), original);
    EXPECT_NEAR(region->sound()->getLengthSec(), 4, 1e-3);
    EXPECT_NEAR(rig.editor->waveform()->secRange(), 1, 1e-3) << "the window is not beyond the end";
    EXPECT_TRUE(rig.editor->undoManager().hasRedo());
}

// Forces one order of two threads. The fade stops inside its call to stop the song, the tool bar's
// thread then sets undoAsked and calls undo, and the fade goes on. The undo has to wait for it:
// run first it would find no step to undo, and the file would end up faded.
TEST(AudioEditorView, AnUndoAskedWhileAnEditRunsTakesItsTurnAndTheViewsChangeOnTheMainThread) {
    AudioEditorRig rig;
    const auto region = rig.addRegion("Loop.wav", 1);
    rig.open(region);
    const auto original = testing::readAll(rig.audioPath("Loop.wav"));
    std::mutex lock;
    std::condition_variable changed;
    bool editRuns = false, undoAsked = false;
    rig.onStopSong = [&] { // the fade holds the edit lock here
        std::unique_lock guard(lock);
        if (editRuns) return; // the undo's stop
        editRuns = true;
        changed.notify_all();
        changed.wait(guard, [&] { return undoAsked; });
    };
    // The row is touched directly and not through act, which would wait for the queue. The fade on
    // that queue is waiting for undoAsked, which is set further down, so the test would hang.
    rig.editor->actionListTouched(AudioEditorView::kFadeIn);
    {
        std::unique_lock guard(lock);
        // The wait has a limit, so a fade that never reaches the callback fails the test instead
        // of blocking it.
        ASSERT_TRUE(changed.wait_for(guard, testing::scaledSeconds(10), [&] { return editRuns; }));
    }
    // A text that no update would write marks the label. As long as it stands, no refresh has
    // touched the views.
    rig.editor->bpmLabel()->setText("before");
    std::thread toolBar([&] { // the tool bar's Undo, tapped while the fade runs
        {
            std::lock_guard guard(lock);
            undoAsked = true;
        }
        changed.notify_all();
        rig.editor->undo();
    });
    // The main thread waits here without turning its run loop, so the undo must not depend on work
    // done on the main thread. The view changes it asks for stay queued until showQueuedViews runs
    // them.
    toolBar.join();
    EXPECT_EQ(testing::readAll(rig.audioPath("Loop.wav")), original) << "the undo came after the fade";
    EXPECT_TRUE(rig.editor->undoManager().hasRedo());
    EXPECT_EQ(rig.editor->bpmLabel()->getText(), "before") << "no view changed off the main thread";
    rig.showQueuedViews();
    EXPECT_NE(rig.editor->bpmLabel()->getText(), "before");
    EXPECT_FALSE(rig.editor->processing());
    EXPECT_EQ(rig.editor->actionList()->getSelectedRowIndex(), 0);
    // The callback refers to the mutex, the condition and the flags, which are destroyed before
    // the rig because they were declared after it. It is removed so that the rig's destructor
    // cannot run it on dead variables.
    rig.onStopSong = nullptr;
}

} // namespace
} // namespace tonaro

namespace tonaro {
namespace {

// With everything in view, the ruler's right handle and the minimap's right handle both stand at
// the right edge, one above the other. The finger lands one point beside the ruler's handle, and
// the two values checked at the end tell which handle followed it.
TEST(AudioEditorViewTouches, AFingerBesideARulerHandleTakesItNotTheMinimapHandleAbove) {
    test::AudioEditorRig rig;
    rig.editor->setRulerShowsBars(false);
    rig.open(rig.addRegion("Loop.wav", 4));
    AudioEditorView& v = *rig.editor;
    const platform::CGRect handle = v.rulerHandleRight()->getAbsoluteFrame();
    const platform::CGPoint beside{handle.origin.x - 1, handle.origin.y + handle.size.height / 2};
    v.touchBegan(rig.touch(7, beside));
    // Touches are given in the scene's coordinates, while getPxFromSec counts from the ruler's
    // left edge, so the ruler's position is added. The tolerance of 0.01 s below leaves room for
    // the one point by which the finger missed the handle.
    const float twoSeconds = float(v.groupRuler()->position().x) + v.waveform()->getPxFromSec(2);
    v.touchMoved(rig.touch(7, {twoSeconds, beside.y}, platform::TouchPhase::Moved));
    v.touchEnded(rig.touch(7, {twoSeconds, beside.y}, platform::TouchPhase::Ended));
    EXPECT_NEAR(v.selectionEndSec(), 2, 0.01) << "the selection's end moved";
    EXPECT_NEAR(v.waveform()->secRange(), 4, 1e-3) << "not the minimap's window";
}

} // namespace
} // namespace tonaro
