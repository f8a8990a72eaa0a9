// The instrument rack's user presets of a hosted unit: saving with cleaned and numbered
// names, renaming, deleting into the trash, sharing, the error popups of each failure with
// nothing lost, the buttons and the edit icon reached by touches, a preset tapped while the
// song is rebuilt refused, and nothing done for an instrument that is not a hosted unit.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Model/File/FileManager.h"
#include "Model/File/PresetFileIO.h"
#include "Model/Instr/InstrTreeItem.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/PresetBrowser.h"
#include "View/Effects/PresetBrowserActions.h"
#include "View/Instr/AUInstrView.h"
#include "View/Instr/InstrRackView.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupTextfieldView.h"
#include "platform/RunLoop.h"
#include "platform/SystemUI.h"
#include "tests/Sonnery/Input/HostedUnitRig.h"
#include "tests/View/Effects/PresetPopups.h"
#include "tests/View/Instr/InstrTestSupport.h"
#include "tests/support/OwnHome.h"
#include "tests/support/RefusalsTold.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/SongBeingRebuilt.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

/** The echo instrument on the selected track, and a tree whose "My Presets" folder of the
    unit lists the files of its user folder, refilled as the library would. */
class InstrRackPresetsTest : public test::InstrFixture {
protected:
    // Builds the tree root, "Audio Units", "Echo", "My Presets" around a live node. The node has
    // to exist before the first folderItem() call, which reads its blueprint id.
    InstrRackPresetsTest() {
        FileManager::setSharedInstanceForTesting(&files);
        node = units.liveNode(testing::kEchoInstrument);
        track = selectMidiTrack(Instrument::kAudioUnit);
        track->instr()->setAuNode(node);
        root = InstrTreeItem::itemWithParent(nullptr);
        auto audioUnits = folderItem(root, "Audio Units");
        unit = folderItem(audioUnits, "Echo");
        // Asks the rack itself where a preset would be saved and keeps only the parent folder, so
        // that the test and the rack work on the same directory. The name "x" plays no part.
        userFolder = rack.getUserPresetPathForName("x", *track->instr()).parent_path();
        user = folderItem(unit, "My Presets");
        user->setPath(userFolder.string());
        fs::create_directories(userFolder);
        InstrRackView::Library library;
        library.rootFolder = [this] { return root; };
        // The item of a hosted instrument is the preset whose name equals the node's preset name.
        // With no match, no node or no instrument it is the unit's folder, so a list of presets
        // then has no current row.
        library.itemForInstr = [this](const Instrument* instr, const std::shared_ptr<InstrTreeItem>&) {
            std::shared_ptr<InstrTreeItem> found = unit;
            if (instr && instr->auNode())
                for (const auto& child : user->children())
                    if (child->name() == instr->auNode()->presetName()) found = child;
            return found;
        };
        library.createUnitInstr = [](uint32_t, MidiTrack*) { return std::shared_ptr<Instrument>(); };
        library.selectInstrAtPath = [](const std::string&) {};
        library.selectInstr = [](const std::shared_ptr<Instrument>&) {};
        // Notes the notify flag of the call and refills the tree from disk, and posts the notice
        // only when asked. Tests read the noted flags to tell a save or rename from a deletion.
        library.updateUserPresets = [this](const SNAudioUnitExtNode&, bool notify) {
            refills.push_back(notify);
            fillUserFolder();
            if (notify) platform::post("instrTreeFolderChanged");
        };
        rack.setLibraryForTesting(library);
    }
    // Runs before the members are destroyed: popups still open are closed first, and the shared
    // file manager is reset while `files` still exists.
    ~InstrRackPresetsTest() override {
        test::closeAllPopups();
        FileManager::setSharedInstanceForTesting(nullptr);
    }

    std::shared_ptr<InstrTreeItem> folderItem(const std::shared_ptr<InstrTreeItem>& parent, const char* name) {
        auto f = InstrTreeItem::itemWithParent(parent);
        f->setIsFolder(true);
        f->setType(4);
        f->setName(name);
        f->setIdentifier(node->blueprintId());
        return f;
    }
    // Makes the tree match the directory. The old children are dropped first, or a second call
    // would list the presets twice. Items held from before a refill are no longer part of the
    // folder.
    void fillUserFolder() {
        user->deleteChildren();
        for (const fs::path& file : PresetBrowser::presetFilesIn(userFolder)) {
            auto preset = InstrTreeItem::itemWithParent(user);
            preset->setType(4);
            preset->setName(file.stem().string());
            preset->setPath(file.string());
        }
    }
    /** A user preset of the unit's settings, listed. */
    fs::path writePreset(const std::string& name) {
        // The file holds whatever state the track's instrument has at this moment, so a test that
        // needs a certain sound must load it before calling this.
        const fs::path path = userFolder / (name + ".tqpreset");
        EXPECT_TRUE(PresetFileIO::savePlugin(track->instr().get(), PresetFileIO::kInstrument, path));
        return path;
    }
    /** The user folder shown with the rows of its files; `current` selected. */
    void showUserFolder(const std::string& current = "") {
        fillUserFolder();
        // The preset name is set before the list is rebuilt because the library finds the current
        // item by that name. The empty default matches no file and leaves no row selected.
        node->setPresetName(current);
        rack.setCurrentTreeFolder(user);
        rack.rebuildInstrList();
    }
    // Names in the order the list shows them, read from column 1 of the rows.
    Names rows() const {
        Names names;
        PWList& list = *rack.instrList();
        for (uint32_t i = 0; i < list.getRowCount(); ++i)
            names.push_back(std::get<std::string>(list.getRowAtIndex(i)->data()[1]));
        return names;
    }
    // Read from disk rather than from the tree, so a test can tell a file that was really written
    // or moved from a row that only looks right.
    Names filesInUserFolder() const {
        Names names;
        for (const fs::path& file : PresetBrowser::presetFilesIn(userFolder)) names.push_back(file.stem().string());
        return names;
    }
    void hideRack() {
        rack.hide();
        rack.rootGroup()->finishAnimations();
    }
    // An empty string stands for no selection.
    std::string selectedRowName() const {
        const auto row = rack.instrList()->getSelectedRow();
        return row ? std::get<std::string>(row->data()[1]) : "";
    }
    /** The error popup's text once it is shown; its OK is pressed. */
    std::string errorShownAndConfirmed() {
        // Closes the popup before running its OK block, which is optional. The shared pointer
        // keeps the popup readable after it has left the controller. A missing popup yields a text
        // that no expected message equals, so the caller's comparison fails with a readable
        // reason.
        const std::shared_ptr<PopupView> popup = test::popupTitled("Error");
        if (!popup) return "no error popup";
        PopupController::sharedInstance().closePopup(popup);
        if (popup->okBlock()) popup->okBlock()();
        return popup->text();
    }

    FileManager files;
    testing::HostedUnitRig units;
    std::shared_ptr<SNAudioUnitExtNode> node;
    std::shared_ptr<MidiTrack> track;
    std::shared_ptr<InstrTreeItem> root, unit, user;
    fs::path userFolder;
    // One entry for each call of updateUserPresets, in order, holding its notify flag.
    std::vector<bool> refills;
    // Last member, hence the first to be destroyed, while the node, track and tree it was given
    // are still there.
    InstrRackView rack{pixwell};
};

TEST_F(InstrRackPresetsTest, SavingCleansTheNameNumbersATakenOneAndListsTheNewPreset) {
    showUserFolder();
    // Set beforehand so that the later check proves the save popup clears it.
    rack.auInstrView()->setClosedByPopup(true);
    // The first name loses its slash, question mark and outer spaces and becomes "MyPreset". The
    // second is typed clean but is taken by then, so it is stored as "MyPreset (1)". The order of
    // the two rows matters.
    const std::pair<const char*, const char*> saves[] = {{" My/Pre?set ", "MyPreset"}, {"MyPreset", "MyPreset (1)"}};
    for (const auto& [typed, stored] : saves) {
        // The rack is hidden at the start of each round, otherwise its being visible at the end
        // would prove nothing.
        hideRack();
        // Both flags are raised so that the save has something to clear: a freshly stored user
        // preset is neither modified nor a factory one.
        node->setIsPresetModified(true);
        node->setIsFactoryPreset(true);
        rack.addPresetBtnPressed();
        // The button stays lit in state 1 while the popup is open and returns to 0 once it is
        // answered.
        EXPECT_EQ(rack.btnSavePreset()->state(), 1);
        EXPECT_FALSE(rack.auInstrView()->closedByPopup()) << "the rack, not the hosted panel, comes back";
        test::answerPopup("Save Instrument Preset", typed);
        EXPECT_TRUE(fs::exists(userFolder / (std::string(stored) + ".tqpreset"))) << stored;
        EXPECT_EQ(node->presetName(), stored);
        EXPECT_FALSE(node->isPresetModified());
        EXPECT_FALSE(node->isFactoryPreset());
        EXPECT_EQ(rack.btnSavePreset()->state(), 0);
        EXPECT_EQ(selectedRowName(), stored) << "the new preset is the current row";
        EXPECT_TRUE(rack.visible()) << "the rack is shown again";
    }
    EXPECT_EQ(rows(), (Names{"MyPreset", "MyPreset (1)"}));
    EXPECT_EQ(refills, (std::vector<bool>{true, true})) << "the folder is refilled with its notice";
}

TEST_F(InstrRackPresetsTest, APresetTappedWhileTheSongIsRebuiltIsRefusedAndTold) {
    // "Loud" is loaded before the file is written, so "Mine" stores that sound too. Each round
    // then starts from "Soft", and either preset would change the state if it were taken.
    ASSERT_TRUE(node->loadFactoryPreset("Loud"));
    const fs::path mine = writePreset("Mine");
    fillUserFolder();
    auto factory = InstrTreeItem::itemWithParent(unit);
    factory->setType(4);
    factory->setName("Loud");
    factory->setPath("Loud");
    struct Edit {
        const char* what;
        std::shared_ptr<InstrTreeItem> preset;
    } edits[] = {{"a user preset", user->children().front()}, {"a factory preset", factory}};
    Project& project = Project::sharedInstance();
    for (const testing::RebuildState& c : testing::kRebuildStates) {
        for (const Edit& edit : edits) {
            SCOPED_TRACE(std::string(c.what) + ": " + edit.what);
            // Makes sure that the item still leads to its preset; a stale path would also leave
            // the state unchanged and let the test pass for the wrong reason.
            ASSERT_EQ(edit.preset->path(), edit.preset == factory ? std::string("Loud") : mine.string());
            ASSERT_TRUE(node->loadFactoryPreset("Soft"));
            // The full state is compared rather than the preset's name, so that a sound changed
            // under an unchanged name is noticed as well.
            const auto before = node->saveState(false);
            {
                // The rebuild lasts only for this block, so the state is read and the popup
                // counted after it has ended.
                const testing::SongBeingRebuilt beingRebuilt(project, c.undoTapped);
                rack.instrListTreeItemTapped(edit.preset);
            }
            EXPECT_EQ(node->saveState(false), before) << "the song being replaced took the preset";
            EXPECT_EQ(testing::refusalsToldAndClosed(), 1u) << "the refused preset is told once";
        }
    }
}

TEST_F(InstrRackPresetsTest, AFailedSaveShowsItsErrorAndKeepsTheCurrentPreset) {
    writePreset("Kept");
    showUserFolder("Kept");
    // A unit without state writes nothing; a name of full stops is no name.
    auto stateless = std::make_shared<Instrument>(Instrument::kAudioUnit);
    // A node built directly from the blueprint id, not taken from the rig of live units. It gets
    // the name of the real one, and the preset name "Kept", so that both cases can be checked
    // against the same folder and the same name.
    stateless->setAuNode(std::make_shared<SNAudioUnitExtNode>(node->blueprintId()));
    stateless->auNode()->setName(node->name());
    stateless->auNode()->setPresetName("Kept");
    struct Case {
        std::shared_ptr<Instrument> instr;
        const char* typed;
    } cases[] = {{track->instr(), "..."}, {stateless, "Empty"}};
    // "..." fails on its name with an instrument that could be saved, and "Empty" fails on the
    // instrument with a usable name. Both must end in the same message.
    for (const Case& c : cases) {
        track->setInstr(c.instr, false);
        hideRack();
        rack.addPresetBtnPressed();
        test::answerPopup("Save Instrument Preset", c.typed);
        EXPECT_EQ(errorShownAndConfirmed(), PresetBrowserActions::kSaveFailedText) << c.typed;
        EXPECT_TRUE(rack.visible()) << "OK brings the rack back";
        EXPECT_EQ(c.instr->auNode()->presetName(), "Kept");
        // Neither failure may leave a new file behind or touch the existing one.
        EXPECT_EQ(filesInUserFolder(), Names{"Kept"}) << c.typed;
        EXPECT_EQ(rack.btnSavePreset()->state(), 0);
    }
    // The folder is refilled only after a save that worked.
    EXPECT_TRUE(refills.empty());
}

/** The rack in a home of its own, so that a file system mounted in it is seen by no other test. */
class InstrRackPresetsInItsOwnHomeTest : private testing::OwnHome, public InstrRackPresetsTest {};

// The home is the first base class, so it is set up before the rack's fixture asks for its user
// folder and is taken down after it.
TEST_F(InstrRackPresetsInItsOwnHomeTest, ASaveOnAFullDiskSaysSoKeepsTheCurrentPresetAndTheNextOneWithRoomWrites) {
    // Mounted over the user folder for the length of the test. Where the system does not allow the
    // mount, the test is skipped with the reason.
    const testing::SmallFileSystem disk(userFolder, 4);
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
    // Written after the mount, so that it lies on the small disk, and before the disk is filled,
    // so that there is room for it.
    writePreset("Kept");
    showUserFolder("Kept");
    ASSERT_TRUE(disk.fill());
    hideRack();
    rack.addPresetBtnPressed();
    test::answerPopup("Save Instrument Preset", "New");
    EXPECT_EQ(errorShownAndConfirmed(), "The preset could not be saved: not enough free disk space. Free up space by "
                                        "deleting e.g. large media files (video, audio) from your device.");
    EXPECT_EQ(node->presetName(), "Kept");
    // No half-written "New" may remain: it would show up as a row, and the second save would be
    // numbered.
    EXPECT_EQ(filesInUserFolder(), Names{"Kept"});

    // Room is made again and the same name is typed. It is stored as plain "New", which shows that
    // the failed attempt left no claim on it.
    disk.empty();
    hideRack();
    rack.addPresetBtnPressed();
    test::answerPopup("Save Instrument Preset", "New");
    EXPECT_EQ(node->presetName(), "New");
    EXPECT_EQ(filesInUserFolder(), (Names{"Kept", "New"}));
}

TEST_F(InstrRackPresetsTest, RenamingMovesTheFileToAFreeNameAndEmptyNamesAreRefused) {
    writePreset("Bright");
    writePreset("Dark");
    showUserFolder("Bright");
    rack.renamePresetBtnPressed();
    const auto popup = std::dynamic_pointer_cast<PopupTextfieldView>(test::popupTitled("Rename Preset"));
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->textfield().text(), "Bright");
    // "Dark" is taken, so "Bright" moves to "Dark (1)". The old file is gone, and the node and the
    // selected row follow the new name.
    test::answerPopup("Rename Preset", "Dark");
    EXPECT_EQ(filesInUserFolder(), (Names{"Dark", "Dark (1)"}));
    EXPECT_EQ(node->presetName(), "Dark (1)");
    EXPECT_EQ(selectedRowName(), "Dark (1)");
    EXPECT_EQ(refills, std::vector<bool>{true});

    rack.renamePresetBtnPressed();
    // All three characters are removed by the cleaning, which leaves an empty name, so the rename
    // is refused and its error shown.
    test::answerPopup("Rename Preset", "?/:");
    EXPECT_EQ(errorShownAndConfirmed(), PresetBrowserActions::kRenameFailedText);
    EXPECT_EQ(filesInUserFolder(), (Names{"Dark", "Dark (1)"})) << "the file stays";
    EXPECT_EQ(node->presetName(), "Dark (1)");
}

TEST_F(InstrRackPresetsTest, DeletingMovesTheSelectedPresetToTheTrash) {
    const fs::path bright = writePreset("Bright");
    writePreset("Dark");
    showUserFolder("Bright");
    EXPECT_EQ(rack.btnDeletePreset()->state(), 0);
    rack.deletePresetBtnPressed();
    EXPECT_TRUE(fs::exists(files.trashDir() / "Bright.tqpreset"));
    EXPECT_FALSE(fs::exists(bright));
    // The node must not go on naming a preset that is gone, so its name is emptied. The sound
    // itself is not checked here.
    EXPECT_EQ(node->presetName(), "");
    EXPECT_EQ(refills, std::vector<bool>{false}) << "refilled without a notice; the rack rebuilds itself";
    EXPECT_EQ(rows(), Names{"Dark"});
    // The button's state may follow later than the deletion, so the main loop runs until it is
    // disabled, for two seconds at most.
    EXPECT_TRUE(platform::RunLoop::main().runUntil(
        [&] { return rack.btnDeletePreset()->state() == InstrRackView::kStateDisabled; }, platform::Seconds(2)))
        << "no row is selected now";

    // The first deletion left no row selected, so the second has no file to move: it reports the
    // error and leaves "Dark" alone.
    rack.deletePresetBtnPressed();
    EXPECT_EQ(errorShownAndConfirmed(), PresetBrowserActions::kTrashFailedText) << "nothing selected";
    EXPECT_EQ(filesInUserFolder(), Names{"Dark"});
}

TEST_F(InstrRackPresetsTest, SharingOffersTheSelectedFileUntilTheMenuCloses) {
    // Takes the place of the system's menu and records what it is asked to show. It has to be
    // installed before the share button is pressed.
    platform::RecordingOpenInMenu menu;
    platform::OpenInMenu::install(&menu);
    const fs::path dark = writePreset("Dark");
    showUserFolder("Dark");
    rack.sharePresetBtnPressed();
    // The menu may be presented from the main loop, so the loop runs until it is. The count is
    // asserted next, before the first entry is read.
    platform::RunLoop::main().runUntil([&] { return !menu.presented().empty(); }, platform::Seconds(5));
    ASSERT_EQ(menu.presented().size(), 1u);
    EXPECT_EQ(menu.presented()[0].file, dark);
    EXPECT_EQ(rack.btnSharePreset()->state(), 1);
    menu.dismiss();
    EXPECT_EQ(rack.btnSharePreset()->state(), 0);
    // The recorder is a local object, so it is uninstalled before it goes out of scope.
    platform::OpenInMenu::install(nullptr);
}

TEST_F(InstrRackPresetsTest, TheButtonsAndTheEditIconActThroughTouches) {
    writePreset("Dark");
    showUserFolder("Dark");
    rack.setVisible(true);
    rack.rootGroup()->finishAnimations();
    // The browser is opened through its notice and its animation finished, so that the frames used
    // for the touches below are the final ones.
    platform::post("toggleInstrBrowser");
    rack.groupBrowser()->finishAnimations();
    tap(rack, test::centreOf(rack.btnSavePreset()->getAbsoluteFrame()));
    EXPECT_TRUE(test::popupTitled("Save Instrument Preset"));
    test::closeAllPopups();

    // The right-most square of the selected row, from list to scene coordinates.
    PWList& list = *rack.instrList();
    const CGRect row = list.getRectOfRow(list.getSelectedRow().get());
    const CGRect group = rack.groupList()->getAbsoluteFrame();
    const double square = double(list.rowHeight());
    // Aims at the middle of a square as wide as the row is high, at the right end of the row. With
    // a list 300 wide and rows 40 high, that is 280 from the group's left edge and 20 above the
    // row's origin.
    tap(rack, {group.origin.x + list.size().width - square / 2, group.origin.y + row.origin.y + square / 2});
    EXPECT_TRUE(test::popupTitled("Rename Preset"));
}

TEST_F(InstrRackPresetsTest, NothingActsForAnInstrumentThatIsNoHostedUnit) {
    writePreset("Dark");
    showUserFolder("Dark");
    // The list still shows the unit's presets with "Dark" selected while the track already plays a
    // sampler, so it is the kind of instrument that has to stop the four actions, not an empty
    // selection.
    auto sampler = std::make_shared<Instrument>(Instrument::kSampler);
    track->setInstr(sampler, false);
    platform::RecordingOpenInMenu menu;
    platform::OpenInMenu::install(&menu);
    rack.addPresetBtnPressed();
    rack.renamePresetBtnPressed();
    rack.deletePresetBtnPressed();
    rack.sharePresetBtnPressed();
    // The condition never holds, so the loop runs for the full 0.3 seconds and gives a late popup
    // or menu the time to appear before the checks that there is none.
    platform::RunLoop::main().runUntil([] { return false; }, platform::Seconds(0.3));
    EXPECT_FALSE(PopupController::sharedInstance().getTopPopup());
    EXPECT_TRUE(menu.presented().empty());
    EXPECT_EQ(filesInUserFolder(), Names{"Dark"});
    platform::OpenInMenu::install(nullptr);
}

} // namespace
} // namespace tonaro
