/*
 * Taps the tool bar's buttons over a real song and checks the button states, the edits, the undo
 * history and the popups that tell a refusal. A tapped command runs on the bar's own queue, saves
 * in the background and shows its outcome on the main thread, so the cases call settle() before
 * reading results, or waitForCommands() alone to see the moment in between. Several cases hold a
 * turn from takeHistoryTurn() to keep an undo waiting while something else happens, and let it go
 * afterwards. Project, clipboard, popups and sequencer are shared, so flags, hooks and open popups
 * have to be put back.
 */
#include "View/MenuBars/ToolBarView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Model/Audio/Metronome.h"
#include "Model/Audio/Sequencer.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/File/FileManager.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/Clipboard.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongRegionEditor.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "View/AudioEditor/AudioEditorView.h"
#include "View/AutomationEditor/AutomationEditorView.h"
#include "View/MidiEditor/MidiEditorView.h"
#include "View/Popup/PopupAudioTransposeView.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupQuantizeView.h"
#include "View/Popup/PopupSnapView.h"
#include "View/Popup/PopupTimeStretch.h"
#include "View/Popup/PopupTransposeView.h"
#include "View/TrackList/SongRulerNode.h"
#include "View/TrackList/TrackListView.h"
#include "platform/Dispatch.h"
#include "platform/FileSystem.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/View/Effects/ViewedUnits.h"
#include "tests/View/MenuBars/MenuBarTestSupport.h"
#include "tests/View/Trovary/TrovaryTestSupport.h"
#include "tests/support/QueuedWork.h"
#include "tests/support/SongBeingRebuilt.h"

namespace tonaro {
namespace {

// The bar lies below a menu bar of 50 pixels in a scene 768 high: 768 - 50 - 44 = 674.
constexpr double kBarY = 674, kBarH = 44, kWidth = 1024;

/** An audio editor whose split runs a probe while the split is under way. */
class ProbedAudioEditor final : public AudioEditorView {
public:
    using AudioEditorView::AudioEditorView;
    // Counts the call and runs the probe on the calling thread. The base method is not called, so
    // no audio is cut and the count is the only trace a split leaves.
    void splitBtnTouched() override {
        ++splits;
        if (duringSplit) duringSplit();
    }
    // Undo and redo are only counted as well, which lets a case tell whether the editor's history
    // or the project's was used.
    void undo() override { ++undos; }
    void redo() override { ++redos; }
    // Atomic, because the bar may call these methods from a queue while the test reads the counts
    // on the main thread.
    std::atomic<int> splits{0}, undos{0}, redos{0};
    // Has no lock of its own, so it may only be set or cleared while no split is running.
    std::function<void()> duringSplit;
};

/** A tool bar under the menu bar with the track list and editors it looks at. */
struct ToolBarRig : test::BarScene {
    ToolBarRig() {
        bar = std::make_unique<ToolBarView>(pixwell);
        trackList = std::make_unique<TrackListView>(pixwell);
        midiEditor = std::make_unique<MidiEditorView>(pixwell);
        audioEditor = std::make_unique<ProbedAudioEditor>(pixwell);
        automationEditor = std::make_unique<AutomationEditorView>(pixwell);
        bar->setTrackList(trackList.get());
        bar->setMidiEditor(midiEditor.get());
        bar->setAudioEditor(audioEditor.get());
        bar->setAutomationEditor(automationEditor.get());
        bar->setFrame({{0, kBarY}, {kWidth, kBarH}});
        Clipboard::sharedInstance().copySelectedRegions(); // of the empty song: nothing to paste
    }
    // The order matters. A queued command still uses the bar and may start a save, so the commands
    // end first and the saves after them. Only then are the popups closed, as a command may have
    // opened one.
    ~ToolBarRig() {
        bar->waitForCommands();
        Project::sharedInstance().waitForBackgroundSaves();
        PopupController::sharedInstance().closeAllPopups(); // the popups a case left open go with its bar
        bar->groupUndoInfo()->removeAnimations();            // the scene goes with the bar
    }
    /** A touch on the centre of a button, begun and ended. */
    void tap(PWNode* node, uint64_t id = 1) {
        // Button frames are relative to the bar and touches are in scene coordinates, hence the
        // added kBarY. This holds only while the bar keeps the frame the rig gave it. The bar
        // ignores a disabled button, so a case calls update() first when the state has to be
        // current.
        const platform::CGRect f = node->frame();
        const platform::CGPoint at{f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2 + kBarY};
        bar->touchBegan(touch(id, at));
        bar->touchEnded(touch(id, at, platform::TouchPhase::Ended));
    }
    /** The commands have run, their saves are on disk and the bar shows their outcome. */
    void settle() {
        // Commands start saves, and both can leave work for the main thread, so the queues are
        // emptied in this order. With the drain first, the buttons would still show the state from
        // before the command.
        bar->waitForCommands();
        Project::sharedInstance().waitForBackgroundSaves();
        platform::MainLoop::drain();
    }
    static std::string nextUndoText() {
        // Without an undo step this gives an empty text, so a comparison with a step's name fails
        // with a readable message.
        return Project::sharedInstance().undoManager().getDescriptionForNextUndo().value_or("");
    }

    std::unique_ptr<ToolBarView> bar;
    std::unique_ptr<TrackListView> trackList;
    std::unique_ptr<MidiEditorView> midiEditor;
    std::unique_ptr<ProbedAudioEditor> audioEditor;
    std::unique_ptr<AutomationEditorView> automationEditor;
};

// Asks the project at each use, so the cases do not depend on the song object staying the same
// across a load or an undo.
Song& song() {
    return Project::sharedInstance().song();
}

// Popups stay listed until they are closed, so one left over from an earlier step would match too.
// Cases that look for the same title more than once close all popups in between.
bool popupTitled(const std::string& title) {
    for (const auto& shown : PopupController::sharedInstance().popups())
        if (shown->title() == title) return true;
    return false;
}

/** A selected MIDI region of two bars at bar 2 on a new MIDI track, with two notes. */
std::shared_ptr<MidiRegion> addSelectedMidiRegion(uint32_t pos = 192) {
    // The new track becomes the last one, which is how the cases find it again through
    // getTrackCount().
    auto track = SongTrackList(song()).addMidiTrackWithInstr(nullptr, false);
    auto region = std::make_shared<MidiRegion>();
    region->setPos(pos);
    region->setLength(2 * 192);
    // Note places are song ticks, not offsets into the region. At the default place the region
    // covers 192 to 576 with notes at 192 and 392. A cut at 288 falls between them, as the first
    // note ends at 232, and 392 lies off the 1/16 grid, which the quantize case needs.
    for (uint32_t at : {0u, 200u}) {
        auto note = std::make_shared<MidiNote>();
        note->setPos(pos + at);
        note->setLength(40);
        note->setKey(60);
        region->addNote(note);
    }
    track->addRegion(region);
    region->setSelected(true);
    return region;
}

/** The default template with a selected MIDI region, split at the cursor by the button's action. */
void splitASelectedRegionOfTheTemplate(ToolBarRig& rig) {
    // A failed assertion leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well. The action is called directly and does not depend on the button's state having
    // been updated.
    ASSERT_TRUE(Project::sharedInstance().loadDefaultTemplate());
    addSelectedMidiRegion();
    song().setCursor(192 + 96);
    rig.bar->splitBtnTouched();
    rig.settle();
}

TEST(ToolBarView, ButtonsFormFiveGroupsWithGapsOnlyWhenTheBarHasRoom) {
    struct Case {
        double width;
        double select, split, mute, undo, redo;
    };
    // At 1024 the buttons of a group stand edge to edge, so mute, five steps in, starts at 5 * 64
    // = 320. At 2048 a step is 64 + 19.2 = 83.2 after a margin of 19.2, which puts split at 102.4
    // and mute at 19.2 + 5 * 83.2 = 435.2.
    for (const Case& c : {Case{1024, 0, 64, 320, 400, 464}, Case{2048, 19.2, 102.4, 435.2, 718.4, 801.6}}) {
        ToolBarRig rig;
        rig.bar->setFrame({{0, 0}, {c.width, 40}});
        const std::pair<PWNode*, double> expected[] = {{rig.bar->btnSelect(), c.select},
                                                       {rig.bar->btnSplit(), c.split},
                                                       {rig.bar->btnMute(), c.mute},
                                                       {rig.bar->btnUndo(), c.undo},
                                                       {rig.bar->btnRedo(), c.redo}};
        for (const auto& [button, x] : expected)
            EXPECT_NEAR(button->position().x, x, 1e-9) << c.width;
        EXPECT_EQ(rig.bar->btnSelect()->size(), (platform::CGSize{64, 40}));
        // Stretch is the last button, and its right edge must leave the same margin that select
        // has on the left.
        const double stretchEnd = rig.bar->btnStretch()->position().x + 64;
        EXPECT_NEAR(c.width - stretchEnd, c.select, 1e-9) << "the same margin at both ends";
        // The quantize setting stays attached to its button at both widths, with no gap between
        // the two.
        EXPECT_EQ(rig.bar->btnQuantizeEdit()->position().x, rig.bar->btnQuantize()->position().x + 64);
    }
}

TEST(ToolBarView, PlacesItselfUnderTheMenuBar) {
    ToolBarRig rig;
    // A second bar is made because the rig has already set a frame on its own; this one still has
    // the place its constructor chose.
    ToolBarView fresh(rig.pixwell);
    EXPECT_EQ(fresh.rootGroup()->frame(), (platform::CGRect{{0, 768 - 50 - 44}, {1024, 44}}));
    EXPECT_TRUE(fresh.visible());
}

TEST(ToolBarView, ArrangeViewStatesFollowTheTracksAndTheSelection) {
    ToolBarRig rig;
    // States are recomputed by update(), so a change in the model is followed by this call before
    // a button is read, unless a notice does it.
    rig.bar->update();
    EXPECT_EQ(rig.bar->btnSelect()->state(), ToolBarView::kDisabled) << "no track";
    EXPECT_EQ(rig.bar->btnSelect()->getAlpha(), 0.5f);
    SongTrackList(song()).addSoundLaneWithEffects(false);
    rig.bar->update();
    EXPECT_EQ(rig.bar->btnSelect()->state(), ToolBarView::kNormal);
    EXPECT_EQ(rig.bar->btnSelect()->getAlpha(), 1.0f);
    EXPECT_EQ(rig.bar->btnDraw()->state(), ToolBarView::kDisabled) << "no MIDI track";
    EXPECT_EQ(rig.bar->btnSplit()->state(), ToolBarView::kDisabled) << "nothing selected";

    // The only selected region is now a MIDI one. That is enough for the edits of a single region,
    // but glue needs a second region and stretch needs a selection of audio alone.
    const auto region = addSelectedMidiRegion();
    rig.bar->update();
    EXPECT_EQ(rig.bar->btnDraw()->state(), ToolBarView::kNormal);
    for (PWNode* on : {rig.bar->btnSplit(), rig.bar->btnErase(), rig.bar->btnMute(), rig.bar->btnCopy(),
                       rig.bar->btnTranspose(), rig.bar->btnQuantize()})
        EXPECT_EQ(on->state(), ToolBarView::kNormal);
    EXPECT_EQ(rig.bar->btnGlue()->state(), ToolBarView::kDisabled) << "one region only";
    EXPECT_EQ(rig.bar->btnStretch()->state(), ToolBarView::kDisabled) << "not all audio";

    region->setMute(true);
    // No update() follows: the notice posted here has to refresh the bar, and the mute set on the
    // line above becomes visible with the same refresh.
    rig.trackList->setDrawMode(true); // posts "trackListModeChanged"
    EXPECT_EQ(rig.bar->btnMute()->state(), ToolBarView::kActive);
    EXPECT_EQ(rig.bar->btnDraw()->state(), ToolBarView::kActive);
}

TEST(ToolBarView, InTheMidiEditorSelectAndDrawShowItsModeAndGlueAndMuteAreOff) {
    ToolBarRig rig;
    const auto region = addSelectedMidiRegion();
    rig.midiEditor->setRegion(region, false);
    rig.midiEditor->setVisible(true);
    rig.bar->update();
    // With the MIDI editor open, select is lit whenever draw is off. In the arrange view both can
    // be off, and select then shows as normal.
    EXPECT_EQ(rig.bar->btnSelect()->state(), ToolBarView::kActive);
    EXPECT_EQ(rig.bar->btnDraw()->state(), ToolBarView::kNormal);
    EXPECT_EQ(rig.bar->btnGlue()->state(), ToolBarView::kDisabled);
    EXPECT_EQ(rig.bar->btnMute()->state(), ToolBarView::kDisabled);
    EXPECT_EQ(rig.bar->btnErase()->state(), ToolBarView::kDisabled) << "no note selected";

    // The tap has to change the mode of the visible editor and of the track list together;
    // otherwise leaving the editor would show a different tool than the one chosen.
    rig.tap(rig.bar->btnDraw());
    EXPECT_TRUE(rig.midiEditor->drawMode());
    EXPECT_TRUE(rig.trackList->drawMode()) << "mirrored to the track list";
    EXPECT_EQ(rig.bar->btnSelect()->state(), ToolBarView::kNormal);
    EXPECT_EQ(rig.bar->btnDraw()->state(), ToolBarView::kActive);
    rig.tap(rig.bar->btnSelect());
    EXPECT_FALSE(rig.midiEditor->drawMode());
    EXPECT_FALSE(rig.trackList->drawMode());
}

TEST(ToolBarView, SelectAndDrawToolsOfTheArrangeViewExcludeEachOther) {
    ToolBarRig rig;
    addSelectedMidiRegion();
    rig.bar->update();
    rig.tap(rig.bar->btnSelect());
    EXPECT_TRUE(rig.trackList->selectMode());
    EXPECT_EQ(rig.bar->btnSelect()->state(), ToolBarView::kActive);
    rig.tap(rig.bar->btnDraw());
    EXPECT_TRUE(rig.trackList->drawMode());
    EXPECT_FALSE(rig.trackList->selectMode());
    // The mode is read without settling, so for mute it has to end within the tap itself and not
    // with the queued command.
    rig.tap(rig.bar->btnMute());
    EXPECT_FALSE(rig.trackList->drawMode()) << "commands end both modes";
}

TEST(ToolBarView, SnapLabelAndStateFollowTheProjectsGrid) {
    ToolBarRig rig;
    Project& project = Project::sharedInstance();
    struct Case {
        uint16_t ticks;
        uint8_t tuplet;
        const char* text;
        uint16_t state;
    };
    // The label names the plain note value, 192 / 12 = 1/16 and 192 / 24 = 1/8, and the tuplet
    // adds a letter: T for 3, D for 2. A whole bar reads "BARS" and 0 reads "OFF". The state is 2
    // while the grid is on and becomes 3 when the popup is open as well.
    for (const Case& c : {Case{0, 1, "OFF", 0}, Case{192, 1, "BARS", 2}, Case{12, 3, "1/16T", 2},
                          Case{24, 2, "1/8D", 2}, Case{48, 1, "1/4", 2}}) {
        project.setSnapTicks(c.ticks);
        project.setSnapTuplet(c.tuplet);
        rig.bar->update();
        EXPECT_EQ(rig.bar->snapLabel()->getText(), c.text) << c.ticks;
        EXPECT_EQ(rig.bar->btnSnap()->state(), c.state) << c.ticks;
    }
    rig.tap(rig.bar->btnSnap());
    EXPECT_EQ(rig.bar->btnSnap()->state(), 3) << "on, with its popup";
    EXPECT_TRUE(PopupController::sharedInstance().isShown(rig.bar->snapPopup()));
    // The popup lies outside the bar's own coordinates and needs the button's absolute frame to
    // point at it.
    EXPECT_EQ(rig.bar->snapPopup()->toolbarSnapBtnRect(), rig.bar->btnSnap()->getAbsoluteFrame());
}

TEST(ToolBarView, SplitCutsTheSelectedRegionsAtTheCursorAsOneUndoStep) {
    ToolBarRig rig;
    ASSERT_TRUE(Project::sharedInstance().loadDefaultTemplate());
    addSelectedMidiRegion();
    // Tick 288 lies half a bar into the region, which covers 192 to 576; a cursor at or outside
    // its ends would leave nothing to cut.
    song().setCursor(192 + 96);
    rig.bar->update();
    rig.tap(rig.bar->btnSplit());
    rig.settle();
    // Track numbers start at 1, so the track count is also the number of the last track, the one
    // just added.
    EXPECT_EQ(song().getTrackNumber(song().getTrackCount())->regions().size(), 2u);
    EXPECT_EQ(ToolBarRig::nextUndoText(), "Events split");
    // The flag is static and shared by all tool bars; if it stayed set, later splits would be
    // dropped.
    EXPECT_FALSE(ToolBarView::isSplitActive());
}

TEST(ToolBarView, ASplitOnItsCommandQueueEndsTheDrawModeAndFlashesItsButtonOnTheMainThread) {
    ToolBarRig rig;
    ASSERT_TRUE(Project::sharedInstance().loadDefaultTemplate());
    addSelectedMidiRegion();
    song().setCursor(192 + 96);
    rig.bar->update();
    rig.trackList->setDrawMode(true);
    rig.tap(rig.bar->btnSplit());
    // Waits for the command queue alone and leaves the main loop untouched, so whatever the split
    // handed to the main thread is still pending. The next checks look at exactly this moment.
    rig.bar->waitForCommands();
    ASSERT_EQ(song().getTrackNumber(song().getTrackCount())->regions().size(), 2u) << "the split ran";
    EXPECT_TRUE(rig.trackList->drawMode()) << "the command's queue ended the draw mode";
    EXPECT_NE(rig.bar->btnSplit()->state(), ToolBarView::kActive) << "the command's queue flashed the button";
    // Runs the pending main thread work; only now may the draw mode end and the button light up.
    platform::MainLoop::drain();
    EXPECT_FALSE(rig.trackList->drawMode());
    EXPECT_EQ(rig.bar->btnSplit()->state(), ToolBarView::kActive);
    rig.settle();
}

TEST(ToolBarView, ASplitWhileAnotherRunsIsDropped) {
    ToolBarRig rig;
    rig.audioEditor->setVisible(true);
    // Starts as true, so the case fails if the probe never runs.
    bool nested = true;
    // The second call comes from inside the first, on the same thread. It has to return false at
    // once, because waiting for the first split to finish would never end.
    rig.audioEditor->duringSplit = [&] { nested = rig.bar->split(); };
    EXPECT_TRUE(rig.bar->split());
    EXPECT_FALSE(nested) << "the split under way holds the flag";
    EXPECT_EQ(rig.audioEditor->splits.load(), 1);
    // The probe refers to a local variable and would nest a split again, so it is removed before
    // the last attempt.
    rig.audioEditor->duringSplit = nullptr;
    EXPECT_TRUE(rig.bar->split()) << "the flag is released afterwards";
}

TEST(ToolBarView, EraseMuteAndGlueEachRecordTheirUndoStep) {
    ToolBarRig rig;
    ASSERT_TRUE(Project::sharedInstance().loadDefaultTemplate());
    // The first region covers 0 to 384 and the second 576 to 768 on the same track. Both are
    // selected, which is what glue asks for.
    const auto first = addSelectedMidiRegion(0);
    auto second = std::make_shared<MidiRegion>();
    second->setPos(3 * 192);
    second->setLength(192);
    song().getTrackOfRegion(first.get())->addRegion(second);
    second->setSelected(true);
    rig.bar->update();
    rig.tap(rig.bar->btnMute());
    rig.settle();
    EXPECT_TRUE(first->mute() && second->mute());
    EXPECT_EQ(ToolBarRig::nextUndoText(), "Events muted");
    // The buttons are updated before each further command, because a tap on a button that still
    // shows disabled would be ignored and the step would never be made.
    rig.bar->update();
    ASSERT_EQ(rig.bar->btnGlue()->state(), ToolBarView::kNormal);
    rig.tap(rig.bar->btnGlue());
    rig.settle();
    // Glue leaves one region and keeps it selected, so the erase below has something to delete.
    EXPECT_EQ(SongRegionEditor(song()).getSelectedMidiRegions().size(), 1u);
    EXPECT_EQ(ToolBarRig::nextUndoText(), "Events glued");
    rig.bar->update();
    rig.tap(rig.bar->btnErase());
    rig.settle();
    EXPECT_FALSE(SongRegionEditor(song()).areRegionsSelected());
    EXPECT_EQ(ToolBarRig::nextUndoText(), "Events deleted");
}

/** Each region's place, length and mute, and its notes' places. */
std::string regionsOf(const TrackTemplate& track) {
    // One text per track makes a failed comparison readable: a region at 0 of length 384 with
    // notes at 0 and 200 gives "0+384 [0 200 ] ". Other kinds of region show empty brackets. The
    // regions are read without their lock, so call this only when no command is running.
    std::string shown;
    for (const auto& region : track.regions()) {
        shown += std::to_string(region->pos()) + "+" + std::to_string(region->length()) +
                 (region->mute() ? " muted" : "") + " [";
        if (const auto midi = std::dynamic_pointer_cast<MidiRegion>(region))
            for (const auto& note : midi->notes()) shown += std::to_string(note->pos()) + " ";
        shown += "] ";
    }
    return shown;
}

TEST(ToolBarView, EditsWhileTheSongIsRebuiltAreRefusedAndTold) {
    // Buttons are named by member pointers, so the table can be written before the bar exists and
    // is applied to the rig's bar for each command.
    struct Command {
        const char* what;
        PWNode* (ToolBarView::*button)() const;
    };
    const Command commands[] = {
        {"split", &ToolBarView::btnSplit}, {"glue", &ToolBarView::btnGlue},
        {"erase", &ToolBarView::btnErase}, {"mute", &ToolBarView::btnMute},
        {"paste", &ToolBarView::btnPaste}, {"quantize", &ToolBarView::btnQuantize},
    };
    const auto& cases = testing::kRebuildStates;
    Project& project = Project::sharedInstance();
    ToolBarRig rig;
    ASSERT_TRUE(project.loadDefaultTemplate());
    // The second note of the first region, at 200, is off the 1/16 grid and would move to 204, so
    // a quantize that slipped through would change the text compared below.
    project.setQuantization({16, 1, false, 0.0f, 1.0f, false, 0, 0, 0});
    const auto first = addSelectedMidiRegion(0);
    auto second = std::make_shared<MidiRegion>();
    second->setPos(3 * 192);
    second->setLength(192);
    const std::shared_ptr<TrackTemplate> track = song().getTrackOfRegion(first.get());
    track->addRegion(second);
    second->setSelected(true);
    // Filling the clipboard enables paste, and the cursor at 96, inside the first region, enables
    // split. With the two selected regions all the buttons of the table are then usable.
    Clipboard::sharedInstance().copySelectedRegions();
    song().setCursor(96);
    rig.settle();
    const std::string before = regionsOf(*track);
    const uint32_t cursor = project.undoManager().cursor();
    for (const testing::RebuildState& c : cases) {
        for (const Command& command : commands) {
            SCOPED_TRACE(std::string(c.what) + ": " + command.what);
            rig.bar->update();
            // Makes sure the refusal is tested and not a disabled button, which would leave the
            // song unchanged just the same.
            ASSERT_EQ(((*rig.bar).*command.button)()->state(), ToolBarView::kNormal);
            {
                const testing::SongBeingRebuilt beingRebuilt(project, c.undoTapped);
                rig.tap(((*rig.bar).*command.button)());
                // Waits inside the block, so the command meets the rebuild while it is still under
                // way. Left to settle(), it could run after the rebuild and be accepted.
                rig.bar->waitForCommands();
            }
            rig.settle();
            EXPECT_EQ(regionsOf(*track), before) << "the song being replaced took the edit";
            // The track is the last one, so its number equals the count as long as the paste has
            // added none.
            EXPECT_EQ(song().getTrackCount(), size_t(track->trackNumber())) << "no track pasted";
            EXPECT_EQ(project.undoManager().cursor(), cursor);
            EXPECT_TRUE(popupTitled("Please Wait")) << "the refused edit is told";
            PopupController::sharedInstance().closeAllPopups();
        }
    }
    // The mute goes through once the rebuild is over, which shows that the refusals above did not
    // come from the prepared song.
    rig.bar->update();
    rig.tap(rig.bar->btnMute());
    rig.settle();
    EXPECT_TRUE(first->mute()) << "after the rebuild the edit is made";
}

TEST(ToolBarView, PasteInTheMidiEditorBeyondTheRegionsEndPastesAtItsEnd) {
    ToolBarRig rig;
    // With the snap off, the place of the pasted note is not rounded to a grid.
    Project::sharedInstance().setSnapTicks(0);
    const auto region = addSelectedMidiRegion();
    Clipboard::sharedInstance().copyNotes({region->notes().front()});
    rig.midiEditor->setRegion(region, false);
    rig.midiEditor->setVisible(true);
    song().setLength(16 * 192);
    // The cursor at 1920 lies far behind the region's end at 576; the song is lengthened first so
    // that it has room for this place.
    song().setCursor(10 * 192);
    rig.bar->update();
    ASSERT_EQ(rig.bar->btnPaste()->state(), ToolBarView::kNormal);
    rig.tap(rig.bar->btnPaste());
    rig.settle();
    ASSERT_EQ(region->notes().size(), 3u);
    // The copied note joins the two others as the selected one and lands at 192 + 384 = 576, not
    // at the cursor.
    EXPECT_EQ(region->getSelectedNotes().front()->pos(), region->pos() + region->length());
}

TEST(ToolBarView, CopyAndPasteRegionsInTheArrangeViewAndATouchOnADisabledButtonDoesNothing) {
    ToolBarRig rig;
    const auto region = addSelectedMidiRegion();
    rig.bar->update();
    // The rig emptied the clipboard, so paste is off, and the tap that follows must change
    // nothing.
    ASSERT_EQ(rig.bar->btnPaste()->state(), ToolBarView::kDisabled);
    rig.tap(rig.bar->btnPaste());
    rig.settle();
    EXPECT_EQ(song().getTrackNumber(1)->regions().size(), 1u);
    rig.tap(rig.bar->btnCopy());
    rig.settle();
    EXPECT_TRUE(Clipboard::sharedInstance().containsRegions());
    EXPECT_EQ(rig.bar->btnPaste()->state(), ToolBarView::kNormal) << "the copy's update";
    // A copy changes no song data and so makes no undo step, even though it runs through the same
    // command path as the edits.
    EXPECT_EQ(rig.bar->btnUndo()->state(), ToolBarView::kDisabled) << "back to its state before the copy";
}

TEST(ToolBarView, ACopyShowsThePasteButtonOnTheMainThread) {
    ToolBarRig rig;
    addSelectedMidiRegion();
    rig.bar->update();
    ASSERT_EQ(rig.bar->btnPaste()->state(), ToolBarView::kDisabled);
    rig.tap(rig.bar->btnCopy());
    // Only the queue is waited for: the clipboard is filled by now, but the button may not change
    // until the main thread has run.
    rig.bar->waitForCommands();
    ASSERT_TRUE(Clipboard::sharedInstance().containsRegions());
    EXPECT_EQ(rig.bar->btnPaste()->state(), ToolBarView::kDisabled) << "the copy's command thread changed the bar";
    platform::MainLoop::drain();
    EXPECT_EQ(rig.bar->btnPaste()->state(), ToolBarView::kNormal) << "the main thread showed the copy";
    rig.settle();
}

TEST(ToolBarView, RegionsPastedBehindTheCopiedOneOutOfSightAreScrolledIntoView) {
    ToolBarRig rig;
    ASSERT_TRUE(Project::sharedInstance().loadDefaultTemplate());
    const auto region = addSelectedMidiRegion(0);
    // The region fills ticks 0 to 768, the range on display, so whatever is pasted behind it
    // begins out of sight. The two ruler checks below confirm that starting point.
    region->setLength(4 * 192); // the whole range the arrange view shows at first
    const auto track = song().getTrackOfRegion(region.get());
    ASSERT_TRUE(track);
    song().setSelectedTrack(track);
    song().setCursor(0);
    SongRulerNode& ruler = *rig.trackList->ruler();
    ASSERT_FLOAT_EQ(ruler.startTickDest(), 0);
    ASSERT_FLOAT_EQ(ruler.endTickDest(), 4 * 192);
    rig.bar->update();
    rig.tap(rig.bar->btnCopy());
    rig.settle();
    rig.tap(rig.bar->btnPaste());
    rig.settle();
    std::shared_ptr<RegionTemplate> pasted;
    {
        // The track's regions are shared with other threads, so the list is read under its lock;
        // the pointer copied out keeps the region alive afterwards.
        std::lock_guard guard(track->regionsLock());
        ASSERT_EQ(track->regions().size(), 2u);
        pasted = track->regions().back();
    }
    // The cursor stands at 0, inside the copied region, so the paste goes to that region's end at
    // 768 instead of on top of it.
    EXPECT_EQ(pasted->pos(), 4u * 192) << "the paste moves behind the region under the cursor";
    EXPECT_TRUE(pasted->selected());
    EXPECT_LE(ruler.startTickDest(), float(pasted->pos()));
    // The pasted region has to start within the first 85 % of the range on display. With a span of
    // 768 that part is 652.8 ticks long, so the view must begin later than tick 115.2; the
    // unscrolled view at 0 fails.
    EXPECT_LT(float(pasted->pos()),
              ruler.startTickDest() + 0.85f * (ruler.endTickDest() - ruler.startTickDest()))
        << "the arrange view moves to where the regions went";
    EXPECT_EQ(rig.nextUndoText(), "Events pasted");
}

TEST(ToolBarView, UndoRestoresTheStepAndNamesItUnderTheBar) {
    ToolBarRig rig;
    ASSERT_TRUE(Project::sharedInstance().loadDefaultTemplate());
    addSelectedMidiRegion();
    Project::sharedInstance().save(); // the state the undo returns to
    song().setCursor(192 + 96);
    rig.bar->update();
    rig.tap(rig.bar->btnSplit());
    rig.settle();
    const uint16_t regionsAfterSplit =
        uint16_t(song().getTrackNumber(song().getTrackCount())->regions().size());
    ASSERT_EQ(regionsAfterSplit, 2);
    // Undo becomes usable only when the bar has looked at the history again; the assertion keeps a
    // dark button from passing as an undo that did nothing.
    rig.bar->update();
    ASSERT_EQ(rig.bar->btnUndo()->state(), ToolBarView::kNormal);
    rig.tap(rig.bar->btnUndo());
    rig.settle();
    EXPECT_EQ(rig.bar->undoInfoLabel()->getText(), "Undo: Events split");
    EXPECT_TRUE(rig.bar->groupUndoInfo()->visible());
    // The track is looked up again by number, because the undo reloads the song and a pointer from
    // before could show the old regions.
    EXPECT_EQ(song().getTrackNumber(song().getTrackCount())->regions().size(), 1u);
    EXPECT_FALSE(Project::sharedInstance().undoRedoActive());
    EXPECT_TRUE(Project::sharedInstance().undoManager().hasRedo());
    EXPECT_EQ(rig.bar->btnRedo()->state(), ToolBarView::kNormal);
}

TEST(ToolBarView, AnUndoShowsItsOutcomeInTheBarAndItsPopupsOnTheMainThread) {
    ToolBarRig rig;
    ASSERT_NO_FATAL_FAILURE(splitASelectedRegionOfTheTemplate(rig));
    Project& project = Project::sharedInstance();
    QuantParams q = project.quantization();
    q.swing = 0.3f;
    project.setQuantization(q);
    rig.bar->update();
    // The slider shows per cent, so a swing of 0.3 reads 30. It serves as the witness for the
    // thread that refreshes the popup.
    const PWSlider& swing = *rig.bar->quantizePopup()->swingSlider();
    ASSERT_FLOAT_EQ(swing.value(), 30);
    q.swing = 0.6f;
    project.setQuantization(q); // shown by the bar's next update
    rig.bar->undoBtnTouched();
    // The undo is done at this point, but the main loop has not run. A slider that had left 30
    // would show that the command's thread had touched the popup.
    rig.bar->waitForCommands();
    ASSERT_FALSE(project.undoRedoActive());
    EXPECT_FLOAT_EQ(swing.value(), 30) << "the undo's command thread changed the popup";
    platform::MainLoop::drain();
    // Compared with the project's value and not with a fixed number, since the undo may bring back
    // an earlier quantization.
    EXPECT_FLOAT_EQ(swing.value(), project.quantization().swing * 100) << "the main thread showed the undo";
    rig.settle();
}

TEST(ToolBarView, ALargeProjectsUndoThatThrowsClosesItsPopupAndReportsTheFailure) {
    ToolBarRig rig;
    ASSERT_NO_FATAL_FAILURE(splitASelectedRegionOfTheTemplate(rig));
    Project& project = Project::sharedInstance();
    const std::filesystem::path padding =
        FileManager::sharedInstance().getProjectFilePath(project.projectFileName()).parent_path() /
        "padding.bin";
    { std::ofstream{padding}; }
    // Sets the length to 21 MiB without writing that much data. The file has to exist already,
    // which is why it is created empty first.
    std::filesystem::resize_file(padding, 21u << 20); // sparse: the folder counts as large
    ASSERT_TRUE(project.isLarge());
    // The undo moves files through this hook, so the exception comes up in the middle of the
    // command, where popup, flags and drawing all have to be put right. The hook is shared with
    // later cases and is removed as soon as the undo has settled.
    project.undoManager().setMovePathForTesting(
        [](const std::filesystem::path&, const std::filesystem::path&) -> bool {
            throw std::runtime_error("the disk went away");
        });
    rig.bar->undoBtnTouched();
    rig.settle();
    project.undoManager().setMovePathForTesting(nullptr);
    std::filesystem::remove(padding);

    // The titles are copied once, so both checks below look at the same set of popups.
    std::vector<std::string> titles;
    for (const auto& shown : PopupController::sharedInstance().popups())
        titles.push_back(shown->title());
    const auto has = [&titles](const char* title) {
        return std::find(titles.begin(), titles.end(), title) != titles.end();
    };
    EXPECT_FALSE(has("Undo")) << "the loading popup is closed";
    EXPECT_TRUE(has("Undo failed"));
    // Other views pause the drawing for a moment as the undo's notices reach them.
    EXPECT_TRUE(test::waitFor([&] { return rig.pixwell.renderThread().allowRendering(); }))
        << "the failed undo left the drawing paused";
    EXPECT_FALSE(project.undoRedoActive());
    EXPECT_FALSE(project.loading()) << "the project takes the next undo";
}

TEST(ToolBarView, WhileRecordingRedoIsOffAndAnUndoFirstEndsTheRecording) {
    ToolBarRig rig;
    Sequencer& sequencer = Sequencer::sharedInstance();
    song().setLength(64 * 192);
    SongTrackList(song()).addMidiTrackWithInstr(nullptr, false)->setArmed(true);
    sequencer.setRecording(true);
    ASSERT_TRUE(sequencer.recording());
    rig.bar->update();
    EXPECT_EQ(rig.bar->btnRedo()->state(), ToolBarView::kDisabled);
    // Called past the disabled button, so the action itself has to refuse during a recording and
    // may not rely on the button's state.
    rig.bar->redoBtnTouched();
    EXPECT_TRUE(sequencer.recording()) << "a redo while recording does nothing";
    rig.bar->undoBtnTouched();
    // Read before settling: the recording and the playback must have ended by the time the tap's
    // action returns, while the undo itself may still be queued.
    EXPECT_FALSE(sequencer.recording());
    EXPECT_FALSE(sequencer.playing());
    rig.settle();
}

TEST(ToolBarView, AnUndoDuringTheCountInOrTheTakeEndsItAndTakesBackTheEditBefore) {
    // Steps saved with this type are described as "Tempo / signature changed", the text the case
    // compares with further down.
    constexpr int32_t kTempoUndoType = 34;
    struct Case {
        const char* what;
        bool countIn;
    } cases[] = {{"in the count-in", true}, {"in the take", false}};
    Metronome& metronome = InstrLibrary::sharedInstance().metronome();
    // The metronome outlives the case, so the count-in setting found here is put back at the end.
    const bool countInBefore = metronome.countInEnabled();
    Sequencer& sequencer = Sequencer::sharedInstance();
    Project& project = Project::sharedInstance();
    ToolBarRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(project.loadDefaultTemplate());
        song().setLength(64 * 192);
        auto keys = SongTrackList(song()).addMidiTrackWithInstr(nullptr, false);
        song().setTempo(100);
        project.save();
        // The history is then: saved at 100, step A to 110, step B to 120. The undo returns to 110
        // and leaves B ahead, so a take saved as a step of its own would both hide A and drop B.
        song().setTempo(110);
        project.saveWithUndoType(kTempoUndoType, 0); // A
        song().setTempo(120);
        project.saveWithUndoType(kTempoUndoType, 0); // B
        ASSERT_TRUE(project.undo());                 // B waits to be redone
        ASSERT_EQ(song().tempo(), 110);
        metronome.setCountInEnabled(c.countIn);
        // The undo has reloaded the song, so only the number of the earlier track object is used,
        // to find the track that is in the song now.
        song().getTrackNumber(keys->trackNumber())->setArmed(true);
        sequencer.setRecording(true);
        const int32_t from = song().cursor();
        // In the count-in any movement of the cursor is enough. In the take it has to run for more
        // than 12 ticks, a sixteenth, so that something has really been recorded.
        ASSERT_TRUE(test::waitFor([&] { return song().cursor() > from + (c.countIn ? 0 : 12); }))
            << "the playhead stands";
        // Confirms that the undo below falls into the stage the case names.
        ASSERT_EQ(sequencer.precounting(), c.countIn);

        rig.bar->undoBtnTouched();
        EXPECT_FALSE(sequencer.recording());
        rig.settle();
        EXPECT_EQ(song().tempo(), 100) << "the undo took back the take instead of A";
        EXPECT_EQ(project.undoManager().getDescriptionForNextRedo(), "Tempo / signature changed");
        // Redoing A returns to 110, and B must still wait behind it. A step saved for the take
        // would have cut off everything ahead of the cursor.
        ASSERT_TRUE(project.redo());
        EXPECT_TRUE(project.undoManager().hasRedo()) << "the take dropped the redo step of B";
    }
    metronome.setCountInEnabled(countInBefore);
}

TEST(ToolBarView, AnUndoWhileAnotherRunsIsDropped) {
    ToolBarRig rig;
    ASSERT_NO_FATAL_FAILURE(splitASelectedRegionOfTheTemplate(rig));
    const uint32_t cursor = Project::sharedInstance().undoManager().cursor();
    // Set by hand, the flag looks like an undo that never ends, so the tapped one has to be
    // dropped and told instead of waiting for ever.
    Project::sharedInstance().setUndoRedoActive(true);
    rig.bar->undoBtnTouched();
    rig.settle();
    EXPECT_EQ(Project::sharedInstance().undoManager().cursor(), cursor);
    EXPECT_TRUE(popupTitled("Undo not made")) << "the dropped undo is told";
    // The flag belongs to the shared project and has to be cleared by the one who set it. The next
    // tap then takes exactly one step.
    Project::sharedInstance().setUndoRedoActive(false);
    rig.bar->undoBtnTouched();
    rig.settle();
    EXPECT_EQ(Project::sharedInstance().undoManager().cursor(), cursor - 1);
}

TEST(ToolBarView, AnUndoTappedWhileOneRunsIsMadeAfterIt) {
    constexpr int32_t kTempoUndoType = 34;
    ToolBarRig rig;
    ASSERT_NO_FATAL_FAILURE(splitASelectedRegionOfTheTemplate(rig));
    Project& project = Project::sharedInstance();
    song().setTempo(song().tempo() + 10);
    project.saveWithUndoType(kTempoUndoType, 0);
    const uint32_t cursor = project.undoManager().cursor();
    // Two taps need two steps below the cursor: the split and the tempo change.
    ASSERT_GE(cursor, 2u);

    // Whoever holds this turn is first in the line of history work, so the tapped undo has to wait
    // until the pointer is reset.
    std::shared_ptr<HistoryTurns::Turn> slowSave = project.takeHistoryTurn();
    const uint64_t turns = project.historyTurnsTaken();
    rig.bar->undoBtnTouched();
    rig.bar->undoBtnTouched(); // while the first one runs
    // Waits until the undo has joined the line. Letting go earlier would also pass if the taps ran
    // one after the other, and that is not what the case is about.
    ASSERT_TRUE(test::waitFor([&] { return project.historyTurnsTaken() > turns; })) << "the first undo never began";
    slowSave.reset();
    rig.settle();
    EXPECT_EQ(project.undoManager().cursor(), cursor - 2) << "the second undo was dropped";
    EXPECT_FALSE(popupTitled("Undo not made"));
    EXPECT_FALSE(project.undoRedoActive());
}

/** The template with a split region (step "Events split") and a tempo change after it
    (step "Tempo / signature changed"), its regions and its last track selected. */
void splitAndChangeTheTempo(ToolBarRig& rig) {
    constexpr int32_t kTempoUndoType = 34;
    ASSERT_NO_FATAL_FAILURE(splitASelectedRegionOfTheTemplate(rig));
    // The tempo goes up by 10, so cases get the value from before as tempo() - 10. The history
    // then ends with the split and, on top of it, this change.
    song().setTempo(song().tempo() + 10);
    Project::sharedInstance().saveWithUndoType(kTempoUndoType, 0);
}

void selectTheLastTrackAndItsRegions() {
    // Has to be called after any undo made in the preparation, as the reload puts new track and
    // region objects in place. An assertion that fails here ends only this helper.
    const std::shared_ptr<TrackTemplate> track = song().getTrackNumber(song().getTrackCount());
    ASSERT_TRUE(track);
    song().setSelectedTrack(track);
    std::lock_guard guard(track->regionsLock());
    for (const auto& region : track->regions())
        region->setSelected(true);
}

/** The tracks and their regions' mute flags, for a look at what an edit changed. */
std::string tracksAndMutes() {
    // Each track is a pair of brackets with one sign per region: an empty track followed by one
    // with two muted regions gives "[][mm]". Adding or deleting a track and muting a region
    // therefore all change the text.
    std::string text;
    for (uint16_t n = 1; n <= song().getTrackCount(); ++n) {
        const std::shared_ptr<TrackTemplate> track = song().getTrackNumber(n);
        text += "[";
        std::lock_guard guard(track->regionsLock());
        for (const auto& region : track->regions())
            text += region->mute() ? "m" : "-";
        text += "]";
    }
    return text;
}

// A count rather than a yes or no, so that a refusal told twice can be noticed.
size_t popupsTitled(const std::string& title) {
    size_t count = 0;
    for (const auto& shown : PopupController::sharedInstance().popups())
        count += shown->title() == title;
    return count;
}

// Looks for a part of the text, because the full message also holds words that vary, such as the
// name of a step's file.
bool anyPopupSays(const std::string& words) {
    for (const auto& shown : PopupController::sharedInstance().popups())
        if (shown->text().find(words) != std::string::npos) return true;
    return false;
}

TEST(ToolBarView, AnEditMadeWhileATappedUndoOrRedoWaitsForAnEarlierStepIsRefusedAndToldNeverShownAndLost) {
    const struct {
        const char* what;
        bool undo;
    } commands[] = {{"Undo", true}, {"Redo", false}};
    // Each edit goes in through a different door, two through the track list and one through the
    // bar, so the refusal cannot sit in the tool bar's own commands alone.
    const struct {
        const char* what;
        std::function<void(ToolBarRig&)> make;
    } edits[] = {
        {"a new audio track in the track list",
         [](ToolBarRig& rig) { rig.trackList->addTrackButtonTouchedAudio(true, false); }},
        {"the deletion of the selected track in the track list",
         [](ToolBarRig& rig) {
             rig.trackList->deleteTrackButtonTouched();
             platform::MainLoop::drain(); // the deletion's task
         }},
        {"the tool bar's mute of the selected regions", [](ToolBarRig& rig) { rig.bar->muteBtnTouched(); }},
    };
    Project& project = Project::sharedInstance();
    for (const auto& command : commands) {
        for (const auto& edit : edits) {
            SCOPED_TRACE(std::string(command.what) + ", then " + edit.what);
            ToolBarRig rig;
            ASSERT_NO_FATAL_FAILURE(splitAndChangeTheTempo(rig));
            const float tempoBefore = song().tempo() - 10;
            // A redo needs a step ahead, so the tempo change is undone first. The selection
            // follows after that, since the undo replaces the regions.
            if (!command.undo) ASSERT_TRUE(project.undo());
            ASSERT_NO_FATAL_FAILURE(selectTheLastTrackAndItsRegions());
            const uint32_t cursor = project.undoManager().cursor();
            const std::string shown = tracksAndMutes();
            rig.bar->update();

            // The step asked for before the tap is still being written: the command waits for it.
            std::shared_ptr<HistoryTurns::Turn> earlierStep = project.takeHistoryTurn();
            rig.tap(command.undo ? rig.bar->btnUndo() : rig.bar->btnRedo());
            // Made while the command is still waiting. An edit accepted here would be shown and
            // then lost, because the command reloads the song from its own step.
            edit.make(rig);
            EXPECT_EQ(tracksAndMutes(), shown) << "an edit is shown that the command's reload will take away";
            earlierStep.reset();
            rig.settle();

            // The undo returns to the tempo from before the change; the redo brings the added 10
            // back.
            EXPECT_EQ(song().tempo(), command.undo ? tempoBefore : tempoBefore + 10)
                << "the command took its step";
            // The cursor moves by exactly one. An accepted edit would have saved a step and
            // shifted it once more, or been taken back in place of the step meant.
            EXPECT_EQ(project.undoManager().cursor(), command.undo ? cursor - 1 : cursor + 1)
                << "the edit left a step of its own or took the command's";
            EXPECT_EQ(tracksAndMutes(), shown);
            EXPECT_EQ(popupsTitled("Please Wait"), 1u) << "the refused edit is told once";
        }
    }
}

TEST(ToolBarView, AGestureInAHostedInsertsEditorWhileATappedUndoWaitsForAnEarlierStepIsRefusedAndTold) {
    using Event = platform::AUParameterAutomationEventType;
    // The second gesture never sends its release, so the refusal and its telling cannot depend on
    // that event alone.
    const struct {
        const char* what;
        bool released;
    } gestures[] = {{"touched, moved, let go", true},
                    {"touched and moved, its end cut off as the reload replaces the editor", false}};
    for (const auto& gesture : gestures) {
        SCOPED_TRACE(gesture.what);
        ToolBarRig rig;
        Project& project = Project::sharedInstance();
        ASSERT_NO_FATAL_FAILURE(splitAndChangeTheTempo(rig));
        const float tempoBefore = song().tempo() - 10;
        test::ViewedUnitRig units;
        const std::shared_ptr<TrackTemplate> track = song().getTrackNumber(song().getTrackCount());
        auto insert = std::make_shared<SNEffectAU>();
        // The insert gets a live hosted unit on the last track, so a change of its parameter takes
        // the same path as a knob turned in the unit's own window.
        insert->setNode(units.live(test::kViewedEffect));
        track->bus()->addEffect(insert);
        EffectMediator::updateAutomationTargetIdOfEffect(insert.get()); // as the inserts' chooser places it
        platform::AUParameter& depth = *test::ViewedUnitRig::unitOf(*insert->node())
                                            .parameterTree()
                                            ->parameterWithAddress(test::ViewedUnit::kDepth);
        const uint32_t cursor = project.undoManager().cursor();
        rig.bar->update();

        std::shared_ptr<HistoryTurns::Turn> earlierStep = project.takeHistoryTurn();
        // The undo joins the line behind the held turn; the whole gesture then falls into its
        // waiting time.
        rig.tap(rig.bar->btnUndo());
        // A knob of the unit's editor turned.
        depth.setValue(0.5f, 0, 0, Event::Touch);
        depth.setValue(0.7f, 0, 0, Event::Value);
        depth.setValue(0.9f, 0, 0, Event::Value);
        if (gesture.released) depth.setValue(0.9f, 0, 0, Event::Release);
        earlierStep.reset();
        rig.settle();

        EXPECT_EQ(project.undoManager().cursor(), cursor - 1) << "the gesture left a step of its own";
        // Had the gesture been kept as a step, the undo would have taken that one back and the
        // tempo would still be raised by 10.
        EXPECT_EQ(song().tempo(), tempoBefore) << "the undo took back the step it named";
        EXPECT_EQ(popupsTitled("Please Wait"), 1u) << "the gesture the reload takes away is told once";
        PopupController::sharedInstance().closeAllPopups();
        // Runs what the gesture and the undo have left on the main thread while the rig and its
        // units still exist.
        platform::MainLoop::drain();
    }
}

TEST(ToolBarView, KnobsTurnedInAHostedInstrumentsEditorWhileATappedUndoWaitsForAnEarlierStepAreRefusedAndToldOnce) {
    using Event = platform::AUParameterAutomationEventType;
    ToolBarRig rig;
    Project& project = Project::sharedInstance();
    ASSERT_NO_FATAL_FAILURE(splitAndChangeTheTempo(rig));
    const float tempoBefore = song().tempo() - 10;
    test::ViewedUnitRig units;
    // The last track has to be a MIDI track, because only that kind takes an instrument.
    const auto track = std::dynamic_pointer_cast<MidiTrack>(song().getTrackNumber(song().getTrackCount()));
    ASSERT_TRUE(track);
    const std::shared_ptr<SNAudioUnitExtNode> node = units.live(testing::kEchoInstrument);
    ASSERT_TRUE(node);
    // The node stays in a local pointer as well, so it can still be asked about its changes after
    // the reload has replaced the track.
    auto instr = std::make_shared<Instrument>(Instrument::kAudioUnit);
    instr->setAuNode(node);
    track->setInstr(instr, false); // as the instrument browser places it
    platform::AUParameterTree& knobs = *node->auAudioUnit()->parameterTree();
    const uint32_t cursor = project.undoManager().cursor();
    rig.bar->update();

    std::shared_ptr<HistoryTurns::Turn> earlierStep = project.takeHistoryTurn();
    rig.tap(rig.bar->btnUndo());
    // Two knobs of the unit's editor turned, each touched, moved and let go.
    for (const platform::AUParameterAddress address :
         {testing::TestEchoInstrument::kLevel, testing::TestEchoInstrument::kTone}) {
        platform::AUParameter& knob = *knobs.parameterWithAddress(address);
        // The target is 90 % of the way through the knob's range; for a range of 0 to 1 that is
        // 0.9. The touch before it repeats the present value, so the change comes with the move.
        const float to = knob.minValue() + 0.9f * (knob.maxValue() - knob.minValue());
        knob.setValue(knob.value(), 0, 0, Event::Touch);
        knob.setValue(to, 0, 0, Event::Value);
        knob.setValue(to, 0, 0, Event::Release);
    }
    earlierStep.reset();
    rig.settle();

    EXPECT_EQ(project.undoManager().cursor(), cursor - 1) << "a turn left a step of its own";
    EXPECT_EQ(song().tempo(), tempoBefore) << "the undo took back the step it named";
    // Two complete turns lead to one telling only; a popup for each knob would pile up on the
    // screen.
    EXPECT_EQ(popupsTitled("Please Wait"), 1u) << "the turns the reload takes away are told once";
    // The mark of a changed parameter has to be gone too, otherwise the refused turns would be
    // saved later as a step.
    EXPECT_FALSE(node->takeParamChangeFlag()) << "the refused turns wait to be kept as a step when the editor hides";
    PopupController::sharedInstance().closeAllPopups();
    platform::MainLoop::drain();
}

TEST(ToolBarView, AnUndoTakesBackTheStepOfTheHistoryTheTapMeantWhenTheAudioEditorOpensOrClosesBeforeItRuns) {
    const struct {
        const char* what;
        bool editorAtTheTap;
    } cases[] = {{"the editor opened after the tap on the project's Undo", false},
                 {"the editor closed after the tap on its Undo", true}};
    Project& project = Project::sharedInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ToolBarRig rig;
        ASSERT_NO_FATAL_FAILURE(splitAndChangeTheTempo(rig));
        const float tempo = song().tempo();
        const uint32_t cursor = project.undoManager().cursor();
        // The tool bar's undo serves the audio editor's history while the editor is open and the
        // project's otherwise. What counts is the state at the tap, not the one when the command
        // gets to run.
        rig.audioEditor->setVisible(c.editorAtTheTap);
        // The command waits: the project's behind a step asked before, the editor's behind an edit.
        std::shared_ptr<HistoryTurns::Turn> earlierStep = project.takeHistoryTurn();
        // Blocks the editor's action queue until the promise is kept. The shared future lets the
        // task be copied. The promise has to be kept before the rig goes, or the blocked queue
        // would never come to an end.
        std::promise<void> editEnds;
        rig.audioEditor->actionQueue().async([ends = editEnds.get_future().share()] { ends.wait(); });
        rig.bar->undoBtnTouched(); // the editor's history is the probe's: its button is dark
        rig.audioEditor->setVisible(!c.editorAtTheTap);
        // Both lines are released, whichever the command stands in, so the same code serves both
        // cases.
        earlierStep.reset();
        editEnds.set_value();
        rig.settle();
        rig.audioEditor->setVisible(false);

        // The two counts together show that exactly one history was used: the editor's probe
        // counts 1 with the project's cursor unmoved, or 0 with the cursor one lower.
        EXPECT_EQ(rig.audioEditor->undos.load(), c.editorAtTheTap ? 1 : 0) << "the editor's undo";
        EXPECT_EQ(project.undoManager().cursor(), c.editorAtTheTap ? cursor : cursor - 1)
            << "the project's undo";
        EXPECT_EQ(song().tempo(), c.editorAtTheTap ? tempo : tempo - 10);
        EXPECT_FALSE(project.undoRedoActive());
    }
}

TEST(ToolBarView, UndoAndRedoTapsBeyondTheHistorysEndsAreRefusedPlainlyNotToldAsAMissingFile) {
    constexpr uint32_t kExtraTaps = 2;
    ToolBarRig rig;
    Project& project = Project::sharedInstance();
    ASSERT_NO_FATAL_FAILURE(splitAndChangeTheTempo(rig));
    const UndoManager& history = project.undoManager();
    const uint32_t steps = history.cursor();
    ASSERT_GE(steps, 2u);
    // The second pass continues with the same project: the undo pass ends at cursor 0, which
    // leaves all the steps ahead for the redo pass.
    for (const bool undo : {true, false}) {
        SCOPED_TRACE(undo ? "Undo" : "Redo");
        // The titles and texts are searched below, so popups from the first pass must not remain.
        PopupController::sharedInstance().closeAllPopups();
        platform::MainLoop::drain();
        rig.bar->update();
        PWNode* button = undo ? rig.bar->btnUndo() : rig.bar->btnRedo();
        ASSERT_EQ(button->state(), ToolBarView::kNormal);
        // Tapped quickly while the first command waits: the button stays usable until it has run.
        std::shared_ptr<HistoryTurns::Turn> earlierStep = project.takeHistoryTurn();
        // With 3 steps this makes 5 taps: three take a step each and two go past the end. Each tap
        // has its own touch id, so none is taken for a continuation of another.
        for (uint32_t tap = 0; tap < steps + kExtraTaps; ++tap)
            rig.tap(button, tap + 1);
        earlierStep.reset();
        rig.settle();

        EXPECT_EQ(history.cursor(), undo ? 0u : steps) << "each tap within the history took one step";
        // The label holds the outcome of the last command, which is one of the extra taps.
        EXPECT_EQ(rig.bar->undoInfoLabel()->getText(),
                  undo ? "Undo: nothing left to undo" : "Redo: nothing left to redo")
            << "the extra taps are refused plainly";
        EXPECT_TRUE(rig.bar->groupUndoInfo()->visible());
        EXPECT_EQ(popupsTitled(undo ? "Undo failed" : "Redo failed"), 0u);
        EXPECT_FALSE(anyPopupSays("Could not locate")) << "an extra tap is told as a missing file";
        EXPECT_FALSE(project.undoRedoActive());
    }
}

TEST(ToolBarView, ARedoWhoseStepCannotBeLoadedTellsItDamagedWithItsCause) {
    ToolBarRig rig;
    ASSERT_NO_FATAL_FAILURE(splitASelectedRegionOfTheTemplate(rig));
    UndoManager& history = Project::sharedInstance().undoManager();
    ASSERT_TRUE(Project::sharedInstance().undo());
    // After the undo the cursor stands on the present step, so the step a redo would load is the
    // one numbered cursor + 1.
    const uint32_t cursor = history.cursor();
    const std::filesystem::path step = history.getFilePathForCursor(cursor + 1);
    // The text is no readable project, so loading has to fail on the contents while the file
    // itself is there. That is what separates "damaged" from "could not locate".
    ASSERT_TRUE(platform::fs::writeFileAtomically(step, "damaged"));
    rig.bar->redoBtnTouched(); // as a notice or a touch that beat the button's update would
    rig.settle();
    EXPECT_TRUE(anyPopupSays("was damaged and was set aside: Could not read magic number"))
        << "told as damaged, with what is wrong";
    EXPECT_FALSE(anyPopupSays("Could not locate")) << "told as a missing file";
    EXPECT_EQ(popupsTitled("Redo failed"), 0u);
    EXPECT_EQ(history.cursor(), cursor);
    // Setting aside renames the file by appending ".damaged" and keeps its contents, so nothing is
    // deleted.
    EXPECT_EQ(platform::fs::readTextFile(step.string() + ".damaged").value_or(""), "damaged") << "set aside";
    // The only step ahead is gone, so there is no redo any more, while the cursor has stayed where
    // it was.
    EXPECT_FALSE(history.hasRedo());
    EXPECT_FALSE(Project::sharedInstance().undoRedoActive());
}

TEST(ToolBarView, AnUndoWhoseStepCannotBeLoadedKeepsTheSongTellsItDamagedAndTheStepsBelowStayUsable) {
    ToolBarRig rig;
    ASSERT_NO_FATAL_FAILURE(splitAndChangeTheTempo(rig));
    const float tempoBefore = song().tempo() - 10;
    UndoManager& history = Project::sharedInstance().undoManager();
    const uint32_t cursor = history.cursor();
    ASSERT_GE(cursor, 2u);
    // Here the file of the present step is damaged, which is the one an undo has to read.
    const std::filesystem::path step = history.getFilePathForCursor(cursor);
    ASSERT_TRUE(platform::fs::writeFileAtomically(step, "damaged"));
    const size_t regionsSplit = song().getTrackNumber(song().getTrackCount())->regions().size();

    rig.bar->undoBtnTouched();
    rig.settle();
    // The step could not be loaded, so the song must keep the raised tempo and not be left half
    // undone.
    EXPECT_EQ(song().tempo(), tempoBefore + 10) << "the song stays as shown";
    EXPECT_TRUE(anyPopupSays("was damaged and was set aside: Could not read magic number"))
        << "told as damaged, with what is wrong";
    EXPECT_FALSE(anyPopupSays("Could not locate")) << "told as a missing file";
    EXPECT_EQ(popupsTitled("Undo failed"), 0u);
    EXPECT_EQ(platform::fs::readTextFile(step.string() + ".damaged").value_or(""), "damaged") << "set aside";
    EXPECT_FALSE(Project::sharedInstance().undoRedoActive());

    // The next Undo takes back the damaged step's edit with the one before it: the split too.
    rig.tap(rig.bar->btnUndo());
    rig.settle();
    // One tap goes two steps down, past the one that was set aside, and takes both edits back.
    EXPECT_EQ(history.cursor(), cursor - 2);
    EXPECT_EQ(song().tempo(), tempoBefore);
    const std::shared_ptr<TrackTemplate> last = song().getTrackNumber(song().getTrackCount());
    // In the state returned to, the last track may be absent altogether, which also counts;
    // otherwise it must hold fewer regions than after the split.
    EXPECT_TRUE(!last || last->regions().size() < regionsSplit) << "the split is taken back";
}

TEST(ToolBarView, AStepThatIsNoRegularFileIsToldAsSetAsideAndTheRestOfTheHistoryStaysUsable) {
    for (const bool undo : {true, false}) {
        SCOPED_TRACE(undo ? "Undo" : "Redo");
        ToolBarRig rig;
        Project& project = Project::sharedInstance();
        ASSERT_NO_FATAL_FAILURE(splitAndChangeTheTempo(rig));
        const float tempoBefore = song().tempo() - 10;
        if (!undo) ASSERT_TRUE(project.undo());
        UndoManager& history = project.undoManager();
        const uint32_t cursor = history.cursor();
        // An undo reads the step at the cursor and a redo the one after it, so the odd entry is
        // put exactly where the command will look.
        const std::filesystem::path odd = history.getFilePathForCursor(undo ? cursor : cursor + 1);
        ASSERT_TRUE(platform::fs::removeTree(odd));
        // The step's file becomes a folder that is not empty, so it can neither be read as a file
        // nor be removed like an empty folder.
        ASSERT_TRUE(platform::fs::createDirectories(odd / "inside"));
        rig.bar->update();

        rig.tap(undo ? rig.bar->btnUndo() : rig.bar->btnRedo());
        rig.settle();
        EXPECT_TRUE(anyPopupSays("was no regular file and was set aside")) << "told as what it was";
        EXPECT_FALSE(anyPopupSays("Could not locate")) << "told as a missing file";
        EXPECT_EQ(popupsTitled(undo ? "Undo failed" : "Redo failed"), 0u);
        EXPECT_EQ(song().tempo(), undo ? tempoBefore + 10 : tempoBefore) << "the song stays as shown";
        // The steps below remain, so Undo must stay lit; Redo goes dark in both passes, as nothing
        // is left ahead of the cursor.
        ASSERT_EQ(rig.bar->btnUndo()->state(), ToolBarView::kNormal) << "Undo went dark";
        EXPECT_EQ(rig.bar->btnRedo()->state(), ToolBarView::kDisabled) << "a redo past the step set aside";

        // The undo takes back what the steps before the one set aside hold: the split too.
        const size_t regionsSplit = song().getTrackNumber(song().getTrackCount())->regions().size();
        rig.tap(rig.bar->btnUndo());
        rig.settle();
        // In the undo pass the tap passes the step set aside as well and goes down by two. In the
        // redo pass the tempo change is already undone, so one step takes the split back.
        EXPECT_EQ(history.cursor(), cursor - (undo ? 2 : 1));
        EXPECT_EQ(song().tempo(), tempoBefore);
        const std::shared_ptr<TrackTemplate> last = song().getTrackNumber(song().getTrackCount());
        EXPECT_TRUE(!last || last->regions().size() < regionsSplit) << "the split is taken back";
    }
}

/** "Other": a project whose last edit, a new track, is an undo step, left for the template with a
    split region (the project shown at a tap). */
struct OtherProject {
    // The track count and the history cursor are kept as they were when the project was left;
    // opening it again must show the same values.
    std::string name;
    int tracks = 0;
    uint32_t cursor = 0;
};

void leaveAnotherProjectForTheTemplate(ToolBarRig& rig, OtherProject& other) {
    // Gives its result through the reference because an assertion can only be used in a function
    // that returns nothing.
    Project& project = Project::sharedInstance();
    ASSERT_TRUE(project.loadDefaultTemplate());
    other.name = project.projectFileName();
    const auto added = SongTrackList(song()).addMidiTrackWithInstr(nullptr, false);
    project.saveWithUndoType(2, added->trackNumber());
    other.tracks = song().getTrackCount();
    other.cursor = project.undoManager().cursor();
    // Loads the template once more and so leaves the first project. The check after it makes sure
    // that the two really have different names.
    ASSERT_NO_FATAL_FAILURE(splitASelectedRegionOfTheTemplate(rig));
    ASSERT_NE(project.projectFileName(), other.name);
}

TEST(ToolBarView, AnUndoTappedJustBeforeAnotherProjectOpensLeavesThatProject) {
    ToolBarRig rig;
    Project& project = Project::sharedInstance();
    OtherProject other;
    ASSERT_NO_FATAL_FAILURE(leaveAnotherProjectForTheTemplate(rig, other));

    // Keeps the line of history work blocked, so that the undo and the opening can both take their
    // places before either runs.
    std::shared_ptr<HistoryTurns::Turn> slowSave = project.takeHistoryTurn();
    const uint64_t turns = project.historyTurnsTaken();
    rig.bar->undoBtnTouched();
    // The undo's turn, taken at the tap, comes before the opening's; both wait until each has its place.
    auto release = std::async(std::launch::async, [&] {
        test::waitFor([&] { return project.historyTurnsTaken() >= turns + 2; });
        slowSave.reset();
    });
    // Blocks the main thread until the opening's turn has come, which is why the held turn is let
    // go from another thread once the counter has risen by two.
    ASSERT_TRUE(project.load(FileManager::sharedInstance().getProjectFilePath(other.name).string()));
    // Joined before the checks, because the task refers to local variables of this case.
    release.get();
    rig.settle();

    EXPECT_EQ(project.projectFileName(), other.name);
    EXPECT_EQ(song().getTrackCount(), other.tracks) << "the undo took back the last edit of the project opened after it";
    // The undo belonged to the project shown at the tap. The project opened afterwards must keep
    // its last edit, the added track, and its cursor.
    EXPECT_EQ(project.undoManager().cursor(), other.cursor);
    EXPECT_FALSE(popupTitled("Undo failed"));
    EXPECT_FALSE(project.undoRedoActive());
}

TEST(ToolBarView, AnUndoOrRedoTappedJustBeforeAMidiImportActsOnTheStepItNamedAndTheImportLandsAfterIt) {
    constexpr int32_t kTempoUndoType = 34;
    // The tempo shows which step was acted on: the undo goes from 110 to 100, while the redo
    // starts at 100 and returns to 110.
    const struct {
        const char* what;
        bool undo;
        float tempoAfter;
    } cases[] = {{"Undo", true, 100}, {"Redo", false, 110}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ToolBarRig rig;
        Project& project = Project::sharedInstance();
        ASSERT_TRUE(project.loadDefaultTemplate());
        song().setTempo(100);
        project.save();
        song().setTempo(110);
        project.saveWithUndoType(kTempoUndoType, 0);
        if (!c.undo) ASSERT_TRUE(project.undo());
        const int tracks = song().getTrackCount();
        const std::filesystem::path tune = rig.files.midiDir() / "User" / "Tune.mid";
        std::filesystem::create_directories(tune.parent_path());
        ASSERT_TRUE(testing::writeOneNoteMidiFile(tune));
        // The browser gets a popup controller of its own, so its popups do not mix with the shared
        // ones that are searched below.
        PopupController browserPopups;
        test::InlineTrovary browser(rig.pixwell, browserPopups);
        browser.setFrame({{0, 0}, {1024, 385}});
        browser.selectFolder(TrovaryView::kMidiFolder);
        // The file was written just before, so the list is built again to contain it; the row is
        // then found by the file's full path.
        browser.rebuildFileList();
        const std::shared_ptr<PWListRow> row = browser.fileList().getRowWithId(tune.string());
        ASSERT_TRUE(row);

        rig.bar->update();
        rig.tap(c.undo ? rig.bar->btnUndo() : rig.bar->btnRedo());
        browser.fileListRowDoubleTapped(row); // within the command's pause
        rig.settle();

        // The label names the step the command was tapped for and must not name the import,
        // although that was asked for before the command ran.
        EXPECT_EQ(rig.bar->undoInfoLabel()->getText(), std::string(c.what) + ": Tempo / signature changed");
        EXPECT_EQ(song().tempo(), c.tempoAfter)
            << "the command took back the import instead of the step it named";
        EXPECT_EQ(song().getTrackCount(), tracks + 1) << "the import is shown";
        EXPECT_FALSE(popupTitled("Undo failed") || popupTitled("Redo failed"));
        // A single undo takes away the import's track and leaves the tempo alone, so the import
        // was saved after the command's step and apart from it.
        ASSERT_TRUE(project.undo()) << "the import is a step of its own, after the command's";
        EXPECT_EQ(song().getTrackCount(), tracks);
        EXPECT_EQ(song().tempo(), c.tempoAfter);
        EXPECT_TRUE(testing::deliverQueuedWork()) << "the notices the browser observes still came";
    }
}

TEST(ToolBarView, AnUndoDroppedBecauseAnotherProjectOpenedBeforeItsTurnIsToldOnScreen) {
    ToolBarRig rig;
    Project& project = Project::sharedInstance();
    OtherProject other;
    ASSERT_NO_FATAL_FAILURE(leaveAnotherProjectForTheTemplate(rig, other));

    // This is the reverse order of the case above: the opening takes its turn first and the undo
    // comes behind it, so the undo finds another project when it gets to run.
    std::shared_ptr<HistoryTurns::Turn> slowSave = project.takeHistoryTurn();
    const uint64_t turns = project.historyTurnsTaken();
    // The opening waits for its turn on the main thread; the Undo is tapped meanwhile, after it.
    auto tapThenRelease = std::async(std::launch::async, [&] {
        test::waitFor([&] { return project.historyTurnsTaken() >= turns + 1; });
        platform::DispatchQueue::main().async([&] { rig.bar->undoBtnTouched(); });
        test::waitFor([&] { return project.historyTurnsTaken() >= turns + 2; });
        slowSave.reset();
    });
    // The main thread is inside this call while the other task posts the tap to the main queue, so
    // the wait in here has to go on serving that queue. The held turn is released only when the
    // counter has risen by two.
    ASSERT_TRUE(project.load(FileManager::sharedInstance().getProjectFilePath(other.name).string()));
    tapThenRelease.get();
    rig.settle();

    EXPECT_EQ(project.projectFileName(), other.name);
    EXPECT_EQ(project.undoManager().cursor(), other.cursor) << "the undo took back an edit of the project opened";
    // The popup itself is kept, not just its title, because its text has to say why the undo was
    // dropped.
    std::shared_ptr<PopupView> told;
    for (const auto& shown : PopupController::sharedInstance().popups())
        if (shown->title() == "Undo not made") told = shown;
    ASSERT_TRUE(told) << "the dropped undo is told on screen";
    EXPECT_EQ(told->text(), "Another project was opened before it could run. Nothing was changed.");
    EXPECT_FALSE(project.undoRedoActive());
}

TEST(ToolBarView, TransposeOpensTheMidiOrTheAudioPopupForTheSelection) {
    ToolBarRig rig;
    PopupController& popups = PopupController::sharedInstance();
    const auto region = addSelectedMidiRegion();
    rig.bar->update();
    rig.tap(rig.bar->btnTranspose());
    ASSERT_TRUE(popups.isShown(rig.bar->transposePopup()));
    EXPECT_TRUE(rig.bar->transposePopup()->hasOkBtn());
    EXPECT_FALSE(rig.bar->transposePopup()->applyToSelectedNotes());
    EXPECT_EQ(rig.bar->transposePopup()->regions(), (PopupToolView::RegionList{region}));
    EXPECT_EQ(rig.bar->btnTranspose()->state(), ToolBarView::kActive);
    EXPECT_FALSE(rig.bar->isTouched()) << "a popup button lets the touch go";
    popups.closePopup(rig.bar->transposePopup());

    // The MIDI region is deselected first, so that the selection holds nothing but audio and the
    // other popup is chosen.
    region->setSelected(false);
    auto lane = SongTrackList(song()).addSoundLaneWithEffects(false);
    auto audio = std::make_shared<AudioRegion>();
    audio->setLength(192);
    // The first value is a ratio: 2.0 is 1200 cents, one octave. The popup converts to cents and
    // back, hence the tolerance on the pitch below.
    audio->setPitch(2.0f, 1, 0.5f, 64);
    lane->addRegion(audio);
    audio->setSelected(true);
    rig.bar->update();
    rig.tap(rig.bar->btnTranspose());
    ASSERT_TRUE(popups.isShown(rig.bar->audioTransposePopup()));
    // An octave up, as whole cents; without "Pro" the formant shift follows the pitch.
    EXPECT_EQ(rig.bar->audioTransposePopup()->octaves(), 1);
    EXPECT_NEAR(rig.bar->audioTransposePopup()->pitch(), 2.0, 1e-4);
    EXPECT_EQ(rig.bar->audioTransposePopup()->algorithm(), 1);
    EXPECT_EQ(rig.bar->audioTransposePopup()->shift(), rig.bar->audioTransposePopup()->pitch());
    EXPECT_EQ(rig.bar->audioTransposePopup()->order(), 64u);
}

TEST(ToolBarView, TheQuantizeSettingOpensItsPopupPointingAtTheQuantizeButton) {
    ToolBarRig rig;
    addSelectedMidiRegion();
    rig.bar->update();
    rig.tap(rig.bar->btnQuantizeEdit());
    ASSERT_TRUE(PopupController::sharedInstance().isShown(rig.bar->quantizePopup()));
    EXPECT_EQ(rig.bar->btnQuantizeEdit()->state(), ToolBarView::kActive);
    // The popup points at the quantize button although the setting beside it was tapped, because
    // the values chosen there belong to that button.
    EXPECT_EQ(rig.bar->quantizePopup()->quantBtnRect(), rig.bar->btnQuantize()->getAbsoluteFrame());
    EXPECT_EQ(rig.bar->quantizePopup()->regions().size(), 1u);
    EXPECT_EQ(rig.bar->quantizeLabel()->getText(), "1/16");
    // The lit state lasts only until the next update, which returns the button to normal.
    rig.bar->update();
    EXPECT_EQ(rig.bar->btnQuantizeEdit()->state(), ToolBarView::kNormal);
}

TEST(ToolBarView, QuantizeQuantizesTheSelectedMidiRegionsAndReleasesItsPress) {
    ToolBarRig rig;
    ASSERT_TRUE(Project::sharedInstance().loadDefaultTemplate());
    Project::sharedInstance().setQuantization({16, 1, false, 0.0f, 1.0f, false, 0, 0, 0});
    const auto region = addSelectedMidiRegion();
    rig.bar->update();
    rig.tap(rig.bar->btnQuantize());
    // Read directly after the tap, because the raised z lasts only until the press is released in
    // the background.
    EXPECT_EQ(rig.bar->btnQuantize()->z(), 4) << "raised while pressed";
    rig.settle();
    // The grid is 12 ticks: 392 / 12 = 32.67 is nearest to 33, and 33 * 12 = 396. The first note
    // at 192 is on the grid already.
    EXPECT_EQ(region->notes().back()->pos(), 396u) << "tick 392 onto the 1/16 grid";
    EXPECT_EQ(ToolBarRig::nextUndoText(), "Events quantized");
    // The press ends on a background thread, its state first and then its place.
    EXPECT_TRUE(test::waitFor([&] {
        return rig.bar->btnQuantize()->state() == ToolBarView::kNormal && rig.bar->btnQuantize()->z() == 2;
    })) << "state "
        << rig.bar->btnQuantize()->state() << ", z " << rig.bar->btnQuantize()->z();
}

TEST(ToolBarView, TheTimeStretchPopupOpensForAudioAndClosesWhenTheSelectionIsNotAllAudio) {
    ToolBarRig rig;
    PopupController& popups = PopupController::sharedInstance();
    auto lane = SongTrackList(song()).addSoundLaneWithEffects(false);
    auto audio = std::make_shared<AudioRegion>();
    audio->setPos(0);
    audio->setLength(192);
    lane->addRegion(audio);
    audio->setSelected(true);
    rig.bar->update();
    ASSERT_EQ(rig.bar->btnStretch()->state(), ToolBarView::kNormal);
    // The log starts after the bar has been updated, so it holds only what the tap on stretch
    // posts.
    test::PostedLog posted({"closeTrovary"});
    rig.tap(rig.bar->btnStretch());
    EXPECT_TRUE(popups.isShown(rig.bar->timeStretchPopup()));
    EXPECT_EQ(posted.take(), std::vector<std::string>{"closeTrovary"});
    EXPECT_TRUE(rig.bar->timeStretchPopup()->manStretch()) << "no region follows the tempo";
    EXPECT_EQ(rig.bar->timeStretchPopup()->regions().size(), 1u);
    // The same notice comes from the menu bar and from the start of each popup's show, so the bar
    // has to be ready for it at any time.
    platform::NotificationCenter::defaultCenter().post("closeTimeStretch");
    EXPECT_FALSE(popups.isShown(rig.bar->timeStretchPopup())) << "\"closeTimeStretch\" closes it";
    EXPECT_TRUE(rig.bar->timeStretchPopup()->regions().empty()) << "forgotten when hidden";
    rig.tap(rig.bar->btnStretch());
    ASSERT_TRUE(popups.isShown(rig.bar->timeStretchPopup()));

    // Adds a selected MIDI region next to the audio one. The mixed selection may not be stretched,
    // so the next update has to close the open popup and turn the button off.
    addSelectedMidiRegion();
    rig.bar->update();
    EXPECT_FALSE(popups.isShown(rig.bar->timeStretchPopup()));
    EXPECT_EQ(rig.bar->btnStretch()->state(), ToolBarView::kDisabled);
}

} // namespace
} // namespace tonaro
