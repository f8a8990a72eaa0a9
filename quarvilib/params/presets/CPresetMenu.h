#pragma once
// Turns lists of presets into popup-menu items: separators, list titles, group sub-menus,
// check marks and the items of a preset's plug-in specific chunks.
#include <memory>

#include "quarvilib/gui/PluginViewManagerPopupMenuItem.h"
#include "quarvilib/params/presets/CPresetInfo.h"
#include "quarvilib/runtime/CPublicAlg.h"

namespace qrQuarviV12_6_0_140::Preset {

/** How a chosen menu item acts; 0 to 9 load, 11 and up save. */
enum EMenuItemType : int32_t {
    eMenuLoadPreset = 0,
    eMenuDeletePreset = 1,
    eMenuOpenFile = 2,
    eMenuShowUserFolder = 3,
    eMenuCloseFile = 4,
    eMenuFullPreset = 5,
    eMenuParametersOnly = 6,
    eMenuSpecificChunk = 7,
    eMenuPastePreset = 8,
    eMenuSearchAndBrowse = 9,
    eMenuSaveToNewFile = 11,
    eMenuSaveActiveSetup = 12,
    eMenuSaveToFileAs = 13,
    eMenuSaveAsUserMenuPreset = 14,
    eMenuSetDefaultPreset = 15,
    eMenuCopyPreset = 16,
    eMenuSaveMidiMapToNewFile = 17,
    eMenuSetStartupMidiMap = 18,
    eMenuNoSaveAction = 19,
};
inline constexpr int32_t kLastLoadMenuItemType = eMenuSearchAndBrowse;

/** A builder over one menu; the menu's items point at the presets they stand for. */
class CPresetMenu {
public:
    using Item = PluginViewManager::ZCPopupMenuItemData;

    /** `current` is the active setup's preset (null: none). */
    CPresetMenu(CPublicAlg* alg, const CPresetInfo* current, bool deleteMode)
        : fAlg(alg), fCurrent(current), fDeleteMode(deleteMode) {}

    CPublicAlg& Alg() const { return *fAlg; }
    bool DeleteMode() const { return fDeleteMode; }
    const CPresetInfo* Current() const { return fCurrent; }

    /** Items for the list, in order, into parent; hidden and broken presets may leave the list
        (they are then deleted). */
    int CreateMenuItems_PresetInfoVec(Item& parent, CPresetInfoPtrVec& presets);
    /** The item of one preset; checkedOut tells whether it carries the check mark (parent then
        does too), errorOut the result of building its chunk items. */
    std::unique_ptr<Item> CreatePresetPopupMenuItem(Item& parent, CPresetInfo& preset, bool& checkedOut,
                                                    int& errorOut);
    /** The item nested in one merging sub-menu per "/"-separated part of group; the outermost. */
    static std::unique_ptr<Item> CreateGroupPopupMenu(std::unique_ptr<Item> item, const char* group, bool checked);
    int CreateMenuItems_FilterSpecificChunks(Item& presetItem);

private:
    bool isChecked(const CPresetInfo& preset) const;

    CPublicAlg* fAlg; // not owned
    const CPresetInfo* fCurrent;
    bool fDeleteMode;
};

} // namespace qrQuarviV12_6_0_140::Preset
