// The rack's preset browser on the chorus: the list's order, saving with cleaned and
// numbered names, renaming and deleting user presets, sharing, the states of SHARE and
// DELETE, loading a preset with its undo step, also from a damaged file, refused while the
// song is rebuilt, and a hosted unit's list filled once its unit connects.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Model/File/FileManager.h"
#include "Model/File/PresetFileIO.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "View/Effects/EffectPanelTable.h"
#include "View/Effects/EffectRackView.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupTextfieldView.h"
#include "platform/RunLoop.h"
#include "platform/SystemUI.h"
#include "tests/Sonnery/Input/HostedUnitRig.h"
#include "tests/View/Effects/EffectTestSupport.h"
#include "tests/View/Effects/PresetPopups.h"
#include "tests/support/SmallFileSystem.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Drives the rack's preset browser through its button and row handlers, answers the popups these
// raise, and checks the result in the files on disk, the chorus, the listed rows and the calls
// recorded by the scene's services. Each test builds its own PresetRig, which puts its own file
// manager in place as the shared one. Tests that need presets write them before opening the rack.
// Where recorded calls are counted, they are taken once beforehand, so that only those of the
// tested action remain. The last test puts a hosted unit in the place of the chorus.
constexpr int32_t kChorusTarget = 201;

// Members are built in declaration order, the scene first because the rack takes its root, and
// destroyed in reverse, so the rack is gone before the file manager and the scene it was built on.
// The constructor body runs after all of them.
struct PresetRig {
    PresetRig() {
        test::closeAllPopups(); // the cases read the front popup: none of an earlier case's
        FileManager::setSharedInstanceForTesting(&files);
        chorus = std::make_shared<SNDravikChorus>();
        scene.services.add(kChorusTarget, chorus);
        // Asked only after the shared instance is replaced; earlier, the path would come from
        // another file manager and the presets would land outside this rig.
        folder = FileManager::sharedInstance().getEffectPath(EffectMediator::getNameOfEffect(*chorus));
        // Some tests open a plain output stream in these folders, which fails silently when the
        // folder is missing.
        fs::create_directories(folder / "Factory");
        fs::create_directories(folder / "User");
    }
    // This body runs before the members are destroyed, so the popups are closed while the rack and
    // the scene still exist.
    ~PresetRig() {
        test::closeAllPopups();
        // The folders go with the rig: later tests in this process must not reach them.
        FileManager::setSharedInstanceForTesting(nullptr);
    }
    /** A preset of the chorus at this rate. */
    fs::path write(const std::string& kind, const std::string& name, float rate = 0.5f) {
        // A separate chorus carries the settings, so writing a preset leaves the rig's own chorus
        // as it was and a later load shows up as a changed rate.
        SNDravikChorus settings;
        settings.setRate(rate);
        const fs::path path = folder / kind / (name + ".tqpreset");
        EXPECT_TRUE(PresetFileIO::savePlugin(&settings, 0, path));
        return path;
    }
    void open() {
        platform::post("toggleEffectRack", {{"effectTargetId", int64_t(kChorusTarget)}});
        rack.rootGroup()->finishAnimations();
    }
    // The names from top to bottom, folder headings included, read from column 1 of each row's
    // data. std::get throws if that cell holds anything but a string.
    Names rows() const {
        Names names;
        PWList& list = *rack.presetList();
        for (uint32_t i = 0; i < list.getRowCount(); ++i)
            names.push_back(std::get<std::string>(list.getRowAtIndex(i)->data()[1]));
        return names;
    }
    // Matches the name against column 1, the one rows() reads. The first match wins, and null
    // means no such row, which is how a deleted preset is checked.
    std::shared_ptr<PWListRow> row(const std::string& name) const {
        const auto rows = rack.presetList()->getRowsWithData(PWListRow::Cell(name), 1);
        return rows.empty() ? nullptr : rows.front();
    }
    /** Selects the row as the effect's current preset does. */
    void select(const std::string& name) {
        // The name has to be in place before update(), which brings the rack in line with the
        // effect.
        chorus->setPresetName(name);
        rack.update();
    }
    std::shared_ptr<PopupView> popupTitled(const std::string& title) { return test::popupTitled(title); }
    void answer(const std::string& title, const std::string& text) { test::answerPopup(title, text); }
    void closeFrontPopup() {
        if (auto popup = PopupController::sharedInstance().getTopPopup())
            PopupController::sharedInstance().closePopup(popup);
    }

    test::EffectScene scene;
    /** The folders of this test's home. */
    FileManager files;
    EffectRackView rack{scene.root()};
    std::shared_ptr<SNDravikChorus> chorus;
    fs::path folder;
};

// The names are picked to tell orderings apart. By bytes "Warm" would come before "bright", so the
// expected list needs a comparison that ignores case, and "Default" leads although "bright" sorts
// before it. The text file must not appear as a row.
TEST(EffectRackPresets, DefaultLeadsTheFactoryPresetsAndUserPresetsFollowByName) {
    PresetRig rig;
    rig.write("Factory", "Warm");
    rig.write("Factory", "Default");
    rig.write("Factory", "bright");
    rig.write("User", "zeta");
    rig.write("User", "Alpha");
    std::ofstream(rig.folder / "User" / "notes.txt") << "not a preset";
    rig.open();
    EXPECT_EQ(rig.rows(),
              (Names{"Factory Presets", "Default", "bright", "Warm", "My Presets", "Alpha", "zeta"}));
}

TEST(EffectRackPresets, SavingCleansTheNameAndNumbersDuplicates) {
    PresetRig rig;
    rig.open();
    // The first name loses its outer spaces, the slash and the question mark and becomes
    // "MyPreset". Typing that name again finds the file taken and gives "MyPreset (1)", and a
    // third time "MyPreset (2)".
    const std::pair<const char*, const char*> saves[] = {
        {" My/Pre?set ", "MyPreset"}, {"MyPreset", "MyPreset (1)"}, {"MyPreset", "MyPreset (2)"}};
    for (const auto& [typed, stored] : saves) {
        rig.rack.addPresetBtnPressed();
        // The save button stays in state 1 while the popup waits for a name and returns to 0 once
        // it is answered.
        EXPECT_EQ(rig.rack.btnSavePreset()->state(), 1);
        rig.answer("Save Effect Preset", typed);
        EXPECT_TRUE(fs::exists(rig.folder / "User" / (std::string(stored) + ".tqpreset"))) << stored;
        EXPECT_EQ(rig.chorus->presetName(), stored);
        EXPECT_FALSE(rig.chorus->isFactoryPreset());
        EXPECT_EQ(rig.rack.btnSavePreset()->state(), 0);
    }
    ASSERT_TRUE(rig.row("MyPreset (2)"));
    EXPECT_TRUE(rig.row("MyPreset (2)")->selected()) << "the preset just saved is not the one flagged";

    rig.rack.addPresetBtnPressed();
    rig.answer("Save Effect Preset", "...");
    const std::shared_ptr<PopupView> error = rig.popupTitled("Error");
    ASSERT_TRUE(error) << "a name of full stops was not refused";
    EXPECT_EQ(error->text(), "The preset could not be saved. Please try again with another name.");
    EXPECT_EQ(error->icon(), "popup_icon_error");
}

TEST(EffectRackPresets, ASaveOnAFullDiskSaysSoAndTheNextOneWithRoomWrites) {
    PresetRig rig;
    // Mounted over the User folder alone, so filling it takes the room from user presets and from
    // nothing else. Being declared after the rig, it is destroyed before the rig.
    const testing::SmallFileSystem disk(rig.folder / "User", 4);
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
    // Written after the mount, which would hide a file put there earlier, and before the disk is
    // filled.
    rig.write("User", "Kept");
    rig.open();
    rig.select("Kept");
    ASSERT_TRUE(disk.fill());
    rig.rack.addPresetBtnPressed();
    rig.answer("Save Effect Preset", "New");
    const std::shared_ptr<PopupView> error = rig.popupTitled("Error");
    ASSERT_TRUE(error) << "the failed save said nothing";
    EXPECT_EQ(error->text(), "The preset could not be saved: not enough free disk space. Free up space by deleting "
                             "e.g. large media files (video, audio) from your device.");
    // A failed save must leave the effect on the preset it had, not on the name that was typed.
    EXPECT_EQ(rig.chorus->presetName(), "Kept");
    rig.closeFrontPopup();

    disk.empty();
    rig.rack.addPresetBtnPressed();
    rig.answer("Save Effect Preset", "New");
    EXPECT_TRUE(fs::exists(rig.folder / "User" / "New.tqpreset"));
    EXPECT_EQ(rig.chorus->presetName(), "New");
}

TEST(EffectRackPresets, OnlyUserPresetsAreRenamed) {
    PresetRig rig;
    const fs::path factory = rig.write("Factory", "Warm");
    const fs::path user = rig.write("User", "Mine");
    rig.open();
    rig.select("Warm");
    rig.rack.renamePresetBtnPressed();
    // The rig's constructor closed all popups, so a null front popup shows that the button raised
    // none.
    EXPECT_EQ(PopupController::sharedInstance().getTopPopup(), nullptr)
        << "a factory preset was offered a rename";
    EXPECT_TRUE(fs::exists(factory));

    rig.select("Mine");
    rig.rack.renamePresetBtnPressed();
    const auto popup = std::dynamic_pointer_cast<PopupTextfieldView>(rig.popupTitled("Rename Effect Preset"));
    ASSERT_TRUE(popup);
    // The field starts with the current name, so the user edits it instead of typing it anew.
    EXPECT_EQ(popup->textfield().text(), "Mine");
    rig.answer("Rename Effect Preset", "Yours");
    EXPECT_FALSE(fs::exists(user));
    EXPECT_TRUE(fs::exists(rig.folder / "User" / "Yours.tqpreset"));
    EXPECT_EQ(rig.chorus->presetName(), "Yours");
    EXPECT_TRUE(rig.row("Yours") && rig.row("Yours")->selected());
}

TEST(EffectRackPresets, DeletingMovesTheFileToTheTrash) {
    PresetRig rig;
    const fs::path user = rig.write("User", "Mine");
    rig.open();
    rig.select("Mine");
    rig.rack.deletePresetBtnPressed();
    // Deletion takes effect at once, without a confirming popup: the file moves, the row goes and
    // the effect's preset name becomes empty.
    EXPECT_FALSE(fs::exists(user));
    EXPECT_TRUE(fs::exists(FileManager::sharedInstance().trashDir() / "Mine.tqpreset"));
    EXPECT_EQ(rig.row("Mine"), nullptr);
    EXPECT_EQ(rig.chorus->presetName(), "");
    EXPECT_EQ(PopupController::sharedInstance().getTopPopup(), nullptr);

    // The deletion above left no preset selected, which is the state this second press needs to
    // reach the error.
    rig.rack.deletePresetBtnPressed();
    const std::shared_ptr<PopupView> error = rig.popupTitled("Error");
    ASSERT_TRUE(error) << "deleting without a selected preset said nothing";
    EXPECT_EQ(error->text(),
              "The preset could not be moved to the trash. Please restart Tonaro and try again.");
}

TEST(EffectRackPresets, ShareAndDeleteActOnlyOnASelectedUserPreset) {
    PresetRig rig;
    rig.write("Factory", "Warm");
    rig.write("User", "Mine");
    rig.open();
    const struct {
        const char* preset;
        bool factory;
        uint16_t state;
    } cases[] = {{"", false, 2}, {"Warm", true, 2}, {"Mine", false, 0}};
    for (const auto& c : cases) {
        // Set before select(), whose update() refreshes the buttons. State 2 is expected with no
        // preset or a factory one, and 0 only for the user preset.
        rig.chorus->setIsFactoryPreset(c.factory);
        rig.select(c.preset);
        EXPECT_EQ(rig.rack.btnSharePreset()->state(), c.state) << c.preset;
        EXPECT_EQ(rig.rack.btnDeletePreset()->state(), c.state) << c.preset;
    }
}

TEST(EffectRackPresets, SharingOffersTheFileInTheOpenInMenu) {
    PresetRig rig;
    // The recorder stands in for the platform's menu. It is a local, so it is uninstalled at the
    // end of the test before it goes away.
    platform::RecordingOpenInMenu menu;
    platform::OpenInMenu::install(&menu);
    const fs::path user = rig.write("User", "Mine");
    rig.open();
    rig.select("Mine");
    rig.rack.sharePresetBtnPressed();
    // The main loop runs for up to five seconds until the menu is presented; the size check that
    // follows also guards the access to the first entry.
    platform::RunLoop::main().runUntil([&] { return !menu.presented().empty(); }, platform::Seconds(5));
    ASSERT_EQ(menu.presented().size(), 1u);
    EXPECT_EQ(menu.presented()[0].file, user);
    // The share button holds state 1 for as long as the menu is open, and dismissing the menu sets
    // it back.
    EXPECT_EQ(rig.rack.btnSharePreset()->state(), 1);
    menu.dismiss();
    EXPECT_EQ(rig.rack.btnSharePreset()->state(), 0);
    platform::OpenInMenu::install(nullptr);
}

TEST(EffectRackPresets, LoadingAPresetSetsTheEffectAndSavesOneUndoStep) {
    PresetRig rig;
    rig.write("Factory", "Warm", 0.25f);
    rig.write("User", "Mine", 0.75f);
    rig.open();
    // Drops the calls recorded while opening, so the count below covers the two loads alone.
    rig.scene.services.take();
    rig.rack.presetListRowTapped(rig.row("Warm"));
    EXPECT_FLOAT_EQ(rig.chorus->rate(), 0.25f);
    EXPECT_TRUE(rig.chorus->isFactoryPreset());
    rig.rack.presetListRowTapped(rig.row("Mine"));
    EXPECT_FLOAT_EQ(rig.chorus->rate(), 0.75f);
    EXPECT_EQ(rig.chorus->presetName(), "Mine");
    EXPECT_FALSE(rig.chorus->isFactoryPreset())
        << "a user preset loaded after a factory one reads as factory";
    const auto calls = rig.scene.services.take();
    // One undo step for each load: "Warm" and "Mine" make two.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "undo 14 2"), 2);
    EXPECT_TRUE(rig.row("Mine")->selected());

    const std::shared_ptr<PWListRow> folder = rig.row("My Presets");
    // A tap on a heading loads nothing but folds the folder, which starts open; a second tap
    // unfolds it.
    rig.rack.presetListRowTapped(folder);
    EXPECT_FALSE(folder->folderOpened());
    rig.rack.presetListRowTapped(folder);
    EXPECT_TRUE(folder->folderOpened());
}

TEST(EffectRackPresets, APresetTappedWhileTheSongIsRebuiltLoadsNothingAndIsToldOnce) {
    // Either flag must be enough to refuse the load, so each is raised alone, on a fresh rig.
    for (const bool undoTapped : {true, false}) {
        SCOPED_TRACE(undoTapped ? "an undo waits" : "a rebuild runs");
        PresetRig rig;
        rig.write("Factory", "Warm", 0.25f);
        rig.open();
        rig.chorus->setRate(0.1f);
        rig.scene.services.take();
        std::atomic<bool>& rebuilding = undoTapped ? rig.scene.services.undoRedo : rig.scene.services.loading;
        rebuilding = true;
        rig.rack.presetListRowTapped(rig.row("Warm"));
        EXPECT_FLOAT_EQ(rig.chorus->rate(), 0.1f) << "the song being replaced took the preset";
        // The whole list is compared, so this proves a single popup call and also that no undo
        // step was saved.
        EXPECT_EQ(rig.scene.services.take(), std::vector<std::string>{"popup Please Wait"});
        rebuilding = false;
        // The same tap goes through once the flag is down: the rate moves from 0.1 to 0.25 with
        // one undo step.
        rig.rack.presetListRowTapped(rig.row("Warm"));
        EXPECT_FLOAT_EQ(rig.chorus->rate(), 0.25f);
        const auto calls = rig.scene.services.take();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "undo 14 2"), 1);
    }
}

TEST(EffectRackPresets, ADamagedPresetLoadsNothingAndSaysSo) {
    PresetRig rig;
    // The extension gets the file listed, so the damage only shows when its row is tapped.
    std::ofstream(rig.folder / "User" / "Broken.tqpreset") << "no preset at all";
    rig.open();
    rig.chorus->setRate(0.1f);
    rig.scene.services.take();
    EXPECT_NO_THROW(rig.rack.presetListRowTapped(rig.row("Broken")));
    EXPECT_FLOAT_EQ(rig.chorus->rate(), 0.1f);
    const auto calls = rig.scene.services.take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "undo 14 2"), 0) << "a failed load saved an undo step";
    const std::shared_ptr<PopupView> error = rig.popupTitled("Error");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(), "The preset could not be loaded.");
}

/** A plain panel for the hosted unit's effect, so the rack has a slot to list presets for. */
class HostedUnitPresetPanel final : public EffectTemplateView {
public:
    HostedUnitPresetPanel(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z) : EffectTemplateView(pixwell, parent, z) {
        setEffectClass<SNEffectAU>();
        setPanelSize("effect_bg");
    }

private:
    // The panel has no controls, so there is nothing to refresh from the effect.
    void updateFrom(SNEffectTemplate&) override {}
};

/** The hosted units' row shows the panel above while it lives; the app's row is back after. */
struct HostedUnitPresetPanelRow {
    HostedUnitPresetPanelRow() {
        EffectPanelTable::addRowForTesting(typeid(SNEffectAU), typeid(HostedUnitPresetPanel),
                                           [](Pixwell& pixwell, PWNodeGroup* parent, uint16_t z) {
                                               return std::make_shared<HostedUnitPresetPanel>(pixwell, parent, z);
                                           });
    }
    ~HostedUnitPresetPanelRow() { EffectPanelTable::removeRowForTesting(typeid(SNEffectAU)); }
    // A copy would remove the table row a second time, or while the first object still relies on
    // it.
    HostedUnitPresetPanelRow(const HostedUnitPresetPanelRow&) = delete;
    HostedUnitPresetPanelRow& operator=(const HostedUnitPresetPanelRow&) = delete;
};

TEST(EffectRackPresets, AHostedUnitsListStaysEmptyUntilItsUnitConnects) {
    SNAudioUnitExt* host = Sonnery::sharedInstance().audioUnitExt();
    ASSERT_TRUE(host);
    // The units are registered before the host is told its list changed, and the blueprint is
    // looked up after both.
    testing::registerTestAudioUnits();
    host->nodeListChanged();
    const auto blueprint = testing::testBlueprint(*host, testing::kGainEffect);
    ASSERT_TRUE(blueprint);
    // Declared outside the inner block so that it outlives the rack, which shows the panel this
    // row makes.
    const HostedUnitPresetPanelRow panelRow;
    {
        PresetRig rig;
        constexpr int32_t kUnitTarget = 301;
        auto unit = std::make_shared<SNEffectAU>();
        rig.scene.services.add(kUnitTarget, unit);
        const auto node = host->connectNode(blueprint);
        ASSERT_TRUE(node);
        unit->setNode(node);
        // Posted here because the rig's open() names the chorus's target.
        platform::post("toggleEffectRack", {{"effectTargetId", int64_t(kUnitTarget)}});
        rig.rack.rootGroup()->finishAnimations();
        ASSERT_EQ(rig.rack.getTargetId(), kUnitTarget);
        // Not even the two folder headings are listed yet.
        EXPECT_EQ(rig.rows(), Names{}) << "a unit without its audio unit listed presets";

        // Listening starts before the unit is created, so a notice sent early is not missed.
        testing::NoticeWaiter connected("SNAudioUnitExtConnected");
        node->createAudioUnitAsync();
        ASSERT_TRUE(connected.waitFor(node->uniqueId()));
        // The unit's own presets in the order it lists them.
        const Names filled{"Factory Presets", "Unity", "Half", "My Presets"};
        // Polled, since the rows need not be there at the moment the notice arrives. "My Presets"
        // is the last row because the unit has no user presets.
        EXPECT_TRUE(test::waitFor([&] { return rig.rows() == filled; })) << ::testing::PrintToString(rig.rows());
        platform::post("hideEffectRack");
    }
}

} // namespace
} // namespace tonaro
