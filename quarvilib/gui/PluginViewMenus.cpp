#include "quarvilib/gui/PluginViewMenus.h"

#include <algorithm>
#include <cstring>

#include "platform/Dialogs.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/gui/ios/QuarviView.h"

namespace qrQuarviV12_6_0_140::PluginViewManager {
namespace {

bool validIndex(const ZSMenu* menu, int16_t index) {
    return menu != nullptr && index >= 0 && std::size_t(index) < menu->items.size();
}

/** The item as the menu stores it: its flags normalised, the images it shows. */
ZCMenuItemInfo nativeItem(ZSMenu* menu, const ZCMenuItemInfo& info) {
    ZCMenuItemInfo item = info;
    item.menu = menu;
    if (info.flags & ZCMenuItemInfo::kSeparator) {
        item.flags = ZCMenuItemInfo::kSeparator;
        item.text = "";
        return item;
    }
    const bool checked = (info.flags & (ZCMenuItemInfo::kChecked | ZCMenuItemInfo::kAlsoChecked)) != 0;
    item.flags = checked ? (item.flags | ZCMenuItemInfo::kChecked) : (item.flags & ~ZCMenuItemInfo::kChecked);
    item.flags &= ~(ZCMenuItemInfo::kSubMenu | ZCMenuItemInfo::kOnlyChecked);
    item.subMenu = nullptr;
    return item;
}

/** The item of a menu as read back. */
void fillItemInfo(ZCMenuItemInfo& info, const ZSMenu* menu, std::size_t position) {
    info.clear();
    if (menu == nullptr || position >= menu->items.size()) return;
    const ZCMenuItemInfo& item = menu->items[position];
    info.menu = item.menu;
    if (item.flags & ZCMenuItemInfo::kSeparator) {
        info.flags = ZCMenuItemInfo::kSeparator;
        return;
    }
    info = item;
    info.index = int16_t(position);
    info.flags &= ~(ZCMenuItemInfo::kSubMenu | ZCMenuItemInfo::kOnlyChecked);
    if (item.subMenu != nullptr) info.flags |= ZCMenuItemInfo::kSubMenu;
    if (info.flags & ZCMenuItemInfo::kChecked) {
        const auto checked = std::count_if(menu->items.begin(), menu->items.end(), [](const ZCMenuItemInfo& other) {
            return (other.flags & ZCMenuItemInfo::kSeparator) == 0 && (other.flags & ZCMenuItemInfo::kChecked) != 0;
        });
        if (checked == 1) info.flags |= ZCMenuItemInfo::kOnlyChecked;
    }
}

platform::MenuItem dialogItem(const ZCMenuItemInfo& item, std::size_t position, bool withChildren) {
    platform::MenuItem shown;
    const bool separator = (item.flags & ZCMenuItemInfo::kSeparator) != 0;
    shown.title = separator ? std::string() : item.text.c_str();
    shown.tag = int(Pack(item.menuId, int16_t(position)));
    shown.enabled = !separator && (item.flags & ZCMenuItemInfo::kDisabled) == 0;
    shown.checked = (item.flags & ZCMenuItemInfo::kChecked) != 0;
    shown.separator = separator;
    if (withChildren && item.subMenu != nullptr)
        for (std::size_t i = 0; i < item.subMenu->items.size(); ++i)
            shown.children.push_back(dialogItem(item.subMenu->items[i], i, false));
    return shown;
}

int countLeaves(const ZSMenu* menu, int depth) {
    int count = 0;
    for (const ZCMenuItemInfo& item : menu->items)
        count += item.subMenu != nullptr && depth < 64 ? countLeaves(item.subMenu, depth + 1) : 1;
    return count;
}

} // namespace

int CreatePopupMenu(const ZCMenuCreationOptions&, ZSMenu*& menu) {
    menu = new ZSMenu;
    return eNoErr;
}

void DisposeMenu(ZSMenu*& menu) {
    delete menu;
    menu = nullptr;
}

int ClearMenu(ZSMenu* menu) {
    if (menu == nullptr) return eGenericErr;
    menu->items.clear();
    return eNoErr;
}

int AddMenuItem(ZSMenu* menu, ZCMenuItemInfo& info) {
    if (menu == nullptr) return eGenericErr;
    info.menu = menu;
    if (info.index != -1 && (info.index < 0 || std::size_t(info.index) > menu->items.size())) return eMenuIndexOutOfRange;
    const ZCMenuItemInfo item = nativeItem(menu, info);
    if (info.index == -1) {
        info.index = int16_t(menu->items.size());
        menu->items.push_back(item);
    } else {
        menu->items.insert(menu->items.begin() + info.index, item);
    }
    return eNoErr;
}

int AddMenuItem(ZSMenu* menu, const ZCMenuItemInfo& info) {
    ZCMenuItemInfo copy = info;
    return AddMenuItem(menu, copy);
}

int AddSubMenu(ZSMenu* menu, ZCMenuItemInfo& info, ZSMenu* subMenu) {
    const int result = AddMenuItem(menu, info);
    if (result != eNoErr) return result;
    menu->items[std::size_t(info.index)].subMenu = subMenu;
    info.menu = menu;
    return eNoErr;
}

int UpdateMenuItem(ZSMenu* menu, int16_t index, ZCMenuItemInfo& info) {
    if (!validIndex(menu, index)) return eMenuIndexOutOfRange;
    ZSMenu* oldSubMenu = menu->items[std::size_t(index)].subMenu;
    info.index = index;
    const int result = AddMenuItem(menu, info);
    if (result != eNoErr) return result;
    if (oldSubMenu != nullptr && (info.flags & ZCMenuItemInfo::kSubMenu) != 0) menu->items[std::size_t(index)].subMenu = oldSubMenu;
    menu->items.erase(menu->items.begin() + index + 1);
    return eNoErr;
}

int RemoveMenuItem(ZSMenu* menu, int16_t index) {
    if (!validIndex(menu, index)) return eMenuIndexOutOfRange;
    menu->items.erase(menu->items.begin() + index);
    return eNoErr;
}

int GetMenuItemCount(const ZSMenu* menu, int& count) {
    count = menu != nullptr ? int(menu->items.size()) : 0;
    return menu != nullptr ? eNoErr : eGenericErr;
}

int GetMenuItemByIndex(ZSMenu* menu, int16_t index, ZCMenuItemInfo& info, bool) {
    if (!validIndex(menu, index)) return eMenuIndexOutOfRange;
    fillItemInfo(info, menu, std::size_t(index));
    return eNoErr;
}

int GetSubMenuByIndex(ZSMenu* menu, int16_t index, ZCMenuItemInfo& info, ZSMenu*& subMenu) {
    subMenu = nullptr;
    if (!validIndex(menu, index)) return eMenuIndexOutOfRange;
    fillItemInfo(info, menu, std::size_t(index));
    subMenu = menu->items[std::size_t(index)].subMenu;
    return subMenu != nullptr ? eNoErr : eMenuItemHasNoSubMenu;
}

int GetMenuItemCountRecursive(const ZSMenu* menu, int& count) {
    count = menu != nullptr ? countLeaves(menu, 0) : 0;
    return menu != nullptr ? eNoErr : eGenericErr;
}

int GetMenuItemByUserData(ZSMenu*, int64_t, ZCMenuItemInfo&) { return eNoErr; }

int ActivatePopup(const ZCPopupActivateInfo& info, ZCMenuItemInfo& chosen) {
    chosen.clear();
    if (info.menu == nullptr) return eGenericErr;
    if (info.view == nullptr) return eNoErr;
    const ZCPopupPlace place = PopupPlaceOf(info.view);
    platform::MenuRequest request;
    for (std::size_t i = 0; i < info.menu->items.size(); ++i) request.items.push_back(dialogItem(info.menu->items[i], i, true));
    request.point = place.PointOf(info.location.h, info.location.v);
    request.hostView = place.hostView;
    const platform::MenuReply reply = platform::Dialogs::shared().runMenu(request);
    if (!reply.chosen || reply.path.empty() || reply.path.size() > 2) return eNoErr;
    const ZSMenu* menu = info.menu;
    const std::size_t root = reply.path[0];
    if (root >= menu->items.size()) return eNoErr;
    if (reply.path.size() == 2) {
        menu = menu->items[root].subMenu;
        if (menu == nullptr) return eNoErr;
        fillItemInfo(chosen, menu, reply.path[1]);
    } else if (menu->items[root].subMenu == nullptr) {
        fillItemInfo(chosen, menu, root);
    }
    if (chosen.flags & (ZCMenuItemInfo::kDisabled | ZCMenuItemInfo::kSeparator)) chosen.clear();
    return eNoErr;
}

int ActivatePopup(const ZCPopupActivateInfo& info, const ZSMenu& menu, ZCMenuItemInfo& chosen) {
    ZCPopupActivateInfo shown = info;
    shown.menu = const_cast<ZSMenu*>(&menu);
    ActivatePopup(shown, chosen);
    return chosen.index >= 0 ? eNoErr : kNoItemChosen;
}

} // namespace qrQuarviV12_6_0_140::PluginViewManager
