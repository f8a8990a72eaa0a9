// The preset menus: item trees of the load, save and combined menus for fixed factory, user and
// external presets, the chosen item's action through scripted dialogs, and the listings.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>
#include <yaml-cpp/yaml.h>

#include "platform/ScriptedDialogs.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/params/presets/CPresetMenu.h"
#include "quarvilib/params/presets/CPresetsManager.h"
#include "quarvilib/params/presets/ZCPresetFileHandler.h"
#include "tests/quarvilib/params/presets/GainPresetTest.h"

namespace qr = qrQuarviV12_6_0_140;
using qr::PluginViewManager::ZCPopupMenuData;
using qr::PluginViewManager::ZCPopupMenuItemData;
using qr::Preset::CPresetInfo;
using qr::Preset::CPresetMenu;
using qr::Preset::CPresetsManager;
namespace fs = std::filesystem;

namespace {

/** One line an item: separators "---", sub-menus "> title", "{type}" on items that act,
    "(d)" disabled, "(c)" checked; two spaces of indent a level. */
void dump(const ZCPopupMenuItemData& parent, std::ostringstream& out, int depth) {
    // Children are written in their stored order and each one's own children follow it directly,
    // so the text fixes both order and nesting. A separator skips the rest of the loop body, so
    // its title, flags and children don't show up.
    for (const auto& item : parent.children) {
        out << std::string(std::size_t(depth) * 2, ' ');
        if (item->kind == ZCPopupMenuItemData::kSeparator) {
            out << "---\n";
            continue;
        }
        if (item->IsSubMenu()) out << "> ";
        out << item->title.c_str();
        // The type number is left off sub-menus and plain disabled text, so a section title reads
        // "Factory Presets: (d)" while an action that can't be used now reads "Paste Preset {8}
        // (d)". A change of an item's type therefore breaks the expected texts below, even when
        // its title stays the same.
        if (!item->IsSubMenu() && item->kind != ZCPopupMenuItemData::kDisabledText) out << " {" << item->itemType << "}";
        if ((item->flags & ZCPopupMenuItemData::kDisabledFlag) != 0) out << " (d)";
        if (item->IsChecked()) out << " (c)";
        out << "\n";
        dump(*item, out, depth + 1);
    }
}

std::string tree(const ZCPopupMenuItemData& root) {
    std::ostringstream out;
    dump(root, out, 0);
    return out.str();
}

// Adds preset files with predictable gains and a text form of the load menu to the base fixture,
// whose temporary home, algorithm and manager the tests share. Tests that need presets call
// standardPresets() first, since loadMenu() lists only what the manager already has.
class CPresetMenuTest : public tonaro::testing::GainPresetTest {
protected:
    /** Presets (name, group) with Gain at 1, 2, 3 ... appended to the file. */
    void writePresets(const qr::FM::ZCStPath& file, const std::vector<std::pair<std::string, std::string>>& presets) {
        double value = 1;
        // The post-increment gives the first preset 1, and the count starts again with each call.
        // After standardPresets() both "One" and "Mine" hold 1, so a gain of 1 can't tell them
        // apart, while 3 can only mean "Three".
        for (const auto& [name, group] : presets) writePreset(file, name.c_str(), group.c_str(), value++);
    }
    /** Factory One, Two (Keys/Soft), Three (Keys/Hard), Four (Keys); user preset Mine; Two loaded. */
    void standardPresets() {
        const qr::FM::ZCStPath factory((home_.path() / "Factory.xps").c_str());
        writePresets(factory, {{"One", ""}, {"Two", "Keys/Soft"}, {"Three", "Keys/Hard"}, {"Four", "Keys"}});
        // A failed ASSERT here leaves this helper only; the calling test still runs on, with fewer
        // presets than it expects.
        ASSERT_EQ(manager_->ReadFactoryPresetFromFile(*alg_, factory, true, false), 0);
        writePresets(manager_->GetUserMenuPresetsFile(), {{"Mine", ""}});
        // The index counts from zero, so 1 picks "Two". It must come after the factory file is
        // read, and it makes "Two" the current preset that the menus check and the save items
        // name.
        ASSERT_EQ(manager_->LoadFactoryPresetToPluginByIndex(*alg_, 1), 0);
    }
    std::string loadMenu(bool deleteMode) {
        CPresetMenu menu(alg_.get(), &manager_->GetSetupPreset(manager_->GetActiveSetup()), deleteMode);
        ZCPopupMenuData data;
        // EXPECT is needed here because the ASSERT macros return without a value and so don't
        // compile in a function that returns a string. After a failure the tree built so far is
        // still returned.
        EXPECT_EQ(manager_->LoadMenu_PrepareMenu(menu, data), 0);
        return tree(data);
    }
};

TEST_F(CPresetMenuTest, TheLoadMenuListsSectionsWithMergedGroupSubMenusAndChecksTheCurrentPreset) {
    standardPresets();
    // "Keys/Soft", "Keys/Hard" and "Keys" share a single "Keys" sub-menu, with its entries in file
    // order: Soft, Hard, then Four. The check mark on "Two" is repeated on every sub-menu above
    // it, so the path to the loaded preset can be followed from the top level. Paste is disabled
    // while there is no clipboard file.
    EXPECT_EQ(loadMenu(false), "Open Preset File... {2}\n"
                               "Paste Preset {8} (d)\n"
                               "---\n"
                               "Factory Presets: (d)\n"
                               "One {0}\n"
                               "> Keys (c)\n"
                               "  > Soft (c)\n"
                               "    Two {0} (c)\n"
                               "  > Hard\n"
                               "    Three {0}\n"
                               "  Four {0}\n"
                               "---\n"
                               "User Presets: (d)\n"
                               "Mine {0}\n");
}

TEST_F(CPresetMenuTest, InDeleteModeItemsDeleteAndLockedOrReadOnlyPresetsAreDisabled) {
    standardPresets();
    const std::string text = loadMenu(true);
    // Delete mode changes both the title and the type of a preset item: "Mine {0}" becomes "delete
    // Mine {1}". Only the user preset is looked for, as the factory presets can't be deleted.
    EXPECT_NE(text.find("delete Mine {1}\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Open Preset File... {2} (d)\n"), std::string::npos) << "no external file to close\n" << text;
    const qr::FM::ZCStPath external((home_.path() / "Bank.xps").c_str());
    writePresets(external, {{"Far", ""}});
    qr::Preset::CPresetsFileInfo file(external);
    // The section and format are set by hand because the file info is built from a bare path here.
    // The section decides where the menu puts the file's presets: below, they get their own part,
    // titled with the file's leaf name.
    file.section = qr::Preset::eExternalFileSection;
    file.format = qr::Preset::eXMLFileFormat;
    manager_->SetUserExternalPresetsFile(*alg_, file);
    // The same first item has two roles. With an external file open, delete mode offers to close
    // it (type 4) instead of showing the disabled open item (type 2), and the normal menu lists
    // the file's presets after a separator.
    EXPECT_NE(loadMenu(true).find("Close Bank.xps {4}\n"), std::string::npos);
    EXPECT_NE(loadMenu(false).find("---\nBank.xps: (d)\nFar {0}\n"), std::string::npos) << loadMenu(false);
}

TEST_F(CPresetMenuTest, TheFilterHidesPresetsAndATitleRightAfterAHiddenPreset) {
    qr::Preset::CPresetInfoPtrVec list;
    auto add = [&list](const char* name, uint32_t flags) {
        auto* info = new CPresetInfo;
        info->name = name;
        info->presetFlags = flags;
        list.push_back(info);
    };
    add("Shown", 0);
    add("Hidden", 0);
    add("Title after hidden", CPresetInfo::kTitleFlag);
    add("Removed", 0);
    add("Separator", CPresetInfo::kSeparatorFlag);
    add("Title after removed", CPresetInfo::kTitleFlag);
    add("Last", 0);
    // Only query 5 decides visibility here, and its two answers differ in what happens to the
    // list. 3 leaves the preset out of the menu but keeps it in the list, while 4 takes it out of
    // both. Other queries get 0, so they have no influence on the result.
    algorithm_->presetFilter = [](int query, const char* name) {
        if (query != 5) return 0;
        return std::string(name) == "Hidden" ? 3 : std::string(name) == "Removed" ? 4 : 0;
    };
    CPresetMenu menu(alg_.get(), nullptr, false);
    ZCPopupMenuData data;
    ASSERT_EQ(menu.CreateMenuItems_PresetInfoVec(data, list), 0);
    // Only two of the seven entries become items. "Title after hidden" is dropped because the
    // entry before it was hidden, and the separator and title behind "Removed" go with it, so no
    // heading is left without its presets.
    EXPECT_EQ(tree(data), "Shown {0}\nLast {0}\n");
    std::vector<std::string> left;
    for (const CPresetInfo* info : list) left.emplace_back(info->name.c_str());
    // The list is changed by the call, so it has to be read afterwards. "Hidden" and its title are
    // still in it, but "Removed", the separator and the title after it are gone: seven entries
    // become four.
    EXPECT_EQ(left, (std::vector<std::string>{"Shown", "Hidden", "Title after hidden", "Last"}));
    // The entries are raw pointers made with new, so the list must be cleared explicitly; its own
    // destructor wouldn't delete them.
    qr::Preset::ClearPresetInfoPtrVec(list);
}

TEST_F(CPresetMenuTest, APresetWithChunksOpensASubMenuOfTheWaysToLoadItAndChecksTheLoadedChunk) {
    auto rich = std::make_unique<CPresetInfo>();
    rich->name = "Rich";
    rich->presetData.push_back(std::make_unique<qr::Preset::sPresetData>());
    for (const auto& [tag, id] : {std::pair{"Chunk A", 1}, std::pair{"Chunk B", 2}}) {
        ASSERT_EQ(rich->AddPluginSpecifcData("x", 1, tag, id, qr::Preset::eBufferString, qr::eSetupA,
                                             qr::Preset::eEndianityNone),
                  0);
        // Chunk ids start at 1 but the menu strings are addressed from 0, hence id - 1: "Chunk A"
        // with id 1 gets index 0, "Chunk B" with id 2 gets index 1.
        rich->SetPluginSpecificMenuItemString_Index(id - 1, tag, qr::eSetupA);
    }
    CPresetInfo current(*rich);
    // The current preset is a copy of "Rich" whose first chunk now carries the menu string "Chunk
    // B". That is how the menu learns which chunk was loaded, and it is why "Chunk B" is checked
    // and "Chunk A" isn't, along with the "Rich.." sub-menu above them.
    current.SetPluginSpecificMenuItemString_Index(0, "Chunk B", qr::eSetupA);
    struct Case {
        int parametersOnlyAnswer;
        const char* expected;
    };
    const Case cases[] = {
        {0, "> Rich.. (c)\n  Full Preset {5}\n  Parameters Only {6}\n  Chunk B {7} (c)\n  Chunk A {7}\n"},
        {9, "> Rich.. (c)\n  Full Preset {5}\n  Chunk B {7} (c)\n  Chunk A {7}\n"},
    };
    for (const Case& c : cases) {
        // Both rounds answer query 0 with 1, so only the answer to query 1 differs. 0 keeps the
        // "Parameters Only" item and 9 leaves it out; the other three items stay as they are.
        algorithm_->presetFilter = [&c](int query, const char*) { return query == 0 ? 1 : query == 1 ? c.parametersOnlyAnswer : 0; };
        qr::Preset::CPresetInfoPtrVec list{new CPresetInfo(*rich)};
        CPresetMenu menu(alg_.get(), &current, false);
        ZCPopupMenuData data;
        ASSERT_EQ(menu.CreateMenuItems_PresetInfoVec(data, list), 0);
        EXPECT_EQ(tree(data), c.expected);
        qr::Preset::ClearPresetInfoPtrVec(list);
    }
    // The filter still answers query 0 with 1, as it did when the sub-menu opened, so the flat
    // "delete Rich" item comes from delete mode and the missing current preset, not from a
    // different filter.
    algorithm_->presetFilter = [](int query, const char*) { return query == 0 ? 1 : 0; };
    qr::Preset::CPresetInfoPtrVec list{new CPresetInfo(*rich)};
    CPresetMenu deleting(alg_.get(), nullptr, true);
    ZCPopupMenuData data;
    ASSERT_EQ(deleting.CreateMenuItems_PresetInfoVec(data, list), 0);
    EXPECT_EQ(tree(data), "delete Rich {1}\n") << "no chunk items while deleting";
    qr::Preset::ClearPresetInfoPtrVec(list);
}

TEST_F(CPresetMenuTest, GroupTextsNestOneSubMenuPerPartKeepingEmptyParts) {
    struct Case {
        const char* group;
        const char* expected;
    };
    const Case cases[] = {
        {"A", "> A\n  P {0}\n"},
        {"A/B", "> A\n  > B\n    P {0}\n"},
        {"A//B", "> A\n  > \n    > B\n      P {0}\n"},
    };
    for (const Case& c : cases) {
        ZCPopupMenuData root;
        auto item = std::make_unique<ZCPopupMenuItemData>(0, "P");
        // The item is moved in, so after the call it belongs to the returned tree. What comes back
        // is the outermost sub-menu, with the item at the innermost level, ready to be inserted
        // into the root.
        root.InsertItem(CPresetMenu::CreateGroupPopupMenu(std::move(item), c.group, false));
        EXPECT_EQ(tree(root), c.expected) << c.group;
    }
}

TEST_F(CPresetMenuTest, TheSaveAndCombinedMenusFollowTheCurrentPresetsSection) {
    standardPresets();
    ZCPopupMenuData save;
    ASSERT_EQ(manager_->SaveMenu_PrepareMenu(*alg_, save, qr::PluginViewManager::ZCMenuCreationOptions()), 0);
    // "Two" is a factory preset, so the item that saves in place names it but is disabled. The
    // item for an external file is disabled as well, as none is open, while the items that save to
    // a new place stay enabled.
    EXPECT_EQ(tree(save), "Save To New File... {11}\n"
                          "---\n"
                          "Copy Preset {16}\n"
                          "---\n"
                          "Save Factory Preset - \"Two\" {12} (d)\n"
                          "No Open File {13} (d)\n"
                          "---\n"
                          "Set As Default Preset {15}\n"
                          "---\n"
                          "Put Into Preset Menu As... {14}\n");
    // Set after the save menu was built and before the combined one, which is where the "MIDI Map"
    // sub-menu is expected.
    manager_->SetMidiMapMenu(true);
    CPresetMenu menu(alg_.get(), &manager_->GetSetupPreset(0), false);
    ZCPopupMenuData combined;
    ASSERT_EQ(manager_->PresetMenu_PrepareMenu(menu, combined, qr::PluginViewManager::ZCMenuCreationOptions()), 0);
    const std::string text = tree(combined);
    // Only the part before the factory section is compared, as the preset lists are covered by the
    // load menu's test. If the title were missing, find would give npos and substr the whole text,
    // so the comparison would fail rather than pass by accident.
    EXPECT_EQ(text.substr(0, text.find("Factory Presets:")),
              "Copy Preset {16}\n"
              "Paste Preset {8} (d)\n"
              "Save As... {11}\n"
              "Save Factory Preset - \"Two\" {12} (d)\n"
              "Set As Default Preset {15}\n"
              "---\n"
              "> MIDI Map\n"
              "  Save Midi Map To New File {17}\n"
              "  Set As Default Midi Map {18}\n"
              "---\n"
              "Open Preset File... {2}\n"
              "---\n");
}

TEST_F(CPresetMenuTest, DefaultSaveItemByTheCurrentPresetsSection) {
    struct Case {
        int32_t section;
        const char* expected;
    };
    const Case cases[] = {
        {qr::Preset::eNoSection, "No Selected Preset {12} (d)\n"},
        {qr::Preset::eUserSection, "Save User Preset - \"Two\" {12}\n"},
        {qr::Preset::eStartupSection, ""},
        {qr::Preset::eHostPresetChunkSection, ""},
    };
    standardPresets();
    for (const Case& c : cases) {
        CPresetInfo current(manager_->GetSetupPreset(0));
        // Only the section changes from round to round; the name stays "Two". With eNoSection the
        // item still reads "No Selected Preset", so the section decides and not the name. An empty
        // expected text means that no item is added at all, not even a disabled one.
        current.section = c.section;
        manager_->UpdatePluginSetup(*alg_, current);
        ZCPopupMenuData data;
        manager_->MakeMenu_DefaultSavePopupItem(data, qr::PluginViewManager::ZCMenuCreationOptions());
        EXPECT_EQ(tree(data), c.expected) << c.section;
    }
}

TEST_F(CPresetMenuTest, ChosenItemsLoadDeleteAfterConfirmationOrDoNothingWhenDismissed) {
    standardPresets();
    platform::ScriptedDialogs dialogs;
    // The choice is given as the titles from the top level down to the item. "Three" is the third
    // factory preset, so the gain of 3 below shows that the chosen item was loaded and not the
    // current "Two".
    dialogs.chooseMenuItem({"Keys", "Hard", "Three"});
    int32_t type = -1;
    EXPECT_EQ(manager_->LoadPresetMenu(*alg_, {}, qr::PluginViewManager::ZCMenuCreationOptions(), &type), 0);
    EXPECT_EQ(type, qr::Preset::eMenuLoadPreset);
    EXPECT_DOUBLE_EQ(gain(), 3);
    EXPECT_STREQ(manager_->GetCurrentSetupPresetName().c_str(), "Three");
    EXPECT_TRUE(manager_->UserList().empty()) << "the menu's lists are emptied afterwards";

    dialogs.dismissMenu();
    // A dismissed menu is reported with its own code rather than 0, so callers can tell it from a
    // load. The type pointer may be null when the caller doesn't need the chosen type.
    EXPECT_EQ(manager_->LoadPresetMenu(*alg_, {}, qr::PluginViewManager::ZCMenuCreationOptions(), nullptr), qr::eUserCanceled);

    // The order matters: the round that keeps the preset comes first, so that "Mine" is still in
    // the file for the round that deletes it. The lists must be loaded again each time because
    // they are emptied after use.
    for (const bool confirm : {false, true}) {
        manager_->UserMenuPresets_LoadPresets(*alg_);
        ASSERT_EQ(manager_->UserList().size(), 1u);
        // A copy is passed on, so the preset handed to the delete action doesn't depend on the
        // manager's list, whose entries may go away with the deletion.
        CPresetInfo mine(*manager_->UserList().front());
        // The index refers to the buttons in the order checked below: 0 is "Delete", 1 is "Keep".
        // Both answers make the call return 0, so the result doesn't tell whether the preset was
        // deleted; only the file does.
        dialogs.pressAlertButton(confirm ? 0 : 1);
        EXPECT_EQ(manager_->LoadMenu_HandlePresetPerItemType(*alg_, qr::Preset::eMenuDeletePreset, &mine, "", true, {}), 0);
        ASSERT_FALSE(dialogs.alerts().empty());
        EXPECT_EQ(dialogs.alerts().back().title, "Delete Preset");
        EXPECT_EQ(dialogs.alerts().back().buttons, (std::vector<std::string>{"Delete", "Keep"}))
            << "the choice that deletes the preset says so";
        EXPECT_EQ(dialogs.alerts().back().message, "Are you sure you want to delete \"Mine\"?");
        const std::string file = tonaro::testing::ReadTextFile(manager_->GetUserMenuPresetsFile().c_str());
        EXPECT_EQ(file.find("Mine") != std::string::npos, !confirm) << confirm;
        // The accessor gives a const reference, so the cast is needed to empty the manager's own
        // list between rounds.
        qr::Preset::ClearPresetInfoPtrVec(const_cast<qr::Preset::CPresetInfoPtrVec&>(manager_->UserList()));
    }
}

TEST_F(CPresetMenuTest, PasteLoadsTheClipboardFilesFirstPresetOnceTheFileExists) {
    qr::FM::ZCStPath clipboard;
    ASSERT_EQ(manager_->CreatePathToClipboardPresetFile(*alg_, clipboard, CPresetsManager::kClipboardLeaf), 0);
    EXPECT_EQ(manager_->LoadMenu_PastePreset(*alg_), 0) << "nothing to paste";
    // The gain is 11 while the preset is saved and -11 before the paste, so 11 at the end can only
    // come from the clipboard file.
    setGain(11);
    qr::Preset::CPresetInfoPtrVec list{new CPresetInfo};
    ASSERT_EQ(algorithm_->SaveToPreset(*list[0], false, false, false, false, false), 0);
    list[0]->name = "Copied";
    ASSERT_EQ(qr::Preset::CPresetAPI::WritePresetsDataToFile(*alg_, list, clipboard), 0);
    qr::Preset::ClearPresetInfoPtrVec(list);
    EXPECT_EQ(loadMenu(false).find("Paste Preset {8} (d)"), std::string::npos) << "enabled now";
    setGain(-11);
    EXPECT_EQ(manager_->LoadMenu_HandlePresetPerItemType(*alg_, qr::Preset::eMenuPastePreset, nullptr, "", false, {}), 0);
    EXPECT_DOUBLE_EQ(gain(), 11);
    EXPECT_STREQ(manager_->GetCurrentSetupPresetName().c_str(), "Copied");
}

TEST_F(CPresetMenuTest, ItemTypesWithoutAPresetRunTheirOwnActions) {
    const qr::FM::ZCStPath external((home_.path() / "Bank.xps").c_str());
    writePresets(external, {{"Far", ""}});
    qr::Preset::CPresetsFileInfo file(external);
    file.section = qr::Preset::eExternalFileSection;
    file.format = qr::Preset::eXMLFileFormat;
    struct Case {
        int32_t type;
        bool deleteMode;
        int result;
        bool fileStaysOpen;
    };
    // Closing needs delete mode: the same type with deleteMode false returns 0 and leaves the file
    // open. Loading without a preset is also a quiet 0, so a result of 0 doesn't mean that
    // something happened. Only showing the user folder gives -1 here.
    const Case cases[] = {
        {qr::Preset::eMenuCloseFile, false, 0, true},  {qr::Preset::eMenuCloseFile, true, 0, false},
        {qr::Preset::eMenuSearchAndBrowse, false, 0, true}, {qr::Preset::eMenuShowUserFolder, false, -1, true},
        {10, false, 0, true},                              {qr::Preset::eMenuLoadPreset, false, 0, true},
    };
    for (const Case& c : cases) {
        // The file is set again for each case because the closing one discards it, which would
        // make the later checks for an open file fail.
        manager_->SetUserExternalPresetsFile(*alg_, file);
        EXPECT_EQ(manager_->LoadMenu_HandlePresetPerItemType(*alg_, c.type, nullptr, "", c.deleteMode, {}), c.result)
            << c.type;
        EXPECT_EQ(manager_->GetUserExternalPresetsFile().IsValidPresetFile(), c.fileStaysOpen) << c.type;
    }
    ZCPopupMenuItemData copy(0, "Copy Preset");
    copy.itemType = qr::Preset::eMenuCopyPreset;
    EXPECT_EQ(manager_->SaveMenu_ExecuteSelectedPopupMenuItem(*alg_, &copy), 0) << "the copy's result is the menu's";
    EXPECT_EQ(manager_->SaveMenu_ExecuteSelectedPopupMenuItem(*alg_, nullptr), 0);
    copy.itemType = qr::Preset::eMenuNoSaveAction;
    EXPECT_EQ(manager_->SaveMenu_ExecuteSelectedPopupMenuItem(*alg_, &copy), 0);
}

TEST_F(CPresetMenuTest, ListingsGroupFactoryPresetsAsYAMLAndNameTheLocationsAsJSON) {
    // This has to run before standardPresets(), as it needs an empty factory list. The result is
    // still 0, with nothing emitted.
    YAML::Emitter empty;
    EXPECT_EQ(manager_->MakeYaml_FactoryPresets(empty), 0);
    EXPECT_STREQ(empty.c_str(), "") << "nothing for an empty factory list";
    standardPresets();
    YAML::Emitter emitter;
    ASSERT_EQ(manager_->MakeYaml_FactoryPresets(emitter), 0);
    const YAML::Node node = YAML::Load(emitter.c_str());
    const YAML::Node list = node["Factory Presets"];
    ASSERT_TRUE(list.IsSequence()) << emitter.c_str();
    ASSERT_EQ(list.size(), 4u);
    // The sequence is ordered by group text, not by file order: "ExternalFile", "Keys",
    // "Keys/Hard", "Keys/Soft". Ungrouped presets are plain strings, while a group is a map with
    // its full text as the key and its presets as a list, so "Four", last in the file, comes
    // second.
    EXPECT_EQ(list[0].as<std::string>(), "One") << "ungrouped presets sort as \"ExternalFile\"";
    EXPECT_EQ(list[1]["Keys"][0].as<std::string>(), "Four");
    EXPECT_EQ(list[2]["Keys/Hard"][0].as<std::string>(), "Three");
    EXPECT_EQ(list[3]["Keys/Soft"][0].as<std::string>(), "Two");

    nlohmann::json json;
    ASSERT_EQ(manager_->PrepareJsonLoadMenu(json, *alg_), 0);
    ASSERT_EQ(json["results"].size(), 1u);
    EXPECT_EQ(json["results"][0]["User"], nlohmann::json::array({manager_->GetUserMenuPresetsFile().c_str()}));
    EXPECT_FALSE(json["results"][0].contains("ExternalFile")) << "no external file is open";
}

TEST_F(CPresetMenuTest, DynamicFoldersGetTheirOwnSectionsWithSeparatorTitleOrSubMenu) {
    const fs::path root = home_.path() / "Dynamic";
    writePresets(qr::FM::ZCStPath((root / "Pads" / "Pads.xps").c_str()), {{"Warm", ""}, {"Glass", ""}});
    writePresets(qr::FM::ZCStPath((root / "Leads" / "Leads.xps").c_str()), {{"Saw", ""}});
    writePresets(qr::FM::ZCStPath((root / "Plain" / "Plain.xps").c_str()), {{"Bare", ""}});
    fs::create_directories(root / "Empty");
    auto folder = [&root](const char* leaf, bool separator, const char* title, bool submenu) {
        qr::Preset::ZCDynamicFactoryPreset record;
        record.folder = qr::FM::ZCStPath((root / leaf).c_str());
        record.separatorBefore = separator;
        record.sectionTitle = title;
        record.inSubmenu = submenu;
        record.menuTitle = submenu ? leaf : "";
        return record;
    };
    algorithm_->SetPluginValueBool("ReadPresetsFromExternalDirectory", true);
    // Records with and without a separator, title and sub-menu are mixed, so each part is checked
    // on its own. "Empty" asks for a separator and a title, which must not appear because the
    // folder holds no presets.
    algorithm_->dynamicFolders = [&folder](std::vector<qr::Preset::ZCDynamicFactoryPreset>& list) {
        list = {folder("Pads", true, "Pad Presets:", false), folder("Empty", true, "Nothing:", false),
                folder("Leads", false, "", true), folder("Plain", false, "", false)};
        return 0;
    };
    // A manager of its own is built after the flag and the folder callback are set, so that its
    // scan sees both.
    CPresetsManager manager{*alg_};
    CPresetMenu menu(alg_.get(), nullptr, false);
    ZCPopupMenuData data;
    ASSERT_EQ(manager.LoadMenu_PrepareMenu(menu, data), 0);
    ASSERT_EQ(manager.DynamicFolders().size(), 4u) << "scanned for the first menu";
    const std::string text = tree(data);
    // Only "Pads" asks for a separator and a title. "Leads" puts its preset into a sub-menu, and
    // "Bare" follows at the top level with nothing in front of it.
    EXPECT_NE(text.find("---\n"
                        "Pad Presets: (d)\n"
                        "Warm {0}\n"
                        "Glass {0}\n"
                        "> Leads\n"
                        "  Saw {0}\n"
                        "Bare {0}\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Nothing:"), std::string::npos) << "a folder without presets shows nothing";

    platform::ScriptedDialogs dialogs;
    dialogs.chooseMenuItem({"Leads", "Saw"});
    // A gain other than the 1 stored in "Saw" is needed, or the check after the load would pass
    // without one.
    setGain(-30);
    int32_t type = -1;
    EXPECT_EQ(manager.LoadPresetMenu(*alg_, {}, qr::PluginViewManager::ZCMenuCreationOptions(), &type), 0);
    EXPECT_EQ(type, qr::Preset::eMenuLoadPreset);
    EXPECT_DOUBLE_EQ(gain(), 1) << "the dynamic preset is loaded";
    EXPECT_STREQ(manager.GetCurrentSetupPresetName().c_str(), "Saw");
}

TEST_F(CPresetMenuTest, AChunkItemLoadsThePresetWithThatChunkOnly) {
    setGain(8);
    qr::Preset::CPresetInfoPtrVec written{new CPresetInfo};
    ASSERT_EQ(algorithm_->SaveToPreset(*written[0], false, false, false, false, false), 0);
    written[0]->name = "Rich";
    for (const auto& [tag, id] : {std::pair{"Chunk A", 1}, std::pair{"Chunk B", 2}})
        ASSERT_EQ(written[0]->AddPluginSpecifcData(tag, 7, tag, id, qr::Preset::eBufferString, qr::eSetupA,
                                                   qr::Preset::eEndianityNone),
                  0);
    for (std::size_t i = 0; i < written[0]->presetData[0]->pluginSpecifics.size(); ++i)
        written[0]->presetData[0]->pluginSpecifics[i]->SetMenuItemString(i == 0 ? "Chunk A" : "Chunk B");
    ASSERT_EQ(qr::Preset::CPresetAPI::WritePresetsDataToFile(*alg_, written, manager_->GetUserMenuPresetsFile()), 0);
    qr::Preset::ClearPresetInfoPtrVec(written);
    // The preset is read back from disk with its full info, so the chunks the menu action works on
    // have been through the file format and aren't the objects built above.
    qr::Preset::ZCPresetFileHandler handler;
    handler.ReadFromDisk(*alg_, manager_->GetUserMenuPresetsFile(), alg_->GetAlgType(),
                         qr::Preset::ZCPresetFileHandler::kReadFullInfo);
    ASSERT_NE(handler.GetFirstPreset(), nullptr);
    const CPresetInfo listed(*handler.GetFirstPreset());
    ASSERT_EQ(listed.presetData.size(), 1u);
    struct Case {
        const char* chunk;
        int filterAnswer;
        std::vector<std::string> kept;
        bool specificXML;
    };
    // The chunk text decides which block is kept, and the answer to query 7 decides the
    // specific-XML flag: 0 leaves it set, 5 clears it. The last two rows differ only in that
    // answer, so the flag doesn't affect which chunk is kept.
    const Case cases[] = {
        {"Chunk B", 0, {"Chunk B"}, true},
        {"Chunk A", 0, {"Chunk A"}, true},
        {"Chunk A", 5, {"Chunk A"}, false},
    };
    for (const Case& c : cases) {
        algorithm_->presetFilter = [&c](int query, const char*) { return query == 7 ? c.filterAnswer : 0; };
        // Each round works on its own copy because the action takes a pointer it can write
        // through. With "Chunk A" trimmed from a shared preset, the following round couldn't find
        // it.
        CPresetInfo chosen(listed);
        setGain(-1);
        ASSERT_EQ(manager_->LoadMenu_HandlePresetPerItemType(*alg_, qr::Preset::eMenuSpecificChunk, &chosen, c.chunk,
                                                             false, {}),
                  0)
            << c.chunk;
        EXPECT_DOUBLE_EQ(gain(), 8) << "the preset comes with the chunk";
        const CPresetInfo& loaded = manager_->GetSetupPreset(manager_->GetActiveSetup());
        // The loaded preset remembers the item type it came from, so a load of a single chunk can
        // be told from a load of the full preset later.
        EXPECT_EQ(loaded.auxValue, qr::Preset::eMenuSpecificChunk);
        ASSERT_EQ(loaded.presetData.size(), 1u);
        std::vector<std::string> kept;
        for (const auto& block : loaded.presetData[0]->pluginSpecifics) {
            kept.emplace_back(block->GetMenuItemString().c_str());
            EXPECT_TRUE(block->loadData) << c.chunk;
        }
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(loaded.presetData[0]->GetLoadSpecificXMLPreset(), c.specificXML) << c.filterAnswer;
        EXPECT_EQ(listed.presetData[0]->pluginSpecifics.size(), 2u) << "the listed preset keeps both chunks";
    }
}

} // namespace
