// The preset manager's saves into new and open files, MIDI maps, the clipboard, the preset
// browser's add, rename, remove and save requests, and opening files and folders by dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Paths.h"
#include "platform/ScriptedDialogs.h"
#include "platform/View.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/params/presets/PresetListScope.h"
#include "tests/quarvilib/params/presets/PresetsManagerFixture.h"

namespace qr = qrQuarviV12_6_0_140;
namespace fs = std::filesystem;
using qr::Preset::CPresetInfo;
using qr::Preset::CPresetsManager;
using tonaro::testing::ReadTextFile;
using tonaro::testing::ScriptedNamesManager;
using tonaro::testing::WriteTextFile;

namespace {

// Drives the preset manager through its save, rename, remove and open requests, with file dialogs
// and preset names answered from scripts. Results are read back from disk apart from the manager
// under test: namesIn lists a file's presets through CPresetAPI, and gainOf loads one through a
// second manager. Gain is the value that tells presets apart, so a test sets it just before a save
// and moves it away before a load. The feature flag file chooses between the two preset mechanisms
// and must be in place before a manager is made.
class PresetSavingTest : public tonaro::testing::CPresetsManagerTest {
protected:
    void SetUp() override {
        CPresetsManagerTest::SetUp();
        algorithm_->SetNativePluginView(&view_);
    }
    void TearDown() override {
        // The view belongs to this fixture, so the algorithm lets go of it before the base class
        // tears down, in the reverse order of SetUp.
        algorithm_->SetNativePluginView(nullptr);
        CPresetsManagerTest::TearDown();
    }
    /** Switches the new preset mechanism on for managers made from now on. */
    static void useNewPresetMechanism() {
        // A manager made earlier keeps its mechanism. gainOf deletes this file again, so a manager
        // made after gainOf uses the old one.
        WriteTextFile(platform::libraryFolder() / "FeatureFlags.yaml", "FeatureFlags:\n  UseNewPresetMechanism: on\n");
    }
    /** The names of the presets of a file, in order. */
    std::vector<std::string> namesIn(const fs::path& path) {
        qr::Preset::CPresetsFileInfo file{qr::FM::ZCStPath(path.c_str())};
        file.section = qr::Preset::eExternalFileSection;
        // Finding the format here lets the same helper read the XML files and the YAML clipboard
        // file.
        file.format = qr::Preset::CPresetAPI::GetPresetFileFormat(*alg_, file);
        qr::Preset::ScopedPresetList list;
        // The result is not checked: a file that cannot be read just adds no names, which tests
        // see as an empty list.
        qr::Preset::CPresetAPI::ReadAllPresetsInfo(*alg_, file, list.presets, algorithm_->GetAlgType(), true,
                                                   algorithm_->GetAlgSubType(), -1);
        std::vector<std::string> names;
        for (const CPresetInfo* preset : list.presets) names.emplace_back(preset->name.c_str());
        return names;
    }
    /** Gain after loading the preset `name` of that file (through a manager of the old mechanism). */
    double gainOf(const fs::path& path, const char* name) {
        // Removing a file that does not exist is no error, so this works whether or not the flag
        // was set.
        fs::remove(platform::libraryFolder() / "FeatureFlags.yaml");
        ScriptedNamesManager reader(*alg_);
        // Otherwise opening would already load the file's first preset and could hide a failing
        // load by name.
        reader.SetOpenUserExternalFileLoadsFirstPreset(false);
        EXPECT_EQ(reader.UserExternalPresetFile_Open(*alg_, qr::FM::ZCStPath(path.c_str())), 0);
        EXPECT_EQ(reader.UserExternalPresetFile_LoadPresets(*alg_), 0);
        // No test here saves -24, so a load that changes nothing is seen. The load goes into the
        // shared algorithm, so Gain holds the preset's value afterwards.
        setGain(-24);
        EXPECT_EQ(reader.LoadUserExternalPresetToPluginByName(*alg_, name), 0) << name;
        return gain();
    }
    fs::path library() const { return platform::libraryFolder(); }
    std::string algName() const { return algorithm_->GetAlgName().c_str(); }

    platform::View view_;
};

TEST_F(PresetSavingTest, SavingToANewFileCountsUpItsNameAndNeverReplacesAFile) {
    useNewPresetMechanism();
    ScriptedNamesManager manager(*alg_);
    ASSERT_TRUE(manager.IsNewPresetMechanism());
    platform::ScriptedDialogs dialogs;
    const std::string first = algName() + " Preset.xps";
    for (const double value : {6.0, 12.0}) {
        // Both rounds accept the proposed file name as it is. The second must not overwrite the
        // first file and ends up in "... Preset 1.xps".
        dialogs.confirmPromptUnchanged();
        setGain(value);
        ASSERT_EQ(manager.SaveMenu_SaveToNewFile(*alg_), 0);
    }
    EXPECT_TRUE(manager.offered.empty()) << "named after the file, without asking";
    ASSERT_EQ(dialogs.prompts().size(), 2u);
    EXPECT_EQ(dialogs.prompts()[0].defaultText, first);
    // Both land in the user presets folder, where the menu lists them as user presets.
    const fs::path folder = manager.GetUserMenuPresetsFolder().c_str();
    ASSERT_FALSE(folder.empty());
    EXPECT_FALSE(fs::exists(library() / first)) << "saved beside the library, where no menu looks";
    const fs::path second = folder / (algName() + " Preset 1.xps");
    EXPECT_EQ(namesIn(folder / first), std::vector<std::string>{algName() + " Preset"}) << "the first file kept";
    EXPECT_EQ(namesIn(second), std::vector<std::string>{algName() + " Preset 1"});
    // The section follows from where the file lies: a new file in the user presets folder counts
    // as a user preset, not as an external file.
    EXPECT_EQ(manager.GetSetupPreset(manager.GetActiveSetup()).section, qr::Preset::eUserSection);
    EXPECT_STREQ(manager.GetCurrentSetupPresetName().c_str(), (algName() + " Preset 1").c_str());
    EXPECT_STREQ(algorithm_->GetSetupName(-1).c_str(), (algName() + " Preset 1").c_str());
    // The two gains show that the files hold separate saves: 6 would have become 12 if the second
    // save had replaced the first.
    EXPECT_DOUBLE_EQ(gainOf(folder / first, (algName() + " Preset").c_str()), 6);
    EXPECT_DOUBLE_EQ(gainOf(second, (algName() + " Preset 1").c_str()), 12);

    // After a save that used the number 1, a cancelled prompt must leave the template at the name
    // without a number.
    dialogs.cancelPrompt();
    EXPECT_EQ(manager.SaveMenu_SaveToNewFile(*alg_), qr::eUserCanceled);
    EXPECT_STREQ(manager.GetPresetFileTemplate().GetLeaf().c_str(), first.c_str()) << "the template is reset";
}

TEST_F(PresetSavingTest, SavingToANewFileTheOldWayAsksForTheName) {
    ScriptedNamesManager manager(*alg_);
    ASSERT_FALSE(manager.IsNewPresetMechanism());
    platform::ScriptedDialogs dialogs;
    dialogs.confirmPrompt("Setups.xps");
    // An answer is a result code and a typed name: 0 accepts and -2 cancels. With 0 and an empty
    // name, as later tests use it, the offered name is taken.
    manager.answers = {{0, "Evening"}};
    setGain(3);
    ASSERT_EQ(manager.SaveMenu_SaveToNewFile(*alg_), 0);
    EXPECT_EQ(manager.offered, std::vector<std::string>{"Untitled Preset"});
    EXPECT_EQ(namesIn(library() / "Setups.xps"), std::vector<std::string>{"Evening"});
    EXPECT_DOUBLE_EQ(gainOf(library() / "Setups.xps", "Evening"), 3);

    dialogs.confirmPrompt("Other.xps");
    // The file prompt is confirmed and only the name question is cancelled. The save must still
    // count as cancelled, with no preset in the chosen file and the current name left at
    // "Evening".
    manager.answers = {{-2, ""}};
    manager.offered.clear();
    EXPECT_EQ(manager.SaveMenu_SaveToNewFile(*alg_), qr::eUserCanceled);
    EXPECT_EQ(manager.offered, std::vector<std::string>{"Evening"}) << "the current preset's name proposed";
    EXPECT_TRUE(namesIn(library() / "Other.xps").empty());
    EXPECT_STREQ(manager.GetCurrentSetupPresetName().c_str(), "Evening");
}

TEST_F(PresetSavingTest, SavingIntoTheOpenFileAddsAUniquelyNamedPreset) {
    ScriptedNamesManager manager(*alg_);
    // Success is returned although nothing is saved, and the name question is never reached.
    EXPECT_EQ(manager.SaveMenu_SaveToFileAs(*alg_), 0) << "no open file: nothing done";
    EXPECT_TRUE(manager.offered.empty());

    const fs::path shared = home_.path() / "Shared.xps";
    writePreset(qr::FM::ZCStPath(shared.c_str()), "Take", 3);
    // Opening loads the first preset, which makes "Take" the current name and so the base of the
    // next offer.
    ASSERT_EQ(manager.UserExternalPresetFile_Open(*alg_, qr::FM::ZCStPath(shared.c_str())), 0);
    ASSERT_STREQ(manager.GetCurrentSetupPresetName().c_str(), "Take");
    const std::string before = ReadTextFile(shared);
    manager.answers = {{-2, ""}};
    EXPECT_EQ(manager.SaveMenu_SaveToFileAs(*alg_), qr::eUserCanceled);
    EXPECT_EQ(ReadTextFile(shared), before) << "a cancelled save writes nothing";

    // The first answer types the taken name "Take", so the question comes again with the same
    // offer, "Take 1", which the empty second answer accepts.
    manager.answers = {{0, "Take"}, {0, ""}};
    manager.offered.clear();
    // This has to follow the opening, which loads Take's 3 into Gain. The differing values then
    // show that the new preset was added and the old one left alone.
    setGain(9);
    ASSERT_EQ(manager.SaveMenu_SaveToFileAs(*alg_), 0);
    EXPECT_EQ(manager.offered, (std::vector<std::string>{"Take 1", "Take 1"})) << "a taken name is not accepted";
    EXPECT_EQ(namesIn(shared), (std::vector<std::string>{"Take", "Take 1"}));
    EXPECT_STREQ(manager.GetCurrentSetupPresetName().c_str(), "Take 1");
    EXPECT_STREQ(algorithm_->GetSetupName(-1).c_str(), "Take 1");
    EXPECT_DOUBLE_EQ(gainOf(shared, "Take"), 3);
    EXPECT_DOUBLE_EQ(gainOf(shared, "Take 1"), 9);
}

TEST_F(PresetSavingTest, MidiMapsCarryTheSuffixOnceAndTheStartupMapIsWrittenAfresh) {
    ScriptedNamesManager manager(*alg_);
    platform::ScriptedDialogs dialogs;
    // The typed file and preset names either lack the suffix or already have it. "Map.xps" becomes
    // "Map [MIDI].xps", with the suffix before the extension, while "Drums [MIDI].xps" stays as it
    // is.
    const struct {
        const char* typedFile;
        const char* typedName;
        const char* file;
        const char* name;
    } cases[] = {
        {"Map.xps", "Keys", "Map [MIDI].xps", "Keys [MIDI]"},
        {"Drums [MIDI].xps", "Pads [MIDI]", "Drums [MIDI].xps", "Pads [MIDI]"},
    };
    for (const auto& c : cases) {
        dialogs.confirmPrompt(c.typedFile);
        manager.answers = {{0, c.typedName}};
        manager.offered.clear();
        ASSERT_EQ(manager.SaveMenu_SaveMidiMapToNewFile(*alg_), 0) << c.typedFile;
        EXPECT_EQ(namesIn(library() / c.file), std::vector<std::string>{c.name});
        // The new map file also becomes the open external file.
        EXPECT_EQ(fs::path(manager.GetUserExternalPresetsFile().c_str()), library() / c.file);
        EXPECT_STREQ(manager.GetCurrentSetupPresetName().c_str(), c.name);
    }
    dialogs.cancelPrompt();
    EXPECT_EQ(manager.SaveMenu_SaveMidiMapToNewFile(*alg_), qr::eUserCanceled);

    // The startup file's path is asked for only after this call has set it up.
    manager.InitStartupMIDIPresetsFile(*alg_);
    const fs::path startup = manager.GetStartupMidiMapFile().c_str();
    EXPECT_EQ(startup.filename(), algName() + " MidiMapStartup.xps");
    // One round would not tell replacing from adding: a save that added would leave two maps after
    // the second round.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(manager.SaveMenu_SetAsStartupMidiMap(*alg_), 0);
        EXPECT_EQ(namesIn(startup), std::vector<std::string>{"My Default Midi-Map [MIDI]"}) << "one map per file";
    }
    EXPECT_EQ(manager.LoadStartupMidiPreset(*alg_), 0);
}

TEST_F(PresetSavingTest, TheClipboardHoldsOnlyTheLastCopiedPreset) {
    ScriptedNamesManager manager(*alg_);
    qr::FM::ZCStPath clipboard;
    ASSERT_EQ(manager.CreatePathToClipboardPresetFile(*alg_, clipboard, CPresetsManager::kClipboardLeaf), 0);
    // Two copies with different values: the file must end with one preset, and pasting it must
    // give 7 and not 5.
    for (const double value : {5.0, 7.0}) {
        setGain(value);
        ASSERT_EQ(manager.SaveMenu_CopyPreset(*alg_), 0);
    }
    EXPECT_NE(ReadTextFile(clipboard.c_str()).find("ChunkData"), std::string::npos) << "a YAML preset file";
    EXPECT_EQ(namesIn(clipboard.c_str()).size(), 1u);
    qr::Preset::CPresetsFileInfo file(clipboard);
    file.section = qr::Preset::eExternalFileSection;
    // The format is stated here, not looked up as in namesIn, so the read succeeds only if the
    // clipboard file really is YAML.
    file.format = qr::Preset::eYAMLFileFormat;
    qr::Preset::ScopedPresetList pasted;
    ASSERT_EQ(qr::Preset::CPresetAPI::ReadAllPresetsInfo(*alg_, file, pasted.presets, algorithm_->GetAlgType(), true,
                                                         algorithm_->GetAlgSubType(), -1),
              0);
    ASSERT_EQ(pasted.presets.size(), 1u);
    // Gain is still 7 from the last copy, so without this step a paste that did nothing would
    // pass.
    setGain(-24);
    ASSERT_EQ(manager.LoadPresetToPlugin(*alg_, *pasted.presets.front(), true), 0);
    EXPECT_DOUBLE_EQ(gain(), 7);
}

TEST_F(PresetSavingTest, PresetsAreAddedRenamedAndRemovedInTheirFile) {
    ScriptedNamesManager manager(*alg_);
    const fs::path user = manager.GetUserMenuPresetsFile().c_str();
    using qr::Preset::eCategoryUser;
    setGain(4);
    // The same name "Lead" is asked for twice. It is free the first time; the second time it is
    // taken and "Lead 1" is offered. The empty answer accepts the offer.
    for (const char* offered : {"Lead", "Lead 1"}) {
        manager.answers = {{0, ""}};
        manager.offered.clear();
        ASSERT_EQ(manager.AddPresetToFile(*alg_, "Lead", eCategoryUser, true, nullptr, true), 0);
        EXPECT_EQ(manager.offered, std::vector<std::string>{offered});
        EXPECT_STREQ(manager.GetCurrentSetupPresetName().c_str(), offered);
    }
    // The source preset to copy is looked up by name, and a missing one ends the call before
    // anything is written. The rename below fails in the same way.
    EXPECT_EQ(manager.AddPresetToFile(*alg_, "Copy", eCategoryUser, false, "Missing", true), qr::ePresetInfoNotFound);
    EXPECT_EQ(manager.RenamePresetInFile(*alg_, "Missing", {}, eCategoryUser, "Other", false), qr::ePresetInfoNotFound);
    EXPECT_EQ(namesIn(user), (std::vector<std::string>{"Lead", "Lead 1"})) << "nothing written or removed";

    const std::string before = ReadTextFile(user);
    // The new name goes in and out: the taken "Lead 1" is passed in, and after the rename the
    // string holds the accepted "Lead 2". The cancelled attempt must leave the file's bytes as
    // they were.
    std::string newName = "Lead 1";
    manager.answers = {{-2, ""}};
    EXPECT_EQ(manager.RenamePreset(*alg_, eCategoryUser, "Lead", newName, {}, false), qr::eUserCanceled);
    EXPECT_EQ(ReadTextFile(user), before);

    manager.answers = {{0, ""}};
    manager.offered.clear();
    // A rename that saved the current state in place of the stored preset would give -8. Loading
    // "Lead 2" below must give 4, the value it was added with.
    setGain(-8);
    ASSERT_EQ(manager.RenamePreset(*alg_, eCategoryUser, "Lead", newName, {}, false), 0);
    EXPECT_EQ(manager.offered, std::vector<std::string>{"Lead 2"}) << "a unique variant offered first";
    EXPECT_EQ(newName, "Lead 2");
    // The renamed preset stands at the end of the file, behind "Lead 1", not in its old place.
    EXPECT_EQ(namesIn(user), (std::vector<std::string>{"Lead 1", "Lead 2"}));
    // The manager's list is loaded again after the file changed, before a preset is looked up by
    // its new name.
    ASSERT_EQ(manager.UserMenuPresets_LoadPresets(*alg_), 0);
    ASSERT_EQ(manager.LoadUserMenuPresetToPluginByName(*alg_, "Lead 2"), 0);
    EXPECT_DOUBLE_EQ(gain(), 4) << "the renamed preset keeps its values";

    // The tree has an entry with the very name to remove, so only the check of the file itself can
    // stop the removal. The bytes are compared to show that nothing was rewritten.
    const fs::path notes = home_.path() / "notes.xml";
    WriteTextFile(notes, "<PresetXMLTree><Preset Name=\"Lead 1\"/></PresetXMLTree>");
    EXPECT_EQ(manager.RemovePresetFromFile(*alg_, "Lead 1", qr::FM::ZCStPath(notes.c_str()), eCategoryUser),
              qr::eFMFileNotFound);
    EXPECT_EQ(ReadTextFile(notes), "<PresetXMLTree><Preset Name=\"Lead 1\"/></PresetXMLTree>") << "not a preset file";
    // With an empty path, the preset is removed from the category's own file, here the user menu
    // file.
    ASSERT_EQ(manager.RemovePresetFromFile(*alg_, "Lead 1", {}, eCategoryUser), 0);
    EXPECT_EQ(namesIn(user), std::vector<std::string>{"Lead 2"});

    setGain(1);
    ASSERT_EQ(manager.AddPresetToFile(*alg_, "Quiet", eCategoryUser, false, nullptr, false), 0);
    // "Lead 2" was the last preset loaded, and this way of adding leaves it as the setup's current
    // preset, unlike the first two calls, which switched to the new one.
    EXPECT_STREQ(manager.GetCurrentSetupPresetName().c_str(), "Lead 2") << "the setup's preset kept";
    manager.ClearUserExternalPresets();
    ASSERT_EQ(manager.UserMenuPresets_LoadPresets(*alg_), 0);
    // Gain still holds the 1 that was saved, so it is moved away first; otherwise loading an empty
    // preset would look right.
    setGain(-24);
    ASSERT_EQ(manager.LoadUserMenuPresetToPluginByName(*alg_, "Quiet"), 0);
    EXPECT_DOUBLE_EQ(gain(), 1) << "added without asking: the current state, never an empty preset";
}

TEST_F(PresetSavingTest, TheBrowsersSaveRequestsCheckTheirKeysAndPaths) {
    ScriptedNamesManager manager(*alg_);
    const std::string home = home_.path().string();
    WriteTextFile(home_.path() / "plain.txt", "x");
    // Requests are turned down in two ways. Missing or wrongly typed keys, such as a number as
    // presetName or a menu save without categoryType, give 0 and do nothing. Complete requests
    // with an unusable target give eFMFileNotFound: a file name that leaves the folder, a location
    // that is a file or does not exist, or a relative location.
    const struct {
        nlohmann::json request;
        int result;
    } refused[] = {
        {nlohmann::json::object(), 0},
        {{{"saveLocation", "file"}, {"presetName", 5}}, 0},
        {{{"saveLocation", "menu"}, {"presetName", "X"}}, 0},
        {{{"saveLocation", "file"}, {"presetName", "X"}, {"fileLocation", home}, {"fileName", "../escape"}},
         qr::eFMFileNotFound},
        {{{"saveLocation", "file"}, {"presetName", "X"}, {"fileLocation", home}, {"fileName", ".."}}, qr::eFMFileNotFound},
        {{{"saveLocation", "file"}, {"presetName", "X"}, {"fileLocation", home + "/plain.txt"}, {"fileName", "a"}},
         qr::eFMFileNotFound},
        {{{"saveLocation", "file"}, {"presetName", "X"}, {"fileLocation", home + "/missing"}, {"fileName", "a"}},
         qr::eFMFileNotFound},
        {{{"saveLocation", "file"}, {"presetName", "X"}, {"fileLocation", "."}, {"fileName", "a"}}, qr::eFMFileNotFound},
    };
    for (const auto& c : refused) EXPECT_EQ(manager.SavePresetFromHTML(*alg_, c.request), c.result) << c.request.dump();
    // This is where "../escape" would land if it were simply joined to the home folder and given
    // the extension.
    EXPECT_FALSE(fs::exists(home_.path().parent_path() / "escape.xps"));
    // The result 0 alone would not show that the incomplete menu request saved nothing, so the
    // file is checked too.
    EXPECT_FALSE(fs::exists(manager.GetUserMenuPresetsFile().c_str())) << "nothing saved";

    setGain(2);
    // The file name comes without an extension, and the save adds ".xps".
    const nlohmann::json toFile = {
        {"saveLocation", "file"}, {"presetName", "Web"}, {"fileLocation", home}, {"fileName", "Browser"}};
    ASSERT_EQ(manager.SavePresetFromHTML(*alg_, toFile), 0);
    EXPECT_EQ(namesIn(home_.path() / "Browser.xps"), std::vector<std::string>{"Web"});
    EXPECT_EQ(fs::path(manager.GetUserExternalPresetsFile().c_str()), home_.path() / "Browser.xps");
    EXPECT_STREQ(manager.GetCurrentSetupPresetName().c_str(), "Web");

    // The save to the menu gets a scripted answer that accepts the offered name. None was set up
    // for the save to a file, which takes its name from the request.
    manager.answers = {{0, ""}};
    ASSERT_EQ(manager.SavePresetFromHTML(
                  *alg_, {{"saveLocation", "menu"}, {"presetName", "Menu One"}, {"categoryType", "User"}}),
              0);
    EXPECT_EQ(namesIn(manager.GetUserMenuPresetsFile().c_str()), std::vector<std::string>{"Menu One"});
    // This comes last because gainOf changes the algorithm's Gain; the file must still hold the 2
    // set before the first save.
    EXPECT_DOUBLE_EQ(gainOf(home_.path() / "Browser.xps", "Web"), 2);
}

// Opening files and folders.

TEST_F(PresetSavingTest, OpeningAFolderListsItsPresetsAndLoadsTheFirst) {
    useNewPresetMechanism();
    ScriptedNamesManager manager(*alg_);
    const fs::path folder = home_.path() / "Bank";
    fs::create_directories(home_.path() / "Empty");
    // A folder without presets is refused with the same code as a missing file.
    EXPECT_EQ(manager.UserExternalPresetFile_Open(*alg_, qr::FM::ZCStPath((home_.path() / "Empty").c_str())),
              qr::eFMFileNotFound);
    writePreset(qr::FM::ZCStPath((folder / "A.xps").c_str()), "Alpha", 6);
    writePreset(qr::FM::ZCStPath((folder / "B.xps").c_str()), "Beta", -6);
    // Opening must bring Gain to 6, the value in A.xps, which shows that the first file's preset
    // was loaded and not merely listed.
    setGain(-24);
    ASSERT_EQ(manager.UserExternalPresetFile_Open(*alg_, qr::FM::ZCStPath(folder.c_str())), 0);
    EXPECT_DOUBLE_EQ(gain(), 6);
    EXPECT_EQ(fs::path(manager.GetExternalPresetsPath().c_str()), folder);
    ASSERT_EQ(manager.UserExternalPresetFile_LoadPresets(*alg_), 0);
    std::vector<std::string> listed;
    for (const CPresetInfo* preset : manager.ExternalList()) listed.emplace_back(preset->name.c_str());
    // The stored names are "Alpha" and "Beta", but the list shows the file names without their
    // extension. The load below must therefore ask for "B".
    EXPECT_EQ(listed, (std::vector<std::string>{"A", "B"})) << "a file's single preset is named after it";
    ASSERT_EQ(manager.LoadUserExternalPresetToPluginByName(*alg_, "B"), 0);
    EXPECT_DOUBLE_EQ(gain(), -6);
}

TEST_F(PresetSavingTest, TheOpenDialogAsksAgainUntilAPathHoldsPresets) {
    writePreset(qr::FM::ZCStPath((library() / "Shared.xps").c_str()), "First", 6);
    // The extension is right but the content is not, so the file can be chosen and is found out
    // only when it is read.
    WriteTextFile(library() / "notes.xps", "not presets");
    {
        useNewPresetMechanism();
        ScriptedNamesManager manager(*alg_);
        platform::ScriptedDialogs dialogs;
        // Both answers are queued before the call, because it asks again by itself: the first path
        // holds no presets, so a second prompt with another title follows in the same call.
        dialogs.confirmPrompt("notes.xps");
        dialogs.confirmPrompt("Shared.xps");
        setGain(-24);
        ASSERT_EQ(manager.LoadMenu_OpenUserExternalPresetsFile(*alg_), 0);
        EXPECT_DOUBLE_EQ(gain(), 6);
        ASSERT_EQ(dialogs.prompts().size(), 2u);
        EXPECT_EQ(dialogs.prompts()[0].title, "Open");
        EXPECT_EQ(dialogs.prompts()[1].title, "No Presets Were Found in This Path");
        dialogs.confirmPrompt("notes.xps");
        dialogs.cancelPrompt();
        EXPECT_EQ(manager.LoadMenu_OpenUserExternalPresetsFile(*alg_), qr::eUserCanceled);
        // No answer left over shows that the cancel was used by a second prompt and not by the
        // first.
        EXPECT_EQ(dialogs.pendingAnswers(), 0u);
        // The flag has to go before the next manager is made, or that one would use the new
        // mechanism too. The block's end also removes the first manager and its dialogs before
        // their successors are created.
        fs::remove(library() / "FeatureFlags.yaml");
    }
    ScriptedNamesManager manager(*alg_);
    ASSERT_FALSE(manager.IsNewPresetMechanism());
    platform::ScriptedDialogs dialogs;
    dialogs.cancelPrompt();
    EXPECT_EQ(manager.LoadMenu_OpenUserExternalPresetsFile(*alg_), qr::eUserCanceled);
    dialogs.confirmPrompt("notes.xps");
    EXPECT_EQ(manager.LoadMenu_OpenUserExternalPresetsFile(*alg_), 0) << "asked once the old way";
    // The old mechanism reports success for a file without presets, so the result alone does not
    // tell; the missing usable path shows that the file was not taken as the open one.
    EXPECT_FALSE(manager.GetUserExternalPresetsFile().IsUsable());
    dialogs.confirmPrompt("Shared.xps");
    setGain(-24);
    ASSERT_EQ(manager.LoadMenu_OpenUserExternalPresetsFile(*alg_), 0);
    EXPECT_DOUBLE_EQ(gain(), 6);
    // Three calls gave three prompts: the cancelled one, "notes.xps" and "Shared.xps". The old
    // mechanism never asked a second time within a call.
    EXPECT_EQ(dialogs.prompts().size(), 3u);
}

} // namespace
