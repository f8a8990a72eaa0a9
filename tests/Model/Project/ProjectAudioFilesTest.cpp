/*
 * Puts files into a project's audio, backup, cache and trash folders, runs one project operation
 * and checks which content ended up where. Many of these files are short texts, so a moved or
 * swapped version shows in its content; rate conversion works on WAV data. The fixture points the
 * shared FileManager, Project and PopupController at its own state and sets them back afterwards.
 * Undo copies are named "Kick Backup (n).wav", redo copies end in "_RE", and a trashed file
 * becomes "Song - Kick - deleted (n).wav".
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Model/File/FileManager.h"
#include "Model/Project/AudioCopyName.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/Clipboard.h"
#include "Model/Project/Project.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/TrackTemplate.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "platform/FileSystem.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "tests/Model/File/AudioFixtures.h"
#include "tests/Model/File/ProjectFileTestSupport.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LoadScale.h"
#include "tests/support/PopupRecorder.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace stdfs = std::filesystem;
using testing::appendTrack;
using testing::makeRegion;

TEST(AudioCopyNameTest, NamesAreTakenApartAsAWhole) {
    struct Case {
        const char* name;
        bool isCopy;
        const char* base;
        uint32_t step;
        bool redo;
    };
    // The last " Backup (n)" is the one that counts, so the third name is step 1 of a file called
    // "Loop Backup (2)". Another extension, an empty base, or a number that is empty, has a letter
    // or begins with 0 makes it no copy.
    const Case cases[] = {
        {"Loop Backup (3).wav", true, "Loop", 3, false},
        {"Loop Backup (12)_RE.wav", true, "Loop", 12, true},
        {"Loop Backup (2) Backup (1).wav", true, "Loop Backup (2)", 1, false},
        {"Loop 2 Backup (1).wav", true, "Loop 2", 1, false},
        {"Loop Backup (1).cache", false, "", 0, false},
        {"Loop Backup ().wav", false, "", 0, false},
        {"Loop Backup (01).wav", false, "", 0, false},
        {"Loop Backup (1x).wav", false, "", 0, false},
        {" Backup (1).wav", false, "", 0, false},
        {"Loop.wav", false, "", 0, false},
    };
    for (const Case& c : cases) {
        const auto copy = AudioCopyName::parse(c.name);
        ASSERT_EQ(copy.has_value(), c.isCopy) << c.name;
        if (!copy) continue;
        EXPECT_EQ(copy->base, c.base) << c.name;
        EXPECT_EQ(copy->step, c.step) << c.name;
        EXPECT_EQ(copy->redo, c.redo) << c.name;
        // The name has to come back unchanged. Reading "(01)" as step 1 would break this, as step
        // 1 is written "(1)".
        EXPECT_EQ(copy->fileName(), c.name);
    }
}

/** A project "Song" in a temporary home, with the shared project pointing at it. */
class ProjectAudioFilesTest : public ::testing::Test {
protected:
    // The shared file manager is replaced first, so the folder structure and what the project
    // looks up afterwards lie in the temporary home. Popups are caught in a list for the tests to
    // read.
    ProjectAudioFilesTest() {
        FileManager::setSharedInstanceForTesting(&files);
        files.createProjectFolderStructure(projectName);
        project.setProjectFileName(projectName);
        lane = appendTrack<SoundLane>(project.song());
        PopupController::sharedInstance().setShowHandlerForTesting(
            [this](const std::shared_ptr<PopupView>& popup, bool) {
                // A popup can be raised from a work queue while the test thread reads the list.
                std::lock_guard guard(popupLock);
                shown.push_back(popup);
            });
    }
    // The project is shared and outlives the fixture, so its song and name are emptied. The popup
    // handler captures this and the file manager is a member, so both have to be unhooked before
    // the members go.
    ~ProjectAudioFilesTest() override {
        PopupController::sharedInstance().setShowHandlerForTesting({});
        project.song().clear();
        project.setProjectFileName("");
        FileManager::setSharedInstanceForTesting(nullptr);
    }

    stdfs::path audio(const std::string& name) const { return files.getProjectAudioPath(projectName) / name; }
    stdfs::path backup(const std::string& name) const {
        return files.getProjectAudioBackupPath(projectName) / name;
    }
    stdfs::path trash(const std::string& name) const { return files.trashDir() / name; }
    stdfs::path cacheOf(const stdfs::path& path) const { return files.getCachePathForFilePath(path); }
    // ASSERT_TRUE needs a function returning void, and on failure it leaves this helper but not
    // the calling test, which goes on.
    static void write(const stdfs::path& path, const std::string& text) {
        ASSERT_TRUE(platform::fs::writeFileAtomically(path, text));
    }
    /** The file and its cache, each holding a text of the version. */
    void writeWithCache(const stdfs::path& path, const std::string& version) {
        // The prefixes tell a file from its cache, so a mix-up of the two shows in the content.
        write(path, "v" + version);
        write(cacheOf(path), "c" + version);
    }
    static std::string contentOf(const stdfs::path& path) {
        // A missing file reads as a text of its own, so a comparison fails with a plain message
        // and needs no separate existence check.
        return platform::fs::readTextFile(path).value_or("<missing>");
    }
    /** A region on the audio track playing the file. */
    std::shared_ptr<AudioRegion> addRegionPlaying(const stdfs::path& path) {
        // The sound is given a path and nothing else, which is what ties the file to a region; the
        // file itself may be plain text.
        auto sound = std::make_shared<SNSound>();
        sound->setPath(path.string());
        auto region = makeRegion<AudioRegion>(0, 96);
        region->setSound(sound);
        lane->addRegion(region);
        return region;
    }
    std::vector<std::shared_ptr<PopupView>> shownPopups() {
        std::lock_guard guard(popupLock);
        return shown;
    }

    // Members are built in this order and destroyed in reverse: the file manager begins and ends
    // while the temporary home exists.
    testing::TempHome home;
    FileManager files;
    Project& project = Project::sharedInstance();
    const std::string projectName = "Song.tqp";
    std::shared_ptr<SoundLane> lane;
    std::mutex popupLock;
    std::vector<std::shared_ptr<PopupView>> shown; // guarded by popupLock
};

TEST_F(ProjectAudioFilesTest, UnusedFilesGoToTheTrashWithTheirCaches) {
    writeWithCache(audio("Used.wav"), "used");
    writeWithCache(audio("Unused.wav"), "unused");
    write(audio(".Take (1).wav"), "take");
    // The first number for Taken is already in use, so Taken.wav has to become number 2 and leave
    // this one as it is.
    write(trash("Song - Taken - deleted (1).wav"), "earlier");
    writeWithCache(audio("Taken.wav"), "taken");
    addRegionPlaying(audio("Used.wav"));
    testing::NoticeCounter trashChanged("trashFolderChanged");

    project.trashUnusedAudioFiles();

    EXPECT_EQ(contentOf(audio("Used.wav")), "vused");
    EXPECT_EQ(contentOf(cacheOf(audio("Used.wav"))), "cused");
    EXPECT_EQ(contentOf(trash("Song - Unused - deleted (1).wav")), "vunused");
    EXPECT_EQ(contentOf(cacheOf(trash("Song - Unused - deleted (1).wav"))), "cunused");
    // The leading dot is dropped, and the file's own "(1)" stays part of its name.
    EXPECT_EQ(contentOf(trash("Song - Take (1) - deleted (1).wav")), "take");
    EXPECT_EQ(contentOf(trash("Song - Taken - deleted (1).wav")), "earlier");
    EXPECT_EQ(contentOf(trash("Song - Taken - deleted (2).wav")), "vtaken");
    EXPECT_EQ(contentOf(cacheOf(trash("Song - Taken - deleted (2).wav"))), "ctaken");
    EXPECT_FALSE(stdfs::exists(audio("Unused.wav")));
    EXPECT_FALSE(stdfs::exists(cacheOf(audio("Unused.wav"))));
    EXPECT_FALSE(stdfs::exists(audio(".Take (1).wav")));
    EXPECT_FALSE(stdfs::exists(audio("Taken.wav")));
    // Three files went, yet one notice covers them, and it was posted by the time the call
    // returned.
    EXPECT_EQ(trashChanged.count(), 1);
}

// A save's trash runs while an import has copied its file and not yet placed its region: it takes
// the other unused files without waiting for the import, and leaves the import's file.
TEST_F(ProjectAudioFilesTest, ATrashBesideAnImportTakesTheOtherUnusedFilesAndLeavesTheImportsFile) {
    write(audio("Unused.wav"), "unused");
    const stdfs::path source = home.path() / "Elsewhere" / "Beat.wav";
    testing::writeSilentWav(source, 441);
    std::future<void> trashing;
    bool trashEnded = false;
    // The notice serves as a hook into the middle of addAudioFile(): the import stands still while
    // this observer runs.
    const platform::ObserverToken newTrack = platform::NotificationCenter::defaultCenter().observe(
        "trackListChanged", nullptr, [&](const platform::Notification&) {
            // Later notices of the same import must not start a second trash.
            if (trashing.valid()) return;
            // An ASSERT in a lambda leaves just the lambda; trashing then stays without a state,
            // and the check after the import ends the test.
            ASSERT_TRUE(stdfs::exists(audio("Beat.wav"))) << "the import did not copy its file first";
            trashing = std::async(std::launch::async, [this] { project.trashUnusedAudioFiles(); });
            // The wait has a limit because a trash that needs something the import holds could not
            // end while the import waits here. It would then end after the import, and trashEnded
            // would stay false.
            trashEnded = trashing.wait_until(testing::deadlineIn(10)) == std::future_status::ready;
        });

    const std::shared_ptr<TrackTemplate> track = project.addAudioFile(source.string(), 0, 0, false, false);
    ASSERT_TRUE(trashing.valid()) << "the import made no track";
    trashing.wait();
    EXPECT_TRUE(trashEnded) << "the trash waited for the import";
    EXPECT_EQ(contentOf(trash("Song - Unused - deleted (1).wav")), "unused");
    // Whole: the region's tempo only adds to it.
    EXPECT_GE(testing::readAll(audio("Beat.wav")).size(), stdfs::file_size(source))
        << "the import's file is cut";
    ASSERT_TRUE(track);
    platform::MonitorGuard lock(track->regionsLock());
    ASSERT_EQ(track->regions().size(), 1u);
    const auto* region = dynamic_cast<const AudioRegion*>(track->regions().front().get());
    ASSERT_TRUE(region && region->sound());
    EXPECT_EQ(stdfs::path(region->sound()->path()), audio("Beat.wav"));
}

TEST_F(ProjectAudioFilesTest, ClipboardRegionsFollowTheirFileIntoTheTrash) {
    write(audio("Clip.wav"), "clip");
    auto region = addRegionPlaying(audio("Clip.wav"));
    region->setSelected(true);
    Clipboard::sharedInstance().copySelectedRegions();
    // The region is now in the clipboard alone, which does not keep the file from the trash; the
    // copy's link has to move with it.
    lane->deleteRegion(region);

    project.trashUnusedAudioFiles();

    const stdfs::path trashed = trash("Song - Clip - deleted (1).wav");
    EXPECT_EQ(contentOf(trashed), "clip");
    ASSERT_EQ(Clipboard::sharedInstance().getAudioRegionsLinkedToFile(trashed.string()).size(), 1u);
    EXPECT_TRUE(Clipboard::sharedInstance().getAudioRegionsLinkedToFile(audio("Clip.wav").string()).empty());
}

TEST_F(ProjectAudioFilesTest, EditedFileLeavesItsUneditedVersionInTheTrashAndItsEditsAsRedoSteps) {
    // Three edits: undo copy n holds the file before edit n.
    writeWithCache(audio("Kick.wav"), "3");
    // Copy 1 holds version 0, copy 2 version 1 and copy 3 version 2, while the file itself is at
    // version 3.
    for (int n = 1; n <= 3; ++n)
        writeWithCache(backup("Kick Backup (" + std::to_string(n) + ").wav"), std::to_string(n - 1));
    // Copies of other files whose names begin the same way.
    write(backup("Kick 2 Backup (1).wav"), "other");
    write(backup("Kick Backup (2) Backup (1).wav"), "other");

    project.trashUnusedAudioFiles();

    const std::string trashedBase = "Song - Kick - deleted (1)";
    EXPECT_EQ(contentOf(trash(trashedBase + ".wav")), "v0");
    EXPECT_EQ(contentOf(cacheOf(trash(trashedBase + ".wav"))), "c0");
    for (uint32_t n = 1; n <= 3; ++n) {
        // Each redo step holds the result of its edit: the content of step 1 was in copy 2, that
        // of step 2 in copy 3, and that of step 3 in Kick.wav itself. The base is the trashed
        // name, so the steps belong to the file in the trash.
        const stdfs::path redo = backup(AudioCopyName{trashedBase, n, true}.fileName());
        EXPECT_EQ(contentOf(redo), "v" + std::to_string(n)) << redo;
        EXPECT_EQ(contentOf(cacheOf(redo)), "c" + std::to_string(n)) << redo;
        // No undo copy may remain, neither under the old base nor under the trashed one.
        EXPECT_FALSE(stdfs::exists(backup(AudioCopyName{"Kick", n, false}.fileName())));
        EXPECT_FALSE(stdfs::exists(backup(AudioCopyName{trashedBase, n, false}.fileName())));
    }
    EXPECT_FALSE(stdfs::exists(audio("Kick.wav")));
    EXPECT_EQ(contentOf(backup("Kick 2 Backup (1).wav")), "other");
    EXPECT_EQ(contentOf(backup("Kick Backup (2) Backup (1).wav")), "other");
}

TEST_F(ProjectAudioFilesTest, CopiesFollowTheNextFreeTrashName) {
    write(trash("Song - Kick - deleted (1).wav"), "earlier");
    write(audio("Kick.wav"), "v1");
    write(backup("Kick Backup (1).wav"), "v0");

    // Both files have to share one number: the trashed file gets (2), and the redo step carries
    // the same name with (2).
    EXPECT_EQ(project.moveOriginalAudioFileToTrash("Kick.wav"),
              trash("Song - Kick - deleted (2).wav").string());
    EXPECT_EQ(contentOf(trash("Song - Kick - deleted (1).wav")), "earlier");
    EXPECT_EQ(contentOf(trash("Song - Kick - deleted (2).wav")), "v0");
    EXPECT_EQ(contentOf(backup("Song - Kick - deleted (2) Backup (1)_RE.wav")), "v1");
}

TEST_F(ProjectAudioFilesTest, FileWithoutItsUneditedCopyGoesToTheTrashItself) {
    // The oldest copy was dropped: the file keeps its content and its copies stay put.
    write(audio("Kick.wav"), "v3");
    write(backup("Kick Backup (2).wav"), "v1");
    write(backup("Kick Backup (3).wav"), "v2");

    // Without copy 1 there is no unedited version to trash; the answer is an empty path and
    // nothing moves.
    EXPECT_EQ(project.moveOriginalAudioFileToTrash("Kick.wav"), "");
    EXPECT_EQ(contentOf(audio("Kick.wav")), "v3");
    EXPECT_EQ(contentOf(backup("Kick Backup (2).wav")), "v1");

    project.trashUnusedAudioFiles();
    EXPECT_EQ(contentOf(trash("Song - Kick - deleted (1).wav")), "v3");
}

TEST_F(ProjectAudioFilesTest, FailedMovesToTheTrashChangeNothing) {
    write(audio("Kick.wav"), "v1");
    write(backup("Kick Backup (1).wav"), "v0");
    write(audio("Clip.wav"), "clip");
    auto region = addRegionPlaying(audio("Clip.wav"));
    region->setSelected(true);
    Clipboard::sharedInstance().copySelectedRegions();
    lane->deleteRegion(region);
    // With the trash folder gone the moves have no target. It is removed after the files are laid
    // out, so the setup itself is not disturbed.
    ASSERT_TRUE(FileManager::deletePath(files.trashDir()));
    testing::NoticeCounter trashChanged("trashFolderChanged");

    EXPECT_EQ(project.moveOriginalAudioFileToTrash("Kick.wav"), "");
    project.trashUnusedAudioFiles();

    EXPECT_EQ(contentOf(audio("Kick.wav")), "v1");
    EXPECT_EQ(contentOf(backup("Kick Backup (1).wav")), "v0");
    EXPECT_EQ(contentOf(audio("Clip.wav")), "clip");
    // A link changed before its file had moved would now point at a path that does not exist.
    EXPECT_EQ(Clipboard::sharedInstance().getAudioRegionsLinkedToFile(audio("Clip.wav").string()).size(), 1u);
    EXPECT_EQ(trashChanged.count(), 0);
}

TEST_F(ProjectAudioFilesTest, TrashedFilesGetBackTheirUneditedVersion) {
    // The trashed name carries its base, Kick, between the project name and " - deleted", and that
    // leads to copy 1 here. The copy is duplicated, not moved.
    write(backup("Kick Backup (1).wav"), "v0");
    write(trash("Song - Kick - deleted (1).wav"), "edited");
    // Copy 2 of a file named "Loop Backup (1)": not the unedited "Loop Backup (2)".
    write(backup("Loop Backup (1) Backup (2).wav"), "loop edit");
    write(trash("Song - Loop Backup (2) - deleted (1).wav"), "keep");
    // A redo step holds an edited version although its number is 1, so it must not be put over the
    // trashed file.
    write(backup("Snare Backup (1)_RE.wav"), "redo");
    write(trash("Song - Snare - deleted (1).wav"), "keep");

    project.copyOriginalAudioFilesToTrash();

    EXPECT_EQ(contentOf(trash("Song - Kick - deleted (1).wav")), "v0");
    EXPECT_EQ(contentOf(trash("Song - Loop Backup (2) - deleted (1).wav")), "keep");
    EXPECT_EQ(contentOf(trash("Song - Snare - deleted (1).wav")), "keep");
    EXPECT_EQ(contentOf(backup("Kick Backup (1).wav")), "v0");
}

TEST_F(ProjectAudioFilesTest, CacheFilesGoWhenNoRegionUsesTheirFile) {
    writeWithCache(audio("Used.wav"), "used");
    writeWithCache(audio("Unused.wav"), "unused");
    // A cache whose audio file does not exist counts as unused as well.
    write(cacheOf(audio("Gone.wav")), "gone");
    addRegionPlaying(audio("Used.wav"));

    project.deleteUnusedCacheFiles();

    EXPECT_TRUE(stdfs::exists(cacheOf(audio("Used.wav"))));
    EXPECT_FALSE(stdfs::exists(cacheOf(audio("Unused.wav"))));
    EXPECT_FALSE(stdfs::exists(cacheOf(audio("Gone.wav"))));
    EXPECT_TRUE(stdfs::exists(audio("Unused.wav")));
}

TEST_F(ProjectAudioFilesTest, OperationsWithoutAProjectNameTouchNothing) {
    write(audio("Unused.wav"), "v");
    write(backup("Unused Backup (1).wav"), "v0");
    // The helpers use projectName, not the project's own name, so their paths still lead to the
    // files.
    project.setProjectFileName("");

    project.trashUnusedAudioFiles();
    project.deleteUnusedCacheFiles();
    EXPECT_EQ(project.moveOriginalAudioFileToTrash("Unused.wav"), "");
    EXPECT_TRUE(stdfs::exists(audio("Unused.wav")));
    EXPECT_TRUE(stdfs::exists(backup("Unused Backup (1).wav")));
}

TEST_F(ProjectAudioFilesTest, DamagedProjectsAudioIsRescuedBesideTheUsersFiles) {
    struct Case {
        std::vector<std::string> wavs;
        std::string text;
    };
    const Case cases[] = {
        {{"A.wav", "B.wav"},
         "Broken\ncould not be loaded, probably because it is damaged. Its 2 audio files were copied to the "
         "Trovary's Audio folder for backup purposes."},
        {{}, "Broken\ncould not be loaded, probably because it is damaged."},
    };
    const stdfs::path userDir = files.audioDir() / "User";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string broken = files.createProjectFolderStructure("Broken.tqp").filename().string();
        for (const auto& name : c.wavs)
            write(files.getProjectAudioPath(broken) / name, "rescued " + name);
        files.createDir(userDir);
        // The user's own A.wav holds the name, so the rescued one has to become "A (1).wav".
        write(userDir / "A.wav", "mine");
        // The list keeps the popups of earlier cases, so the wait is for it to grow.
        const size_t before = shownPopups().size();

        project.copyAudioFilesToAudioDirForProject(files.getProjectFilePath(broken).string());

        ASSERT_TRUE(testing::waitFor([&] { return shownPopups().size() > before; }));
        const auto popup = shownPopups().back();
        EXPECT_EQ(popup->title(), "Error");
        EXPECT_EQ(popup->icon(), "popup_icon_error");
        EXPECT_EQ(popup->text(), c.text);
        EXPECT_EQ(contentOf(userDir / "A.wav"), "mine");
        if (!c.wavs.empty()) {
            EXPECT_EQ(contentOf(userDir / "A (1).wav"), "rescued A.wav");
            EXPECT_EQ(contentOf(userDir / "B.wav"), "rescued B.wav");
        }
        // Both folders go, so the next case meets no file of this one.
        FileManager::deletePath(files.projectDir() / broken);
        FileManager::deletePath(userDir);
    }
}

/** Rate conversion on real WAV files. */
class ProjectRateConversionTest : public ProjectAudioFilesTest {
protected:
    /** Waits until the conversion's popup has come and gone; answers it. The conversion shows and
        closes it from its queue, made on the main thread, whose loop turns meanwhile. */
    std::shared_ptr<PopupView> waitForConversion() {
        std::shared_ptr<PopupView> popup;
        EXPECT_TRUE(platform::MainLoop::runUntil(
            [&] {
                const auto all = shownPopups();
                // An empty list means the conversion has not shown its popup yet, not that it is
                // over.
                if (all.empty()) return false;
                popup = all.back();
                return !PopupController::sharedInstance().isShown(popup);
            },
            testing::scaledSeconds(10)));
        // Null if no popup came in time; the callers assert on it before they use it.
        return popup;
    }
    static double rateOf(const stdfs::path& wav) { return testing::readWav(wav).sampleRate; }
};

TEST_F(ProjectRateConversionTest, FilesAtAnotherRateAreConvertedAndRegionsFollow) {
    testing::writeFixtureWav(audio("Loop.wav"), 44100, 1, 88200);
    testing::writeFixtureWav(audio("Done.wav"), 48000, 1, 4800);
    const auto doneBytes = platform::fs::readFile(audio("Done.wav"));
    auto region = addRegionPlaying(audio("Loop.wav"));
    auto kept = addRegionPlaying(audio("Done.wav"));
    // addRegionPlaying() sets just the path; the test also checks the sound's rate and tempo, so
    // the sounds are given the real files.
    ASSERT_TRUE(region->sound()->setAudioFile(audio("Loop.wav").string()));
    ASSERT_TRUE(kept->sound()->setAudioFile(audio("Done.wav").string()));
    // One second into the file at 44100 Hz, which is frame 48000 after the conversion. The other
    // region's 1000 has to stay, as its file is at the target rate already.
    region->setInPoint(44100);
    kept->setInPoint(1000);

    project.convertAudioFilesToSamplerate(48000);
    const auto popup = waitForConversion();

    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->title(), "Converting");
    EXPECT_EQ(popup->icon(), "popup_icon_progress");
    EXPECT_TRUE(popup->hasCancelBtn());
    EXPECT_FALSE(popup->hasOkBtn());
    EXPECT_EQ(rateOf(audio("Loop.wav")), 48000);
    EXPECT_EQ(region->inPoint(), 48000u);
    EXPECT_EQ(region->sound()->sampleRate(), 48000.0f);
    EXPECT_EQ(region->sound()->tempo(), project.song().tempo());
    EXPECT_EQ(kept->inPoint(), 1000u);
    EXPECT_EQ(platform::fs::readFile(audio("Done.wav")), doneBytes);
    std::vector<std::string> left;
    for (const auto& entry : stdfs::directory_iterator(audio("")))
        left.push_back(entry.path().filename().string());
    // directory_iterator has no set order, so the names are sorted before the comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Backup", "Done.wav", "Loop.wav"}))
        << "no conversion file is left";
}

TEST_F(ProjectRateConversionTest, FileThatFailsToConvertStaysAsItWas) {
    // A header the rate can be read from, with nine channels, which the converter refuses.
    std::vector<uint8_t> bytes;
    // Appends the low n bytes of v, lowest first, as WAV wants them: put(44100, 4) gives 44 ac 00
    // 00.
    const auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    };
    const auto tag = [&](const char* t) { bytes.insert(bytes.end(), t, t + 4); };
    // The RIFF size leaves out the first 8 bytes of the file: 36 of the 44-byte header plus 64 of
    // data. The fields after "fmt " begin with format 1 and nine channels.
    tag("RIFF"), put(36 + 64, 4), tag("WAVE"), tag("fmt "), put(16, 4), put(1, 2), put(9, 2), put(44100, 4);
    put(88200, 4), put(2, 2), put(16, 2), tag("data"), put(64, 4);
    bytes.resize(bytes.size() + 64, 7);
    ASSERT_TRUE(platform::fs::writeFileAtomically(audio("Bad.wav"), bytes));
    auto region = addRegionPlaying(audio("Bad.wav"));
    region->setInPoint(44100);

    project.convertAudioFilesToSamplerate(48000);
    ASSERT_TRUE(waitForConversion());

    // Neither the file nor the in-point may change: scaling 44100 to 48000 beside an unconverted
    // file would move the region's start.
    EXPECT_EQ(platform::fs::readFile(audio("Bad.wav")), bytes);
    EXPECT_EQ(region->inPoint(), 44100u);
    std::vector<std::string> left;
    for (const auto& entry : stdfs::directory_iterator(audio("")))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Backup", "Bad.wav"}));
}

TEST_F(ProjectRateConversionTest, AConversionThatFailsMidwayClosesItsPopup) {
    testing::writeFixtureWav(audio("Loop.wav"), 44100, 1, 4410);
    addRegionPlaying(audio("Loop.wav"));
    testing::PopupRecorder failing;
    failing.failTextUpdates = true; // the loop throws at its first file
    failing.install();

    project.convertAudioFilesToSamplerate(48000);

    // No popup is open before the conversion starts either, so a title must have been seen first.
    EXPECT_TRUE(testing::waitFor([&] { return !failing.shownTitles().empty() && failing.openCount() == 0; }, 10000))
        << "the progress popup stays";
    EXPECT_EQ(failing.shownTitles(), std::vector<std::string>{"Converting"});
}

TEST_F(ProjectRateConversionTest, FilesAlreadyAtTheRateAreLeftAlone) {
    testing::writeFixtureWav(audio("Done.wav"), 48000, 1, 4800);
    addRegionPlaying(audio("Done.wav"));
    const auto before = platform::fs::readFile(audio("Done.wav"));
    // Equal bytes alone would not reveal a file rewritten with the same content; the write time
    // does.
    const auto modified = stdfs::last_write_time(audio("Done.wav"));

    project.convertAudioFilesToSamplerate(48000);
    const auto popup = waitForConversion();

    ASSERT_TRUE(popup);
    // The file is counted in the progress even though it needs no conversion.
    EXPECT_EQ(popup->text(), "Converting audio file 1 of 1");
    EXPECT_EQ(platform::fs::readFile(audio("Done.wav")), before);
    EXPECT_EQ(stdfs::last_write_time(audio("Done.wav")), modified);
}

} // namespace
} // namespace tonaro
