// The preset manager: its files and paths, loads by index and name, stepping through a section,
// the default preset, the settings-file migration and changed-preset detection.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/params/presets/CPresetsManager.h"
#include "platform/ScriptedDialogs.h"
#include "tests/quarvilib/params/presets/PresetsManagerFixture.h"

namespace qr = qrQuarviV12_6_0_140;
using qr::Preset::CPresetInfo;
using qr::Preset::CPresetsManager;
namespace fs = std::filesystem;
using tonaro::testing::CPresetsManagerTest;
using tonaro::testing::Named;
using tonaro::testing::ScriptedNamesManager;

namespace {

TEST_F(CPresetsManagerTest, TheSettingsFilesLiveInThePlugInSettingsFolder) {
    const fs::path folder = fs::path(qr::FM::ZCStPath(qr::FM::eLocalDomain, qr::FM::eQuarviSharedUserDataFolder).c_str()) /
                            "Plug-In Settings";
    EXPECT_TRUE(fs::is_directory(folder));
    const std::string name = algorithm_->GetAlgName().c_str();
    struct Case {
        const qr::Preset::CPresetsFileInfo& file;
        std::string leaf;
        int32_t section;
    };
    const Case cases[] = {
        {manager_->GetUserMenuPresetsFile(), name + " Settings.xps", qr::Preset::eUserSection},
        {manager_->GetDefaultPresetFile(), name + " Startup Preset.xps", qr::Preset::eStartupSection},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fs::path(c.file.c_str()), folder / c.leaf);
        EXPECT_EQ(c.file.section, c.section);
        // The section says where the presets come from and menuSection where they are listed; for
        // both settings files the two must agree.
        EXPECT_EQ(c.file.menuSection, c.section);
        EXPECT_EQ(c.file.format, qr::Preset::eXMLFileFormat);
    }
    qr::FM::ZCStPath clipboard;
    ASSERT_EQ(manager_->CreatePathToClipboardPresetFile(*alg_, clipboard, CPresetsManager::kClipboardLeaf), 0);
    EXPECT_EQ(fs::path(clipboard.c_str()), folder / "Preset-Clipboard.yps");
    EXPECT_EQ(CPresetsManager::GetCategoryEnumFromString("User"), qr::Preset::eCategoryUser);
    EXPECT_EQ(CPresetsManager::GetCategoryEnumFromString("ExternalFile"), qr::Preset::eCategoryExternal);
    EXPECT_EQ(CPresetsManager::GetCategoryEnumFromString("Factory"), qr::Preset::eCategoryFactory);
    // The category text is compared with its case, so "factory" isn't "Factory" and falls into the
    // category for everything unknown.
    EXPECT_EQ(CPresetsManager::GetCategoryEnumFromString("factory"), qr::Preset::eCategoryOther);
    EXPECT_EQ(manager_->GetMenuPresetsFileAccordingToCategoryType(qr::Preset::eCategoryUser).section,
              qr::Preset::eUserSection);
}

TEST_F(CPresetsManagerTest, FactoryPresetsLoadByIndexAndExactNameWithTheirCodes) {
    // With no factory presets read, index 0 gives a code of its own. Once the three are there, the
    // first index past the end, 3, gives the out-of-range code instead, so callers can tell an
    // empty list from a wrong index.
    EXPECT_EQ(manager_->LoadFactoryPresetToPluginByIndex(*alg_, 0), qr::eNoFactoryPresets);
    readFactory();
    EXPECT_EQ(manager_->LoadFactoryPresetToPluginByIndex(*alg_, 3), qr::eFactoryPresetNumOutOfRange);
    ASSERT_EQ(manager_->LoadFactoryPresetToPluginByIndex(*alg_, 1), 0);
    EXPECT_DOUBLE_EQ(gain(), 0);
    EXPECT_STREQ(manager_->GetCurrentSetupPresetName().c_str(), "Two");
    // Names match exactly, including case, and a null name is answered like an unknown one instead
    // of being read.
    EXPECT_EQ(manager_->LoadFactoryPresetToPluginByName(*alg_, "three", false), qr::eFactoryPresetNotFound);
    EXPECT_EQ(manager_->LoadFactoryPresetToPluginByName(*alg_, nullptr, false), qr::eFactoryPresetNotFound);
    ASSERT_EQ(manager_->LoadFactoryPresetToPluginByName(*alg_, "Three", false), 0);
    EXPECT_DOUBLE_EQ(gain(), 12);
    // "Three" exists as a factory preset, but the lookup by name stays within the user presets,
    // and it reports a missing name with a different code than the factory lookup.
    EXPECT_EQ(manager_->LoadUserMenuPresetToPluginByName(*alg_, "Three"), qr::ePresetInfoNotFound);
    qr::ZCFixedString<127> name;
    EXPECT_EQ(manager_->GetFactoryPresetName(5, name), qr::eFactoryPresetNotFound);
    CPresetInfo* preset = nullptr;
    EXPECT_EQ(manager_->GetFactoryPreset(*alg_, preset, 9), qr::eFactoryPresetNumOutOfRange);
    // An index out of range still hands out the first preset along with the error, so a caller
    // must check the code: a pointer that isn't null doesn't mean that the index was valid.
    ASSERT_NE(preset, nullptr);
    EXPECT_STREQ(preset->name.c_str(), "One");
    ASSERT_EQ(algorithm_->LoadFactoryPresetByIndex(0), 0);
    EXPECT_DOUBLE_EQ(gain(), -12);
}

TEST_F(CPresetsManagerTest, SteppingWrapsAtBothEndsAndEndsWhenTheFilterHidesEverything) {
    // -1 stands for no position yet. A step forward from there gives the first index, 0, and a
    // step back gives the last, which is 2 for a count of 3.
    int64_t index = -1;
    manager_->ComputePresetIndex(index, true, 3);
    EXPECT_EQ(index, 0);
    index = -1;
    manager_->ComputePresetIndex(index, false, 3);
    EXPECT_EQ(index, 2);
    readFactory();
    ASSERT_EQ(manager_->LoadFactoryPresetToPluginByIndex(*alg_, 2), 0);
    ASSERT_EQ(manager_->LoadPresetFromCurrentPresetSection(*alg_, true), 0);
    EXPECT_STREQ(manager_->GetCurrentSetupPresetName().c_str(), "One") << "forward from the last";
    ASSERT_EQ(manager_->LoadPresetFromCurrentPresetSection(*alg_, false), 0);
    EXPECT_STREQ(manager_->GetCurrentSetupPresetName().c_str(), "Three") << "back from the first";

    // The current preset is "Three" at index 2. Forward wraps to "One" at index 0, which the
    // filter hides, so the step goes on to "Two" at index 1.
    algorithm_->presetFilter = [](int query, const char* name) { return query == 5 && std::string(name) == "One" ? 3 : 0; };
    ASSERT_EQ(manager_->LoadPresetFromCurrentPresetSection(*alg_, true), 0);
    EXPECT_STREQ(manager_->GetCurrentSetupPresetName().c_str(), "Two") << "a hidden preset is stepped over";

    int asked = 0;
    // Every preset is refused and the calls are counted. Without a limit the search would go round
    // forever; with three presets, six questions allow two for each one. The result is still 0, so
    // the unchanged name and gain are what show that nothing was loaded.
    algorithm_->presetFilter = [&asked](int, const char*) { return ++asked, 4; };
    setGain(-24);
    EXPECT_EQ(manager_->LoadPresetFromCurrentPresetSection(*alg_, true), 0);
    EXPECT_STREQ(manager_->GetCurrentSetupPresetName().c_str(), "Two") << "nothing loaded";
    EXPECT_DOUBLE_EQ(gain(), -24);
    EXPECT_LE(asked, 6) << "one round at most";
}

TEST_F(CPresetsManagerTest, TheDefaultPresetLoadsFromItsFileAndIsMissingOtherwise) {
    EXPECT_EQ(manager_->LoadDefaultPreset(*alg_), qr::eFMFileNotFound);
    writePreset(manager_->GetDefaultPresetFile(), "Start", 6);
    // The gain is moved away from the stored 6 so that the check after the load can't pass on a
    // leftover value.
    setGain(-24);
    ASSERT_EQ(manager_->LoadDefaultPreset(*alg_), 0);
    EXPECT_DOUBLE_EQ(gain(), 6);
    EXPECT_STREQ(manager_->GetCurrentSetupPresetName().c_str(), "Start");
}

TEST_F(CPresetsManagerTest, AMissingSettingsFileIsCopiedFromItsExtensionlessNamesake) {
    const fs::path folder = home_.path() / "migrate";
    fs::create_directories(folder);
    tonaro::testing::WriteTextFile(folder / "Old Settings", "<?xml version=\"1.0\"?><PresetsXMLTree/>");
    const qr::FM::ZCStPath target((folder / "Old Settings.xps").c_str());
    // The target with ".xps" is missing but the same name without an extension exists, so its text
    // is taken over unchanged. The next path has no such namesake and gets a new preset file
    // instead.
    ASSERT_EQ(CPresetsManager::OpenOrCreateUserMenuSettingsFile(target, nullptr), 0);
    EXPECT_EQ(tonaro::testing::ReadTextFile(folder / "Old Settings.xps"), "<?xml version=\"1.0\"?><PresetsXMLTree/>");
    const qr::FM::ZCStPath fresh((folder / "New Settings.xps").c_str());
    ASSERT_EQ(CPresetsManager::OpenOrCreateUserMenuSettingsFile(fresh, nullptr), 0);
    EXPECT_TRUE(fs::is_regular_file(folder / "New Settings.xps")) << "an empty preset file";
    EXPECT_EQ(CPresetsManager::OpenOrCreateUserMenuSettingsFile(target, nullptr), 0) << "an existing file is kept";
}

TEST_F(CPresetsManagerTest, ARestoredUserPresetIsChangedWhenItsValuesDifferFromTheStoredOne) {
    writePreset(manager_->GetUserMenuPresetsFile(), "Mine", -3);
    struct Case {
        double value;
        bool changed;
    };
    // The stored preset has -3. A restored -3 counts as unchanged and a 9 as changed, both for the
    // user section and for no section.
    for (const Case c : {Case{-3, false}, Case{9, true}}) {
        // The gain must be set before SaveToPreset, which takes the values from the algorithm at
        // that moment.
        setGain(c.value);
        CPresetInfo restored;
        ASSERT_EQ(algorithm_->SaveToPreset(restored, true, false, false, false, false), 0);
        restored.name = "Mine";
        restored.menuSection = qr::Preset::eUserSection;
        EXPECT_EQ(manager_->IsChangedPresetExists(*alg_, restored), c.changed) << c.value;
        // No external file is open, so there is nothing to differ from, and the answer is false
        // even for the value 9. The section thus limits which lists are compared.
        restored.menuSection = qr::Preset::eExternalFileSection;
        EXPECT_FALSE(manager_->IsChangedPresetExists(*alg_, restored)) << "compared with the external presets only";
        restored.menuSection = qr::Preset::eNoSection;
        EXPECT_EQ(manager_->IsChangedPresetExists(*alg_, restored), c.changed) << "compared with every list";
    }
}

TEST_F(CPresetsManagerTest, SetupPresetsFollowTheActiveSetupAndCopies) {
    readFactory();
    ASSERT_EQ(manager_->LoadFactoryPresetToPluginByIndex(*alg_, 0), 0);
    algorithm_->ToggleActiveSetup(1);
    EXPECT_EQ(manager_->GetActiveSetup(), 1);
    EXPECT_TRUE(manager_->GetCurrentSetupPresetName().empty());
    // The first setup has to be active again before the copy, since it is the one that holds
    // "One"; the second has no preset name up to this point.
    algorithm_->ToggleActiveSetup(0);
    algorithm_->CopySetup();
    EXPECT_STREQ(manager_->GetSetupPreset(1).name.c_str(), "One");
    ASSERT_NE(algorithm_->GetCurrentPresetForUndo(), nullptr);
    EXPECT_STREQ(algorithm_->GetCurrentPresetForUndo()->name.c_str(), "One") << "undo snapshots name the loaded preset";
}

} // namespace

// Saving.

TEST(CPresetsManagerNames, CountersAndUniqueNames) {
    const struct {
        const char* name;
        // A number at the end counts up, with or without a space before it, and can gain a digit:
        // "Bass9" becomes "Bass10". A name without one gets a space and 1, which for an empty name
        // leaves a leading space.
        const char* next;
    } counters[] = {{"Lead", "Lead 1"}, {"Lead 1", "Lead 2"}, {"Bass9", "Bass10"}, {"42", "43"}, {"", " 1"}};
    for (const auto& c : counters) {
        qr::ZCFixedString<255> name(c.name);
        CPresetsManager::IncrementNameCounter(name);
        EXPECT_STREQ(name.c_str(), c.next) << c.name;
    }
    qr::Preset::CPresetInfoPtrVec list = Named({"Pad 9", "Pad 10", "Untitled Preset"});
    qr::ZCFixedString<255> name;
    // Counting goes on until a name is free: "Pad 9" is taken, "Pad 10" is too, so the result is
    // "Pad 11". An empty name starts from "Untitled Preset", which is in the list as well and so
    // becomes "Untitled Preset 1".
    CPresetsManager::CreateNextUniqueName("Pad 9", list, name);
    EXPECT_STREQ(name.c_str(), "Pad 11");
    CPresetsManager::CreateNextUniqueName("", list, name);
    EXPECT_STREQ(name.c_str(), "Untitled Preset 1");
    EXPECT_TRUE(CPresetsManager::IsPresetNameUnique("pad 9", list)) << "exact comparison";
    qr::Preset::ClearPresetInfoPtrVec(list);
    // The suffix is added once only, so a name that already ends with it comes back unchanged, and
    // saving a map again under its own name doesn't make the name grow.
    for (const char* start : {"Map", "Map [MIDI]"}) {
        qr::ZCFixedString<127> midi(start);
        CPresetsManager::AddMidiSuffix(midi);
        EXPECT_STREQ(midi.c_str(), "Map [MIDI]");
    }
}

TEST_F(CPresetsManagerTest, UniquePathsCountUpBeforeTheExtension) {
    const qr::FM::ZCStPath folder(home_.path().c_str());
    qr::FM::ZCStPath path;
    CPresetsManager::CreateNextUniquePath("Synth Preset.xps", folder, path);
    EXPECT_EQ(fs::path(path.c_str()), home_.path() / "Synth Preset.xps");
    tonaro::testing::WriteTextFile(home_.path() / "Synth Preset.xps", "x");
    tonaro::testing::WriteTextFile(home_.path() / "Synth Preset 1.xps", "x");
    // A free name is used as it is, as the first call shows. Now the plain name and the one with 1
    // exist, so the count goes on to 2, and it is put before ".xps" so that the file keeps its
    // type.
    CPresetsManager::CreateNextUniquePath("Synth Preset.xps", folder, path);
    EXPECT_EQ(fs::path(path.c_str()), home_.path() / "Synth Preset 2.xps");
}

TEST_F(CPresetsManagerTest, TheNameLoopRefusesTakenNamesAndEndsOnCancelOrRepeatedFailures) {
    ScriptedNamesManager manager(*alg_);
    qr::Preset::CPresetInfoPtrVec list = Named({"Keys", "Keys 1"});
    CPresetInfo info;
    // The first answer enters a name that is taken, so the question comes again. The second has no
    // text of its own and ends with the offered name, "Keys 2", the first one free after "Keys"
    // and "Keys 1".
    manager.answers = {{0, "Keys"}, {0, ""}};
    ASSERT_EQ(manager.SaveMenu_PreparePresetUniqueName(*alg_, info, list, "Keys"), 0);
    EXPECT_EQ(manager.offered, (std::vector<std::string>{"Keys 2", "Keys 2"})) << "a taken name is offered again";
    EXPECT_STREQ(info.name.c_str(), "Keys 2");

    // The two failures end differently. -2 stops at the first question, while -7 is asked again
    // until the third failure in a row. The fourth answer there would succeed, so a count of 3
    // shows that it isn't reached. Both end as a cancel for the caller.
    const struct {
        std::vector<ScriptedNamesManager::Answer> answers;
        std::size_t asked;
    } failing[] = {{{{-2, ""}}, 1}, {{{-7, ""}, {-7, ""}, {-7, ""}, {0, ""}}, 3}};
    for (const auto& c : failing) {
        manager.answers = c.answers;
        manager.offered.clear();
        EXPECT_EQ(manager.SaveMenu_PreparePresetUniqueName(*alg_, info, list, "Keys"), qr::eUserCanceled);
        EXPECT_EQ(manager.offered.size(), c.asked);
    }
    qr::Preset::ClearPresetInfoPtrVec(list);
}

TEST_F(CPresetsManagerTest, PuttingIntoTheUserPresetsWritesNothingWhenCancelled) {
    ScriptedNamesManager manager(*alg_);
    manager.answers = {{-2, ""}};
    EXPECT_EQ(manager.SaveMenu_SaveAsUserMenuPreset(*alg_), qr::eUserCanceled);
    // An empty user list is reported as an error code, which here shows that the cancelled save
    // left no preset in the file.
    EXPECT_EQ(manager.UserMenuPresets_LoadPresets(*alg_), qr::eLoadPresetToPlugin_vec_empty);

    manager.answers = {{0, "Mine"}};
    manager.offered.clear();
    setGain(6);
    ASSERT_EQ(manager.SaveMenu_SaveAsUserMenuPreset(*alg_), 0);
    EXPECT_STREQ(manager.GetCurrentSetupPresetName().c_str(), "Mine");
    EXPECT_STREQ(algorithm_->GetSetupName(-1).c_str(), "Mine");
    setGain(-24);
    // The gain is changed and the lists in memory are dropped before loading, so the 6 below must
    // come from the file and not from what the manager still held.
    manager.ClearUserExternalPresets();
    ASSERT_EQ(manager.UserMenuPresets_LoadPresets(*alg_), 0);
    ASSERT_EQ(manager.LoadUserMenuPresetToPluginByName(*alg_, "Mine"), 0);
    EXPECT_DOUBLE_EQ(gain(), 6);
}

TEST_F(CPresetsManagerTest, SavingInPlaceNeedsAWritableFile) {
    // Nothing has been loaded yet, so there is no file to save back into. This must come before
    // the presets are loaded, as the current preset decides which file is written.
    EXPECT_EQ(manager_->SaveMenu_SaveActiveSetup(*alg_), qr::ePresetFileProblem);
    readFactory();
    writePreset(manager_->GetUserMenuPresetsFile(), "Mine", -3);
    ASSERT_EQ(manager_->UserMenuPresets_LoadPresets(*alg_), 0);
    ASSERT_EQ(manager_->LoadUserMenuPresetToPluginByName(*alg_, "Mine"), 0);
    // The preset on disk has -3, so 9 can come back only if saving in place replaced its value.
    // The steps after the save clear both the gain and the lists for the same reason.
    setGain(9);
    ASSERT_EQ(manager_->SaveMenu_SaveActiveSetup(*alg_), 0);
    setGain(-24);
    manager_->ClearUserExternalPresets();
    ASSERT_EQ(manager_->UserMenuPresets_LoadPresets(*alg_), 0);
    ASSERT_EQ(manager_->LoadUserMenuPresetToPluginByName(*alg_, "Mine"), 0);
    EXPECT_DOUBLE_EQ(gain(), 9);
}

TEST_F(CPresetsManagerTest, TheDefaultPresetIsOverwrittenOnlyAfterTheUserAgrees) {
    setGain(3);
    // No dialog is scripted for the first save: without an existing default preset there is
    // nothing to overwrite and so nothing to ask.
    ASSERT_EQ(manager_->SaveAsDefaultPreset(*alg_, nullptr, nullptr), 0);
    const std::string first = tonaro::testing::ReadTextFile(manager_->GetDefaultPresetFile().c_str());
    EXPECT_NE(first.find("My Default Preset"), std::string::npos);
    setGain(12);
    {
        platform::ScriptedDialogs dialogs;
        // Button 1 is "Keep", the second in the list checked below. The save then ends as a cancel
        // and the file must stay the same to the byte.
        dialogs.pressAlertButton(1);
        EXPECT_EQ(manager_->SaveAsDefaultPreset(*alg_, nullptr, nullptr), qr::eUserCanceled);
        EXPECT_EQ(dialogs.shown(), std::vector<std::string>{"alert: Set As Default Preset"});
        ASSERT_FALSE(dialogs.alerts().empty());
        EXPECT_EQ(dialogs.alerts().back().buttons, (std::vector<std::string>{"Overwrite", "Keep"}))
            << "the choice that overwrites the default preset says so";
    }
    EXPECT_EQ(tonaro::testing::ReadTextFile(manager_->GetDefaultPresetFile().c_str()), first) << "the old file kept";
    {
        platform::ScriptedDialogs dialogs;
        dialogs.pressAlertButton(0);
        ASSERT_EQ(manager_->SaveAsDefaultPreset(*alg_, nullptr, nullptr), 0);
    }
    setGain(-24);
    ASSERT_EQ(manager_->LoadDefaultPreset(*alg_), 0);
    // The file first held 3 and the gain was 12 at the time of the confirmed save, so 12 shows
    // that the old preset was replaced and not joined by a second one behind it.
    EXPECT_DOUBLE_EQ(gain(), 12);
}

TEST_F(CPresetsManagerTest, OpeningAnExternalFileListsItAndLoadsItsFirstPresetWhenAsked) {
    const qr::FM::ZCStPath file((home_.path() / "Shared.xps").c_str());
    writePreset(file, "First", 6);
    writePreset(file, "Second", 12);
    tonaro::testing::WriteTextFile(home_.path() / "notes.txt", "not presets");
    // Opening a file without presets still returns 0, so the result alone doesn't say whether a
    // file is open; IsUsable() does.
    EXPECT_EQ(manager_->UserExternalPresetFile_Open(*alg_, qr::FM::ZCStPath((home_.path() / "notes.txt").c_str())), 0);
    EXPECT_FALSE(manager_->GetUserExternalPresetsFile().IsUsable()) << "a file without presets is not kept";

    manager_->SetOpenUserExternalFileLoadsFirstPreset(false);
    setGain(-24);
    ASSERT_EQ(manager_->UserExternalPresetFile_Open(*alg_, file), 0);
    EXPECT_EQ(fs::path(manager_->GetUserExternalPresetsFile().c_str()), home_.path() / "Shared.xps");
    EXPECT_DOUBLE_EQ(gain(), -24) << "listed, nothing loaded";

    manager_->SetOpenUserExternalFileLoadsFirstPreset(true);
    ASSERT_EQ(manager_->UserExternalPresetFile_Open(*alg_, file), 0);
    EXPECT_DOUBLE_EQ(gain(), 6);
    EXPECT_STREQ(manager_->GetCurrentSetupPresetName().c_str(), "First");
    // The file's presets have to be listed again before one can be found by name. "Second" with
    // its 12 then differs from the "First" loaded by the opening, which had 6.
    ASSERT_EQ(manager_->UserExternalPresetFile_LoadPresets(*alg_), 0);
    ASSERT_EQ(manager_->LoadUserExternalPresetToPluginByName(*alg_, "Second"), 0);
    EXPECT_DOUBLE_EQ(gain(), 12);
    EXPECT_EQ(manager_->UserExternalPresetFile_Close(), 0);
    EXPECT_FALSE(manager_->GetUserExternalPresetsFile().IsUsable());
}

TEST_F(CPresetsManagerTest, OnlyAPlugInThatIsNoChildVariationScansItsDataFolderPresets) {
    const fs::path bundle = home_.path() / "Bundle";
    // The folder is found from the plug-in's own path: "Data/Presets" next to the plug-in file,
    // then a folder with the algorithm's name. A preset file put anywhere else in the bundle
    // wouldn't be counted.
    const fs::path presets = bundle / "Data" / "Presets" / algorithm_->GetAlgName().c_str();
    writePreset(qr::FM::ZCStPath((presets / "Warm.xps").c_str()), "Warm", 3);
    const struct {
        const char* affiliation;
        std::size_t folders;
    } cases[] = {{"abcd", 1}, {"arti", 0}};
    // The affiliation is the only difference between the rounds, so the missing folder for "arti"
    // comes from it and not from the files, which are there both times.
    for (const auto& c : cases) {
        qr::QuarviComponentInfo component = tonaro::testing::TestAlgorithmComponent();
        component.pluginFilePath = qr::FM::ZCStPath((bundle / "Own.xps").c_str());
        component.componentAffiliation = qr::ZCFourCC(c.affiliation);
        tonaro::testing::TestAlgorithm algorithm(container_, component);
        algorithm.SetAlgType(qr::ZCFourCC("Tst1"));
        // The flag and the type are set before FinishCreate() and before the manager is built,
        // because the manager's lists are checked right after its construction, without a menu
        // being prepared first.
        algorithm.SetPluginValueBool("ReadPresetsFromExternalDirectory", true);
        algorithm.FinishCreate();
        const CPresetsManager manager{qr::CPublicAlg(&algorithm)};
        EXPECT_EQ(manager.DynamicFolders().size(), c.folders) << c.affiliation;
        EXPECT_EQ(manager.DynamicFactoryList().size(), c.folders) << c.affiliation;
    }
}
