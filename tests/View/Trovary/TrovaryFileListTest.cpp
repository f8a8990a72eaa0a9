// The media browser's file list on a Documents folder of the test's: the columns and scan of
// each folder, preview and edit buttons per file kind, open folders, marks and snapshot names.

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "Model/ViewModels/Settings.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Sonnery.h"
#include "tests/View/Trovary/TrovaryTestSupport.h"
#include "tests/support/QueuedWork.h"
#include "tests/support/TestAudioUnits.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using test::TrovaryRig;

// Reads the headings from left to right. A hidden heading becomes "-", which keeps it apart from
// one that is visible but has an empty text.
std::vector<std::string> titles(TrovaryView& trovary) {
    std::vector<std::string> out;
    for (size_t i = 0; i < trovary.fileList().getColumnCount(); ++i)
        out.push_back(trovary.fileListTitle(i)->visible() ? trovary.fileListTitle(i)->getText() : "-");
    return out;
}

// Tells whether a row has a picture in that column. The index is -1 in folders without such a
// column, so the sign is tested before the conversion to size_t, which would turn -1 into a huge
// number. A row with fewer cells counts as having no icon.
bool hasIcon(const PWListRow& row, int8_t column) {
    return column >= 0 && size_t(column) < row.data().size() &&
           std::holds_alternative<std::shared_ptr<PWTexture>>(row.data()[size_t(column)]);
}

TEST(TrovaryFileList, EachFolderShowsItsColumns) {
    TrovaryRig rig;
    TrovaryView& trovary = rig.browser();
    const struct {
        int32_t folder;
        std::vector<std::string> titles;
        // Positions within the titles, or -1 where the folder has no such column. In folder 3 the
        // snapshot buttons are column 2, with a visible empty heading, and the edit buttons move
        // to column 3. Folder 5 has no button columns, so its Type column follows the name
        // directly.
        int8_t edit, preview, snapshot;
    } cases[] = {
        {0, {"Category", "Name", "-", "-", "Type", "Date modified", "Size"}, 2, 3, -1},
        {1, {"Category", "Name", "-", "-", "Date modified", "Size"}, 2, 3, -1},
        {2, {"Category", "Name", "-", "-", "Size"}, 2, 3, -1},
        {3, {"Category", "Name", "", "-", "Date modified"}, 3, -1, 2},
        {4, {"Category", "Name", "-", "-", "Type", "Date modified", "Size"}, 2, 3, -1},
        {5, {"Category", "Name", "Type", "Date modified", "Size"}, -1, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // The same browser goes through the folders one after another, so columns or indices left
        // from the previous folder would show up as a difference.
        rig.open(c.folder);
        EXPECT_EQ(titles(trovary), c.titles);
        EXPECT_EQ(trovary.editColumnIndex(), c.edit);
        EXPECT_EQ(trovary.previewColumnIndex(), c.preview);
        EXPECT_EQ(trovary.snapShotColumnIndex(), c.snapshot);
        double widths = 0;
        for (uint8_t i = 0; i < trovary.fileList().getColumnCount(); ++i)
            widths += trovary.fileList().getColumnAtIndex(i)->width();
        // The sum of the widths is not checked for folder 3.
        if (c.folder != 3) {
            EXPECT_DOUBLE_EQ(widths, trovary.fileList().size().width) << "the name takes the rest";
        }
    }
}

TEST(TrovaryFileList, TheAudioScanWalksSubFoldersSkipsHiddenEntriesAndGivesPreviewsByKind) {
    TrovaryRig rig;
    const fs::path audio = rig.files.audioDir();
    const auto take = rig.writeWav(audio / "User" / "Take.wav");
    const auto deep = rig.writeWav(audio / "User" / "Old" / "Deep.wav");
    const auto ogg = rig.write(audio / "User" / "Song.ogg");
    const auto flac = rig.write(audio / "User" / "Song.flac");
    // The same extension as Song.flac above but in the drum folder. The expected buttons differ,
    // so the extension alone does not decide on preview and edit.
    const auto drums = rig.write(audio / "Factory Drums" / "Beat.flac");
    rig.write(audio / ".hidden.wav");
    rig.writeWav(audio / ".cache" / "Inside.wav");
    rig.write(audio / "User" / "notes.txt");
    // The files in Backup are listed although the folder itself gets no row.
    rig.writeWav(audio / "Backup" / "Kept.wav");
    TrovaryView& trovary = rig.browser();
    rig.open(TrovaryView::kAudioFolder);
    std::vector<std::string> names = rig.names();
    // Sorted because this test is about which files are found, not their order. "Song" appears
    // twice: the names leave out the extension, and there is an Ogg and a FLAC file.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Beat", "Deep", "Kept", "Song", "Song", "Take"}))
        << "hidden entries and other files are left out";
    EXPECT_FALSE(rig.row(audio / "Backup")) << "the Backup folder has no row";
    // Known folders show a readable label, while their row is still found by the path on the disk.
    EXPECT_EQ(std::get<std::string>(rig.row(audio / "User")->data()[1]), "My audio files");
    EXPECT_EQ(std::get<std::string>(rig.row(audio / "Factory Drums")->data()[1]), "Drum loops");
    const struct {
        fs::path file;
        bool edit, preview;
    } cases[] = {{take, true, true}, {ogg, true, false}, {flac, true, false}, {drums, false, true}};
    for (const auto& c : cases) {
        const auto row = rig.row(c.file);
        ASSERT_TRUE(row) << c.file;
        EXPECT_EQ(hasIcon(*row, trovary.editColumnIndex()), c.edit) << c.file;
        EXPECT_EQ(hasIcon(*row, trovary.previewColumnIndex()), c.preview) << c.file;
    }
    const auto old = rig.row(audio / "User" / "Old");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->folderLevel(), 0) << "sub-folders are top-level rows whatever their depth";
    // The nesting is not lost with the flat level: the file's row points to the row of the folder
    // that directly holds it.
    EXPECT_EQ(rig.row(deep)->parentFolder(), old);
    // Cell 4 is the Type column, because the edit and preview buttons take cells 2 and 3.
    EXPECT_EQ(std::get<std::string>(rig.row(take)->data()[4]), "WAV");
}

TEST(TrovaryFileList, DrumLoopMidiFilesPreviewAndOwnFilesAreEdited) {
    TrovaryRig rig;
    const auto loop = rig.write(rig.files.midiDir() / "Factory Drums" / "Funk.mid");
    const auto own = rig.write(rig.files.midiDir() / "User" / "Idea.mid");
    TrovaryView& trovary = rig.browser();
    rig.open(TrovaryView::kMidiFolder);
    // The two kinds have opposite buttons: a factory loop can be heard but not edited, the user's
    // own file edited but not heard.
    EXPECT_TRUE(hasIcon(*rig.row(loop), trovary.previewColumnIndex()));
    EXPECT_FALSE(hasIcon(*rig.row(loop), trovary.editColumnIndex()));
    EXPECT_FALSE(hasIcon(*rig.row(own), trovary.previewColumnIndex()));
    EXPECT_TRUE(hasIcon(*rig.row(own), trovary.editColumnIndex()));
    EXPECT_TRUE(rig.row(rig.files.midiDir() / "User")) << "its folder row";
}

TEST(TrovaryFileList, ProjectsMarkTheOpenOneWhichAloneHasTheSnapshotButton) {
    TrovaryRig rig;
    const auto open = rig.writeProject("Song.tqp");
    const auto other = rig.writeProject("Other.tqp");
    // A snapshot is a project folder like the others, told apart by the date and time at the end
    // of its name. It gets neither the snapshot nor the edit button.
    const auto snapshot = rig.writeProject("Song (2016-03-05 1412).tqp");
    rig.files.createProjectFolderStructure("Pop [Demo].tqt");
    const auto demo = rig.write(rig.files.getProjectFilePath("Pop [Demo].tqt"));
    // A file lying directly in the project folder belongs to no project, so the names below do not
    // include it.
    rig.write(rig.files.projectDir() / "loose.txt");
    TrovaryView& trovary = rig.browser();
    rig.open(TrovaryView::kProjectsFolder);
    // Compared without sorting, as the order is part of the rule: by name alone "Pop [Demo]" would
    // come after "Other", but templates go first.
    EXPECT_EQ(rig.names(), (std::vector<std::string>{"Pop [Demo]", "Other", "Song", "Song (2016-03-05 1412)"}))
        << "templates first, then projects by name";
    const struct {
        fs::path file;
        // `marked` is read from the row's disabled(), the flag this list sets on the row of the
        // open project.
        bool snapshotButton, edit, marked;
    } cases[] = {
        {open, true, true, true}, {other, false, true, false}, {snapshot, false, false, false}, {demo, false, false, false}};
    for (const auto& c : cases) {
        const auto row = rig.row(c.file);
        ASSERT_TRUE(row) << c.file;
        EXPECT_EQ(hasIcon(*row, trovary.snapShotColumnIndex()), c.snapshotButton) << c.file;
        EXPECT_EQ(hasIcon(*row, trovary.editColumnIndex()), c.edit) << c.file;
        EXPECT_EQ(row->disabled(), c.marked) << c.file;
    }
    EXPECT_TRUE(rig.row(open)->selected());
}

TEST(TrovaryFileList, TheTrashListsOnlyTheKindsItCanRestore) {
    TrovaryRig rig;
    const fs::path trash = rig.files.trashDir();
    for (const char* name : {"a.wav", "b.mid", "c.kmxpreset", "d.tqi", "e.txt", "f.zip", "g.tqpreset"})
        rig.write(trash / name);
    // Projects are folders, so this entry has to be recognised by the name of a folder while the
    // others are files.
    fs::create_directories(trash / "P.tqp");
    TrovaryView& trovary = rig.browser();
    rig.open(TrovaryView::kTrashFolder);
    std::vector<std::string> names = rig.names();
    // The sort compares character codes, which puts the capital "P" before the small letters.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"P", "a", "b", "c", "d"}));
    EXPECT_EQ(std::get<std::string>(rig.row(trash / "c.kmxpreset")->data()[2]), "KMX");
    (void)trovary;
}

TEST(TrovaryFileList, InstrumentsListTheVirtualFoldersAndHostedUnitsOnlyWhenThereAreAny) {
    TrovaryRig rig;
    testing::unregisterTestAudioUnits(); // the hosted-unit cases before this one leave them
    // Tells the host that its units have changed after they were taken away; the checks below need
    // a list without them. There may be no host at all, hence the test for null.
    if (SNAudioUnitExt* host = Sonnery::sharedInstance().audioUnitExt()) host->nodeListChanged();
    rig.write(rig.files.synthelleDir() / "Factory" / "Bass Arp.kmxpreset");
    rig.write(rig.files.synthelleDir() / "Factory" / "Init Preset.kmxpreset");
    rig.write(rig.files.synthelleDir() / "User" / "Init Preset.kmxpreset");
    TrovaryView& trovary = rig.browser();
    rig.open(TrovaryView::kInstrumentsFolder);
    PWList& list = trovary.fileList();
    EXPECT_FALSE(list.getRowWithId(std::string("AU"))) << "no hosted instruments: no folder";
    EXPECT_FALSE(list.getRowWithId(std::string("IAA")));
    for (const std::string& id : {std::string("RetroRigs"), std::string(TrovaryView::kArpPresetsFolderId),
                                 rig.files.synthelleDir().string(), std::string(TrovaryView::kNewSamplerInstrumentId)})
        EXPECT_TRUE(list.getRowWithId(id)) << id;
    const std::string arp = (rig.files.synthelleDir() / "Factory" / "Bass Arp.kmxpreset").string();
    size_t copies = 0;
    // Walks through the rows because row ids are not unique: both rows of an Arp preset carry its
    // path as their id. Code that looks up a row by id gets a single row for it.
    for (uint32_t i = 0; i < list.getRowCount(); ++i)
        copies += list.getRowAtIndex(i)->rowId() == PWListRow::Id{arp};
    EXPECT_EQ(copies, 2u) << "an Arp preset is listed in its folder and in Arp Presets";
    const auto factoryInit = list.getRowWithId((rig.files.synthelleDir() / "Factory" / "Init Preset.kmxpreset").string());
    const auto userInit = list.getRowWithId((rig.files.synthelleDir() / "User" / "Init Preset.kmxpreset").string());
    ASSERT_TRUE(factoryInit && userInit);
    // One of the two has the key 1 and the other 0. Checking the sum leaves open which of them the
    // scan meets first.
    EXPECT_EQ(factoryInit->sortData()[0] + userInit->sortData()[0], 1) << "only the first Init Preset met is keyed 1";
    EXPECT_FALSE(hasIcon(*userInit, trovary.previewColumnIndex()));
    EXPECT_TRUE(hasIcon(*userInit, trovary.editColumnIndex()));
}

TEST(TrovaryFileList, FolderRowsKeepTheirOpenStateInTheSettingsWithoutTheDocumentsPath) {
    TrovaryRig rig;
    rig.writeWav(rig.files.audioDir() / "User" / "Take.wav");
    TrovaryView& trovary = rig.browser();
    rig.open(TrovaryView::kAudioFolder);
    const auto folder = rig.row(rig.files.audioDir() / "User");
    ASSERT_TRUE(folder);
    EXPECT_FALSE(folder->folderOpened()) << "unknown folders start closed";
    // The key holds the path from the Documents folder on, so the state does not depend on where
    // that folder lies.
    const std::string key = "folderID/Audio/User";
    // The closed state is already stored when the row is first built, before any tap, and as the
    // text "NO" rather than a boolean.
    EXPECT_EQ(Settings::sharedInstance().openedTrovaryFolders()[key].asString(), "NO");
    trovary.fileListRowTapped(folder);
    EXPECT_TRUE(folder->folderOpened());
    EXPECT_EQ(Settings::sharedInstance().openedTrovaryFolders()[key].asString(), "YES");
    // Going to another folder and back builds the list anew. The row is then looked up again,
    // since `folder` belongs to the earlier list.
    rig.open(TrovaryView::kMidiFolder);
    rig.open(TrovaryView::kAudioFolder);
    EXPECT_TRUE(rig.row(rig.files.audioDir() / "User")->folderOpened()) << "a rebuild remembers it";
}

TEST(TrovaryFileList, AFolderTappedInTheBackgroundOpensOnTheMainThread) {
    TrovaryRig rig;
    // The open states are stored in the shared settings by path. A folder name of its own keeps
    // this test apart from the User folder that another test opens.
    rig.writeWav(rig.files.audioDir() / "Tapped" / "Take.wav");
    TrovaryView& trovary = rig.browser();
    rig.open(TrovaryView::kAudioFolder);
    const auto folder = rig.row(rig.files.audioDir() / "Tapped");
    ASSERT_TRUE(folder);
    ASSERT_FALSE(folder->folderOpened());
    // A tap's action runs on a background queue, as the app runs it.
    std::thread([&] { trovary.fileListRowTapped(folder); }).join();
    EXPECT_FALSE(folder->folderOpened()) << "the list changed on the tap's thread";
    // The tap left its change to the list on the main queue; running that queue is what opens the
    // folder.
    ASSERT_TRUE(testing::deliverQueuedWork());
    EXPECT_TRUE(folder->folderOpened());
}

// A long job announces its file from its own thread: the scan runs there, the list changes
// on the main thread.
TEST(TrovaryFileList, AListRebuiltOnANoticeFromAnotherThreadChangesOnTheMainThread) {
    TrovaryRig rig;
    const auto old = rig.writeWav(rig.files.audioDir() / "Old.wav");
    rig.open(TrovaryView::kAudioFolder);
    ASSERT_TRUE(rig.row(old));
    const auto take = rig.writeWav(rig.files.audioDir() / "Take.wav");
    for (const char* notice : {"rebuildFileList", "folderChanged", "samplerRecordingStopped"}) {
        SCOPED_TRACE(notice);
        // Each pass has to begin with a list without Take. The row from the previous notice would
        // otherwise satisfy the last check even if this notice did nothing.
        fs::remove(take);
        rig.browser().rebuildFileList();
        rig.writeWav(take);
        // Joined before the main queue runs, so the scan on that thread must finish without
        // waiting for the main thread.
        std::thread([notice] { platform::post(notice); }).join();
        EXPECT_FALSE(rig.row(take)) << "the list changed on the notice's thread";
        ASSERT_TRUE(testing::deliverQueuedWork());
        EXPECT_TRUE(rig.row(take));
        // The rebuild also has to keep the rows of files that were there before.
        EXPECT_TRUE(rig.row(old));
    }
}

TEST(TrovaryFileList, ANewFileAnnouncedBySelectFileIsSelectedAndMarked) {
    TrovaryRig rig;
    const auto take = rig.writeWav(rig.files.audioDir() / "Take.wav");
    TrovaryView& trovary = rig.browser();
    rig.open(TrovaryView::kAudioFolder);
    // Posted on the main thread, so the selection is checked right away without running queued
    // work. The row exists already, as the folder was opened after the file was written.
    platform::post("selectFile", {{"path", take.string()}});
    const auto row = rig.row(take);
    EXPECT_TRUE(row->selected());
    EXPECT_TRUE(row->disabled());
    // The selection also has to reach the buttons: with a file of the user's selected, Delete can
    // be pressed.
    EXPECT_EQ(trovary.btnDelete()->state(), TrovaryView::kBtnNormal);
}

TEST(TrovaryFileList, SnapshotNamesEndInTheDateAndTimeInParentheses) {
    // The accepted names show that a copy number after the date is allowed and is removed with it.
    // The refused ones show that the minutes stop before 60, that the year 3016 does not pass, and
    // that some name must come before the parentheses.
    const struct {
        const char* name;
        bool snapshot;
        const char* project;
    } cases[] = {
        {"A (2016-03-05 1412)", true, "A"},
        {"A (2016-03-05 1412) (2)", true, "A"},
        {"A (2016-23-05 1412)", true, "A"}, // only the tens digit of the month is compared with 2
        {"A (2016-03-05 1462)", false, nullptr},
        {"A (3016-03-05 1412)", false, nullptr},
        {" (2016-03-05 1412)", false, nullptr},
        {"A 2016-03-05 1412", false, nullptr},
        {"Song", false, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrovaryView::isSnapshot(c.name), c.snapshot) << c.name;
        // Names that are no snapshots have no expected project name, so the suffix is not removed
        // from them here.
        if (c.project) {
            EXPECT_EQ(TrovaryView::removeSnapshotSuffix(c.name), c.project) << c.name;
        }
    }
}

} // namespace
} // namespace tonaro
