// What the media browser does with a file, on a Documents folder of the test's: templates
// and their names, the progress thresholds, adding audio with or without conversion (refused
// while the song is rebuilt), rename, delete, restore, the trash and the import notice.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "Sonnery/Buses/SNBus.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupProgressView.h"
#include "View/Popup/PopupTextfieldView.h"
#include "platform/NotificationCenter.h"
#include "platform/TextInput.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/View/Popup/PopupChoices.h"
#include "tests/View/Trovary/TrovaryTestSupport.h"
#include "tests/support/QueuedWork.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/SongBeingRebuilt.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using test::TrovaryRig;

/** A WAV of 441 silent mono frames at `rate` with `bits` per sample. */
void writeWavAt(const fs::path& path, uint32_t rate, uint16_t bits) {
    // The data size is the 441 frames times the whole bytes of one sample, so 24 bits give 441 * 3
    // = 1323 bytes and 8 bits give 441. A width that is no multiple of 8 would be rounded down
    // here.
    const uint32_t data = 441u * (bits / 8u);
    std::vector<uint8_t> b = testing::monoWavHeader(rate, bits, data);
    // The samples go after the header. An 8-bit WAV stores unsigned samples, whose silence is the
    // middle value 128; the wider ones are signed, and there silence is 0.
    b.resize(b.size() + data, bits == 8 ? 128 : 0);
    testing::writeFileBytes(path, b);
}

// The guard lives until the size has been read, so the count comes from a list that no holder of
// the same lock is changing.
size_t regionsOn(const TrackTemplate& track) {
    platform::MonitorGuard lock(track.regionsLock());
    return track.regions().size();
}

// Counts the direct entries, files and folders alike, without going into sub-folders. A folder
// that cannot be opened gives an end iterator through `ec`, so the result is 0 instead of an
// exception.
size_t filesIn(const fs::path& folder) {
    std::error_code ec;
    return size_t(std::distance(fs::directory_iterator(folder, ec), fs::directory_iterator()));
}

// Gives each test the shared project's song with one empty sound lane as track 1. Members are set
// before the constructor's body runs, so `song` is already bound when the body clears its tracks.
struct ActionsRig : TrovaryRig {
    ActionsRig() {
        // Tracks already in the song would shift the numbers and counts the tests name, such as 1
        // track after a refused import, or a MIDI track that has to be number 2.
        song.tracks().clear();
        lane = SongTrackList(song).addSoundLaneWithEffects(false);
    }
    /** The project's failed loads show their errors on the app's shared controller, some from
        their background jobs, whose shows the main thread makes: all have come before they close. */
    ~ActionsRig() {
        // An EXPECT does not return, so the popups are closed even when the jobs did not finish in
        // time.
        EXPECT_TRUE(testing::deliverQueuedWork()) << "the loads' background jobs still ran";
        PopupController::sharedInstance().closeAllPopups();
    }
    /** Popups of that title shown so far. */
    size_t shownCount(const std::string& title) {
        // Held in a local so that both iterators come from the same container. Popups closed since
        // are counted too, which is why the tests compare with an earlier count or keep a running
        // total.
        const auto titles = shownTitles();
        return size_t(std::count(titles.begin(), titles.end(), title));
    }
    // The tests read the song through this reference after an undo and after opening another
    // project, so they rely on the Project keeping the same Song object throughout.
    Song& song = Project::sharedInstance().song();
    // Shared ownership keeps the lane readable even if the song lets go of it. If the song's
    // tracks were replaced by new objects, this would still point to the old lane.
    std::shared_ptr<SoundLane> lane;
};

TEST(TrovaryFileActions, ADemoTemplateProposesItsNameAndAPlainOneProposesNothing) {
    ActionsRig rig;
    const struct {
        const char* folder;
        const char* title;
        const char* proposal;
    } cases[] = {{"Pop [Demo].tqt", "New project from demo", "Pop"}, {"Pop.tqt", "New project", ""}};
    // The demo's proposal loses the extension, the "[Demo]" mark and the space before it. The test
    // itself writes neither template to the disk, and no name is confirmed, so nothing is loaded
    // here.
    for (const auto& c : cases) {
        rig.browser().loadTemplate(rig.files.getProjectFilePath(c.folder).string());
        // Another kind of popup makes the cast null, and the ASSERT then stops the test before the
        // text field is read.
        auto popup = std::dynamic_pointer_cast<PopupTextfieldView>(rig.lastShown());
        ASSERT_TRUE(popup) << c.folder;
        EXPECT_EQ(popup->title(), c.title);
        EXPECT_EQ(popup->textfield().text(), c.proposal);
        EXPECT_TRUE(popup->hasCancelBtn());
    }
}

TEST(TrovaryFileActions, LargeTemplatesAndProjectsLoadBehindAProgressPopup) {
    ActionsRig rig;
    const struct {
        const char* what;
        bool isTemplate;
        // Size of the one large file put in the project's Audio folder; the project file adds
        // 10000 bytes. The pairs enclose each limit: for a template it lies between 4 and 6 MB,
        // for a project between 6 and 21 MB.
        size_t folderBytes;
        bool progress;
    } cases[] = {
        {"a small template in a 4 MB folder", true, 4 << 20, false},
        {"a small template in a 6 MB folder", true, 6 << 20, true},
        {"a small project in a 6 MB folder", false, 6 << 20, false},
        {"a small project in a 21 MB folder", false, 21 << 20, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter gives each case a folder of its own, from Load0.tqt to Load3.tqp, so the
        // large file of one case does not add to the size of the next.
        const std::string folder = "Load" + std::to_string(n++) + (c.isTemplate ? ".tqt" : ".tqp");
        rig.files.createProjectFolderStructure(folder);
        // The project file stays at 10000 bytes in each case, so a progress popup can come only
        // from the size of the rest of the folder.
        const fs::path file = rig.write(rig.files.getProjectFilePath(folder), 10000);
        rig.write(rig.files.projectDir() / folder / "Audio" / "Big.wav", c.folderBytes);
        // Taken anew for each case, because the count still includes the popups of the earlier
        // ones.
        const size_t before = rig.shownCount("Loading");
        if (c.isTemplate) {
            rig.browser().loadTemplate(file.string());
            auto ask = std::dynamic_pointer_cast<PopupTextfieldView>(rig.lastShown());
            ASSERT_TRUE(ask);
            // A template asks for a name first. Running the OK block with one stands for the
            // user's answer and starts the load, so the count below is read after it.
            ask->okTextFieldBlock()("Fresh");
        } else {
            rig.browser().loadProject(file.string());
        }
        EXPECT_EQ(rig.shownCount("Loading") - before, c.progress ? 1u : 0u);
        // The count above looks at popups shown so far, this loop at those still open: one shows
        // that the progress popup came, the other that none was left over the browser.
        for (const auto& popup : rig.popups.popups())
            EXPECT_NE(popup->title(), "Loading") << "the progress popup is closed after the load";
    }
}

TEST(TrovaryFileActions, AudioAtTheEngineRateIsAddedAtOnceOtherRatesAskAndOtherKindsAreConverted) {
    ActionsRig rig;
    const fs::path media = rig.home.path() / "Media";
    const struct {
        const char* what;
        uint32_t rate;
        uint16_t bits;
        bool asks;
    } cases[] = {
        {"a 24-bit WAV at the engine rate", 44100, 24, false},
        {"a 16-bit WAV at 48 kHz", 48000, 16, true},
        {"an 8-bit WAV", 44100, 8, false},
    };
    // Regions expected on the lane. The cases share one lane and add one region each, so the total
    // goes 1, 2, 3.
    size_t regions = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path wav = media / (std::to_string(c.rate) + "-" + std::to_string(c.bits) + ".wav");
        writeWavAt(wav, c.rate, c.bits);
        const size_t asked = rig.shownCount("Convert audio file?");
        // True is returned for the 48 kHz file as well, while its question is still open. The
        // result therefore does not tell that a region has been added; the region counts do.
        EXPECT_TRUE(rig.browser().loadAudioFile(wav.string(), 0, rig.lane->trackNumber()));
        EXPECT_EQ(rig.shownCount("Convert audio file?") - asked, c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(regionsOn(*rig.lane), regions) << "nothing before the answer";
            // Answering NO refuses the conversion, not the file: the region still joins the lane,
            // as the count after this block shows.
            rig.lastShown()->cancelBlock()(); // "NO": unconverted
        }
        EXPECT_EQ(regionsOn(*rig.lane), ++regions);
    }
    // A kind of file that is not audio is turned down by the return value, even with a valid track
    // number.
    EXPECT_FALSE(rig.browser().loadAudioFile(rig.write(media / "Notes.txt").string(), 0, 1));
}

// Audio added onto the last MIDI track makes a track after it: its Undo takes that track away
// and leaves the other tracks their unsaved settings.
TEST(TrovaryFileActions, TheUndoOfAudioAddedOntoTheLastMidiTrackKeepsTheOtherTracksSettings) {
    ActionsRig rig;
    Project& project = Project::sharedInstance();
    // The rig's sound lane is track 1, so this MIDI track is number 2 and the last, the one the
    // audio is dropped on below.
    SongTrackList(rig.song).addMidiTrackWithInstr(nullptr, false);
    // Saves the two-track song, the state the undo has to lead back to.
    project.save();
    const fs::path wav = rig.home.path() / "Media" / "Loop.wav";
    writeWavAt(wav, 44100, 16);
    ASSERT_TRUE(rig.browser().loadAudioFile(wav.string(), 0, 2));
    // Saves started by the import may still be running. Waiting for them puts the pan changes
    // below after the last save, so they are unsaved as the test needs.
    project.waitForBackgroundSaves();
    ASSERT_EQ(rig.song.getTrackCount(), 3);
    // Track numbers start at 1. The pan is read from the bus, so the check covers the mixer's
    // value and not just what the track was told.
    const auto pan = [&](uint16_t number) { return rig.song.getTrackNumber(number)->bus()->pan(); };
    for (uint16_t number = 1; number <= 3; ++number)
        rig.song.getTrackNumber(number)->setPan(0.25f * number);

    // An undo that loaded the whole saved song again would also remove track 3, but it would lose
    // the pans of tracks 1 and 2. Their values differ, so a mix-up between the two would show as
    // well.
    ASSERT_TRUE(project.undo());
    ASSERT_EQ(rig.song.getTrackCount(), 2);
    EXPECT_FLOAT_EQ(pan(1), 0.25f);
    EXPECT_FLOAT_EQ(pan(2), 0.5f);
}

TEST(TrovaryFileActions, AudioAddedWhileTheSongIsRebuiltIsRefusedToldAndLeavesNoConvertedFile) {
    ActionsRig rig;
    const fs::path media = rig.home.path() / "Media";
    const fs::path projectAudio = rig.files.getProjectAudioPath("Song.tqp");
    const struct {
        const char* what;
        uint16_t bits; // an 8-bit WAV is converted into the project's audio folder
    } files[] = {{"a WAV added as it is", 24}, {"a WAV converted", 8}};
    Project& project = Project::sharedInstance();
    // `told` goes up once for each refused import, over both files and every rebuild state;
    // `added` goes up once per file, after its refusals.
    size_t told = 0, added = 0;
    for (const auto& file : files) {
        const fs::path wav = media / (std::to_string(file.bits) + ".wav");
        writeWavAt(wav, 44100, file.bits);
        for (const testing::RebuildState& c : testing::kRebuildStates) {
            SCOPED_TRACE(std::string(file.what) + " " + c.what);
            // Measured before each attempt, so what the folder already holds does not matter.
            const size_t inFolder = filesIn(projectAudio);
            {
                // The rebuild lasts as long as this object, hence the inner block: the import runs
                // during it, and the checks below run once it has ended.
                const testing::SongBeingRebuilt beingRebuilt(project, c.undoTapped);
                rig.browser().loadAudioFile(wav.string(), 0, rig.lane->trackNumber());
            }
            // Still 0 for the first file and 1 for the second, whose turn comes after the first
            // one was added.
            EXPECT_EQ(regionsOn(*rig.lane), added) << "the song being replaced took the file";
            EXPECT_EQ(rig.song.getTrackCount(), 1);
            EXPECT_EQ(filesIn(projectAudio), inFolder) << "a converted file left behind";
            EXPECT_EQ(rig.shownCount("Please Wait"), ++told) << "the refused file is told once";
            for (const auto& popup : rig.popups.popups())
                EXPECT_NE(popup->title(), "Importing") << "the progress popup is closed";
        }
        // The same file on the same lane is accepted now, which shows that the rebuild caused the
        // refusals and not the file.
        EXPECT_TRUE(rig.browser().loadAudioFile(wav.string(), 0, rig.lane->trackNumber()));
        EXPECT_EQ(regionsOn(*rig.lane), ++added) << "after the rebuild the file is added";
    }
}

TEST(TrovaryFileActions, AudioLoadedInTheBackgroundJoinsTheSongOnTheMainThread) {
    ActionsRig rig;
    const fs::path wav = rig.home.path() / "Media" / "Take.wav";
    writeWavAt(wav, 44100, 24);
    // The file goes on a new track, which is selected as it joins the song.
    std::atomic<int> selectedOnMain{-1};
    // The token is declared after the atomic its handler writes to, so it is destroyed first when
    // the test ends.
    const platform::ObserverToken selected = platform::NotificationCenter::defaultCenter().observe(
        "scrollToSelectedChannel", nullptr,
        [&](const platform::Notification&) { selectedOnMain = platform::isMainThread(); });
    // The loading thread writes these while the main thread reads them. `done` is set last, so
    // once it is seen, `added` holds the final result.
    std::atomic<bool> added{false}, done{false};
    TrovaryView& browser = rig.browser(); // made on the main thread, as the app makes its views
    std::thread load([&] {
        added = browser.loadAudioFile(wav.string(), 0, 0);
        done = true;
    });
    // The main thread has to go on running its work while the file loads. Joining straight away
    // could block both threads, the load waiting for a step on the main thread and the main thread
    // for the load.
    EXPECT_TRUE(test::SceneRig::runMainUntil([&] { return done.load(); }));
    load.join();
    EXPECT_TRUE(added.load());
    EXPECT_EQ(rig.song.getTrackCount(), 2u);
    // The start value -1 would mean that the notice never came, 0 that it came on another thread,
    // so comparing with 1 rules out both.
    EXPECT_EQ(selectedOnMain.load(), 1) << "the song changed on the loading thread";
}

TEST(TrovaryFileActions, AFailedConversionAddsNothingLeavesNoFileAndSaysWhyNamingTheFile) {
    ActionsRig rig;
    const fs::path media = rig.home.path() / "Media";
    const fs::path broken = rig.write(media / "Broken.mp3", 4000);
    const fs::path noise = media / "Noise.wav";
    std::string bytes(4000, '\0');
    // The bytes follow from the index alone, so the file is the same in each run. Index 0 gives
    // byte 0, so the file cannot begin with the letters of a WAV header despite its extension.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 2654435761u >> 13);
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the import opens it. A stream creates no folders; Media is there from the write of
    // Broken.mp3.
    std::ofstream(noise, std::ios::binary) << bytes;
    const fs::path projectAudio = rig.files.getProjectAudioPath("Song.tqp");
    const size_t before = filesIn(projectAudio);
    const struct {
        const char* name;
        // Each case brings its own way in: the MP3 goes directly to the converting import, the WAV
        // through the general one, which has to find out by itself that the file is unreadable.
        std::function<bool()> import;
    } cases[] = {
        {"Broken.mp3",
         [&] {
             return rig.browser().loadAudioFileConverting(broken.string(), 0, rig.lane->trackNumber(), 44100);
         }},
        {"Noise.wav",
         [&] { return rig.browser().loadAudioFile(noise.string(), 0, rig.lane->trackNumber()); }},
    };
    size_t errors = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The result is not looked at; the song, the folder and the popups tell what happened.
        c.import();
        EXPECT_EQ(regionsOn(*rig.lane), 0u);
        EXPECT_EQ(rig.song.getTrackCount(), 1) << "no new track either";
        EXPECT_EQ(filesIn(projectAudio), before) << "no partial file";
        // An ASSERT, because without a new error popup the text check below would read some other
        // popup. The running total also catches an error that is shown twice.
        ASSERT_EQ(rig.shownCount("Error"), ++errors);
        // The message starts with the file name and its extension, without the folder.
        EXPECT_EQ(rig.lastShown()->text(),
                  std::string(c.name) +
                      " could not be imported: it is not a readable audio file. Choose another "
                      "file, or save it again as WAV, MP3, M4A, FLAC or Ogg Vorbis and import that.");
        for (const auto& popup : rig.popups.popups())
            EXPECT_NE(popup->title(), "Importing") << "the progress popup is closed";
    }
}

TEST(TrovaryFileActions, DeleteMovesToTheTrashUnderAFreeNameRefusesTheOpenProjectAndTheTrashDeletesForGood) {
    ActionsRig rig;
    TrovaryView& trovary = rig.browser();
    const fs::path take = rig.writeWav(rig.files.audioDir() / "User" / "Take.wav");
    // A file of the same name already in the trash forces the move to choose another one, here
    // "Take (1).wav", instead of overwriting it.
    rig.writeWav(rig.files.trashDir() / "Take.wav");
    rig.open(TrovaryView::kAudioFolder);
    EXPECT_TRUE(trovary.tryDeleteFile(take.string()));
    EXPECT_FALSE(fs::exists(take));
    EXPECT_TRUE(fs::exists(rig.files.trashDir() / "Take (1).wav")) << "a free name in the trash";
    EXPECT_FALSE(rig.row(take)) << "its row goes";

    // The rig's open project is Song.tqp, so this file stands for the project in use, while
    // Other.tqp can go.
    const fs::path open = rig.writeProject("Song.tqp");
    const fs::path other = rig.writeProject("Other.tqp");
    rig.open(TrovaryView::kProjectsFolder);
    EXPECT_FALSE(trovary.tryDeleteFile(open.string()));
    EXPECT_TRUE(fs::exists(open));
    // The path names the project file inside its folder, yet the folder as a whole is what moves.
    EXPECT_TRUE(trovary.tryDeleteFile(other.string()));
    EXPECT_TRUE(fs::exists(rig.files.trashDir() / "Other.tqp")) << "the whole project folder";

    const fs::path preset = rig.write(rig.files.synthelleDir() / "Factory" / "Lead.kmxpreset");
    rig.open(TrovaryView::kInstrumentsFolder);
    EXPECT_FALSE(trovary.tryDeleteFile(preset.string())) << "a factory preset stays";

    rig.open(TrovaryView::kTrashFolder);
    // Take.wav is the file that was in the trash from the start. Its neighbour "Take (1).wav" has
    // to survive, so the deletion must go by the exact path.
    EXPECT_TRUE(trovary.tryDeleteFile((rig.files.trashDir() / "Take.wav").string()));
    EXPECT_FALSE(fs::exists(rig.files.trashDir() / "Take.wav")) << "deleted for good";
    EXPECT_TRUE(fs::exists(rig.files.trashDir() / "Take (1).wav"));
}

// The delete button's action runs on the global queue: the file goes there, the list changes
// on the main thread.
TEST(TrovaryFileActions, ADeleteInTheBackgroundChangesTheListOnTheMainThread) {
    ActionsRig rig;
    TrovaryView& trovary = rig.browser();
    const fs::path a = rig.writeWav(rig.files.audioDir() / "A.wav");
    const fs::path b = rig.writeWav(rig.files.audioDir() / "B.wav");
    rig.open(TrovaryView::kAudioFolder);
    // The tap selects the row, and the delete button then works on the selected row. Made on the
    // main thread, the tap takes effect at once, as the next line requires.
    trovary.fileListRowTapped(rig.row(a));
    ASSERT_TRUE(rig.row(a)->selected());
    // Joined without running any main-thread work, so the delete must not wait for the main
    // thread; if it did, the test would hang here.
    std::thread([&] { trovary.deleteBtnTouched(); }).join();
    EXPECT_FALSE(fs::exists(a));
    // For a moment the list still shows a row whose file is gone. Code that uses a row's path has
    // to expect this.
    EXPECT_TRUE(rig.row(a)) << "the list changed on the action's thread";
    ASSERT_TRUE(testing::deliverQueuedWork());
    EXPECT_FALSE(rig.row(a));
    EXPECT_TRUE(rig.row(b)->selected()) << "the row in its place";
}

TEST(TrovaryFileActions, RestoreSendsEachKindHomeAndEmptyingAsksFirst) {
    ActionsRig rig;
    TrovaryView& trovary = rig.browser();
    const fs::path trash = rig.files.trashDir();
    const struct {
        const char* name;
        // Where the file has to arrive: the User folder of its kind. It stays empty for the text
        // file, which cannot be restored.
        fs::path home;
        bool restored;
    } cases[] = {
        {"Take.wav", rig.files.audioDir() / "User" / "Take.wav", true},
        {"Idea.mid", rig.files.midiDir() / "User" / "Idea.mid", true},
        {"Lead.kmxpreset", rig.files.synthelleDir() / "User" / "Lead.kmxpreset", true},
        {"Notes.txt", {}, false},
    };
    for (const auto& c : cases)
        rig.write(trash / c.name);
    // A project in the trash is a folder. This one is empty, so its restore cannot depend on a
    // project file inside.
    fs::create_directories(trash / "Old.tqp");
    rig.open(TrovaryView::kTrashFolder);
    for (const auto& c : cases) {
        EXPECT_EQ(trovary.tryRestoreFile((trash / c.name).string()), c.restored) << c.name;
        if (c.restored) {
            EXPECT_TRUE(fs::exists(c.home)) << c.name;
        }
    }
    EXPECT_TRUE(trovary.tryRestoreFile((trash / "Old.tqp").string()));
    // Projects go back directly into the project folder, without a User level as for the other
    // kinds.
    EXPECT_TRUE(fs::is_directory(rig.files.projectDir() / "Old.tqp"));

    rig.write(trash / "Gone.wav");
    // Opened again because Gone.wav was written after the list was last built.
    rig.open(TrovaryView::kTrashFolder);
    trovary.emptyTrashBtnTouched();
    ASSERT_EQ(rig.lastShown()->title(), "Empty the trash?");
    EXPECT_EQ(test::choicesOf(*rig.lastShown()), std::make_pair(std::string("Empty Trash"), std::string("Keep Files")))
        << "the choice that deletes the files says so";
    EXPECT_TRUE(fs::exists(trash / "Gone.wav")) << "nothing before OK";
    rig.lastShown()->okBlock()();
    // Notes.txt was never restored, so it was still in the trash too. Emptying clears the folder
    // itself and not just the kinds of file that get a row.
    EXPECT_EQ(filesIn(trash), 0u);
    EXPECT_EQ(trovary.fileList().getRowCount(), 0u);
    // The button's flash ends on the main queue.
    EXPECT_TRUE(test::waitFor([&] { return trovary.btnEmpty()->state() == TrovaryView::kBtnDisabled; }));
}

TEST(TrovaryFileActions, RenameKeepsTheExtensionRefusesATakenNameAndLeavesFactoryAndTrashFilesAlone) {
    ActionsRig rig;
    TrovaryView& trovary = rig.browser();
    const fs::path take = rig.writeWav(rig.files.audioDir() / "User" / "Take.wav");
    rig.writeWav(rig.files.audioDir() / "User" / "Taken.wav");
    const fs::path loop = rig.writeWav(rig.files.audioDir() / "Factory Drums" / "Loop.wav");
    rig.open(TrovaryView::kAudioFolder);
    // Remembers the number of popups so far; if it is unchanged after the next call, no popup came
    // up for the factory file.
    const size_t shown = rig.shown.size();
    trovary.renameFileListRow(rig.row(loop));
    EXPECT_EQ(rig.shown.size(), shown) << "no rename popup for a factory file";
    trovary.renameFileListRow(rig.row(take));
    auto ask = std::dynamic_pointer_cast<PopupTextfieldView>(rig.lastShown());
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->title(), "Rename");
    // The extension is left out of the proposed name, and the names given below have none either:
    // "Verse" becomes Verse.wav.
    EXPECT_EQ(ask->textfield().text(), "Take");
    // Calls the renaming step directly with the new name, without going through the popup's OK
    // block.
    trovary.renameFileListRowTo(rig.row(take), "Taken");
    EXPECT_EQ(rig.lastShown()->title(), "Error");
    EXPECT_TRUE(fs::exists(take)) << "a taken name changes nothing";
    trovary.renameFileListRowTo(rig.row(take), "Verse");
    EXPECT_TRUE(fs::exists(rig.files.audioDir() / "User" / "Verse.wav"));
    EXPECT_FALSE(fs::exists(take));
}

TEST(TrovaryFileActions, RenamingTheOpenProjectDeletesTheOldFolderOnlyOnceTheCopyIsOpen) {
    ActionsRig rig;
    Project& project = Project::sharedInstance();
    project.save();
    // The save may go on in the background; the file has to be on the disk before it is checked
    // and listed.
    project.waitForBackgroundSaves();
    const fs::path oldFolder = rig.files.projectDir() / "Song.tqp";
    ASSERT_TRUE(fs::exists(oldFolder / "Song.tqp"));
    TrovaryView& trovary = rig.browser();
    rig.open(TrovaryView::kProjectsFolder);
    const auto row = rig.row(oldFolder / "Song.tqp");
    ASSERT_TRUE(row);

    // A copy that cannot be made (a name too long for the file system) keeps everything.
    trovary.renameFileListRowTo(row, std::string(300, 'n'));
    // File systems commonly allow 255 bytes for one name, so a folder name of 300 letters is
    // refused and the copy fails before anything has been deleted.
    EXPECT_EQ(rig.lastShown()->title(), "Error");
    EXPECT_TRUE(fs::exists(oldFolder / "Song.tqp")) << "the old project stays";
    EXPECT_EQ(project.projectFileName(), "Song.tqp") << "and stays open";

    // The row is looked up again instead of using the earlier one, so the step also holds if the
    // failed attempt rebuilt the list.
    trovary.renameFileListRowTo(rig.row(oldFolder / "Song.tqp"), "Ballad");
    EXPECT_EQ(project.projectFileName(), "Ballad.tqp");
    EXPECT_TRUE(fs::exists(rig.files.getProjectFilePath("Ballad.tqp")));
    EXPECT_FALSE(fs::exists(oldFolder)) << "the old folder goes after the copy was loaded";
}

// Edits a full disk refused are kept in their own project's history when another project opens
// with room on the disk; without room the browser asks before they go.
TEST(TrovaryFileActions, OpeningAnotherProjectKeepsTheEditsAFullDiskRefusedOrAsksBeforeTheyGo) {
    constexpr int32_t kTempoUndoType = 34;
    ActionsRig rig;
    Project& project = Project::sharedInstance();
    // The open project is saved once under this name to have a second project to open, then gets
    // its own name back.
    project.setProjectFileName("Other.tqp");
    rig.files.createProjectFolderStructure("Other.tqp");
    project.save();
    const fs::path other = rig.files.getProjectFilePath("Other.tqp");
    project.setProjectFileName("Song.tqp");
    // The small disk is mounted on the folder of Song.tqp alone, so filling it stops the saves of
    // that project while Other.tqp can still be read and written.
    testing::SmallFileSystem disk(rig.files.getProjectFilePath("Song.tqp").parent_path(), 4);
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
    // Made after the mount, so that the project's folders lie on the small disk and not beneath
    // it.
    rig.files.createProjectFolderStructure("Song.tqp");
    // Tempo 100 is the saved starting state that the undo further down has to reach.
    rig.song.setTempo(100);
    project.save();
    const fs::path song = rig.files.getProjectFilePath("Song.tqp");
    // Leaves one edit in memory that the full disk refused. A failed ASSERT in here returns from
    // the lambda but not from the test.
    const auto refusedEdit = [&](float tempo) {
        ASSERT_TRUE(disk.fill());
        rig.song.setTempo(tempo);
        project.saveWithUndoType(kTempoUndoType, 0);
        ASSERT_EQ(project.refusedStepCount(), 1u);
    };
    // Returns the number of questions shown so far, not whether this attempt asked; the expected
    // values are therefore 1, again 1, then 2.
    const auto openOther = [&] {
        rig.browser().loadProject(other.string());
        return rig.shownCount("Edits not saved");
    };

    refusedEdit(120);
    EXPECT_EQ(openOther(), 1u);
    EXPECT_EQ(project.projectFileName(), "Song.tqp") << "opened before the user answered";
    EXPECT_EQ(project.refusedStepCount(), 1u);

    disk.empty();
    EXPECT_EQ(openOther(), 1u) << "asked although there is room for the edit";
    EXPECT_EQ(project.projectFileName(), "Other.tqp");
    // Opening the project from the disk again shows where the edit went: tempo 120 can only have
    // been read back if it was written before the switch, and the undo to 100 shows that it became
    // a step of its own.
    rig.browser().loadProject(song.string());
    EXPECT_EQ(rig.song.tempo(), 120);
    ASSERT_TRUE(project.undo());
    EXPECT_EQ(rig.song.tempo(), 100);

    refusedEdit(130);
    ASSERT_EQ(openOther(), 2u);
    // Keeps the question alive while its own OK block runs and opens the other project.
    const std::shared_ptr<PopupView> question = rig.lastShown();
    EXPECT_NE(question->text().find("An edit of this project could not be saved"), std::string::npos)
        << question->text();
    EXPECT_EQ(test::choicesOf(*question), std::make_pair(std::string("Discard Edits"), std::string("Keep Edits")))
        << "the choice that loses the edits says so";
    // The disk is still full here, so the OK block has to give up the edit: the other project
    // opens and no refused step remains.
    question->okBlock()();
    EXPECT_EQ(project.projectFileName(), "Other.tqp");
    EXPECT_EQ(project.refusedStepCount(), 0u);
}

TEST(TrovaryFileActions, TheImportNoticeNamesOneFileAndCountsTheOthers) {
    const struct {
        // The first path gives the name and the rest are counted, with the wording following the
        // number: two paths say "1 other file", three say "2 other files". No paths give an empty
        // text.
        std::vector<std::string> paths;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{"/d/A.wav"}, "A.wav was imported into the Trovary."},
        {{"/d/A.wav", "/d/B.mid"}, "A.wav and 1 other file were imported into the Trovary."},
        {{"/d/A.wav", "/d/B.mid", "/d/C.tqp"}, "A.wav and 2 other files were imported into the Trovary."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrovaryView::importedText(c.paths), c.text);
}

} // namespace
} // namespace tonaro
