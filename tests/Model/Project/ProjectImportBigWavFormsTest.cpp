// WAV files in the forms writers use past 4 GB, imported as the app imports a file: the region
// plays the whole data, and no byte of the file is changed (such a file has no place for the
// tempo chunk that an import writes into other files).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Model/File/FileManager.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "Sonnery/Sound/SNSound.h"
#include "tests/support/BigWavForms.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace stdfs = std::filesystem;

constexpr const char* kProject = "Song.tqp";
constexpr uint32_t kFrames = 44100;

class ProjectImportBigWavFormsTest : public ::testing::Test {
protected:
    ProjectImportBigWavFormsTest() {
        project.setProjectFileName(kProject);
        FileManager::sharedInstance().createProjectFolderStructure(kProject);
    }
    /** The suites that share the process find the song as it was. */
    ~ProjectImportBigWavFormsTest() override {
        Song& song = project.song();
        while (song.getTrackCount() > tracksBefore_)
            SongTrackList(song).deleteTrack(song.getTrackNumber(song.getTrackCount()));
        project.setProjectFileName(nameBefore_);
    }

    stdfs::path audioFolder() const { return FileManager::sharedInstance().getProjectAudioPath(kProject); }

    static std::shared_ptr<AudioRegion> onlyRegion(const TrackTemplate& track) {
        platform::MonitorGuard lock(track.regionsLock());
        return track.regions().size() == 1 ? std::dynamic_pointer_cast<AudioRegion>(track.regions()[0])
                                           : nullptr;
    }

    testing::TempHome home;
    Project& project = Project::sharedInstance();

private:
    const uint16_t tracksBefore_ = project.song().getTrackCount();
    const std::string nameBefore_ = project.projectFileName();
};

TEST_F(ProjectImportBigWavFormsTest, AFileOfAFormPast4GBIsImportedWholeAndStaysAsItWas) {
    const std::vector<uint8_t> frames = testing::distinctFrames(kFrames);
    std::vector<uint8_t> listAfterData;
    testing::putChunk(listAfterData, "LIST", 4, {'I', 'N', 'F', 'O'});
    const struct {
        const char* form;
        std::vector<uint8_t> bytes;
    } forms[] = {
        {"RF64",
         testing::withData(testing::withData(testing::rf64Header(frames.size()), frames), listAfterData)},
        {"RIFF sizes 0xFFFFFFFF", testing::withData(testing::openSizedWavHeader(), frames)},
    };
    for (const auto& form : forms) {
        // From elsewhere, copied into the project; or already in the project's audio folder.
        for (const bool inProject : {false, true}) {
            SCOPED_TRACE(std::string(form.form) + (inProject ? " in the project" : " from elsewhere"));
            const std::string name = std::string(inProject ? "Here " : "There ") + form.form + ".wav";
            const stdfs::path source = (inProject ? audioFolder() : home.path() / "Media") / name;
            stdfs::create_directories(source.parent_path());
            testing::writeAll(source, form.bytes);

            const auto track = project.addAudioFile(source.string(), 0, 0, false, false);
            ASSERT_TRUE(track);
            const auto region = onlyRegion(*track);
            ASSERT_TRUE(region && region->sound());
            EXPECT_EQ(region->sound()->bufferLength(), kFrames);
            EXPECT_EQ(testing::readAll(source), form.bytes);
            EXPECT_EQ(testing::readAll(region->sound()->path()), form.bytes);
        }
    }
}

} // namespace
} // namespace tonaro
