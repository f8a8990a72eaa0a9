#include "View/Trovary/TrovaryView.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Model/File/FileManager.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "tests/Model/File/ProjectFileTestSupport.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

class TrovaryImport : public ::testing::Test {
protected:
    TrovaryImport() {
        song.tracks().clear();
        project.setProjectFileName("Song.tqp");
        FileManager::sharedInstance().createProjectFolderStructure("Song.tqp");
        testing::writeSilentWav(wav, 44100);
    }
    ~TrovaryImport() override { project.waitForBackgroundSaves(); }

    static size_t regionCount(const TrackTemplate& track) {
        platform::MonitorGuard lock(track.regionsLock());
        return track.regions().size();
    }

    testing::TempHome home;
    PWThread thread;
    Pixwell pixwell{thread};
    TrovaryView trovary{pixwell};
    Project& project = Project::sharedInstance();
    Song& song = project.song();
    std::filesystem::path wav = home.path() / "Media" / "Loop.wav";
};

TEST_F(TrovaryImport, AnAudioFileLandsOnTheAudioTrackGivenElseOnANewOne) {
    const auto lane = SongTrackList(song).addSoundLaneWithEffects(false);
    const auto midi = SongTrackList(song).addMidiTrackWithInstr(nullptr, false);
    ASSERT_EQ(lane->trackNumber(), 1);

    EXPECT_TRUE(trovary.loadAudioFile(wav.string(), 96, 1));
    EXPECT_EQ(song.getTrackCount(), 2);
    EXPECT_EQ(regionCount(*lane), 1u);

    EXPECT_TRUE(trovary.loadAudioFile(wav.string(), 0, midi->trackNumber()));
    ASSERT_EQ(song.getTrackCount(), 3);
    EXPECT_TRUE(dynamic_cast<SoundLane*>(song.getTrackNumber(3).get()));
    EXPECT_EQ(regionCount(*song.getTrackNumber(3)), 1u);
    EXPECT_EQ(regionCount(*midi), 0u);
}

TEST_F(TrovaryImport, AFileThatIsNotAudioIsRefused) {
    const auto lane = SongTrackList(song).addSoundLaneWithEffects(false);
    const std::filesystem::path midiFile = home.path() / "Media" / "Song.mid";
    std::filesystem::copy_file(wav, midiFile);
    EXPECT_FALSE(trovary.loadAudioFile(midiFile.string(), 0, 1));
    EXPECT_EQ(song.getTrackCount(), 1);
    EXPECT_EQ(regionCount(*lane), 0u);
}

TEST(Trovary, FolderRowsCountFromTheTopOfTheFolderList) {
    PWThread thread;
    Pixwell pixwell{thread};
    TrovaryView trovary(pixwell);
    trovary.setFrame({{0, 10}, {1024, 300}});
    trovary.setFolderListFrame({{0, 20}, {200, 240}});
    trovary.setFolderRowHeight(40);
    EXPECT_EQ(trovary.getFolderRectAbsolute(0), (platform::CGRect{{0, 230}, {200, 40}}));
    EXPECT_EQ(trovary.getFolderRectAbsolute(5), (platform::CGRect{{0, 30}, {200, 40}}));
    trovary.selectFolder(9);
    EXPECT_EQ(trovary.getCurrentFolder(), 0) << "ids above 5 give 0";
}

} // namespace
} // namespace tonaro
