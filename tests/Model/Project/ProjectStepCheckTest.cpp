// A step's check whether its edit changed the song: the project file the last save left is not
// read back (the bytes that save wrote are compared), and a file changed behind the project's
// back is still seen as changed.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/Model/Project/ProjectTestSupport.h"
#include "tests/support/ReadCounts.h"

namespace tonaro {
namespace {

constexpr int32_t kVolumeUndoType = 6;

/** Waits until a file written now gets a later change time than `file` has, so that a write in
    place changes `file`'s times also where the file system's clock is coarse. */
void waitForTheClockToPass(const std::filesystem::path& file) {
    const int64_t changed = platform::fs::fileStamp(file).value().changedNs;
    const std::filesystem::path probe = file.parent_path() / "clock probe";
    EXPECT_TRUE(testing::waitFor([&] {
        return platform::fs::writeFileAtomically(probe, std::string("now")) &&
               platform::fs::fileStamp(probe).value_or(platform::fs::FileStamp{}).changedNs > changed;
    })) << "the file system's clock stood still";
    platform::fs::removeTree(probe);
}

class ProjectStepCheckTest : public ::testing::Test, public testing::ProjectFixture {
protected:
    /** Four tracks of a region of 8,000 notes each, saved as "Song.tqp": a file of some 300 KB. */
    void saveASongOfNotes() {
        for (int t = 0; t < 4; ++t) {
            auto region = std::make_shared<MidiRegion>();
            region->setLength(8'000 * 12);
            MidiRegion::NoteList notes;
            for (int n = 0; n < 8'000; ++n) {
                auto note = std::make_shared<MidiNote>();
                note->setPos(uint32_t(n) * 12);
                note->setLength(10);
                note->setKey(uint8_t(36 + n % 48));
                notes.push_back(note);
            }
            region->addNotes(notes);
            addMidiTrack()->addRegion(region);
        }
        saveAs("Song.tqp");
    }
    void setFirstVolume(float gain) { song().getTrackNumber(1)->setVolume(gain); }
};

TEST_F(ProjectStepCheckTest, AStepOfTheFileTheLastSaveLeftReadsNoFileBack) {
    const struct Case {
        const char* what;
        float volume; // of the first track before the step
        uint32_t stepsKept;
    } cases[] = {
        {"no edit", 1.0f, 0},
        {"an edit of the same size", 0.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(saveASongOfNotes());
        setFirstVolume(1.0f);
        project.saveWithUndoType(kVolumeUndoType, 1);
        const uint32_t cursor = undo.cursor();
        const int64_t fileBytes = platform::fs::fileSize(projectFile());
        ASSERT_GT(fileBytes, 200'000);
        setFirstVolume(c.volume);

        const long long before = testing::processReadCount("rchar");
        project.saveWithUndoType(kVolumeUndoType, 1);
        const long long read = testing::processReadCount("rchar") - before;

        EXPECT_EQ(undo.cursor(), cursor + c.stepsKept);
        EXPECT_EQ(platform::fs::fileSize(projectFile()), fileBytes);
        if (before >= 0) EXPECT_LT(read, fileBytes / 4) << "the project file was read back";
        project.clearAllButUndos();
    }
}

TEST_F(ProjectStepCheckTest, AFileChangedBehindTheProjectsBackIsSavedOverAsAStep) {
    const struct Case {
        const char* what;
        std::function<void(const Path& file)> change;
    } cases[] = {
        {"a byte written in place",
         [](const Path& file) {
             ASSERT_NO_FATAL_FAILURE(waitForTheClockToPass(file));
             const int fd = ::open(file.c_str(), O_WRONLY);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::pwrite(fd, "\x7f", 1, ::lseek(fd, 0, SEEK_END) - 1), 1);
             ::close(fd);
         }},
        {"another file of the same size put in its place",
         [](const Path& file) {
             std::vector<uint8_t> bytes = platform::fs::readFile(file).value();
             bytes[bytes.size() / 2] ^= 1;
             ASSERT_TRUE(platform::fs::writeFileAtomically(file, bytes));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(saveASongOfNotes());
        setFirstVolume(0.5f);
        project.saveWithUndoType(kVolumeUndoType, 1);
        const uint32_t cursor = undo.cursor();
        const std::vector<uint8_t> saved = platform::fs::readFile(projectFile()).value();
        ASSERT_NO_FATAL_FAILURE(c.change(projectFile()));
        ASSERT_NE(platform::fs::readFile(projectFile()), saved);

        project.saveWithUndoType(kVolumeUndoType, 1); // the song as the last save left it

        EXPECT_EQ(platform::fs::readFile(projectFile()), saved) << "the song was not written back";
        EXPECT_EQ(undo.cursor(), cursor + 1) << "the changed file was not kept as a step";
        project.clearAllButUndos();
    }
}

} // namespace
} // namespace tonaro
