/*
 * Checks the media browser by calling its methods directly, without touches: importing audio into
 * the song, the geometry and choice of folders, sampler mode, resizing, button states and sorting.
 * The import tests share a fixture with a plain browser, and one layout test sets its frames by
 * hand. The others use the rig whose background actions run on the calling thread, so a folder's
 * rows can be read as soon as it is opened. The project is one shared object, so the import
 * fixture empties its song first and waits for its saves at the end.
 */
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
#include "tests/View/Trovary/TrovaryTestSupport.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Trovary/ShareView.h"

namespace tonaro {
namespace {

// A plain browser over a temporary home and the shared project, with one silent WAV to import.
class TrovaryImport : public ::testing::Test {
protected:
    TrovaryImport() {
        song.tracks().clear();
        project.setProjectFileName("Song.tqp");
        FileManager::sharedInstance().createProjectFolderStructure("Song.tqp");
        testing::writeSilentWav(wav, 44100);
    }
    ~TrovaryImport() override {
        // Saves are waited for first, while the temporary home still exists; the members are
        // destroyed after this body.
        project.waitForBackgroundSaves();
        popups.closeAllPopups();
        // Popups released while they fade leave the root a moment later.
        std::this_thread::sleep_for(std::chrono::duration<double>(ViewTemplate::kDeferredRemovalSeconds + 0.1));
    }

    static size_t regionCount(const TrackTemplate& track) {
        // The regions are counted under the track's own lock; taking the base type lets one helper
        // serve audio and MIDI tracks.
        platform::MonitorGuard lock(track.regionsLock());
        return track.regions().size();
    }

    // The order of the members matters: the home is made first and removed last, and the browser
    // comes after the renderer and popups it is built on, so it goes before them.
    testing::TempHome home;
    PWThread thread;
    Pixwell pixwell{thread};
    PopupController popups;
    TrovaryView trovary{pixwell, popups};
    Project& project = Project::sharedInstance();
    Song& song = project.song();
    std::filesystem::path wav = home.path() / "Media" / "Loop.wav";
};

TEST_F(TrovaryImport, AnAudioFileLandsOnTheAudioTrackGivenElseOnANewOne) {
    const auto lane = SongTrackList(song).addSoundLaneWithEffects(false);
    const auto midi = SongTrackList(song).addMidiTrackWithInstr(nullptr, false);
    // The first import below names track 1 outright, so the lane must really have that number.
    ASSERT_EQ(lane->trackNumber(), 1);

    EXPECT_TRUE(trovary.loadAudioFile(wav.string(), 96, 1));
    EXPECT_EQ(song.getTrackCount(), 2);
    EXPECT_EQ(regionCount(*lane), 1u);

    // The MIDI track is number 2 and can't take audio, so the file goes to a new track 3 and the
    // MIDI track stays empty.
    EXPECT_TRUE(trovary.loadAudioFile(wav.string(), 0, midi->trackNumber()));
    ASSERT_EQ(song.getTrackCount(), 3);
    EXPECT_TRUE(dynamic_cast<SoundLane*>(song.getTrackNumber(3).get()));
    EXPECT_EQ(regionCount(*song.getTrackNumber(3)), 1u);
    EXPECT_EQ(regionCount(*midi), 0u);
}

TEST_F(TrovaryImport, AFileThatIsNotAudioIsRefused) {
    const auto lane = SongTrackList(song).addSoundLaneWithEffects(false);
    const std::filesystem::path midiFile = home.path() / "Media" / "Song.mid";
    // The copy still holds the bytes of a good WAV; only its name says MIDI. The refusal therefore
    // rests on the extension and not on a failed read.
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
    // Scene y grows upwards, so row 0 has the highest y: 10 for the browser + 20 for the list +
    // 240 for its height - 40 for the row = 230. Row 5 lies five rows lower, at 230 - 5 * 40 = 30,
    // which is the list's bottom edge.
    EXPECT_EQ(trovary.getFolderRectAbsolute(0), (platform::CGRect{{0, 230}, {200, 40}}));
    EXPECT_EQ(trovary.getFolderRectAbsolute(5), (platform::CGRect{{0, 30}, {200, 40}}));
    trovary.selectFolder(9);
    EXPECT_EQ(trovary.getCurrentFolder(), TrovaryView::kProjectsFolder) << "no row 9: the selection stays";
}


using test::TrovaryRig;

std::vector<int64_t> folderIds(TrovaryView& trovary) {
    std::vector<int64_t> ids;
    // Reads the ids in list order. They must be held as int64_t, or std::get throws.
    for (uint32_t i = 0; i < trovary.folderList().getRowCount(); ++i)
        ids.push_back(std::get<int64_t>(trovary.folderList().getRowAtIndex(i)->rowId()));
    return ids;
}

std::string folderLabel(TrovaryView& trovary, uint32_t i) {
    // The label is the second cell of the row; a cell that holds no string makes std::get throw.
    return std::get<std::string>(trovary.folderList().getRowAtIndex(i)->data()[1]);
}

TEST(TrovaryView, SixFoldersOpenOnProjectsAndSamplerModeListsOnlyAudioAndTrash) {
    TrovaryRig rig;
    rig.write(rig.files.trashDir() / "Old.wav");
    TrovaryView& trovary = rig.browser();
    EXPECT_EQ(folderIds(trovary), (std::vector<int64_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(folderLabel(trovary, 5), "Trash");
    EXPECT_EQ(trovary.getCurrentFolder(), TrovaryView::kProjectsFolder);

    trovary.samplerViewOpened();
    // The rows are numbered afresh in sampler mode: the trash is row 1 here and row 5 in the full
    // list. An index kept from one mode means another folder in the other.
    EXPECT_EQ(folderIds(trovary), (std::vector<int64_t>{0, 1}));
    EXPECT_EQ(folderLabel(trovary, 1), "Trash");
    for (PWButton* b : {trovary.btnImport(), trovary.btnRestore(), trovary.btnShare(), trovary.btnDelete(),
                        trovary.btnEmpty()})
        EXPECT_FALSE(b->visible()) << "sampler mode hides the buttons";
    trovary.selectFolder(1);
    EXPECT_EQ(rig.names(), (std::vector<std::string>{"Old"})) << "row 1 lists the trash";
    // The height is fixed in sampler mode: 718 - 0.4323 * 768 is about 386, whatever is asked for,
    // unless the minimum height is larger.
    const float sampler = trovary.maximumHeight() - float(0.4323 * 768);
    for (float asked : {100.0f, 500.0f, 2000.0f}) {
        trovary.resizeToHeight(asked);
        EXPECT_FLOAT_EQ(float(trovary.rootGroup()->size().height), std::max(sampler, trovary.minimumHeight()));
    }
    trovary.samplerViewClosed();
    EXPECT_EQ(folderIds(trovary).size(), 6u);
}

TEST(TrovaryView, ResizingStaysBetweenTheSmallestHeightAndTheScreenUnderTheBars) {
    TrovaryRig rig;
    TrovaryView& trovary = rig.browser();
    const float smallest = trovary.minimumHeight(), largest = trovary.maximumHeight();
    EXPECT_FLOAT_EQ(largest, 768 - 50);
    const struct {
        // One case lies below the range, one just under its lower end, one inside and one above: 0
        // gives the smallest height, 500 stays 500, and 718 + 200 comes back to 718.
        float asked, height;
    } cases[] = {{0, smallest}, {smallest - 1, smallest}, {500, 500}, {largest + 200, largest}};
    for (const auto& c : cases) {
        trovary.resizeToHeight(c.asked);
        EXPECT_FLOAT_EQ(float(trovary.rootGroup()->size().height), c.height) << "asked " << c.asked;
        // The header's y is measured from the bottom, so it must move with each new height: at 500
        // it sits at 460.
        EXPECT_FLOAT_EQ(float(trovary.groupHeader()->position().y), c.height - 40) << "the header stays on top";
    }
}

TEST(TrovaryView, FolderIdsOutOfRangeSelectNothingAndLightNothing) {
    TrovaryRig rig;
    TrovaryView& trovary = rig.browser();
    trovary.highlight(true, 2);
    EXPECT_TRUE(trovary.isFolderHighlighted(2));
    // Lighting one folder puts out the one lit before, and an index without a row still does that
    // first half, so folder 2 goes dark.
    trovary.highlight(true, 7);
    for (int32_t i = 0; i < TrovaryView::kFolderCount; ++i)
        EXPECT_FALSE(trovary.isFolderHighlighted(i)) << "an index above 5 only clears";
    // These are the nearest values on either side of the valid 0 to 5.
    trovary.selectFolder(-1);
    trovary.selectFolder(6);
    EXPECT_EQ(trovary.getCurrentFolder(), TrovaryView::kProjectsFolder);
    trovary.sharePopup().setVisible(true);
    trovary.selectFolder(TrovaryView::kProjectsFolder);
    EXPECT_FALSE(trovary.sharePopup().visible()) << "selecting the same folder still hides the panels";
}

TEST(TrovaryView, ButtonsFollowTheFolderAndTheSelectedFile) {
    TrovaryRig rig;
    const auto userWav = rig.writeWav(rig.files.audioDir() / "User" / "Take.wav");
    const auto drumWav = rig.writeWav(rig.files.audioDir() / "Factory Drums" / "Loop.wav");
    const auto other = rig.writeProject("Other.tqp");
    // The rig has already made Song.tqp the current project, so this file belongs to the open
    // project, which must not be deletable.
    const auto open = rig.files.getProjectFilePath("Song.tqp");
    rig.write(open);
    rig.files.createProjectFolderStructure("Pop.tqt");
    const auto demo = rig.write(rig.files.getProjectFilePath("Pop.tqt"));
    const auto trashed = rig.write(rig.files.trashDir() / "Gone.mid");
    constexpr uint16_t N = TrovaryView::kBtnNormal, D = TrovaryView::kBtnDisabled;
    // Import and share are compared only in rows without trash buttons, restore only in the trash
    // row. The values in the other cells are not read; delete is compared in all rows.
    const struct {
        const char* what;
        int32_t folder;
        std::filesystem::path selected; // empty: none
        bool trashButtons;
        uint16_t import, share, del, restore;
    } cases[] = {
        {"audio, nothing selected", 0, {}, false, N, D, D, D},
        {"a user audio file", 0, userWav, false, N, N, N, N},
        {"a factory file", 0, drumWav, false, N, D, D, N},
        {"another project", 3, other, false, N, N, N, N},
        {"the open project", 3, open, false, N, N, D, N},
        {"a template", 3, demo, false, N, D, D, N},
        {"mixdown folder", 4, {}, false, D, D, D, D},
        {"a trashed file", 5, trashed, true, N, D, N, N},
    };
    TrovaryView& trovary = rig.browser();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rig.open(c.folder);
        // A selection left from the case before would change the buttons, so it is dropped even
        // where no file is chosen next.
        trovary.deselectFileListRow();
        if (!c.selected.empty()) {
            const auto row = rig.row(c.selected);
            ASSERT_TRUE(row);
            trovary.fileListRowTapped(row);
        }
        trovary.updateBtns();
        EXPECT_EQ(trovary.btnImport()->visible(), !c.trashButtons);
        EXPECT_EQ(trovary.btnShare()->visible(), !c.trashButtons);
        EXPECT_EQ(trovary.btnRestore()->visible(), c.trashButtons);
        EXPECT_EQ(trovary.btnEmpty()->visible(), c.trashButtons);
        if (!c.trashButtons) {
            EXPECT_EQ(trovary.btnImport()->state(), c.import);
        }
        if (!c.trashButtons) {
            EXPECT_EQ(trovary.btnShare()->state(), c.share);
        }
        EXPECT_EQ(trovary.btnDelete()->state(), c.del);
        if (c.trashButtons) {
            EXPECT_EQ(trovary.btnRestore()->state(), c.restore);
        }
    }
    // An empty trash has nothing to empty.
    std::filesystem::remove(trashed);
    rig.open(TrovaryView::kTrashFolder);
    EXPECT_EQ(trovary.btnEmpty()->state(), D);
    EXPECT_FALSE(trovary.btnShare()->visible());
}

TEST(TrovaryView, ATitleSortsItsColumnAscendingAndTheSameTitleAgainFlipsIt) {
    TrovaryRig rig;
    // The files are written in an order that is neither ascending nor descending, so the order of
    // writing can't pass for a sorted list.
    for (const char* name : {"b", "c", "a"})
        rig.write(rig.files.midiDir() / (std::string(name) + ".mid"));
    TrovaryView& trovary = rig.browser();
    rig.open(TrovaryView::kMidiFolder);
    EXPECT_EQ(rig.names(), (std::vector<std::string>{"a", "b", "c"}));
    // The name column is the one already in use, so choosing it flips the direction; the icon's
    // angle is 0 for descending and 180 for ascending.
    trovary.selectFileListColumn(TrovaryView::kNameColumn);
    EXPECT_FALSE(trovary.sortAscending(TrovaryView::kMidiFolder));
    EXPECT_EQ(rig.names(), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_FLOAT_EQ(trovary.sortingIcon()->rotationAngle(), 0);
    // Sorting is descending at this point, so the check shows that a change of column resets the
    // direction and does not carry it over.
    trovary.selectFileListColumn(0);
    EXPECT_EQ(trovary.sortColumn(TrovaryView::kMidiFolder), 0);
    EXPECT_TRUE(trovary.sortAscending(TrovaryView::kMidiFolder)) << "another column sorts ascending";
    EXPECT_FLOAT_EQ(trovary.sortingIcon()->rotationAngle(), 180);
}


} // namespace
} // namespace tonaro
