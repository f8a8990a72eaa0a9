/*
 * Tests the overlay with touches given straight to it, without a controller. DragRig supplies a
 * fixed scene and a browser that only logs the file operations asked of it; Files supplies the
 * paths to drag. The first tests call dragMoved and read the verdict, the highlights and the box,
 * while the DragDrop ones run a begin, a move and a release and compare the logged calls, order
 * included. The rig is declared before Files, which asks FileManager for its directories while it
 * is built, when the rig's TempHome already exists.
 */
#include "View/TrackList/DragAndDropView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Texturing/PWFont.h"
#include "platform/NotificationCenter.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/View/TrackList/DragAndDropTestSupport.h"
#include "tests/support/ProjectNameKept.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using testing::DragRig;
using testing::RowsOverlay;
using Calls = std::vector<std::string>;

/** Files of each kind the browser lists, by path; nothing needs to exist but the project folder. */
struct Files {
    // The body runs after the member initializers below, so trashedProject already holds its path.
    // Naming the project Open.tqp is what sets openProject apart from otherProject.
    Files() {
        std::filesystem::create_directories(trashedProject);
        Project::sharedInstance().setProjectFileName("Open.tqp");
    }
    testing::ProjectNameKept projectNameKept;
    FileManager& fm = FileManager::sharedInstance();
    std::string audio = (fm.audioDir() / "User" / "Loop.wav").string();
    std::string midi = (fm.midiDir() / "User" / "Song.mid").string();
    std::string instr = (fm.instrDir() / "User" / "Bass.tqi").string();
    // The same kind of file as instr, but under Factory: the cases below expect both the Trash
    // folder and the share button to refuse it.
    std::string factoryInstr = (fm.instrDir() / "Factory" / "Piano.tqi").string();
    std::string openProject = (fm.projectDir() / "Open.tqp").string();
    std::string otherProject = (fm.projectDir() / "Other.tqp").string();
    std::string templateFile = (fm.projectDir() / "Starter.tqt").string();
    // Lying under the trash directory is what makes a file a trashed one, which may be restored
    // only to the folder of its kind: this one goes to Audio but not to MIDI.
    std::string trashedAudio = (fm.trashDir() / "Old.wav").string();
    std::string trashedProject = (fm.trashDir() / "Gone.tqp").string();
};

// DragRig puts the button at {900, 20} with a size of 50 x 40, so this point is 25 and 20 in from
// its position.
const CGPoint kDeleteBtn{925, 40};
const CGPoint kShareBtn{985, 40};
// Right of the folder list, which ends at x 200, left of the buttons, which start at x 900, and
// under the browser's top edge at y 300.
const CGPoint kBrowserFileList{600, 150};
// 100 pixels above the browser's top edge, which is over the sampler keys when the browser is in
// sampler mode.
const CGPoint kSamplerArea{600, 400};

// The middle of row 1 is y 300 + 400 - 32 = 668. Row 4, at y 476, lies below the last of the three
// tracks and stands for a new one.
CGPoint row(int n) {
    return {600, DragRig::yOfRow(n)};
}

TEST(DragAndDrop, AllowsADropByTheFileAndWhatLiesUnderTheFinger) {
    DragRig rig;
    Files f;
    struct Case {
        const char* what;
        std::string path;
        CGPoint at;
        bool samplerMode;
        bool allowed;
    };
    // The last two columns are the sampler mode and the expected verdict. Folder rows are 0 Audio,
    // 1 MIDI, 3 Projects, 4 Mixdown and 5 Trash. Allowed does not mean that a release does
    // something: audio over the file list is allowed, yet dropping it there asks for nothing.
    const Case cases[] = {
        {"audio on an audio track", f.audio, row(2), false, true},
        {"audio on a MIDI track", f.audio, row(1), false, false},
        {"audio on a frozen audio track", f.audio, row(3), false, false},
        {"audio below the last track", f.audio, row(4), false, true},
        {"MIDI on a MIDI track", f.midi, row(1), false, true},
        {"MIDI on an audio track", f.midi, row(2), false, false},
        {"instrument on an audio track", f.instr, row(2), false, false},
        {"instrument on a MIDI track", f.instr, row(1), false, true},
        {"instrument below the tracks", f.instr, row(4), false, true},
        {"open project on the track list", f.openProject, row(2), false, false},
        {"template on the track list", f.templateFile, row(2), false, true},
        {"trashed audio on Audio", f.trashedAudio, DragRig::folderRow(0), false, true},
        {"trashed audio on MIDI", f.trashedAudio, DragRig::folderRow(1), false, false},
        {"trashed project folder on Projects", f.trashedProject, DragRig::folderRow(3), false, true},
        {"project on Mixdown", f.otherProject, DragRig::folderRow(4), false, true},
        {"audio on Mixdown", f.audio, DragRig::folderRow(4), false, false},
        {"audio on Trash", f.audio, DragRig::folderRow(5), false, true},
        {"open project on Trash", f.openProject, DragRig::folderRow(5), false, false},
        {"template on Trash", f.templateFile, DragRig::folderRow(5), false, false},
        {"factory instrument on Trash", f.factoryInstr, DragRig::folderRow(5), false, false},
        {"trashed audio on the delete button", f.trashedAudio, kDeleteBtn, false, true},
        {"audio in the file list", f.audio, kBrowserFileList, false, true},
        {"template in the file list", f.templateFile, kBrowserFileList, false, false},
        {"trashed audio in the file list", f.trashedAudio, kBrowserFileList, false, false},
        {"audio over the sampler keys", f.audio, kSamplerArea, true, true},
        {"MIDI over the sampler keys", f.midi, kSamplerArea, true, false},
    };
    for (const Case& c : cases) {
        rig.trovary.setIsSamplerTrovary(c.samplerMode);
        rig.overlay->setFilePath(c.path);
        // Going to the file list first takes the finger off the previous case's target, so the
        // next target is entered afresh with the new path.
        rig.overlay->dragMoved(kBrowserFileList);
        rig.overlay->dragMoved(c.at);
        EXPECT_EQ(rig.overlay->isAllowed(), c.allowed) << c.what;
        // The overlay is not shown in this test; the verdict and the icon's own flag follow from
        // dragMoved alone.
        EXPECT_EQ(rig.overlay->forbiddenIcon()->visible(), !c.allowed) << c.what;
    }
}

TEST(DragAndDrop, TheDeleteAndShareButtonsLightOnlyForFilesTheyTake) {
    DragRig rig;
    Files f;
    struct Case {
        const char* what;
        std::string path;
        CGPoint at;
        bool deleteLit, shareLit;
    };
    // A refused file leaves both buttons dark, even with the finger right on one of them. Trashed
    // audio tells the two apart: delete takes it and share does not.
    const Case cases[] = {
        {"audio on delete", f.audio, kDeleteBtn, true, false},
        {"trashed audio on delete", f.trashedAudio, kDeleteBtn, true, false},
        {"open project on delete", f.openProject, kDeleteBtn, false, false},
        {"template on delete", f.templateFile, kDeleteBtn, false, false},
        {"audio on share", f.audio, kShareBtn, false, true},
        {"template on share", f.templateFile, kShareBtn, false, false},
        {"trashed audio on share", f.trashedAudio, kShareBtn, false, false},
        {"factory instrument on share", f.factoryInstr, kShareBtn, false, false},
    };
    for (const Case& c : cases) {
        rig.overlay->setFilePath(c.path);
        rig.overlay->dragMoved(kBrowserFileList);
        rig.overlay->dragMoved(c.at);
        // The overlay's own flag and the browser's highlight are separate states that have to
        // agree, so both are compared with the same expectation.
        EXPECT_EQ(rig.overlay->isOverDeleteBtn(), c.deleteLit) << c.what;
        EXPECT_EQ(rig.trovary.isDeleteBtnHighlighted(), c.deleteLit) << c.what;
        EXPECT_EQ(rig.overlay->isOverShareBtn(), c.shareLit) << c.what;
        EXPECT_EQ(rig.trovary.isShareBtnHighlighted(), c.shareLit) << c.what;
    }
}

TEST(DragAndDrop, FolderRowsLightUnderTheFingerAllowedOrNotAndGoDarkOnLeavingAndHiding) {
    DragRig rig;
    Files f;
    rig.overlay->setFilePath(f.audio);
    // Folder rows are 40 high and count down from y 300, so the middle of row 1, MIDI, is y 240.
    rig.overlay->dragMoved(DragRig::folderRow(1));
    EXPECT_EQ(rig.overlay->isOverFolderId(), 1);
    EXPECT_TRUE(rig.trovary.isFolderHighlighted(1)) << "lit although the drop is not allowed";
    rig.overlay->dragMoved(DragRig::folderRow(5));
    EXPECT_FALSE(rig.trovary.isFolderHighlighted(1));
    EXPECT_TRUE(rig.trovary.isFolderHighlighted(5));
    rig.overlay->dragMoved(kBrowserFileList);
    EXPECT_EQ(rig.overlay->isOverFolderId(), DragAndDropView::kNoFolder);
    EXPECT_FALSE(rig.trovary.isFolderHighlighted(5));

    // The other way out of a row: hiding the overlay while the finger is still there has to put
    // the highlight out without a further move.
    rig.overlay->setVisible(true);
    rig.overlay->dragMoved(DragRig::folderRow(5));
    rig.overlay->setVisible(false);
    EXPECT_FALSE(rig.trovary.isFolderHighlighted(5));
}

// Reads the box after single moves of the drag, with no touch and no release involved.
class DragPlacement : public ::testing::Test {
protected:
    DragPlacement() { rig.overlay->setFilePath(f.audio); }
    CGPoint boxAt(CGPoint p) {
        rig.overlay->dragMoved(p);
        return rig.overlay->dragGroup()->position();
    }
    // A double, so that the cases can put the finger at a part of a beat, such as 0.9 of it.
    static double beat() { return Project::sharedInstance().song().ticksPerBeat(); }

    DragRig rig;
    Files f;
};

TEST_F(DragPlacement, ABoxOverTheTrackListCoversTheTargetRowFromTheGridLineAtOrBeforeTheFinger) {
    Project::sharedInstance().setSnapTicks(uint16_t(beat()));
    struct Case {
        const char* what;
        double fingerTick;
        int rowUnderFinger;
        double boxTick;
        int boxRow;
    };
    // The box goes to the grid line at or before the finger, not to the nearest: 4.9 beats give 4.
    // One pixel, or 4 ticks, past beat 6 still gives 6. Tick -100 is x 231, 25 pixels left of the
    // ruler, and is held at tick 0, x 256.
    const Case cases[] = {
        {"late in a beat", 4 * beat() + 0.9 * beat(), 2, 4 * beat(), 2},
        {"just after a beat", 6 * beat() + 4, 2, 6 * beat(), 2},
        {"below the last track: the row after it", 4 * beat() + 0.5 * beat(), 4, 4 * beat(), 4},
        {"left of the ruler's start", -100, 2, 0, 2},
    };
    const double rowY0 = DragRig::kListY + RowsOverlay::kTop;
    for (const Case& c : cases) {
        const CGPoint box = boxAt({DragRig::xOfTick(c.fingerTick), DragRig::yOfRow(c.rowUnderFinger)});
        EXPECT_DOUBLE_EQ(box.x, DragRig::xOfTick(c.boxTick)) << c.what;
        // The box's x is its left edge but its y is the middle of the row: for row 2 that is 700 -
        // 128 + 32 = 604.
        EXPECT_DOUBLE_EQ(box.y, rowY0 - RowsOverlay::kRowHeight * c.boxRow + RowsOverlay::kRowHeight / 2)
            << c.what;
    }
    // At 4 ticks a pixel a tick falls on a whole number of quarter pixels, which a float holds
    // exactly here, so the tick read back can be compared for equality.
    const uint32_t offGrid = uint32_t(5 * beat() + 7);
    EXPECT_EQ(rig.overlay->getTickForX(float(DragRig::xOfTick(offGrid)), false), offGrid) << "unsnapped";
    // A snap of 0 means no grid, so even a request for a snapped tick returns the tick under the
    // finger.
    Project::sharedInstance().setSnapTicks(0);
    EXPECT_EQ(rig.overlay->getTickForX(float(DragRig::xOfTick(offGrid)), true), offGrid) << "snap off";
}

TEST_F(DragPlacement, TheBoxTakesTheRowLookOverTheTrackListAndTheNameLookElsewhere) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const double fontSize = rig.overlay->nameLabel()->font()->size();
    const platform::CGPoint inset = gc.getPoint(1130);

    boxAt(row(2));
    // The width has an entry of its own, but the height is entry 210, the row height, so that the
    // box fills the row it covers.
    const platform::CGSize rowBox{gc.getSize(1129).width, gc.getSize(210).height};
    EXPECT_EQ(rig.overlay->dragGroup()->size(), rowBox);
    EXPECT_EQ(rig.overlay->dragBg()->size(), rowBox);
    EXPECT_EQ(rig.overlay->dragBg()->getColor(), PWColor::colorWithHex(0x2D3960, 0.5f));
    EXPECT_TRUE(rig.overlay->cursorLine()->visible());
    EXPECT_EQ(rig.overlay->cursorLine()->size(), (platform::CGSize{gc.getSize(1131).width, rowBox.height}));
    // Positions are relative to the box. Over a row the name hangs one font size below the top;
    // elsewhere it starts from half the height.
    EXPECT_EQ(rig.overlay->nameLabel()->position(), (CGPoint{inset.x, inset.y + rowBox.height - fontSize}));
    EXPECT_EQ(rig.overlay->nameLabel()->getColor(), PWColor::white());

    const CGPoint away = boxAt(kBrowserFileList);
    EXPECT_EQ(away, kBrowserFileList) << "the box starts at the finger";
    const platform::CGSize box = gc.getSize(1128);
    EXPECT_EQ(rig.overlay->dragGroup()->size(), box);
    EXPECT_EQ(rig.overlay->dragBg()->getColor(), PWColor::colorWithHex(0xB3D4E1, 0.5f));
    EXPECT_FALSE(rig.overlay->cursorLine()->visible());
    EXPECT_EQ(rig.overlay->nameLabel()->position(), (CGPoint{inset.x, inset.y + box.height / 2}));
    EXPECT_EQ(rig.overlay->nameLabel()->getColor(), PWColor::colorWithHex(0x2D3940));
    // The label shows the file name without its folder and extension.
    EXPECT_EQ(rig.overlay->nameLabel()->getText(), "Loop");

    // The file list refuses a template, so the box in its name look now has to show the icon, in
    // its middle.
    rig.overlay->setFilePath(f.templateFile);
    boxAt(kBrowserFileList);
    EXPECT_TRUE(rig.overlay->forbiddenIcon()->visible());
    EXPECT_EQ(rig.overlay->forbiddenIcon()->position(), (CGPoint{box.width / 2, box.height / 2}));
    EXPECT_EQ(rig.overlay->forbiddenIcon()->size(), gc.getSize(1132));
}

// Runs whole drags and reads what they ask for. With a snap of one beat, the ticks handed to the
// browser are whole beats.
class DragDrop : public ::testing::Test {
protected:
    DragDrop() { Project::sharedInstance().setSnapTicks(beat()); }
    static uint16_t beat() { return Project::sharedInstance().song().ticksPerBeat(); }
    /** What a drag from the file list to `target` asks of the browser and the model once it leaves the list.
     */
    Calls dropAt(const std::string& path, CGPoint target) {
        auto touch = rig.beginDrag(path, kBrowserFileList);
        // The table test runs its cases on one rig, so without this the calls of the case before
        // would be counted again.
        rig.log.clear();
        rig.moveTo(*touch, target);
        rig.release(*touch);
        return rig.log.calls();
    }

    DragRig rig;
    Files f;
};

TEST_F(DragDrop, AReleaseWhereAllowedPerformsTheDropOfThatTarget) {
    // 10 ticks, or 2.5 pixels, past beat 8: the expected calls name beat 8 itself, so the drop has
    // to snap as the box does.
    const double atTick = DragRig::xOfTick(8 * beat() + 10);
    const std::string tick = std::to_string(8 * beat());
    struct Case {
        const char* what;
        std::string path;
        CGPoint at;
        Calls calls;
    };
    // Each list is the whole log in order, and an empty one means that the drop asks for nothing.
    // An existing track is selected before the file goes in, while row 4 has no track to select.
    // Loading a project or template saves first. On Mixdown, updateBtns precedes selectFolder
    // because RecordingTrovary logs selectFolder only after the base class has done its work.
    const Case cases[] = {
        {"audio on an audio track",
         f.audio,
         {atTick, DragRig::yOfRow(2)},
         {"selectTrack 2", "loadAudioFile " + f.audio + " " + tick + " 2", "deselectFileListRow"}},
        {"audio on a new track",
         f.audio,
         {atTick, DragRig::yOfRow(4)},
         {"loadAudioFile " + f.audio + " " + tick + " 4", "deselectFileListRow"}},
        {"MIDI merged onto a MIDI track",
         f.midi,
         {atTick, DragRig::yOfRow(1)},
         {"selectTrack 1", "append " + f.midi + " " + tick + " 1 merge step 35",
          "deselectFileListRow"}},
        {"audio on a MIDI track", f.audio, {atTick, DragRig::yOfRow(1)}, {}},
        {"a project on the track list",
         f.otherProject,
         row(2),
         {"save", "loadProject " + f.otherProject, "updateBtns", "flagCurrentProject"}},
        {"a template on the track list",
         f.templateFile,
         row(2),
         {"save", "loadTemplate " + f.templateFile, "updateBtns", "flagCurrentProject"}},
        {"trashed audio on Audio", f.trashedAudio, DragRig::folderRow(0), {"restoreFile " + f.trashedAudio}},
        {"trashed project on Projects",
         f.trashedProject,
         DragRig::folderRow(3),
         {"restoreFile " + f.trashedProject}},
        {"trashed audio on MIDI", f.trashedAudio, DragRig::folderRow(1), {}},
        {"a project on Mixdown",
         f.otherProject,
         DragRig::folderRow(4),
         // selecting the folder rebuilds its list, which updates the buttons
         {"updateBtns", "selectFolder 4", "save", "loadProject " + f.otherProject}},
        {"audio on Trash", f.audio, DragRig::folderRow(5), {"deleteFile " + f.audio}},
        {"open project on Trash", f.openProject, DragRig::folderRow(5), {}},
        {"trashed audio on delete", f.trashedAudio, kDeleteBtn, {"deleteFile " + f.trashedAudio}},
        {"open project where the delete button is", f.openProject, kDeleteBtn, {}},
        {"audio on share", f.audio, kShareBtn, {"shareFile " + f.audio, "updateBtns"}},
        {"audio in the file list", f.audio, kBrowserFileList, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dropAt(c.path, c.at), c.calls) << c.what;
        // The overlay goes away after a refused drop just as after one that was carried out.
        EXPECT_FALSE(rig.overlay->visible()) << c.what;
    }
}

TEST_F(DragDrop, AFailedMidiImportSavesNothing) {
    rig.appendSucceeds = false;
    // Row 1 takes MIDI, so the import is tried and reports failure. The file list row is
    // deselected all the same, and no save appears among the calls.
    const Calls calls = dropAt(f.midi, {DragRig::xOfTick(0), DragRig::yOfRow(1)});
    EXPECT_EQ(calls, (Calls{"selectTrack 1", "append " + f.midi + " 0 1 merge step 35", "deselectFileListRow"}));
}

TEST_F(DragDrop, AReleaseWithoutAnAmpleMoveDropsNothing) {
    // The drag starts right over a track that takes audio, so it is the short way, one pixel in
    // each direction, and not the target that prevents the drop.
    auto touch = rig.beginDrag(f.audio, row(2));
    rig.moveTo(*touch, {row(2).x + 1, row(2).y - 1});
    rig.release(*touch);
    EXPECT_TRUE(rig.log.calls().empty());
    EXPECT_FALSE(rig.overlay->visible());
    EXPECT_FALSE(rig.overlay->isTouchedBy(*touch));
}

TEST_F(DragDrop, AProjectOnMixdownShowsTheMixdownPopup) {
    // The table test sees the calls for this drop; here it is the state left in the browser that
    // counts, which the log does not hold.
    dropAt(f.otherProject, DragRig::folderRow(4));
    EXPECT_TRUE(rig.trovary.mixdownPopup().visible());
    EXPECT_EQ(rig.trovary.getCurrentFolder(), 4);
}

TEST_F(DragDrop, AMoveToTheTrashShrinksTheBoxWhileItFades) {
    dropAt(f.audio, DragRig::folderRow(5));
    PWNodeGroup* root = rig.overlay->rootGroup();
    EXPECT_TRUE(root->isAnimationTypeActive(PWAnimation::kScale));
    EXPECT_TRUE(root->isAnimationTypeActive(PWAnimation::kFade));
    EXPECT_TRUE(root->visible()) << "hidden when the fade ends";
    // The release uses the request up, so that a later hide only fades, as the second drop shows.
    EXPECT_FALSE(rig.overlay->requireScaleOut());

    // This drag follows on the same overlay at once, so the scaling from the first drop has to be
    // gone by the time this release hides it.
    dropAt(f.audio, DragRig::folderRow(0));
    EXPECT_FALSE(root->isAnimationTypeActive(PWAnimation::kScale)) << "only after a move to the trash";
}

TEST_F(DragDrop, OnlyAudioFilesGoToTheSamplerKeys) {
    rig.trovary.setIsSamplerTrovary(true);
    SamplerKeyboardView& keys = rig.sampler.samplerKeyboardView();
    const CGPoint onKeys{kSamplerArea.x, kSamplerArea.y - 300}; // keyboard coordinates
    // If the point missed the keys, the hover checks below would prove nothing, so the test stops
    // here.
    ASSERT_GE(keys.getKeyIndexFromPoint(onKeys), 0);
    auto touch = rig.beginDrag(f.audio, kBrowserFileList);
    rig.moveTo(*touch, kSamplerArea);
    EXPECT_TRUE(keys.mediaDragIsHovering());
    EXPECT_TRUE(keys.ghostRangeView().rootGroup()->visible()) << "the ghost shows where the file would land";
    rig.release(*touch);
    EXPECT_FALSE(keys.mediaDragIsHovering()) << "the drop reached the keys";
    EXPECT_FALSE(keys.ghostRangeView().rootGroup()->visible());

    touch = rig.beginDrag(f.midi, kBrowserFileList);
    rig.moveTo(*touch, kSamplerArea);
    EXPECT_FALSE(keys.mediaDragIsHovering()) << "no preview for a file the keys refuse";
    rig.release(*touch);
    // The hover is set by hand. A drop that reached the keys would clear it, as the audio release
    // above did, so a hover that stays shows that dropFileOverSamplerAt checks the file itself and
    // does not count on the caller.
    keys.dragIsOver(onKeys);
    rig.overlay->dropFileOverSamplerAt(kSamplerArea);
    EXPECT_TRUE(keys.mediaDragIsHovering()) << "refused even when asked directly: the keys got no drop";
    keys.dragIsOver({-1, 1});

    touch = rig.beginDrag(f.audio, kSamplerArea);
    rig.moveTo(*touch, kBrowserFileList);
    EXPECT_FALSE(keys.mediaDragIsHovering()) << "leaving the keys clears the preview";
    rig.release(*touch);
}

TEST_F(DragDrop, AnInstrumentWaitsForItsTrackToBeSelectedThenGoesToIt) {
    Song& song = Project::sharedInstance().song();
    // With the audio track selected beforehand, a drop that did not wait would record that track
    // in selectedAtInstr and not the MIDI track.
    song.setSelectedTrack(rig.audio);
    std::shared_ptr<TrackTemplate> selectedAtInstr;
    // Replaces the rig's logging actions, so the selection and the instrument leave no entry and
    // the log holds only what the browser is asked.
    DragAndDropView::Actions actions = DragAndDropView::Actions::shared();
    // Lives outside the callback because it has to be joined before it is destroyed: a std::thread
    // that is still joinable ends the program in its destructor.
    std::thread selector;
    actions.selectTrack = [&](const std::shared_ptr<TrackTemplate>& t) {
        // The selection lands later, on another thread.
        selector = std::thread([&song, t] {
            // The track pointer is captured by value, so the thread keeps its own share of the
            // track after the callback has returned.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            song.setSelectedTrack(t);
        });
    };
    actions.selectInstrAtPath = [&](const std::string&) { selectedAtInstr = song.selectedTrack(); };
    rig.overlay->setActions(actions);

    rig.drag(f.instr, row(1));
    selector.join();
    // Checked without polling, since the instrument is handed over before drag() returns, after
    // the 30 ms that the selection takes.
    EXPECT_EQ(selectedAtInstr, rig.midi);
    EXPECT_TRUE(test::waitFor([&] { return !rig.log.calls().empty(); }));
    EXPECT_EQ(rig.log.calls(), (Calls{"flagCurrentInstr"}));
}

TEST_F(DragDrop, AnInstrumentDropGivesUpWaitingForASelectionThatNeverComes) {
    Song& song = Project::sharedInstance().song();
    song.setSelectedTrack(rig.audio);
    int instrDrops = 0;
    DragAndDropView::Actions actions = DragAndDropView::Actions::shared();
    // The notification goes out but the song keeps the audio track selected, so the track the drop
    // waits for never arrives. The wait has to end by itself, and the instrument is then handed
    // over once and not lost.
    actions.selectTrack = [](const std::shared_ptr<TrackTemplate>&) { platform::post("trackSelected"); };
    actions.selectInstrAtPath = [&](const std::string&) { ++instrDrops; };
    rig.overlay->setActions(actions);

    rig.drag(f.instr, row(1));
    EXPECT_EQ(instrDrops, 1) << "given to the track selected by then";
    EXPECT_EQ(song.selectedTrack(), rig.audio);
    EXPECT_TRUE(test::waitFor([&] { return !rig.log.calls().empty(); }))
        << "the browser flags the instrument";
}

TEST_F(DragDrop, AnInstrumentDroppedOnATrackIsFlaggedInTheBrowserOnTheMainThread) {
    DragAndDropView::Actions actions = DragAndDropView::Actions::shared();
    // Selects the track before returning, so this drop has no late selection to wait for.
    actions.selectTrack = [](const std::shared_ptr<TrackTemplate>& t) {
        Project::sharedInstance().song().setSelectedTrack(t);
    };
    actions.selectInstrAtPath = [](const std::string&) {};
    rig.overlay->setActions(actions);

    rig.drag(f.instr, row(1));
    EXPECT_TRUE(test::waitFor([&] { return !rig.log.calls().empty(); }));
    // RecordingTrovary logs a longer text when it is called on another thread, so this exact match
    // checks the thread as well as the call.
    EXPECT_EQ(rig.log.calls(), (Calls{"flagCurrentInstr"}));
}

TEST_F(DragDrop, EnteringTheTrackListPausesAutoScrollForAWhile) {
    auto touch = rig.beginDrag(f.audio, kBrowserFileList);
    rig.moveTo(*touch, row(2));
    EXPECT_TRUE(rig.overlay->isOverTrackList());
    EXPECT_FALSE(rig.overlay->autoScrollEnabled());
    // Near the ruler's right end at x 1024. Neither the rows nor the ruler may move while the
    // pause lasts, or the target would slide away under a finger that has just come in.
    rig.moveTo(*touch, {990, row(2).y + 30});
    EXPECT_TRUE(rig.overlay->scrolledY.empty());
    EXPECT_EQ(rig.ruler->startTickDest(), 0);

    ASSERT_TRUE(test::waitFor([&] { return rig.overlay->autoScrollEnabled(); }));
    rig.moveTo(*touch, {1010, row(2).y + 60});
    // A single entry, so the moves made during the pause added none. The y is in track list
    // coordinates: 604 + 60 - 300 = 364.
    EXPECT_EQ(rig.overlay->scrolledY, (std::vector<float>{float(row(2).y + 60 - DragRig::kListY)}));
    EXPECT_GT(rig.ruler->startTickDest(), 0) << "the ruler follows a finger near its right end";
    rig.release(*touch);
}

TEST(DragAndDropShow, ShowingFadesInAndHidingFadesOutBeforeTheGroupHides) {
    DragRig rig;
    PWNodeGroup* root = rig.overlay->rootGroup();
    EXPECT_FALSE(root->visible());
    EXPECT_EQ(root->getAlpha(), 0.0f);
    EXPECT_EQ(root->frame(), (platform::CGRect{{0, 0}, {1024, 768}}));

    rig.overlay->setVisible(true);
    EXPECT_TRUE(rig.overlay->visible());
    EXPECT_TRUE(root->visible());
    EXPECT_TRUE(root->isAnimationTypeActive(PWAnimation::kFade));

    // The overlay's visible() gives what was last asked for and turns false at once, while the
    // group has to stay visible for the fade out to be seen.
    rig.overlay->setVisible(false);
    EXPECT_FALSE(rig.overlay->visible());
    EXPECT_TRUE(root->visible());
    EXPECT_TRUE(root->isAnimationTypeActive(PWAnimation::kFade));
    EXPECT_FALSE(root->isAnimationTypeActive(PWAnimation::kScale));
}

} // namespace
} // namespace tonaro
