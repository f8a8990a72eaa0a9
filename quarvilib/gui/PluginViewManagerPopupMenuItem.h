#pragma once
// One item of a plug-in popup menu, in the smallest form the preset layer fills: an item tree
// whose equal sub-menus merge on insertion.
#include <cstdint>
#include <memory>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140::PluginViewManager {

struct ZCPopupMenuItemData {
    static constexpr uint32_t kSeparatorFlag = 0x1;
    static constexpr uint32_t kHasSubMenuFlag = 0x2;
    static constexpr uint32_t kDisabledFlag = 0x4;
    static constexpr uint32_t kCheckedFlag = 0x8;
    static constexpr uint32_t kMarkedFlag = 0x20;
    static constexpr uint32_t kListTitleFlag = 0x40;
    static constexpr int32_t kNormal = 0, kSeparator = 1, kDisabledText = 2, kMergingSubMenu = 3, kSubMenu = 4;

    /** 0 normal, 1 separator, 2 disabled text, 3 and 4 sub-menus. */
    ZCPopupMenuItemData(int32_t kind, const char* itemTitle) : kind(kind), title(itemTitle) {
        if (kind == kSeparator) flags |= kSeparatorFlag;
        if (kind == kDisabledText) flags |= kDisabledFlag;
    }
    int32_t kind = 0;
    ZCFixedString<255> title;
    uint32_t flags = 0;
    int32_t itemType = 0;
    void* userData = nullptr; // not owned
    std::vector<std::unique_ptr<ZCPopupMenuItemData>> children;

    bool IsSubMenu() const { return kind == kMergingSubMenu || kind == kSubMenu; }
    bool IsChecked() const { return (flags & kCheckedFlag) != 0; }
    /** Appends the child; a merging sub-menu joins an existing one of the same title, whose
        check mark it carries over. Answers the item that holds the child's content. */
    ZCPopupMenuItemData& InsertItem(std::unique_ptr<ZCPopupMenuItemData> child) {
        if (child->kind == kMergingSubMenu)
            for (auto& existing : children)
                if (existing->kind == kMergingSubMenu && existing->title == child->title) {
                    existing->flags |= child->flags & kCheckedFlag;
                    for (auto& grandChild : child->children) existing->InsertItem(std::move(grandChild));
                    return *existing;
                }
        if (child->IsSubMenu()) child->flags |= kHasSubMenuFlag;
        children.push_back(std::move(child));
        return *children.back();
    }
    ZCPopupMenuItemData& AddItem(int32_t itemKind, const char* itemTitle, int32_t type = 0) {
        auto item = std::make_unique<ZCPopupMenuItemData>(itemKind, itemTitle);
        item->itemType = type;
        return InsertItem(std::move(item));
    }
    /** Checks this item and every item below it. */
    void CheckAllItems() {
        flags |= kCheckedFlag;
        for (auto& child : children) child->CheckAllItems();
    }

    // Control menus: the value an item stands for and its pictures (resource ids, -1 none).
    static constexpr int kNormalImage = 0, kSelectedImage = 1;
    int32_t state = 0;
    int16_t imageResIDs[2] = {-1, -1};
};

/** The root of a popup menu's item tree. */
struct ZCPopupMenuData : ZCPopupMenuItemData {
    ZCPopupMenuData() : ZCPopupMenuItemData(kNormal, "") {}
    /** Control menus: no check marks. */
    bool optionFlag = false;
};

} // namespace qrQuarviV12_6_0_140::PluginViewManager
