#pragma once
// Native popup menus of the plug-in view: a menu is its list of items, an item may hold a
// sub-menu; shown through the platform's dialog service, two levels deep.

#include <cstdint>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZCPoint2D.h"
#include "quarvilib/gui/ZCMenuCreationOptions.h"

namespace qrQuarviV12_6_0_140 {

struct ZSMenu;

namespace PluginViewManager {

class ZCNativeImage;
struct ZSPluginView;

/** One item of a native menu. Cleared: empty title, flags 0, index and menu id -1, no menus,
    no images, user data unset. */
struct ZCMenuItemInfo {
    static constexpr uint32_t kSeparator = 0x1;
    static constexpr uint32_t kSubMenu = 0x2;
    static constexpr uint32_t kDisabled = 0x4;
    static constexpr uint32_t kChecked = 0x8;
    /** The only checked item of its menu (read back only). */
    static constexpr uint32_t kOnlyChecked = 0x10;
    static constexpr uint32_t kAlsoChecked = 0x20;

    ZCFixedString<255> text;
    int16_t menuId = -1;
    ZSMenu* menu = nullptr;    // the menu that holds the item; not owned
    ZSMenu* subMenu = nullptr; // not owned
    uint32_t flags = 0;
    ZCNativeImage* normalImage = nullptr;   // not owned
    ZCNativeImage* selectedImage = nullptr; // not owned
    ZCMenuUICustomization customization;
    int16_t index = -1;
    int64_t userData = 0;
    bool userDataSet = false;

    void clear() { *this = ZCMenuItemInfo(); }
    /** Also the user data, unless that was set. */
    void SetIndex(int16_t i) {
        index = i;
        if (!userDataSet) userData = i;
    }
    void SetUserData(int64_t data) {
        userData = data;
        userDataSet = true;
    }
};

/** Where and what a popup shows: the view (not owned), the point in it and the menu. */
struct ZCPopupActivateInfo {
    ZCPopupActivateInfo() = default;
    ZCPopupActivateInfo(ZSPluginView* where, ZCPoint2D<short> point) : view(where), location(point) {}

    ZSPluginView* view = nullptr;
    ZCPoint2D<short> location;
    ZSMenu* menu = nullptr;
    ZCPoint2D<short> parentOffset;
    bool flag = false;
    double scale = 1.0;
    void* userPointer = nullptr;
};

} // namespace PluginViewManager

/** A native popup menu: its items in order. */
struct ZSMenu {
    std::vector<PluginViewManager::ZCMenuItemInfo> items;
};

namespace PluginViewManager {

/** The answer of the activation form that names its menu apart, when nothing was chosen. */
inline constexpr int kNoItemChosen = -2;

/** (menu id << 16) | (index & 0xffff). */
constexpr int64_t Pack(int16_t menuId, int16_t index) {
    return (int64_t(uint16_t(menuId)) << 16) | int64_t(uint16_t(index));
}
constexpr void UnPack(int64_t tag, int16_t& menuId, int16_t& index) {
    menuId = int16_t(uint16_t(tag >> 16));
    index = int16_t(uint16_t(tag & 0xffff));
}

/** A new empty menu; 0. */
int CreatePopupMenu(const ZCMenuCreationOptions& options, ZSMenu*& menu);
/** Releases the menu and leaves the pointer null; a null menu is left alone. */
void DisposeMenu(ZSMenu*& menu);
int ClearMenu(ZSMenu* menu);
/** Index -1 appends (the info's index becomes the position); another index inserts there when
    it is at most the count, else eMenuIndexOutOfRange. The info's menu becomes the menu. A null
    menu is eGenericErr. */
int AddMenuItem(ZSMenu* menu, ZCMenuItemInfo& info);
int AddMenuItem(ZSMenu* menu, const ZCMenuItemInfo& info);
/** AddMenuItem, then the item holds the sub-menu. */
int AddSubMenu(ZSMenu* menu, ZCMenuItemInfo& info, ZSMenu* subMenu);
/** Replaces the item at the index (its sub-menu kept when the info has kSubMenu). */
int UpdateMenuItem(ZSMenu* menu, int16_t index, ZCMenuItemInfo& info);
int RemoveMenuItem(ZSMenu* menu, int16_t index);
int GetMenuItemCount(const ZSMenu* menu, int& count);
/** The item as read back: its position, its menu, kOnlyChecked when it is the one checked item. */
int GetMenuItemByIndex(ZSMenu* menu, int16_t index, ZCMenuItemInfo& info, bool flag = false);
/** Also eMenuItemHasNoSubMenu for an item without one. */
int GetSubMenuByIndex(ZSMenu* menu, int16_t index, ZCMenuItemInfo& info, ZSMenu*& subMenu);
/** Leaves: an item with a sub-menu counts as the leaves of its sub-menu. */
int GetMenuItemCountRecursive(const ZSMenu* menu, int& count);
int GetMenuItemByUserData(ZSMenu* menu, int64_t userData, ZCMenuItemInfo& info);
/** Shows the menu (blocking, the main loop runs) and fills the chosen item as read back; a
    menu closed without a choice leaves it cleared (index -1). 0; eGenericErr without a menu. */
int ActivatePopup(const ZCPopupActivateInfo& info, ZCMenuItemInfo& chosen);
/** ActivatePopup of that menu: 0 when an item was chosen, kNoItemChosen when none was. */
int ActivatePopup(const ZCPopupActivateInfo& info, const ZSMenu& menu, ZCMenuItemInfo& chosen);

} // namespace PluginViewManager

} // namespace qrQuarviV12_6_0_140
