/*
 * Cases that run Project::append and Project::addAudioFile on the process-wide project and song,
 * and check the tracks, regions, files and popups that result. The MIDI input is assembled in
 * memory from byte helpers, the audio input is silent, damaged or noise data, and both are written
 * below a temporary home. The fixture puts its own file manager in place and empties the shared
 * song before each case, so track numbers start at 1 whatever ran before. The helpers that read a
 * track's regions hold its regions lock, since an import may run on another thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Model/File/FileManager.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "tests/Model/File/ProjectFileTestSupport.h"
#include "tests/support/FileBytes.h"
#include "tests/support/SongTimingKept.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace stdfs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr const char* kProject = "Song.tqp";

// Standard MIDI files built byte by byte, 48 ticks per quarter.

Bytes be(uint32_t v, int bytes) {
    // The highest of the wanted bytes goes first, the order MIDI files use: be(600000, 3) gives 09
    // 27 C0. Bits above the wanted bytes are dropped, so a value too big for its width loses its
    // top without notice.
    Bytes b;
    for (int i = bytes - 1; i >= 0; --i)
        b.push_back(uint8_t(v >> (8 * i)));
    return b;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Writes the header chunk (format 1, the track count, 48 ticks per quarter) and then one chunk per
// entry. An entry holds just the events: the end-of-track event is added here and counted in the
// chunk length, so an empty entry still makes a track chunk with a body of 4 bytes, and note(60)
// makes one of 12.
Bytes midiFile(const std::vector<Bytes>& trackEvents) {
    Bytes file =
        Bytes{'M', 'T', 'h', 'd'} + be(6, 4) + be(1, 2) + be(uint16_t(trackEvents.size()), 2) + be(48, 2);
    for (const Bytes& events : trackEvents) {
        const Bytes body = events + Bytes{0x00, 0xFF, 0x2F, 0x00};
        file = file + Bytes{'M', 'T', 'r', 'k'} + be(uint32_t(body.size()), 4) + body;
    }
    return file;
}

/** A quarter note of the key on channel 1. */
Bytes note(uint8_t key) {
    return Bytes{0x00, 0x90, key, 100, 48, 0x80, key, 0};
}

/** 100 bpm in 3/4. */
const Bytes kTempoAndSignature =
    Bytes{0x00, 0xFF, 0x51, 0x03} + be(600000, 3) + Bytes{0x00, 0xFF, 0x58, 0x04, 3, 2, 24, 8};

// Collects the keys from the MIDI regions and skips regions of other kinds. The keys are sorted,
// so a case can compare them without relying on the order in which regions or notes were added.
std::vector<uint8_t> keysOf(const TrackTemplate& track) {
    std::vector<uint8_t> keys;
    platform::MonitorGuard lock(track.regionsLock());
    for (const auto& region : track.regions())
        if (auto* midi = dynamic_cast<MidiRegion*>(region.get()))
            for (const auto& n : midi->notes())
                keys.push_back(n->key());
    std::sort(keys.begin(), keys.end());
    return keys;
}

size_t regionCount(const TrackTemplate& track) {
    platform::MonitorGuard lock(track.regionsLock());
    return track.regions().size();
}

class ProjectImportTest : public ::testing::Test {
protected:
    ProjectImportTest() {
        // The calls below reach the file manager through its shared instance, so this case's own
        // one is installed first and the project folders are made by it.
        FileManager::setSharedInstanceForTesting(&files);
        song.clear(); // the shared song keeps the tracks an earlier case of the process added
        project.setProjectFileName(kProject);
        FileManager::sharedInstance().createProjectFolderStructure(kProject);
    }
    // The shared pointer is dropped here because the file manager it points to is a member and is
    // destroyed right after this body.
    ~ProjectImportTest() override { FileManager::setSharedInstanceForTesting(nullptr); }

    std::string writeFile(const std::string& name, const Bytes& bytes) {
        const stdfs::path path = home.path() / name;
        stdfs::create_directories(path.parent_path());
        testing::writeAll(path, bytes);
        return path.string();
    }

    /** Appends MIDI tracks holding one note region each (key 40 + number). */
    void addMidiTracks(int count) {
        for (int i = 0; i < count; ++i) {
            auto track = SongTrackList(song).addMidiTrackWithInstr(nullptr, false);
            auto region = std::make_shared<MidiRegion>();
            region->setLength(48);
            auto n = std::make_shared<MidiNote>();
            n->setKey(uint8_t(40 + track->trackNumber()));
            region->notes().push_back(n);
            track->addRegion(region);
        }
    }

    stdfs::path audioFolder() const { return FileManager::sharedInstance().getProjectAudioPath(kProject); }

    testing::TempHome home;
    FileManager files; // the app's folders in this case's home
    Project& project = Project::sharedInstance();
    Song& song = project.song();
    testing::SongTimingKept timing; // the imports set the tempo and length of the shared song
};

// Appending MIDI files

TEST_F(ProjectImportTest, AppendAtATrackPutsTheNewTracksAfterItInOrderAndSelectsTheLast) {
    addMidiTracks(3);
    const auto oldSecond = song.getTrackNumber(2), oldThird = song.getTrackNumber(3);
    // The first track of the file has no events and gets no track in the song, so two tracks join
    // the three: 60 and 64 become tracks 2 and 3, and the old 2 and 3 move to 4 and 5.
    const std::string path = writeFile("Two.mid", midiFile({{}, note(60), note(64)}));
    ASSERT_TRUE(project.append(path, 0, 1, false));
    ASSERT_EQ(song.getTrackCount(), 5);
    EXPECT_EQ(keysOf(*song.getTrackNumber(2)), std::vector<uint8_t>{60});
    EXPECT_EQ(keysOf(*song.getTrackNumber(3)), std::vector<uint8_t>{64});
    EXPECT_EQ(song.getTrackNumber(4), oldSecond);
    EXPECT_EQ(song.getTrackNumber(5), oldThird);
    EXPECT_EQ(song.selectedTrack(), song.getTrackNumber(3));
    EXPECT_FALSE(project.loading());
}

TEST_F(ProjectImportTest, AppendWithMergeMovesTheRegionsOntoTheTracksAndDropsTheNewTracks) {
    addMidiTracks(3);
    const auto selected = song.getTrackNumber(2); // the append must not move the selection
    song.setSelectedTrack(selected);
    const std::string path = writeFile("Two.mid", midiFile({{}, note(60), note(64)}));
    // With merging on, the given number is the first track to receive regions, not the one to
    // insert after: the file's first track with notes goes onto track 1 and the next onto track 2.
    // Track 3 has no counterpart and keeps its 43 alone.
    ASSERT_TRUE(project.append(path, 0, 1, true));
    ASSERT_EQ(song.getTrackCount(), 3);
    EXPECT_EQ(keysOf(*song.getTrackNumber(1)), (std::vector<uint8_t>{41, 60}));
    EXPECT_EQ(keysOf(*song.getTrackNumber(2)), (std::vector<uint8_t>{42, 64}));
    EXPECT_EQ(keysOf(*song.getTrackNumber(3)), std::vector<uint8_t>{43});
    EXPECT_EQ(song.selectedTrack(), selected);
}

TEST_F(ProjectImportTest, OnlyAnEmptySongTakesTheFilesTempoAndSignature) {
    const struct {
        int tracksBefore;
        float tempo;
        uint8_t signature;
    } cases[] = {{0, 100.0f, 3}, {1, 120.0f, 4}};
    // The file's tempo event says 600000 microseconds per quarter, which is 60000000 / 600000 =
    // 100 bpm. The song is set to 120 bpm and 4 before each append, so the second case shows that
    // one track is enough to keep the song's own values.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tracksBefore);
        song.clear();
        song.setTempo(120.0f);
        song.setSignature(4);
        addMidiTracks(c.tracksBefore);
        ASSERT_TRUE(
            project.append(writeFile("Tempo.mid", midiFile({kTempoAndSignature, note(60)})), 0, 0, false));
        EXPECT_FLOAT_EQ(song.tempo(), c.tempo);
        EXPECT_EQ(song.signature(), c.signature);
    }
}

TEST_F(ProjectImportTest, AppendAtAPositionMovesTheRegionsAndNamesThemAfterAOneTrackFile) {
    // The note starts at tick 0 of the file, so the region lands exactly on the given position,
    // 960. It takes the file name without the extension.
    ASSERT_TRUE(project.append(writeFile("Groove.mid", midiFile({note(60)})), 960, 0, false));
    ASSERT_EQ(song.getTrackCount(), 1);
    const auto track = song.getTrackNumber(1);
    ASSERT_EQ(regionCount(*track), 1u);
    EXPECT_EQ(track->regions()[0]->pos(), 960u);
    EXPECT_EQ(track->regions()[0]->name(), "Groove");
}

TEST_F(ProjectImportTest, AFactoryFileLosesItsProgramChangesAndReverbSends) {
    // A program change, controller 91 (reverb send) and controller 1, all at tick 0. The program
    // change has one data byte and so takes three bytes here, not four. Of these, just controller
    // 1 may reach the region.
    const Bytes settings = {0x00, 0xC0, 5, 0x00, 0xB0, 91, 64, 0x00, 0xB0, 1, 30};
    ASSERT_TRUE(project.append(writeFile("Factory/Beat.mid", midiFile({settings + note(60)})), 0, 0, false));
    const auto track = song.getTrackNumber(1);
    ASSERT_EQ(regionCount(*track), 1u);
    auto region = std::dynamic_pointer_cast<MidiRegion>(track->regions()[0]);
    std::vector<std::pair<int32_t, uint8_t>> kept;
    for (const auto& e : region->events())
        kept.emplace_back(e->type(), e->key());
    EXPECT_EQ(kept, (std::vector<std::pair<int32_t, uint8_t>>{{MidiEvent::kControlChange, 1}}));
}

TEST_F(ProjectImportTest, AppendingAFileThatIsNoMidiFileOnlyDeselectsTheRegions) {
    addMidiTracks(1);
    const auto track = song.getTrackNumber(1);
    track->selectAllRegions();
    EXPECT_FALSE(project.append(writeFile("Song.wav", Bytes(64, 0)), 0, 0, false));
    EXPECT_EQ(song.getTrackCount(), 1);
    EXPECT_EQ(track->getNumSelectedRegions(), 0u);
    EXPECT_FALSE(project.loading());
}

// Placing audio files

class ProjectAudioFileTest : public ProjectImportTest {
protected:
    /** A second of silence. */
    std::string writeWav(const std::string& name) {
        const stdfs::path path = home.path() / "Media" / name;
        testing::writeSilentWav(path, 44100);
        return path.string();
    }

    static std::shared_ptr<AudioRegion> onlyRegion(const TrackTemplate& track) {
        platform::MonitorGuard lock(track.regionsLock());
        return track.regions().size() == 1 ? std::dynamic_pointer_cast<AudioRegion>(track.regions()[0])
                                           : nullptr;
    }
};

TEST_F(ProjectAudioFileTest, AFileBecomesASelectedRegionOnANewTrackAfterTheGivenOne) {
    song.setTempo(120);
    SongTrackList(song).addSoundLaneWithEffects(false);
    SongTrackList(song).addSoundLaneWithEffects(false);
    const auto track = project.addAudioFile(writeWav("Loop.wav"), 96, 1, false, false);
    ASSERT_TRUE(track);
    EXPECT_EQ(song.getTrackCount(), 3);
    EXPECT_EQ(track->trackNumber(), 2);
    EXPECT_EQ(track->name(), "Audio Track 2");
    EXPECT_EQ(song.selectedTrack(), track);
    const auto region = onlyRegion(*track);
    ASSERT_TRUE(region && region->sound());
    EXPECT_EQ(region->sound()->path(), (audioFolder() / "Loop.wav").string());
    EXPECT_EQ(region->pos(), 96u);
    EXPECT_EQ(region->length(), 96u); // one second at 120 bpm
    EXPECT_TRUE(region->selected());
}

TEST_F(ProjectAudioFileTest, ANameTakenInTheProjectGetsTheNextNumberedCopy) {
    const std::string source = writeWav("Loop.wav");
    testing::writeAll(audioFolder() / "Loop.wav", Bytes{9});
    const auto track = project.addAudioFile(source, 0, 0, false, false);
    ASSERT_TRUE(track);
    const stdfs::path copy = audioFolder() / "Loop (1).wav";
    const auto region = onlyRegion(*track);
    ASSERT_TRUE(region && region->sound());
    EXPECT_EQ(region->sound()->path(), copy.string());
    EXPECT_EQ(region->sound()->bufferLength(), 44100u);
    EXPECT_EQ(testing::readAll(audioFolder() / "Loop.wav"), Bytes{9});
}

TEST_F(ProjectAudioFileTest, MergingPlacesTheFileOnTheGivenTrack) {
    auto lane = SongTrackList(song).addSoundLaneWithEffects(false);
    // The given track itself is returned and no track is added. A MIDI track does not take an
    // audio file, so merging onto track 2 gives null.
    EXPECT_EQ(project.addAudioFile(writeWav("Loop.wav"), 0, 1, true, false), lane);
    EXPECT_EQ(song.getTrackCount(), 1);
    EXPECT_TRUE(onlyRegion(*lane));
    SongTrackList(song).addMidiTrackWithInstr(nullptr, false);
    EXPECT_EQ(project.addAudioFile(writeWav("Loop.wav"), 0, 2, true, false), nullptr);
}

// A freeze's end imports its file on a loading queue while the track list lays the lane's
// regions out on the main thread, reading each region without the lane's lock.
TEST_F(ProjectAudioFileTest, ARegionImportedOnAnotherThreadJoinsTheLaneWithItsFileAndLength) {
    auto lane = SongTrackList(song).addSoundLaneWithEffects(false);
    const std::string source = writeWav("Loop.wav");
    std::atomic<int> imported{0};
    std::atomic<bool> stop{false};
    std::thread importer([&] {
        // Regions are placed 192 ticks apart, four quarters of 48. The counter goes up after the
        // import has returned, so the reader's count covers finished imports.
        for (uint32_t bar = 0; !stop.load(); ++bar, ++imported)
            project.addAudioFile(source, bar * 192, 1, true, false);
    });
    size_t seen = 0, unfinished = 0;
    // Reads go on until twenty files were imported beside them.
    for (int read = 0; read < 20 || imported.load() < 20; ++read) {
        TrackTemplate::RegionList regions;
        {
            // The lock covers just the copy of the list. The regions are then read without it
            // while the importer runs, so a region that joined the lane before its sound, length
            // and name were set would be counted as unfinished.
            platform::MonitorGuard lock(lane->regionsLock());
            regions = lane->regions();
        }
        for (const auto& region : regions) {
            const auto audio = std::dynamic_pointer_cast<AudioRegion>(region);
            ++seen;
            if (!audio->sound() || audio->lengthExact() == 0 || !audio->name()) ++unfinished;
        }
        // A read that found no region yet is taken back, so at least twenty reads saw a region.
        if (regions.empty()) --read;
    }
    // The thread is stopped and joined before the checks, because it uses locals of this case, and
    // a thread still joinable at its destruction ends the program.
    stop.store(true);
    importer.join();
    EXPECT_GT(seen, 0u);
    EXPECT_EQ(unfinished, 0u) << "a region joined the lane before its file";
}

TEST_F(ProjectAudioFileTest, AFactoryLoopNamedWithATempoFollowsTheSongTempo) {
    const struct {
        const char* name;
        float soundTempo;
    } cases[] = {
        {"120 Beat.wav", 120.0f}, {"300 Beat.wav", 90.0f}, {"Beat 120.wav", 90.0f}, {"019 Beat.wav", 90.0f}};
    // The song runs at 90, so 90 marks a sound whose name gave no tempo. Of the four names, 120
    // Beat.wav alone sets its own: 300 and 019 are refused though they lead the name, and 120 is
    // not taken from the end.
    song.setTempo(90.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto region = onlyRegion(*project.addAudioFile(writeWav(c.name), 0, 0, false, true));
        ASSERT_TRUE(region && region->sound());
        EXPECT_FLOAT_EQ(region->sound()->tempo(), c.soundTempo);
    }
}

TEST_F(ProjectAudioFileTest, AFailedCopyAddsNoTrackAndLeavesNoFile) {
    const stdfs::path folderNamedLikeAFile = home.path() / "Media" / "Folder.wav";
    stdfs::create_directories(folderNamedLikeAFile);
    const std::string sources[] = {(home.path() / "Media" / "Missing.wav").string(),
                                   folderNamedLikeAFile.string()};
    for (const auto& source : sources) {
        SCOPED_TRACE(source);
        const uint16_t tracks = song.getTrackCount();
        EXPECT_FALSE(project.addAudioFile(source, 0, 0, false, false));
        EXPECT_EQ(song.getTrackCount(), tracks);
        EXPECT_TRUE(stdfs::is_empty(audioFolder() / "Backup")); // only the backup folder is there
        // A default-made directory iterator is the end, so the distance is the number of entries.
        // The one entry is the Backup folder itself; a partial copy would make it two.
        EXPECT_EQ(std::distance(stdfs::directory_iterator(audioFolder()), stdfs::directory_iterator()), 1);
    }
}

TEST_F(ProjectAudioFileTest, AnEmptyUnreadableOrSilentlyEmptyWavIsRefusedNamingTheFileAndMakesNoRegion) {
    std::vector<std::string> shown;
    PopupController::sharedInstance().setShowHandlerForTesting(
        [&](const std::shared_ptr<PopupView>& popup, bool) { shown.push_back(popup->text()); });
    const stdfs::path media = home.path() / "Media";
    stdfs::create_directories(media);
    testing::writeAll(media / "Empty.wav", Bytes{});
    testing::writeAll(media / "Damaged.wav", Bytes{'R', 'I', 'F', 'F', 1, 2, 3});
    Bytes noise(4096);
    // The bytes come from a fixed formula, so each run tests the same file. It starts with 0 and
    // 187 and so has no RIFF mark.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t(i * 2654435761u >> 13);
    testing::writeAll(media / "Noise.wav", noise);
    testing::writeSilentWav(media / "No Frames.wav", 0); // a whole header, no frame
    const std::string notAudio =
        " could not be imported: it is not a readable audio file. Choose another file, or "
        "save it again as WAV, MP3, M4A, FLAC or Ogg Vorbis and import that.";
    const struct {
        const char* file;
        std::string told;
    } cases[] = {
        {"Empty.wav", "Empty.wav" + notAudio},
        {"Damaged.wav", "Damaged.wav" + notAudio},
        {"Noise.wav", "Noise.wav" + notAudio},
        {"No Frames.wav",
         "No Frames.wav could not be imported: it holds no audio. Choose a file with a recording in it."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        shown.clear();
        EXPECT_EQ(project.addAudioFile((media / c.file).string(), 0, 0, false, false), nullptr);
        EXPECT_EQ(shown, std::vector<std::string>{c.told});
    }
    // The handler refers to the local list and must go before the case returns. The loop uses
    // EXPECT checks, which do not return early, so this line is also reached when one fails.
    PopupController::sharedInstance().setShowHandlerForTesting(nullptr);
    EXPECT_EQ(song.getTrackCount(), 0);
    EXPECT_EQ(song.getAudioRegionCount(), 0u);
    EXPECT_EQ(std::distance(stdfs::directory_iterator(audioFolder()), stdfs::directory_iterator()), 1);
}

} // namespace
} // namespace tonaro
