#pragma once
// The item tree a plug-in GUI describes its popup menus with: items, sub-menus that merge
// when equal, check marks, images and the menu's XML form.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "quarvilib/foundation/resources/ResHandles.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/gui/ios/ZCNativeImage.h"

namespace qrQuarviV12_6_0_140::XML {
class CXMLElement;
}

namespace qrQuarviV12_6_0_140::PluginViewManager {

struct ZSPluginView;

struct ZCPopupMenuItemData {
    static constexpr uint32_t kSeparatorFlag = 0x1;
    static constexpr uint32_t kHasSubMenuFlag = 0x2;
    static constexpr uint32_t kDisabledFlag = 0x4;
    static constexpr uint32_t kCheckedFlag = 0x8;
    static constexpr uint32_t kMarkedFlag = 0x20;
    static constexpr uint32_t kListTitleFlag = 0x40;
    /** Item types: 0 command, 1 separator, 2 title (a disabled label), 3 sub-menu, 4 sub-menu
        that does not merge its children. */
    static constexpr int32_t kNormal = 0, kSeparator = 1, kDisabledText = 2, kMergingSubMenu = 3, kSubMenu = 4;
    enum eImageType : int32_t { eNormalImage = 0, eSelectedImage = 1 };

    ZCPopupMenuItemData(int32_t kind, const char* itemTitle);
    /** Deep: title, flags, type, state, spare pointer, owns-images, images (new objects of the
        same picture and id) and children; the copy merges. */
    ZCPopupMenuItemData(const ZCPopupMenuItemData& other);
    ZCPopupMenuItemData& operator=(const ZCPopupMenuItemData&) = delete;
    virtual ~ZCPopupMenuItemData();

    int32_t kind = 0;
    ZCFixedString<255> title;
    uint32_t flags = 0;
    /** What the preset layer files the item under. */
    int32_t itemType = 0;
    /** The item's value: SetSingleCheckedItem checks the leaves whose state equals it. */
    int32_t state = 0;
    void* userData = nullptr; // not owned; cleared by Reset
    std::vector<std::unique_ptr<ZCPopupMenuItemData>> children;
    bool ownsImages = false;
    bool mergeIdenticalSubMenus = true;
    PopupImageData normalImage;
    PopupImageData selectedImage;

    bool IsSubMenu() const { return kind == kMergingSubMenu || kind == kSubMenu; }
    bool IsChecked() const { return (flags & kCheckedFlag) != 0; }

    /** Appends the item, or, when this item merges and a child is an equal merging sub-menu,
        moves the item's children into that child (recursively) and destroys the item. Answers
        the item that holds the content. A null item is ignored (answers this item). */
    ZCPopupMenuItemData& InsertSubMenuItem(std::unique_ptr<ZCPopupMenuItemData> item);
    ZCPopupMenuItemData& InsertItem(std::unique_ptr<ZCPopupMenuItemData> item) { return InsertSubMenuItem(std::move(item)); }
    ZCPopupMenuItemData& AddItem(int32_t itemKind, const char* itemTitle, int32_t type = 0);
    void DeleteSubMenuItem(const char* itemTitle);
    ZCPopupMenuItemData* GetChildByName(const char* itemTitle) const;
    /** Checks this item and every item below it. */
    void CheckAllItems();
    /** A leaf is checked exactly when its state is the value; a sub-menu when one of its
        leaves is. Answers whether this item got checked. */
    bool SetSingleCheckedItem(int32_t value);
    static bool AreItemsSubMenusAndIdentical(const ZCPopupMenuItemData& a, const ZCPopupMenuItemData& b);
    static bool CompareItemTitles(const ZCPopupMenuItemData& a, const ZCPopupMenuItemData& b);

    /** A new image of that resource id in place of the normal or selected one. */
    void SetImageInfo(int32_t imageType, int16_t resourceID);
    /** Loads that image's picture; the image, or null for another type or a missing image. */
    ZCNativeImage* InitImage(int32_t imageType, ZTResContainerType* container, ZSPluginView* view);
    ZCNativeImage* GetNativeImage(int32_t imageType) const;
    static void DisposeImage(PopupImageData& image);
    void DisposeSubMenuItems() { children.clear(); }
    /** Children destroyed; images too when the item owns them. */
    void Dispose();
    /** Spare pointer null, children destroyed, flags 0, title empty. */
    void Reset();
    /** Appends "MenuItemList" with one "MenuItem" per child. */
    void WriteToXML(XML::CXMLElement* parent) const;

private:
    PopupImageData* image(int32_t imageType);
};

/** A popup menu's item tree: the root (a command item with an empty title) and the option. */
struct ZCPopupMenuData : ZCPopupMenuItemData {
    explicit ZCPopupMenuData(bool ownsImages = false);
    /** The option and a deep copy of the root. */
    ZCPopupMenuData(const ZCPopupMenuData& other);

    /** Sets option bit 0x1 of the menu's creation options. */
    bool optionFlag = false;

    ZCPopupMenuItemData& Root() { return *this; }
    const ZCPopupMenuItemData& Root() const { return *this; }
    void Clear() { Reset(); }
    void InsertToRootMenu(ZCPopupMenuItemData* item) { InsertSubMenuItem(std::unique_ptr<ZCPopupMenuItemData>(item)); }
    /** Depth first, every item's children before the item. */
    void ApplyFuncOnAllMenuItems(const std::function<void(ZCPopupMenuItemData*, void*)>& function, void* user);
};

} // namespace qrQuarviV12_6_0_140::PluginViewManager
