// The undo history on a full disk: the project's folder on a small file system that a filler
// file leaves without a free byte. An edit whose save fails keeps no step while the disk is full,
// the user is told, and once the space is free again it is a step of its own: every Undo and Redo
// moves exactly one edit, and the note names it.

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "Model/Project/Song.h"
#include "Model/Project/UndoManager.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "tests/Model/Project/ProjectTestSupport.h"
#include "tests/support/SmallFileSystem.h"

namespace tonaro {
namespace {

constexpr int32_t kTempoUndoType = 34;
constexpr uint64_t kDiskMegabytes = 4;

class ProjectFullDiskHistoryTest : public ::testing::Test, public testing::ProjectFixture {
protected:
    ProjectFullDiskHistoryTest() {
        // The handler can be called from a thread that saves in the background, hence the lock. It
        // captures this, which is why the destructor has to take it out again.
        PopupController::sharedInstance().setShowHandlerForTesting([this](const std::shared_ptr<PopupView>& popup, bool) {
            std::lock_guard guard(lock_);
            shown_.push_back(popup->text());
        });
    }
    ~ProjectFullDiskHistoryTest() override {
        // The order matters: a save still running may yet show a popup, so the saves end first,
        // then the handler goes, and after that the list and its lock are destroyed.
        project.waitForBackgroundSaves();
        PopupController::sharedInstance().setShowHandlerForTesting(nullptr);
    }
    // Returns a copy, so a test can go through the texts while further popups arrive.
    std::vector<std::string> shown() {
        std::lock_guard guard(lock_);
        return shown_;
    }
    // The tempo changes before the save is tried, so the song keeps the new value even when the
    // save fails.
    void editTempo(float tempo) {
        song().setTempo(tempo);
        project.saveWithUndoType(kTempoUndoType, 0);
    }

private:
    std::mutex lock_;
    std::vector<std::string> shown_;
};

TEST_F(ProjectFullDiskHistoryTest, AnEditThatCannotBeSavedKeepsNoStepAndTheHistoryGoesOnOnceSpaceIsFree) {
    const Path folder = projectFileOf("Song.tqp").parent_path();
    // Mounted before the first saveAs(), so that the project's files are written to the small
    // disk. Where it can't be mounted the test is skipped, not failed.
    testing::SmallFileSystem disk(folder, kDiskMegabytes);
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
    addMidiTrack();
    song().setTempo(100);
    saveAs("Song.tqp");
    editTempo(110);
    ASSERT_EQ(undo.cursor(), 1u);

    ASSERT_TRUE(disk.fill());
    editTempo(120);
    // The second refused edit takes the background path, so both ways of saving meet the full
    // disk. Waiting for it makes the checks below see its outcome.
    song().setTempo(130);
    project.saveInBackgroundWithUndoType(kTempoUndoType, 0);
    project.waitForBackgroundSaves();
    EXPECT_EQ(undo.cursor(), 1u) << "a save that failed kept a step";
    EXPECT_TRUE(project.hasUnsavedChanges());
    const std::vector<std::string> told = shown();
    // An ASSERT, because front() on an empty vector is undefined.
    ASSERT_FALSE(told.empty());
    EXPECT_NE(told.front().find("not enough free disk space"), std::string::npos) << told.front();

    disk.empty();
    editTempo(140);
    EXPECT_FALSE(project.hasUnsavedChanges());
    // The song was saved at 100 and 110 became step 1. The refused 120 and 130 become steps 2 and
    // 3 when 140 is saved as step 4, so four undos lead back to 100. Had the refused edits been
    // merged into the last one, the first undo would land on 110.
    const float walk[] = {130, 120, 110, 100};
    for (const float tempo : walk) {
        ASSERT_TRUE(project.undo());
        EXPECT_EQ(song().tempo(), tempo);
    }
    EXPECT_FALSE(undo.hasUndo());
    const float back[] = {110, 120, 130, 140};
    for (const float tempo : back) {
        ASSERT_TRUE(project.redo());
        EXPECT_EQ(song().tempo(), tempo);
    }
    EXPECT_FALSE(undo.hasRedo());
}

TEST_F(ProjectFullDiskHistoryTest, EditsRefusedOnAFullDiskAreNamedByTheirUndosOnceSpaceIsFree) {
    constexpr int32_t kTrackAddedUndoType = 2;
    const Path folder = projectFileOf("Song.tqp").parent_path();
    testing::SmallFileSystem disk(folder, kDiskMegabytes);
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
    addMidiTrack();
    song().setTempo(100);
    saveAs("Song.tqp");

    ASSERT_TRUE(disk.fill());
    addMidiTrack();
    project.saveWithUndoType(kTrackAddedUndoType, 2);
    editTempo(120);
    ASSERT_FALSE(undo.hasUndo());
    disk.empty();
    project.keepRefusedSteps(); // as the tool bar does before it names the undo

    const std::string tempoNote = undo.getDescriptionForNextUndo().value_or("");
    // The last edit goes first: the tempo returns to 100 while the second track stays, and the
    // next undo removes that track.
    ASSERT_TRUE(project.undo());
    EXPECT_EQ(song().tempo(), 100);
    EXPECT_EQ(song().getTrackCount(), 2);
    const std::string trackNote = undo.getDescriptionForNextUndo().value_or("");
    // Missing descriptions both turn into empty strings, so this also fails when neither undo has
    // a note.
    EXPECT_NE(trackNote, tempoNote) << "both undos name one edit";
    ASSERT_TRUE(project.undo());
    EXPECT_EQ(song().getTrackCount(), 1);
    EXPECT_FALSE(undo.hasUndo());
}

TEST_F(ProjectFullDiskHistoryTest, AnUndoOrRedoThatFailsOnAFullDiskLeavesTheSongAsShown) {
    const Path folder = projectFileOf("Song.tqp").parent_path();
    testing::SmallFileSystem disk(folder, kDiskMegabytes);
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
    addMidiTrack();
    song().setTempo(100);
    saveAs("Song.tqp");
    editTempo(110);
    editTempo(120);
    // Goes back from 120 to 110 and leaves the cursor at 1 of 2 steps, so there is something both
    // to undo and to redo. Without that, the failures below could simply mean an empty history.
    ASSERT_TRUE(project.undo());
    ASSERT_EQ(undo.cursor(), 1u);

    ASSERT_TRUE(disk.fill());
    editTempo(130); // not saved: the disk is full
    ASSERT_TRUE(project.hasUnsavedChanges());
    for (const bool undoing : {true, false}) {
        SCOPED_TRACE(undoing ? "undo" : "redo");
        EXPECT_FALSE(undoing ? project.undo() : project.redo());
        // A successful undo would give 100 and a redo 120, so 130 shows that neither touched the
        // unsaved edit.
        EXPECT_EQ(song().tempo(), 130) << "the failed change took back the edit the disk could not keep";
        EXPECT_EQ(undo.cursor(), 1u);
    }
    // The failed changes must not leave the project marked as loading, a state in which
    // autoAddAudiobusTracks() does nothing.
    EXPECT_FALSE(project.loading());
}

TEST_F(ProjectFullDiskHistoryTest, EditsRefusedOnAFullDiskBecomeStepsOfTheirProjectWhenAnotherOpensWithRoom) {
    addMidiTrack();
    // Saved before the small disk is mounted and filled, so there is a second project to open
    // later.
    const Path other = saveAs("Other.tqp");
    const Path folder = projectFileOf("Song.tqp").parent_path();
    testing::SmallFileSystem disk(folder, kDiskMegabytes);
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
    song().setTempo(100);
    const Path first = saveAs("Song.tqp");
    ASSERT_TRUE(disk.fill());
    editTempo(110);
    editTempo(120);
    ASSERT_EQ(project.refusedStepCount(), 2u);
    // Space has to be free before the load, because the two refused edits are written to their own
    // project as it is left.
    disk.empty();

    ASSERT_TRUE(project.load(other.string()));
    EXPECT_EQ(project.refusedStepCount(), 0u);
    // Opening the first project again shows that the edits reached its files: it comes back at
    // 120, and two undos give 110 and then 100.
    ASSERT_TRUE(project.load(first.string()));
    EXPECT_EQ(song().tempo(), 120);
    const float walk[] = {110, 100};
    for (const float tempo : walk) {
        ASSERT_TRUE(project.undo());
        EXPECT_EQ(song().tempo(), tempo);
    }
}

// Beyond the bound the oldest refused edits share one step: the user is told once, while the
// disk is still full, before any Undo can take them back together.
TEST_F(ProjectFullDiskHistoryTest, MoreRefusedEditsThanTheBoundAreToldOnceBeforeAnUndoTakesThemBackTogether) {
    const Path folder = projectFileOf("Song.tqp").parent_path();
    testing::SmallFileSystem disk(folder, kDiskMegabytes);
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
    addMidiTrack();
    song().setTempo(30);
    saveAs("Song.tqp");
    ASSERT_TRUE(disk.fill());
    // Counts afresh at each call and picks out this one message, since the failed saves may show
    // other popups too.
    const auto toldOfJoining = [&] {
        const std::vector<std::string> told = shown();
        return std::count_if(told.begin(), told.end(), [](const std::string& text) {
            return text.find("a single Undo will take them back together") != std::string::npos;
        });
    };
    // Fills the bound exactly. The tempos run 31, 32 and so on from the saved 30, so each edit is
    // a real change.
    for (size_t i = 1; i <= Project::kRefusedStepsKept; ++i) editTempo(30.0f + float(i));
    EXPECT_EQ(toldOfJoining(), 0) << "no edit joined another yet";
    // Five edits past the bound, at 131 to 135, each make older ones share a step, yet the message
    // is shown once, not five times.
    for (size_t i = 1; i <= 5; ++i) editTempo(130.0f + float(i));
    EXPECT_EQ(toldOfJoining(), 1);

    disk.empty();
    project.keepRefusedSteps();
    // The bound plus five edits end up as exactly as many steps as the bound allows, and writing
    // them does not repeat the message.
    EXPECT_EQ(undo.cursor(), Project::kRefusedStepsKept);
    EXPECT_EQ(toldOfJoining(), 1);
}

} // namespace
} // namespace tonaro
