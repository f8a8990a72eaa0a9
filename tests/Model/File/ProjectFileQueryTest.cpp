// Queries of a project file without loading it, and the search for a region's audio file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "Model/File/AudioFileConverter.h"
#include "Model/File/ProjectFileIO.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/UndoManager.h"
#include "Sonnery/Buses/SNBus.h"
#include "platform/NamedException.h"
#include "tests/Model/File/AudioFixtures.h"
#include "tests/Model/File/ProjectFileTestSupport.h"
#include "tests/support/FileBytes.h"

namespace tonaro::testing {
namespace {

namespace fs = std::filesystem;

/** "HEAD" of `size` bytes: version, song length, then zeros. */
Bytes headChunk(float lengthSec, uint32_t size = 71, uint16_t version = 30) {
    Bytes p;
    p.put(version).put(lengthSec);
    // Padding only adds bytes. Version and length already take 6, so a smaller size would still
    // give a payload of 6.
    while (p.b.size() < size)
        p.put(uint8_t(0));
    return Bytes().chunk("HEAD", p);
}

/** One audio region of the current format using the file. */
Bytes audioRegion(const std::string& fileName) {
    Bytes r;
    r.put(uint32_t(0))
        .put(uint32_t(192))
        .put(1.0f)
        .put(uint8_t(0))
        .put(uint32_t(0))
        .put(uint32_t(0))
        .str("R");
    // The size of the file block grows by two for each character of the name: "a.wav" gives 30 + 2
    // * 5 = 40.
    r.put(uint32_t(30 + 2 * fileName.size())).put(uint32_t(0)).str(fileName);
    r.put(1.0f).put(1.0f).put(uint8_t(0)).put(uint8_t(0)).put(120.0f).put(0.0f).put(uint16_t(0));
    return r;
}

// The count is taken from the list, so it matches the records that follow. The track number is
// free, which lets a case put the regions of one track behind the TINF of another.
Bytes audioRegions(uint16_t track, const std::vector<std::string>& fileNames) {
    Bytes p;
    p.put(uint16_t(23)).put(track).put(uint32_t(fileNames.size()));
    for (const auto& name : fileNames)
        p.append(audioRegion(name));
    return Bytes().chunk("TREG", p);
}

Bytes track(uint16_t number, bool audio) {
    return Bytes().chunk("TINF", trackPayload(number, audio));
}

/** A MIDI "TINF" with the instrument id right after the name. */
Bytes midiTrackWithInstrument(uint16_t number, uint32_t instrId, uint32_t size = 60) {
    Bytes p;
    p.put(number).put(uint8_t(0)).str("M").put(instrId);
    while (p.b.size() < size)
        p.put(uint8_t(0));
    return Bytes().chunk("TINF", p);
}

class ProjectFileQueryTest : public ::testing::Test, public ProjectFileFixture {
protected:
    // Puts the signature in front, so a body holds chunks only. The returned path lies in the
    // project's own folder, and its parent_path() serves as the folder form of the same project.
    fs::path write(const Bytes& body, const std::string& name = "Song.tqp") {
        const fs::path path = projectFile(name);
        signature().append(body).writeTo(path);
        return path;
    }
    // The number is the list's size after the push, so the first track gets 1. Adding and
    // numbering happen under one lock, so no other holder of it sees the track without its number.
    template <typename Track> std::shared_ptr<Track> addTrack() {
        auto t = std::make_shared<Track>();
        t->setBus(std::make_shared<SNBus>());
        platform::MonitorGuard lock(song.tracksLock());
        song.tracks().push_back(t);
        t->setTrackNumber(uint16_t(song.tracks().size()));
        return t;
    }
    // Creates missing parent folders too, so touching a file in the audio or backup folder also
    // makes that folder exist.
    static void touch(const fs::path& path, const std::string& content = "x") {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << content;
    }
};

TEST_F(ProjectFileQueryTest, SongLengthComesFromAValidHeadOnly) {
    struct Case {
        const char* what;
        Bytes body;
        float expected;
    };
    // The length is handed over unscaled, so exact float comparison works. 43 bytes is the
    // shortest header accepted and 42 gives 0. With OUTB in front the answer is 0 as well,
    // although a valid HEAD follows: only the first chunk is considered.
    const Case cases[] = {
        {"valid", headChunk(12.5f), 12.5f},
        {"shortest head", headChunk(3.0f, 43), 3.0f},
        {"head of 42 bytes", headChunk(3.0f, 42), 0.0f},
        {"version 0", headChunk(3.0f, 71, 0), 0.0f},
        {"first chunk OUTB", Bytes().chunk("OUTB", Bytes().put(uint32_t(1))).append(headChunk(3.0f)), 0.0f},
        {"nothing after the signature", Bytes(), 0.0f},
    };
    for (const auto& c : cases) {
        const fs::path file = write(c.body);
        EXPECT_EQ(io.getSongLengthSecOfFile(file), c.expected) << c.what;
        EXPECT_EQ(io.getSongLengthSecOfFile(file.parent_path()), c.expected) << c.what << " (folder)";
    }
    // A missing file and an empty path give the same 0 as an invalid header, so a caller cannot
    // tell these apart by the result.
    EXPECT_EQ(io.getSongLengthSecOfFile(home.path() / "missing.tqp"), 0.0f);
    EXPECT_EQ(io.getSongLengthSecOfFile({}), 0.0f);
}

TEST_F(ProjectFileQueryTest, AudioFilesListsEachFileOfTheAudioTracksOnce) {
    Bytes body = headChunk(1.0f);
    body.append(track(1, false)).append(Bytes().chunk("TREG", midiRegionPayload(1, {{0, 48, 60, 100}})));
    body.append(track(2, true)).append(audioRegions(2, {"a.wav", "b.wav", "a.wav"}));
    // An audio track without regions: the "TPAD" after it is read as the next chunk.
    body.append(track(3, true)).append(Bytes().chunk("TPAD", Bytes().put(uint32_t(7))));
    // The payload spells a chunk id. It has to be skipped by the chunk's size; read as a track, it
    // would swallow the start of track 4 and lose c.wav.
    body.append(Bytes().chunk("XTRA", Bytes().raw("TINF")));
    // Only the last part of a stored path is listed, so "../c.wav" becomes "c.wav".
    body.append(track(4, true)).append(audioRegions(4, {"../c.wav"}));
    EXPECT_EQ(ProjectFileIO::getAudioFilesOfProject(write(body)),
              (std::set<std::string>{"a.wav", "b.wav", "c.wav"}));
}

// The regions behind track 2 belong to track 3, and the scan ends there. c.wav is not listed
// although its own track and regions agree, while a.wav, collected before the mismatch, stays in
// the answer.
TEST_F(ProjectFileQueryTest, AudioFilesStopAtARegionChunkOfAnotherTrack) {
    Bytes body = headChunk(1.0f);
    body.append(track(1, true)).append(audioRegions(1, {"a.wav"}));
    body.append(track(2, true)).append(audioRegions(3, {"b.wav"}));
    body.append(track(4, true)).append(audioRegions(4, {"c.wav"}));
    EXPECT_EQ(ProjectFileIO::getAudioFilesOfProject(write(body)), (std::set<std::string>{"a.wav"}));
    EXPECT_TRUE(ProjectFileIO::getAudioFilesOfProject(home.path() / "missing.tqp").empty());
}

TEST_F(ProjectFileQueryTest, AudioFilesOfAProjectWrittenBySaving) {
    const fs::path audio = files.getProjectAudioPath("Saved.tqp");
    writeSilentWav(audio / "take.wav", 44100);
    writeSilentWav(audio / "other.wav", 44100);
    // The MIDI track comes first, so the audio track is number 2 and the scan has to pass a track
    // without audio files before it.
    auto midi = addTrack<MidiTrack>();
    auto lane = addTrack<SoundLane>();
    lane->addOutputBusNumber(1);
    // Two regions share take.wav. The regions are given full paths, yet the expected answer holds
    // each bare file name once.
    for (const char* name : {"take.wav", "other.wav", "take.wav"}) {
        auto region = std::make_shared<AudioRegion>();
        region->setLength(48);
        lane->setRegion(*region, (audio / name).string(), song.tempo());
        lane->addRegion(region);
    }
    const fs::path path = projectFile("Saved.tqp");
    ASSERT_TRUE(io.writeProjectToFile(path));
    EXPECT_EQ(ProjectFileIO::getAudioFilesOfProject(path), (std::set<std::string>{"take.wav", "other.wav"}));
    EXPECT_EQ(ProjectFileIO::getAudioFilesOfProject(path.parent_path()).size(), 2u);
}

TEST_F(ProjectFileQueryTest, InstrumentIdsOfEveryMidiTrackAlsoInsideOtherChunks) {
    Bytes body = headChunk(1.0f);
    // 300 does not fit in one byte, so the id has to be read at more than 8 bits. The audio track
    // between the two MIDI tracks adds no id.
    body.append(midiTrackWithInstrument(1, 7)).append(track(2, true)).append(midiTrackWithInstrument(3, 300));
    // Bytes "TINF" in another chunk's payload count like any chunk start.
    body.append(Bytes().chunk("XTRA", midiTrackWithInstrument(9, 4242)));
    EXPECT_EQ(ProjectFileIO::getInstrumentIDsOfProject(write(body)), (std::set<uint32_t>{7, 300, 4242}));
}

// The first track is valid and would give id 7, but the short second one makes the call throw, so
// no partial set is returned.
TEST_F(ProjectFileQueryTest, InstrumentIdsRaiseForATrackChunkBelow44Bytes) {
    const fs::path path = write(
        headChunk(1.0f).append(midiTrackWithInstrument(1, 7)).append(midiTrackWithInstrument(2, 8, 43)));
    try {
        ProjectFileIO::getInstrumentIDsOfProject(path);
        // Reached only when nothing was thrown. A different exception type is not caught here and
        // fails the case through GoogleTest.
        FAIL() << "no exception";
    } catch (const platform::NamedException& e) {
        EXPECT_EQ(e.name(), "ZipProjectException");
        EXPECT_EQ(e.reason(), "TINF chunk size too short (track #)");
    }
}

TEST_F(ProjectFileQueryTest, FindAudioFileAnswersAFileOfTheAudioFolderAndNothingOutside) {
    const fs::path audio = files.getProjectAudioPath("Song.tqp");
    touch(audio / "a.wav");
    // This file lies in the project folder itself, not in its audio folder. The lookup of ".."
    // further down names an existing folder, which is not an answer either.
    touch(files.projectDir() / "Song.tqp" / "outside.wav");
    EXPECT_EQ(ProjectFileIO::findAudioFile("a.wav", "Song.tqp", 44100), audio / "a.wav");
    EXPECT_EQ(ProjectFileIO::findAudioFile("../outside.wav", "Song.tqp", 44100), std::nullopt);
    EXPECT_EQ(ProjectFileIO::findAudioFile("..", "Song.tqp", 44100), std::nullopt);
    EXPECT_EQ(ProjectFileIO::findAudioFile("missing.wav", "Song.tqp", 44100), std::nullopt);
}

TEST_F(ProjectFileQueryTest, FindAudioFileConvertsAnMp3OfTheSameBaseName) {
    const fs::path audio = files.getProjectAudioPath("Song.tqp");
    fs::create_directories(audio);
    writeFixtureMp3(audio / "loop.mp3", 44100, 2, 44100);
    // The last argument is the sample rate wanted for a converted file. The MP3 is written with
    // 44100 and the request is for 48000, so the rate read back below shows that the conversion
    // followed the request. The MP3 is gone afterwards.
    const auto found = ProjectFileIO::findAudioFile("loop.wav", "Song.tqp", 48000);
    ASSERT_EQ(found, audio / "loop.wav");
    EXPECT_TRUE(fs::exists(*found));
    EXPECT_FALSE(fs::exists(audio / "loop.mp3"));
    float rate = 0, bits = 0;
    uint8_t channels = 0;
    AudioFileConverter::sharedInstance().getSampleRate(rate, bits, channels, *found);
    EXPECT_EQ(rate, 48000.0f);
}

TEST_F(ProjectFileQueryTest, FindAudioFileTakesATrashedFileWithItsCacheAndBackups) {
    const fs::path audio = files.getProjectAudioPath("Song.tqp");
    const fs::path backups = files.getProjectAudioBackupPath("Song.tqp");
    // The trashed name consists of the project's base name, the file's base name and a deletion
    // note with a counter. A search for kick.wav has to recognise the middle part.
    const fs::path trashed = files.trashDir() / "Song - kick - deleted (1).wav";
    touch(trashed, "sound");
    touch(files.getCachePathForFilePath(trashed), "cache");
    touch(backups / "Song - kick - deleted (1) Backup (1).wav");
    touch(backups / "Song - kick - deleted (1) Backup (2).wav");
    // Has the trashed base name as a prefix only, followed by an x. It belongs to another file and
    // has to keep its name, so backups are matched by the complete base name.
    touch(backups / "Song - kick - deleted (1)x Backup (1).wav");

    ASSERT_EQ(ProjectFileIO::findAudioFile("kick.wav", "Song.tqp", 44100), audio / "kick.wav");
    EXPECT_FALSE(fs::exists(trashed));
    // "sound" has five characters, so the size shows that the trashed content itself arrived and
    // not a newly made file.
    EXPECT_EQ(readAll(audio / "kick.wav").size(), 5u);
    // The cache path is derived from the file's path, so after the move the cache is expected
    // under the path for the new name.
    EXPECT_TRUE(fs::exists(files.getCachePathForFilePath(audio / "kick.wav")));
    EXPECT_TRUE(fs::exists(backups / "kick Backup (1).wav"));
    EXPECT_TRUE(fs::exists(backups / "kick Backup (2).wav"));
    EXPECT_TRUE(fs::exists(backups / "Song - kick - deleted (1)x Backup (1).wav"));
}

TEST_F(ProjectFileQueryTest, FindAudioFileTakesAFileKeptUnderAnUndoName) {
    // The project folder's own name contains the old base name and stays as it is.
    const std::string project = "drum.tqp";
    files.createProjectFolderStructure(project);
    Project::sharedInstance().setProjectFileName(project);
    UndoManager::sharedInstance().setProjectFileName(project);
    // Records that drum.wav became snare.wav. The sound still lies in the trash under the old
    // name, so the search for snare.wav can reach it only through this record.
    UndoManager::sharedInstance().audioFile("drum.wav", "snare.wav");
    const fs::path audio = files.getProjectAudioPath(project);
    const fs::path backups = files.getProjectAudioBackupPath(project);
    touch(files.trashDir() / "drum.wav");
    touch(backups / "drum Backup (1).wav");
    // Backups are renamed whatever their extension, so this one becomes "snare Backup (2).txt".
    // "drumroll" merely begins with the old name and stays.
    touch(backups / "drum Backup (2).txt");
    touch(backups / "drumroll Backup (1).wav");

    ASSERT_EQ(ProjectFileIO::findAudioFile("snare.wav", project, 44100), audio / "snare.wav");
    EXPECT_TRUE(fs::exists(audio / "snare.wav"));
    EXPECT_TRUE(fs::exists(backups / "snare Backup (1).wav"));
    EXPECT_TRUE(fs::exists(backups / "snare Backup (2).txt"));
    EXPECT_TRUE(fs::exists(backups / "drumroll Backup (1).wav"));
    // Replacing "drum" throughout the whole path would also have hit the folder "drum.tqp"; only
    // the file name may change.
    EXPECT_TRUE(fs::is_directory(files.projectDir() / project));
}

TEST_F(ProjectFileQueryTest, FindAudioFileSearchesTheUserFolderAndTheValidName) {
    const fs::path audio = files.getProjectAudioPath("Song.tqp");
    touch(files.audioDir() / "User" / "pad.wav");
    // Without the project's folders the file cannot be moved into place: nothing is found.
    EXPECT_EQ(ProjectFileIO::findAudioFile("pad.wav", "Song.tqp", 44100), std::nullopt);
    // The failed attempt leaves the source where it was, so the same search succeeds once the
    // folders exist.
    EXPECT_TRUE(fs::exists(files.audioDir() / "User" / "pad.wav"));
    files.createProjectFolderStructure("Song.tqp");
    touch(files.trashDir() / "bass.wav");
    EXPECT_EQ(ProjectFileIO::findAudioFile("pad.wav", "Song.tqp", 44100), audio / "pad.wav");
    EXPECT_FALSE(fs::exists(files.audioDir() / "User" / "pad.wav"));
    // "ba?ss" has no source; its valid form "bass" has one in the trash.
    EXPECT_EQ(ProjectFileIO::findAudioFile("ba?ss.wav", "Song.tqp", 44100), audio / "bass.wav");
}

// A valid name comes back unchanged. Otherwise the file on disk is renamed too: "b;d.wav" loses
// its semicolon, and the returned path points to the existing "bd.wav".
TEST_F(ProjectFileQueryTest, ValidatePathMovesAFileToItsValidName) {
    const fs::path audio = files.getProjectAudioPath("Song.tqp");
    touch(audio / "ok.wav");
    EXPECT_EQ(ProjectFileIO::validatePath(audio / "ok.wav"), audio / "ok.wav");
    EXPECT_TRUE(fs::exists(audio / "ok.wav"));
    touch(audio / "b;d.wav");
    EXPECT_EQ(ProjectFileIO::validatePath(audio / "b;d.wav"), audio / "bd.wav");
    EXPECT_TRUE(fs::exists(audio / "bd.wav"));
    EXPECT_FALSE(fs::exists(audio / "b;d.wav"));
}

} // namespace
} // namespace tonaro::testing
