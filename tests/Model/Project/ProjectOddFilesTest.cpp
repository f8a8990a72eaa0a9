// A project whose files are not all regular files (a FIFO, a link to /dev/zero, a folder at a
// history step, at the project file, at one of its audio files) opens at once, and opens again
// at the next start: nothing waits for a writer that never comes.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "Model/Project/AudioRegion.h"
#include "tests/Model/File/ProjectFileTestSupport.h"
#include "tests/Model/Project/ProjectTestSupport.h"
#include "tests/Model/ViewModels/RecordingPopupPresenter.h"
#include "tests/support/ReadsWithoutBlocking.h"
#include "tests/support/Watchdog.h"

namespace tonaro {
namespace {

namespace stdfs = std::filesystem;

class ProjectOddFilesTest : public ::testing::Test, public testing::ProjectFixture {
protected:
    // The recorder takes the place of the presenter installed before, and TearDown puts that one
    // back: the recorder is a member of the fixture and would otherwise stay installed after its
    // destruction.
    void SetUp() override { previous_ = PopupPresenter::install(&popups); }
    void TearDown() override { PopupPresenter::install(previous_); }

    /** Loads the project as a start does, failing the case instead of waiting. */
    bool loadWithinBound(const Path& file, const char* what) {
        // The watchdog is a local, so it covers the load up to the return and ends with it; its
        // text tells which odd file held the load.
        testing::Watchdog watchdog(20, std::string("the load waited on ") + what);
        return project.load(file.string());
    }
    // Counts every popup recorded since SetUp, so a caller needs either a text new to the test or
    // the count taken before.
    size_t toldContaining(const std::string& text) const {
        const auto shown = popups.shown();
        return size_t(std::count_if(shown.begin(), shown.end(),
                                    [&](const PopupContent& c) { return c.text.find(text) != std::string::npos; }));
    }

    testing::RecordingPopupPresenter popups;
    PopupPresenter* previous_ = nullptr;
};

TEST_F(ProjectOddFilesTest, AnOddHistoryStepOrProjectFileNeverHoldsTheLoadAndTheNextStartOpensTheProject) {
    enum class Where { StepAtTheCursor, RedoStep, ProjectFile };
    const struct {
        const char* what;
        Where where;
    } places[] = {
        {"the step at the cursor", Where::StepAtTheCursor},
        {"the redo step", Where::RedoStep},
        {"the project file", Where::ProjectFile},
    };
    // Every pair of shape and place gets a project name of its own, so neither the history nor the
    // ".damaged" file of an earlier pair is met.
    int number = 0;
    for (const auto& shape : testing::noRegularFiles()) {
        for (const auto& place : places) {
            SCOPED_TRACE(std::string(shape.what) + " at " + place.what);
            project.clear();
            addMidiTrack();
            const Path file = saveAs("Song " + std::to_string(++number) + ".tqp");
            addMidiTrack();
            project.saveWithUndoType(2, 2); // step 1: one track; the project file: two
            if (place.where == Where::RedoStep) ASSERT_TRUE(undo.undo()); // the project file: one track
            // Just one file turns odd in each round; the project's other files stay regular.
            const Path odd = place.where == Where::ProjectFile ? file
                             : place.where == Where::RedoStep  ? undo.getFilePathForCursor(2)
                                                               : undo.getFilePathForCursor(1);
            // An odd project file leaves step 1 to load, which holds one track. With an odd redo
            // step the project file itself loads, brought back to one track by the undo. With an
            // odd step at the cursor the project file still holds both tracks.
            const int tracks = place.where == Where::ProjectFile ? 1 : place.where == Where::RedoStep ? 1 : 2;
            // The regular file has to go first, since the odd one takes its very name.
            ASSERT_TRUE(platform::fs::removeTree(odd));
            ASSERT_TRUE(shape.place(odd));
            project.clear();

            ASSERT_TRUE(loadWithinBound(file, place.what));
            EXPECT_EQ(song().getTrackCount(), tracks) << "the project opens at the step its file holds";
            // is_regular_file follows links, so a link to /dev/zero left at this path would fail
            // here: a real file must have been written in its place.
            EXPECT_TRUE(stdfs::is_regular_file(file));
            if (place.where == Where::ProjectFile) {
                // symlink_status looks at the entry itself, so a link that was set aside counts as
                // present whatever it points to.
                EXPECT_TRUE(stdfs::exists(stdfs::symlink_status(file.string() + ".damaged"))) << "set aside";
                // The popups add up over all rounds, but the full name keeps them apart: "Song
                // 1.tqp" is not found in a text about "Song 11.tqp".
                EXPECT_EQ(toldContaining(file.filename().string()), 1u) << "the user learns of it";
            }

            project.clear(); // the next start
            ASSERT_TRUE(loadWithinBound(file, place.what));
            EXPECT_EQ(song().getTrackCount(), tracks);
        }
    }
}

TEST_F(ProjectOddFilesTest, AnOddAudioFileLeavesItsRegionSilentAndToldAndTheProjectOpens) {
    int number = 0;
    for (const auto& shape : testing::noRegularFiles()) {
        SCOPED_TRACE(shape.what);
        project.clear();
        const std::string name = "Song " + std::to_string(++number) + ".tqp";
        // The folder and the name come before addAudioFile, so that the import has a project
        // folder to put its copy of the take into.
        files.createProjectFolderStructure(name);
        project.setProjectFileName(name);
        const Path source = home.path() / "Media" / "Take.wav";
        testing::writeSilentWav(source, 4410);
        ASSERT_TRUE(project.addAudioFile(source.string(), 0, 0, false, false));
        const Path file = saveAs(name);
        const Path audio = files.getProjectAudioPath(name) / "Take.wav";
        ASSERT_TRUE(stdfs::exists(audio));
        ASSERT_TRUE(platform::fs::removeTree(audio));
        ASSERT_TRUE(shape.place(audio));
        project.clear();
        // "Take.wav" has the same name in every round and the popups add up, so the check below
        // compares with this count.
        const size_t told = toldContaining("Take.wav");

        ASSERT_TRUE(loadWithinBound(file, "its audio file"));
        ASSERT_EQ(song().getSoundLaneCount(), 1);
        const auto lane = song().getTrackNumber(1);
        ASSERT_TRUE(lane);
        // Held to the end of the round, while the list and its region are read; it is released
        // before the next round clears the project.
        platform::MonitorGuard lock(lane->regionsLock());
        ASSERT_EQ(lane->regions().size(), 1u) << "the region stays";
        const auto region = std::dynamic_pointer_cast<AudioRegion>(lane->regions()[0]);
        ASSERT_TRUE(region);
        // The region itself outlives the loss of its file; just the sound behind it is absent.
        EXPECT_FALSE(region->sound()) << "silent";
        EXPECT_EQ(toldContaining("Take.wav"), told + 1);
    }
}

} // namespace
} // namespace tonaro
