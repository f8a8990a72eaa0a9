// The load, save and combined preset menus: building their item trees, showing them and
// running the chosen item.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/View.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/utils/DesktopServices.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/ZCHtmlManager.h"
#include "quarvilib/gui/ZCMenuCreationOptions.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/params/presets/CPresetMenu.h"
#include "quarvilib/params/presets/CPresetsManager.h"
#include "quarvilib/params/presets/ZCPresetFileHandler.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140::Preset {
namespace {

using Item = PluginViewManager::ZCPopupMenuItemData;

// Asks the system for the modifier keys instead of relying on a mouse event. The menu methods call
// it before the menu opens, so delete mode is settled by the keys held at that moment and later
// presses change nothing.
bool anyModifierHeld() {
    PluginViewManager::ZCEventData event;
    event.UpdateKeyModifiersStateFromSys();
    const bool* held = event.GetKeyModifiers();
    for (int i = 0; i < PluginViewManager::ZCEventData::kModifierCount; ++i)
        if (held[i]) return true;
    return false;
}

/** The platform menu of the tree; tags count up from firstID in tree order. */
std::vector<platform::MenuItem> platformItems(const Item& parent, int& tag) {
    std::vector<platform::MenuItem> items;
    for (const auto& child : parent.children) {
        platform::MenuItem item;
        item.separator = child->kind == Item::kSeparator;
        item.title = item.separator ? std::string() : child->title.c_str();
        // A parent takes its tag before its children do. Counting from 100, a submenu with two
        // entries gets 100, the entries get 101 and 102, and the next sibling gets 103. Separators
        // use up a tag as well.
        item.tag = tag++;
        item.enabled = (child->flags & (Item::kDisabledFlag | Item::kSeparatorFlag)) == 0;
        item.checked = child->IsChecked();
        item.children = platformItems(*child, tag);
        items.push_back(std::move(item));
    }
    return items;
}

// Follows child indices down from the root, so the path {2, 0} means the first child of the third
// entry. This works because platformItems makes one platform item per child, in the same order. An
// index out of range gives nullptr, and so does an empty path, since the root is no item of its
// own.
const Item* itemAt(const Item& root, const std::vector<std::size_t>& path) {
    const Item* item = &root;
    for (const std::size_t index : path) {
        if (index >= item->children.size()) return nullptr;
        item = item->children[index].get();
    }
    return item == &root ? nullptr : item;
}

std::string leafOf(const FM::ZCStPath& path) { return path.GetLeaf().c_str(); }

std::string quoted(const char* text) { return std::string("\"") + text + "\""; }

/** A point of the plug-in's GUI in the points of the view its dialogs show over, which may draw
    the GUI scaled. */
platform::CGPoint hostPointOf(CPublicAlg alg, const platform::View* host, ZCPoint2D<short> point) {
    const CStandardGUI_X* gui = alg.Algorithm()->GetGUIPtr(cALGORITHM::kPrimaryGUIName);
    const double width = gui != nullptr ? gui->GetDrawableRect().Width() : 0;
    // With a GUI 800 wide in a host view 1200 wide the scale is 1.5, and the point (100, 40)
    // becomes (150, 60). The width ratio serves both axes. Without a host view, a GUI or a
    // positive width the point passes through unscaled.
    const double scale = host != nullptr && width > 0 ? host->frame().size.width / width : 1.0;
    return {scale * point.h, scale * point.v};
}

} // namespace

// On success chosen points into data, so it stays valid only while the caller keeps that tree
// alive and unchanged. With any other result it is nullptr, which lets callers dereference it
// after checking the result alone.
int CPresetsManager::ShowPopupMenu(CPublicAlg alg, const PluginViewManager::ZCPopupMenuData& data, int16_t firstID,
                              ZCPoint2D<short> point, const MenuItem*& chosen) {
    chosen = nullptr;
    int tag = firstID;
    platform::MenuRequest request;
    request.items = platformItems(data, tag);
    request.hostView = alg.Algorithm()->GetNativePluginView();
    request.point = hostPointOf(alg, request.hostView, point);
    const platform::MenuReply reply = platform::Dialogs::shared().runMenu(request);
    if (!reply.chosen) return eUserCanceled;
    chosen = itemAt(data, reply.path);
    return chosen != nullptr ? eNoErr : eUserCanceled;
}

// Returns eNoErr whatever the item's action reported. To the menu methods the result means that an
// item was picked and run, while itemTypeOut tells which kind it was.
int CPresetsManager::executeLoadItem(CPublicAlg alg, const MenuItem& item, bool deleteMode, ZCPoint2D<short> point,
                                     int32_t* itemTypeOut) {
    ZCFixedString<255> empty;
    alg.QueryPresetFilter(4, empty, nullptr, 0);
    LoadMenu_ExecuteSelectedPopupMenuItem(alg, &item, item.title.c_str(), deleteMode, point, itemTypeOut);
    return eNoErr;
}

int CPresetsManager::LoadPresetMenu(CPublicAlg alg, ZCPoint2D<short> point, const MenuOptions& options,
                                    int32_t* itemTypeOut) {
    (void)options;
    const bool deleteMode = anyModifierHeld();
    // The menu object is given the addresses of the local alg and of the active setup's preset, so
    // it must not outlive this call.
    CPresetMenu menu(&alg, &GetSetupPreset(fActiveSetup), deleteMode);
    PluginViewManager::ZCPopupMenuData data;
    int result = LoadMenu_PrepareMenu(menu, data);
    const MenuItem* chosen = nullptr;
    if (result == eNoErr) result = ShowPopupMenu(alg, data, kFirstLoadMenuItemID, point, chosen);
    if (result == eNoErr) result = executeLoadItem(alg, *chosen, deleteMode, point, itemTypeOut);
    // The lists are cleared only after the item has run, because an item's userData is used as a
    // CPresetInfo pointer and can refer to an entry in them. A cancelled menu passes through here
    // too.
    ClearPresetInfoPtrVec(fUserList);
    ClearUserExternalPresets();
    return result;
}

int CPresetsManager::SavePresetMenu(CPublicAlg alg, ZCPoint2D<short> point, const MenuOptions& options) {
    PluginViewManager::ZCPopupMenuData data;
    int result = SaveMenu_PrepareMenu(alg, data, options);
    const MenuItem* chosen = nullptr;
    if (result == eNoErr) result = ShowPopupMenu(alg, data, kFirstSaveMenuItemID, point, chosen);
    return result == eNoErr ? SaveMenu_ExecuteSelectedPopupMenuItem(alg, chosen) : result;
}

int CPresetsManager::ExecutePresetMenu(CPublicAlg alg, ZCPoint2D<short> point, const MenuOptions& options,
                                       int32_t* itemTypeOut) {
    const bool deleteMode = anyModifierHeld();
    CPresetMenu menu(&alg, &GetSetupPreset(fActiveSetup), deleteMode);
    PluginViewManager::ZCPopupMenuData data;
    int result = PresetMenu_PrepareMenu(menu, data, options);
    const MenuItem* chosen = nullptr;
    if (result == eNoErr) result = ShowPopupMenu(alg, data, kFirstLoadMenuItemID, point, chosen);
    if (result == eNoErr) {
        // One tree holds both load and save items, and the numeric type alone separates them:
        // types up to kLastLoadMenuItemType go to the load side, higher ones to the save side. A
        // load type added above that constant would land in the save switch, whose default case
        // does nothing.
        if (chosen->itemType > kLastLoadMenuItemType) {
            if (itemTypeOut != nullptr) *itemTypeOut = chosen->itemType;
            SaveMenu_ExecuteSelectedPopupMenuItem(alg, chosen);
        } else {
            executeLoadItem(alg, *chosen, deleteMode, point, itemTypeOut);
        }
    }
    ClearPresetInfoPtrVec(fUserList);
    ClearUserExternalPresets();
    return result;
}

// Building.

int CPresetsManager::LoadMenu_PrepareMenu(CPresetMenu& menu, PluginViewManager::ZCPopupMenuData& data) {
    CPublicAlg& alg = menu.Alg();
    // Drops the preset copies made for the previous menu. Items of an earlier tree may point at
    // them, so such a tree must not be used once a new one is being built.
    fMenuCopies.clear();
    alg.DisplayMessage("Populating Menu...");
    MakeMenu_PresetBrowser(menu, data);
    MakeMenu_OpenPresetFile(menu, data);
    MakeMenu_PastePreset(menu, data);
    addListSections(menu, data);
    return eNoErr;
}

void CPresetsManager::addListSections(CPresetMenu& menu, MenuItem& data) {
    MakeMenu_UserExternalPresetFile(menu, data);
    MakeMenu_FactoryPresets(menu, data);
    MakeMenu_DynamicPresets(menu, data);
    MakeMenu_UserMenuPresetFile(menu, data);
    MakeMenu_UserMenuPresetFolderOpen(menu, data);
    // Replaces the "Populating Menu..." text that both callers put up before they start building.
    // It comes last because loading the sections is part of the work the message stands for.
    menu.Alg().DisplayMessage("");
}

// These items are told apart by their type alone and carry no preset pointer. That is why this
// builder, unlike the load and combined ones, loads no preset lists and leaves fMenuCopies as it
// is.
int CPresetsManager::SaveMenu_PrepareMenu(CPublicAlg alg, PluginViewManager::ZCPopupMenuData& data,
                                          const MenuOptions& options) {
    data.AddItem(Item::kNormal, "Save To New File...", eMenuSaveToNewFile);
    data.AddItem(Item::kSeparator, "");
    MakeMenu_CopyPreset(data);
    data.AddItem(Item::kSeparator, "");
    MakeMenu_DefaultSavePopupItem(data, options);
    MakeMenu_SaveToFileAsPopupItem(alg, data);
    data.AddItem(Item::kSeparator, "");
    data.AddItem(Item::kNormal, "Set As Default Preset", eMenuSetDefaultPreset);
    data.AddItem(Item::kSeparator, "");
    data.AddItem(Item::kNormal, "Put Into Preset Menu As...", eMenuSaveAsUserMenuPreset);
    return eNoErr;
}

int CPresetsManager::PresetMenu_PrepareMenu(CPresetMenu& menu, PluginViewManager::ZCPopupMenuData& data,
                                            const MenuOptions& options) {
    CPublicAlg& alg = menu.Alg();
    fMenuCopies.clear();
    alg.DisplayMessage("Populating Menu...");
    MakeMenu_PresetBrowser(menu, data);
    MakeMenu_CopyPreset(data);
    MakeMenu_PastePreset(menu, data);
    MakeMenu_SaveAs(data);
    MakeMenu_DefaultSavePopupItem(data, options);
    MakeMenu_SetDefaultPreset(data);
    data.AddItem(Item::kSeparator, "");
    MakeMenu_MidiMap(data);
    MakeMenu_OpenPresetFile(menu, data);
    addListSections(menu, data);
    return eNoErr;
}

void CPresetsManager::MakeMenu_OpenPresetFile(CPresetMenu& menu, MenuItem& parent) {
    ClearUserExternalPresets();
    const char* title = fNewMechanism ? "Load..." : "Open Preset File...";
    // Delete mode turns the entry for opening a file into one for closing it: with Bank.xps open
    // it reads "Close Bank.xps". If no valid file is open there is nothing to close, and the usual
    // title is shown disabled.
    if (!menu.DeleteMode()) {
        parent.AddItem(Item::kNormal, title, eMenuOpenFile);
    } else if (fExternalFile.IsValidPresetFile()) {
        parent.AddItem(Item::kNormal, ("Close " + leafOf(fExternalFile)).c_str(), eMenuCloseFile);
    } else {
        parent.AddItem(Item::kNormal, title, eMenuOpenFile).flags |= Item::kDisabledFlag;
    }
}

void CPresetsManager::MakeMenu_PastePreset(CPresetMenu& menu, MenuItem& parent) {
    FM::ZCStPath clipboard;
    const bool exists = CreatePathToClipboardPresetFile(menu.Alg(), clipboard, kClipboardLeaf) == eNoErr &&
                        clipboard.IsExist();
    Item& item = parent.AddItem(Item::kNormal, "Paste Preset", eMenuPastePreset);
    // The entry appears in either case and is merely disabled when the clipboard path can't be
    // made or no file lies there yet.
    if (!exists) item.flags |= Item::kDisabledFlag;
    if (fNewMechanism) parent.AddItem(Item::kSeparator, "");
}

void CPresetsManager::MakeMenu_UserExternalPresetFile(CPresetMenu& menu, MenuItem& parent) {
    ClearUserExternalPresets();
    // The new mechanism only needs fExternalPath to exist, while the other one needs fExternalFile
    // to be a valid presets file. Once the heading is in the menu, a failed load and an empty list
    // both end in a disabled line of text, and no error reaches the caller.
    const bool shown = fNewMechanism ? fExternalPath.IsExist()
                                     : fExternalFile.IsValidPresetFile();
    if (!shown) return;
    parent.AddItem(Item::kSeparator, "");
    parent.AddItem(Item::kDisabledText, (leafOf(fNewMechanism ? fExternalPath : fExternalFile) + ":").c_str());
    if (UserExternalPresetFile_LoadPresets(menu.Alg()) == eNoErr && !fExternalList.empty())
        menu.CreateMenuItems_PresetInfoVec(parent, fExternalList);
    else
        parent.AddItem(Item::kDisabledText,
                       fNewMechanism ? "No Presets Were Found in This Path" : "No relevant setups in file");
}

void CPresetsManager::addPresetSection(CPresetMenu& menu, MenuItem& parent, const char* title,
                                       CPresetInfoPtrVec& list) {
    // Leaving before the separator keeps a heading without entries out of the menu.
    if (list.empty()) return;
    parent.AddItem(Item::kSeparator, "");
    parent.AddItem(Item::kDisabledText, title);
    menu.CreateMenuItems_PresetInfoVec(parent, list);
}

void CPresetsManager::MakeMenu_FactoryPresets(CPresetMenu& menu, MenuItem& parent) {
    addPresetSection(menu, parent, "Factory Presets:", fFactoryList);
}

void CPresetsManager::MakeMenu_DynamicPresets(CPresetMenu& menu, MenuItem& parent) {
    // Once fDynamicScanned is set, menus reuse the folder records and the dynamic list already in
    // the manager.
    if (!fDynamicScanned) ScanForDynamicFactoryPresets(menu.Alg());
    for (const ZCDynamicFactoryPreset& record : fDynamicFolders) MakeMenu_OneDynamicFactoryPreset(menu, parent, record);
}

void CPresetsManager::MakeMenu_OneDynamicFactoryPreset(CPresetMenu& menu, MenuItem& parent,
                                                       const ZCDynamicFactoryPreset& record) {
    // The dynamic list holds the presets of every folder record; this record's lie under its folder.
    const std::string folder = std::string(record.folder.c_str()) + "/";
    CPresetInfoPtrVec presets;
    // The slash at the end of folder keeps folders with a common beginning apart. For
    // /Presets/Bass the path /Presets/Bass/a.xps matches, while /Presets/Bass2/a.xps does not.
    for (CPresetInfo* preset : fDynamicList)
        if (std::string(preset->c_str()).starts_with(folder)) presets.push_back(preset);
    if (presets.empty()) return;
    if (record.separatorBefore) parent.AddItem(Item::kSeparator, "");
    if (!record.sectionTitle.empty()) parent.AddItem(Item::kDisabledText, record.sectionTitle.c_str());
    CPresetInfoPtrVec shown = presets;
    // The loop variable is a reference to the pointer, so each slot of shown is redirected to a
    // new copy. The slots of presets, and those of fDynamicList behind them, keep pointing at the
    // originals.
    for (CPresetInfo*& preset : shown) preset = new CPresetInfo(*preset);
    if (record.inSubmenu) {
        auto submenu = std::make_unique<Item>(Item::kMergingSubMenu, record.menuTitle.c_str());
        menu.CreateMenuItems_PresetInfoVec(*submenu, shown);
        // A submenu that received no items is thrown away, so the user never meets an entry that
        // opens onto nothing. The items have to be created before this line, because the move
        // hands the submenu over to the parent.
        if (!submenu->children.empty()) parent.InsertItem(std::move(submenu));
    } else {
        menu.CreateMenuItems_PresetInfoVec(parent, shown);
    }
    // The items point at the copies, kept until the next menu is built.
    for (CPresetInfo* copy : shown) fMenuCopies.emplace_back(copy);
}

void CPresetsManager::MakeMenu_UserMenuPresetFile(CPresetMenu& menu, MenuItem& parent) {
    ClearPresetInfoPtrVec(fUserList);
    // The list is emptied and read again for each menu, so it follows the file on disk. The result
    // of the load isn't consulted: whatever the list holds afterwards is shown, and an empty list
    // adds no section.
    UserMenuPresets_LoadPresets(menu.Alg());
    addPresetSection(menu, parent, "User Presets:", fUserList);
}

void CPresetsManager::MakeMenu_UserMenuPresetFolderOpen(CPresetMenu& menu, MenuItem& parent) {
    (void)menu;
    if (!fNewMechanism) return;
    // An empty path is left alone, since there is no folder to make. The error_code form of
    // create_directories reports a failure without throwing, so the menu is still completed and
    // the entry added.
    if (*fUserFolder.c_str() != '\0' && !fUserFolder.IsExist()) {
        std::error_code error;
        std::filesystem::create_directories(fUserFolder.c_str(), error);
    }
    parent.AddItem(Item::kSeparator, "");
    parent.AddItem(Item::kNormal, "Show User Presets Folder...", eMenuShowUserFolder);
}

void CPresetsManager::MakeMenu_CopyPreset(MenuItem& parent) { parent.AddItem(Item::kNormal, "Copy Preset", eMenuCopyPreset); }
void CPresetsManager::MakeMenu_SaveAs(MenuItem& parent) { parent.AddItem(Item::kNormal, "Save As...", eMenuSaveToNewFile); }
void CPresetsManager::MakeMenu_SetDefaultPreset(MenuItem& parent) {
    parent.AddItem(Item::kNormal, "Set As Default Preset", eMenuSetDefaultPreset);
}

void CPresetsManager::MakeMenu_MidiMap(MenuItem& parent) {
    if (!fMidiMapMenu) return;
    auto map = std::make_unique<Item>(Item::kSubMenu, "MIDI Map");
    map->AddItem(Item::kNormal, "Save Midi Map To New File", eMenuSaveMidiMapToNewFile);
    map->AddItem(Item::kNormal, "Set As Default Midi Map", eMenuSetStartupMidiMap);
    parent.InsertItem(std::move(map));
    // Added only together with the submenu. PresetMenu_PrepareMenu has already put a separator in
    // front, so adding this one with the flag off would leave two in a row.
    parent.AddItem(Item::kSeparator, "");
}

void CPresetsManager::MakeMenu_DefaultSavePopupItem(MenuItem& parent, const MenuOptions& options) {
    (void)options;
    const CPresetInfo& current = GetSetupPreset(fActiveSetup);
    std::string title;
    // The entry starts out disabled, and the section the active setup came from decides its title
    // and state. A user preset enables it, an external one does so under conditions, and factory
    // presets or no selection leave it as a disabled label.
    bool enabled = false;
    switch (current.section) {
    case eNoSection: title = "No Selected Preset"; break;
    case eExternalFileSection:
        title = "Save " + leafOf(fExternalFile) + " - " + quoted(current.name.c_str());
        // The title names fExternalFile, while SaveMenu_SaveActiveSetup writes the setup through
        // its own file information. Comparing the two file parts keeps the entry disabled when the
        // setup was loaded from a file other than the one open now.
        enabled = fExternalFile.IsFileFormatSupported() && fExternalFile.IsWritable() &&
                  static_cast<const CPresetsFileInfo&>(current) == fExternalFile;
        break;
    case eFactorySection: title = "Save Factory Preset - " + quoted(current.name.c_str()); break;
    case eUserSection:
        title = "Save User Preset - " + quoted(current.name.c_str());
        enabled = true;
        break;
    case eStartupSection:
        // A start-up preset gets a disabled "Save" under the new mechanism and no entry at all
        // otherwise.
        if (!fNewMechanism) return;
        title = "Save";
        break;
    default: return;
    }
    Item& item = parent.AddItem(Item::kNormal, title.c_str(), eMenuSaveActiveSetup);
    if (!enabled) item.flags |= Item::kDisabledFlag;
}

void CPresetsManager::MakeMenu_SaveToFileAsPopupItem(CPublicAlg alg, MenuItem& parent) {
    (void)alg;
    // Three states of the open file share one item type: nothing open, a supported format, and a
    // format that must be converted first. SaveMenu_SaveToFileAs tests the format again and
    // chooses between converting and saving, so both places have to agree on that test.
    if (!fExternalFile.IsValidPresetFile()) {
        parent.AddItem(Item::kNormal, "No Open File", eMenuSaveToFileAs).flags |= Item::kDisabledFlag;
    } else if (fExternalFile.IsFileFormatSupported()) {
        Item& item = parent.AddItem(Item::kNormal, ("Save To " + leafOf(fExternalFile) + " As...").c_str(),
                                    eMenuSaveToFileAs);
        if (!fExternalFile.IsWritable()) item.flags |= Item::kDisabledFlag;
    } else {
        parent.AddItem(Item::kNormal, ("Convert " + quoted(leafOf(fExternalFile).c_str()) + " to .xps format").c_str(),
                       eMenuSaveToFileAs);
    }
}

// Running the chosen item.

int CPresetsManager::LoadMenu_ExecuteSelectedPopupMenuItem(CPublicAlg alg, const MenuItem* item, const char* text,
                                                           bool deleteMode, ZCPoint2D<short> point,
                                                           int32_t* itemTypeOut) {
    if (item == nullptr) return eNoErr;
    // Reported before the action runs, so the caller learns the type even when the action fails.
    // With a null item the variable keeps its old value.
    if (itemTypeOut != nullptr) *itemTypeOut = item->itemType;
    return LoadMenu_HandlePresetPerItemType(alg, item->itemType, static_cast<CPresetInfo*>(item->userData), text,
                                            deleteMode, point);
}

int CPresetsManager::LoadMenu_HandlePresetPerItemType(CPublicAlg alg, int32_t type, CPresetInfo* info,
                                                      const char* text, bool deleteMode, ZCPoint2D<short> point) {
    switch (type) {
    case eMenuLoadPreset:
    // Both types take the same path, because LoadMenu_LoadPreset sets auxValue to
    // eMenuParametersOnly itself. An item without a preset is ignored and does not count as an
    // error.
    case eMenuParametersOnly: return info != nullptr ? LoadMenu_LoadPreset(alg, *info, text) : eNoErr;
    case eMenuDeletePreset: return info != nullptr ? LoadMenu_DeletePreset(alg, *info) : eNoErr;
    case eMenuFullPreset:
    case eMenuSpecificChunk:
        return info != nullptr ? LoadMenu_LoadPluginSpecificPreset(alg, type, *info, text) : eNoErr;
    case eMenuOpenFile:
        // A cancelled or failed open still yields eNoErr, but the search window is refreshed only
        // when a file was opened.
        if (LoadMenu_OpenUserExternalPresetsFile(alg) == eNoErr) UpdateLocalSearchWindow(alg);
        return eNoErr;
    case eMenuShowUserFolder: return Utils::OpenURL(ZCFixedString<2047>(fUserFolder.c_str()));
    // Closing works only in delete mode, the same condition under which MakeMenu_OpenPresetFile
    // offers the item.
    case eMenuCloseFile: return deleteMode ? UserExternalPresetFile_Close() : eNoErr;
    case eMenuPastePreset: return LoadMenu_PastePreset(alg);
    case eMenuSearchAndBrowse: return LoadMenu_SearchAndBrowse(alg, point);
    default: return eNoErr;
    }
}

int CPresetsManager::SaveMenu_ExecuteSelectedPopupMenuItem(CPublicAlg alg, const MenuItem* item) {
    if (item == nullptr) return eNoErr;
    // Passes a failure on unchanged and refreshes the search window only after a save that
    // succeeded. The cast makes both returns an int, as the deduced return type of a lambda
    // requires.
    auto thenRefresh = [this, &alg](int result) {
        if (result != eNoErr) return result;
        UpdateLocalSearchWindow(alg);
        return int(eNoErr);
    };
    switch (item->itemType) {
    case eMenuSaveToNewFile: return thenRefresh(SaveMenu_SaveToNewFile(alg));
    case eMenuSaveActiveSetup: return SaveMenu_SaveActiveSetup(alg);
    case eMenuSaveToFileAs: return thenRefresh(SaveMenu_SaveToFileAs(alg));
    case eMenuSaveAsUserMenuPreset: return thenRefresh(SaveMenu_SaveAsUserMenuPreset(alg));
    case eMenuSetDefaultPreset: return SaveAsDefaultPreset(alg, nullptr, nullptr);
    case eMenuCopyPreset: return SaveMenu_CopyPreset(alg);
    case eMenuSaveMidiMapToNewFile: return SaveMenu_SaveMidiMapToNewFile(alg);
    case eMenuSetStartupMidiMap: return SaveMenu_SetAsStartupMidiMap(alg);
    default: return eNoErr;
    }
}

int CPresetsManager::LoadMenu_LoadPreset(CPublicAlg alg, const CPresetInfo& info, const char* text) {
    CPresetInfo copy(info);
    copy.auxValue = eMenuParametersOnly;
    bool kept = false;
    for (const auto& data : copy.presetData) {
        data->loadParams = true;
        auto& blocks = data->pluginSpecifics;
        // A block stays if it is marked for loading itself or has the kLoadWithParams bit set. The
        // others are removed before ReadPresetInfo runs, so choosing a plain preset doesn't bring
        // in plug-in data that was not asked for.
        std::erase_if(blocks, [](const std::unique_ptr<sPluginSpecific>& block) {
            return !block->loadData && (block->loadFlags & sPluginSpecific::kLoadWithParams) == 0;
        });
        kept = kept || !blocks.empty();
    }
    const int result = CPresetAPI::ReadPresetInfo(alg, copy, ZCFourCC(ZCFourCC::kUnknownCode));
    if (kept) copy.SetPluginSpecificMenuItemString_Index(0, text, eSetupA);
    if (result != eNoErr) return result;
    if (copy.presetData.empty()) return eNoErr;
    // Only the file part of the copy is replaced by the open file. Its name, section and preset
    // data stay as they were read.
    if (fNewMechanism && info.section == eExternalFileSection) static_cast<CPresetsFileInfo&>(copy) = fExternalFile;
    return LoadPresetToPlugin(alg, copy, true);
}

int CPresetsManager::LoadMenu_LoadPluginSpecificPreset(CPublicAlg alg, int32_t type, const CPresetInfo& info,
                                                       const char* text) {
    CPresetInfo copy(info);
    copy.auxValue = type;
    if (type == eMenuFullPreset) copy.SetAllLoadFlags(true);
    if (type == eMenuSpecificChunk) {
        bool found = false;
        for (const auto& data : copy.presetData) {
            auto& blocks = data->pluginSpecifics;
            for (auto block = blocks.begin(); block != blocks.end();) {
                // The first block whose menu text equals the chosen text is kept, and found holds
                // across all entries of presetData. With blocks A, B, A and the text A, only the
                // first A is left: B differs, and the second A comes too late.
                if (!found && (*block)->menuItemString == ZCFixedString<63>(text)) {
                    found = true;
                    (*block)->loadData = true;
                    ZCFixedString<255> query(text);
                    if (alg.QueryPresetFilter(7, query, &copy, 0) == 5) data->SetLoadSpecificXMLPreset(false);
                    ++block;
                } else {
                    // The iterator returned by erase already stands on the next block, so this
                    // branch must not advance it again.
                    block = blocks.erase(block);
                }
            }
        }
    }
    const int result = CPresetAPI::ReadPresetInfo(alg, copy, ZCFourCC(ZCFourCC::kUnknownCode));
    copy.SetPluginSpecificMenuItemString_Index(0, text, eSetupA);
    if (result != eNoErr) return result;
    if (copy.presetData.empty()) return eNoErr;
    return LoadPresetToPlugin(alg, copy, true);
}

int CPresetsManager::ConfirmDeletePreset(CPublicAlg alg, const char* name) {
    platform::AlertRequest request;
    request.title = "Delete Preset";
    request.message = "Are you sure you want to delete " + quoted(name) + "?";
    request.buttons = {"Delete", "Keep"}; // the first one confirms
    request.hostView = alg.Algorithm()->GetNativePluginView();
    // Any answer other than the first button counts as keeping the preset, so the order of the two
    // buttons matters.
    return platform::Dialogs::shared().runAlert(request).button == 0 ? eNoErr : eUserCanceled;
}

int CPresetsManager::LoadMenu_DeletePreset(CPublicAlg alg, const CPresetInfo& info) {
    // A locked preset and the answer "Keep" both end in eNoErr. The caller sees an error only when
    // the removal itself reports one.
    if (info.IsLocked()) return eNoErr;
    if (ConfirmDeletePreset(alg, info.name.c_str()) != eNoErr) return eNoErr;
    return CPresetAPI::RemovePresetInfo(alg, info);
}

int CPresetsManager::LoadMenu_PastePreset(CPublicAlg alg) {
    FM::ZCStPath path;
    const int result = CreatePathToClipboardPresetFile(alg, path, kClipboardLeaf);
    // A clipboard file that does not exist yet is no error: nothing is pasted, and the result
    // returned is the eNoErr of the path lookup.
    if (result != eNoErr || !path.IsExist()) return result;
    ZCPresetFileHandler handler;
    handler.ReadFromDisk(alg, path, alg.GetAlgType(), ZCPresetFileHandler::kReadFullInfo);
    // Taking the first preset is enough, because SaveMenu_CopyPreset writes the clipboard file
    // with exactly one.
    if (CPresetInfo* first = handler.GetFirstPreset()) LoadPresetToPlugin(alg, *first, true);
    return result;
}

int CPresetsManager::LoadMenu_SearchAndBrowse(CPublicAlg alg, ZCPoint2D<short> point) {
    alg.OpenSearchAndBrowseHtmlView(point);
    return eNoErr;
}

void CPresetsManager::UpdateLocalSearchWindow(CPublicAlg alg) {
    CStandardGUI_X* gui = alg.Algorithm()->GetGUIPtr(cALGORITHM::kPrimaryGUIName);
    ZCHtmlManager* html = gui != nullptr ? gui->GetHtmlManager() : nullptr;
    // The GUI, its HTML manager and the window may each be absent. A save then simply sends no
    // message.
    if (html != nullptr && html->IsHTMLWindowOpen(0)) html->SendActionToJS(0, "showHtml");
}

} // namespace qrQuarviV12_6_0_140::Preset
