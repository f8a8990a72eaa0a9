/*
 * Fills a popup menu from a preset list, with the plug-in's filter deciding what appears. The list
 * walk asks the filter about each real preset, builds its item, adds a chunk sub-menu where there
 * is plug-in specific data, wraps it in group menus and inserts it into the parent. Items hold
 * plain pointers to the presets, which must outlive any use of userData. The walk may also delete
 * presets from the caller's list.
 */
#include "quarvilib/params/presets/CPresetMenu.h"

#include <algorithm>
#include <string>
#include <vector>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/params/presets/sPresetData.h"

namespace qrQuarviV12_6_0_140::Preset {
namespace {

constexpr int kFilterHides = 3;
constexpr int kFilterRemoves = 4;
constexpr int kFilterChunkQuery = 5;
constexpr int kFilterParametersOnly = 1;
constexpr int kFilterFullPreset = 2;

/** The chunk item the filter leaves for one fixed title; null when it drops it. */
std::unique_ptr<CPresetMenu::Item> filteredItem(CPublicAlg& alg, CPresetInfo& preset, int query, const char* title,
                                                bool fullPreset, int32_t type) {
    ZCFixedString<255> text(title);
    const int answer = alg.QueryPresetFilter(query, text, &preset, long(preset.indexInList));
    // Answer 0 keeps the fixed title and 1 takes the text the filter left in the buffer. Answer 2
    // still keeps "Full Preset" but drops "Parameters Only"; 3 drops both.
    const bool fixedTitle = answer == 0 || (fullPreset && answer == 2);
    if (!fixedTitle && answer != 1) return nullptr;
    auto item = std::make_unique<CPresetMenu::Item>(CPresetMenu::Item::kNormal, fixedTitle ? title : text.c_str());
    item->itemType = type;
    item->userData = &preset;
    return item;
}

} // namespace

bool CPresetMenu::isChecked(const CPresetInfo& preset) const {
    // A current preset without a menu section matches in whichever section the preset is listed;
    // otherwise the sections must agree, so the same preset shown in two sections is checked in
    // one.
    return fCurrent != nullptr && CPresetInfo::IsSamePreset(*fCurrent, preset, false) && !preset.IsDisabled() &&
           (fCurrent->menuSection == eNoSection || fCurrent->menuSection == preset.menuSection);
}

int CPresetMenu::CreateMenuItems_PresetInfoVec(Item& parent, CPresetInfoPtrVec& presets) {
    // Separators and titles after a hidden preset share its fate until a preset passes the filter.
    // With A, B, separator, C and answer 4 for B, both B and the separator are deleted; with
    // answer 3 they stay listed but get no item.
    bool afterHidden = false;
    bool lastHiddenRemoved = false;
    auto remove = [&presets](std::size_t& i) {
        // Erasing moves the next preset into slot i, so callers must not advance i afterwards, nor
        // touch their reference to the deleted preset.
        delete presets[i];
        presets.erase(presets.begin() + long(i));
    };
    for (std::size_t i = 0; i < presets.size();) {
        CPresetInfo& preset = *presets[i];
        if (preset.IsSeperator() || preset.IsDummyTitle()) {
            if (afterHidden) {
                if (lastHiddenRemoved) remove(i);
                else ++i;
                continue;
            }
            if (preset.IsSeperator()) {
                parent.AddItem(Item::kSeparator, "");
            } else {
                Item& title = parent.AddItem(Item::kDisabledText, preset.name.c_str());
                title.flags |= Item::kListTitleFlag;
            }
            ++i;
            continue;
        }
        ZCFixedString<255> name(preset.name.c_str());
        const int answer = fAlg->QueryPresetFilter(kFilterChunkQuery, name, &preset, long(preset.indexInList));
        if (answer == kFilterHides || answer == kFilterRemoves) {
            afterHidden = true;
            lastHiddenRemoved = answer == kFilterRemoves;
            if (lastHiddenRemoved) remove(i);
            else ++i;
            continue;
        }
        afterHidden = false;
        bool checked = false;
        int error = eNoErr;
        std::unique_ptr<Item> item = CreatePresetPopupMenuItem(parent, preset, checked, error);
        // A failure while building chunk items costs only this preset: it leaves the list, its
        // item is dropped, and the walk still ends with eNoErr.
        if (error != eNoErr) {
            remove(i);
            continue;
        }
        if (!preset.group.empty()) item = CreateGroupPopupMenu(std::move(item), preset.group.c_str(), checked);
        parent.InsertItem(std::move(item));
        ++i;
    }
    return eNoErr;
}

std::unique_ptr<CPresetMenu::Item> CPresetMenu::CreatePresetPopupMenuItem(Item& parent, CPresetInfo& preset,
                                                                          bool& checkedOut, int& errorOut) {
    errorOut = eNoErr;
    // In delete mode a locked or read-only preset keeps its plain title and the load type, and
    // gets the disabled flag further down.
    const bool deletable = fDeleteMode && !preset.IsLocked() && !preset.IsDisabled() && !preset.IsReadOnly();
    std::string title = deletable ? "delete " : "";
    title += preset.name.c_str();
    auto item = std::make_unique<Item>(Item::kNormal, title.c_str());
    item->itemType = deletable ? eMenuDeletePreset : eMenuLoadPreset;
    item->userData = &preset;
    checkedOut = isChecked(preset);
    if (checkedOut) {
        item->flags |= Item::kCheckedFlag;
        parent.flags |= Item::kCheckedFlag;
    }
    const bool disabled = preset.IsDisabled() || (fDeleteMode && (preset.IsLocked() || preset.IsReadOnly()));
    if (disabled) item->flags |= Item::kDisabledFlag;
    else item->flags &= ~Item::kDisabledFlag;
    if (!fDeleteMode && preset.GetNumPluginSpecificData(eSetupA) > 0) {
        // The kind is provisional: when the chunk builder fails or finds no chunks it inserts no
        // children, and the item goes back to a normal one.
        item->kind = Item::kSubMenu;
        errorOut = CreateMenuItems_FilterSpecificChunks(*item);
        if (item->children.empty()) item->kind = Item::kNormal;
        else item->flags |= Item::kHasSubMenuFlag;
    }
    return item;
}

std::unique_ptr<CPresetMenu::Item> CPresetMenu::CreateGroupPopupMenu(std::unique_ptr<Item> item, const char* group,
                                                                     bool checked) {
    std::vector<std::string> parts(1);
    for (const char* c = group; *c != '\0'; ++c) {
        if (*c == '/') parts.emplace_back();
        else parts.back() += *c;
    }
    // Wrapping starts with the last part so that the first ends up outermost: "Bass/Deep" puts the
    // item in "Deep", then "Deep" in "Bass".
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        auto menu = std::make_unique<Item>(Item::kMergingSubMenu, part->c_str());
        menu->InsertItem(std::move(item));
        item = std::move(menu);
    }
    if (checked) item->CheckAllItems();
    return item;
}

int CPresetMenu::CreateMenuItems_FilterSpecificChunks(Item& presetItem) {
    auto& preset = *static_cast<CPresetInfo*>(presetItem.userData);
    std::vector<Item*> raw;
    const int result = CPresetAPI::EditPresetSpecificInfo(*fAlg, preset, raw);
    std::vector<std::unique_ptr<Item>> chunks;
    // Takes ownership before the result is tested, so the early returns free the items too.
    for (Item* item : raw) chunks.emplace_back(item);
    if (result != eNoErr) return result;
    if (chunks.empty()) return eNoErr;
    std::vector<std::unique_ptr<Item>> items;
    if (auto full = filteredItem(*fAlg, preset, kFilterFullPreset, "Full Preset", true, eMenuFullPreset))
        items.push_back(std::move(full));
    if (auto only = filteredItem(*fAlg, preset, kFilterParametersOnly, "Parameters Only", false, eMenuParametersOnly))
        items.push_back(std::move(only));
    std::string title = presetItem.title.c_str();
    presetItem.title = (title + "..").c_str();
    if (fCurrent != nullptr) {
        const ZCFixedString<255> loaded = fCurrent->GetPluginSpecificMenuItemString_Index(0, eSetupA);
        // A chunk is marked only if preset and specific data both match the current ones; an equal
        // chunk title in another preset is not enough.
        const bool same = CPresetInfo::IsSamePreset(*fCurrent, preset, false) &&
                          CPresetInfo::IsSameSpecificPreset(*fCurrent, preset);
        for (auto& chunk : chunks)
            if (same && chunk->title == loaded) chunk->flags |= Item::kMarkedFlag | Item::kCheckedFlag;
    }
    for (auto& chunk : chunks) items.push_back(std::move(chunk));
    for (auto& item : items) presetItem.InsertItem(std::move(item));
    return eNoErr;
}

} // namespace qrQuarviV12_6_0_140::Preset
