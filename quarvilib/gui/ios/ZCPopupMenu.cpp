#include "quarvilib/gui/ios/ZCPopupMenu.h"

#include <utility>

#include "quarvilib/foundation/errors/ErrorCodes.h"

namespace qrQuarviV12_6_0_140 {
namespace {

ZCPopupMenu::Chooser& ScriptedChooser() {
    static ZCPopupMenu::Chooser chooser;
    return chooser;
}

} // namespace

ZCPopupMenu::ZCPopupMenu(int16_t menuId) {
    fCreated = PluginViewManager::CreatePopupMenu(PluginViewManager::ZCMenuCreationOptions(), fMenu);
    fNextSubMenuId = menuId;
}

ZCPopupMenu::ZCPopupMenu(ZTResContainerType* container, int16_t fontSize) : ZCPopupMenu(container, nullptr, fontSize) {}

ZCPopupMenu::ZCPopupMenu(ZTResContainerType* container, PluginViewManager::ZSPluginView* view, int16_t fontSize)
    : fFontSize(fontSize), fContainer(container), fView(view) {}

ZCPopupMenu::~ZCPopupMenu() { ClearMenus(); }

void ZCPopupMenu::ClearMenus() {
    while (!fSubMenus.empty()) {
        PluginViewManager::DisposeMenu(fSubMenus.back());
        fSubMenus.pop_back();
    }
    PluginViewManager::DisposeMenu(fMenu);
}

PluginViewManager::ZCMenuCreationOptions ZCPopupMenu::GetMenuCreationOptionsFromPopupMenuData(
    const PluginViewManager::ZCPopupMenuData& data) {
    PluginViewManager::ZCMenuCreationOptions options(14);
    if (data.optionFlag) options.optionBits |= 0x1;
    return options;
}

int ZCPopupMenu::CreatePopUpMenu(const PluginViewManager::ZCPopupMenuData& data, int16_t menuId, int16_t firstSubMenuId) {
    return CreatePopUpMenu(data, menuId, firstSubMenuId, PluginViewManager::ZCMenuCreationOptions(14));
}

int ZCPopupMenu::CreatePopUpMenu(const PluginViewManager::ZCPopupMenuData& data, int16_t menuId, int16_t firstSubMenuId,
                                 const PluginViewManager::ZCMenuCreationOptions& options) {
    if (data.children.empty()) return eGenericErr;
    ClearMenus();
    fNextSubMenuId = firstSubMenuId;
    PluginViewManager::ZCMenuCreationOptions effective(14);
    static_cast<PluginViewManager::ZCMenuUICustomization&>(effective) =
        options.MergeWith(GetMenuCreationOptionsFromPopupMenuData(data));
    fCreated = PluginViewManager::CreatePopupMenu(effective, fMenu);
    if (fCreated != eNoErr) return fCreated;
    return addMenuItems(fMenu, data, menuId);
}

int ZCPopupMenu::addMenuItems(ZSMenu* menu, const ItemData& parent, int16_t menuId) {
    for (const auto& child : parent.children) {
        const int result = child->children.empty() ? addMenuItem(menu, *child, menuId) : addSubMenuItem(menu, *child, menuId);
        if (result != eNoErr) return result;
    }
    return eNoErr;
}

int ZCPopupMenu::addMenuItem(ZSMenu* menu, const ItemData& item, int16_t menuId) {
    Item info;
    info.text = item.title;
    info.flags = item.flags;
    info.menuId = menuId;
    info.SetUserData(reinterpret_cast<int64_t>(&item));
    auto& mutableItem = const_cast<ItemData&>(item);
    info.normalImage = mutableItem.InitImage(ItemData::eNormalImage, fContainer, fView);
    info.selectedImage = mutableItem.InitImage(ItemData::eSelectedImage, fContainer, fView);
    return PluginViewManager::AddMenuItem(menu, info);
}

int ZCPopupMenu::addSubMenuItem(ZSMenu* menu, const ItemData& item, int16_t) {
    const int16_t subMenuId = ++fNextSubMenuId;
    ZSMenu* subMenu = nullptr;
    int result = PluginViewManager::CreatePopupMenu(PluginViewManager::ZCMenuCreationOptions(fFontSize), subMenu);
    if (result != eNoErr) return result;
    fSubMenus.push_back(subMenu);
    result = addMenuItems(subMenu, item, subMenuId);
    if (result != eNoErr) return result;
    Item info;
    info.text = item.title;
    info.flags = item.flags;
    info.menuId = subMenuId;
    return PluginViewManager::AddSubMenu(menu, info, subMenu);
}

int ZCPopupMenu::ActivatePopupMenu(PluginViewManager::ZSPluginView* view, ZCPoint2D<short> point, double scale,
                                   ZCPoint2D<short> parentOffset, Item& chosen, bool flag, void* userPointer) {
    PluginViewManager::ZCPopupActivateInfo info;
    info.menu = fMenu;
    info.view = view;
    info.location = point;
    info.parentOffset = parentOffset;
    info.flag = flag;
    info.scale = scale;
    info.userPointer = userPointer;
    return PluginViewManager::ActivatePopup(info, chosen);
}

int ZCPopupMenu::AddItem(const char* text, int64_t userData, bool enabled, bool checked) {
    Item item;
    item.text = text;
    item.SetUserData(userData);
    item.menuId = fNextSubMenuId;
    item.flags = (enabled ? 0 : Item::kDisabled) | (checked ? Item::kChecked : 0);
    return PluginViewManager::AddMenuItem(fMenu, item);
}

int ZCPopupMenu::AddSeparator() {
    Item item;
    item.flags = Item::kSeparator;
    return PluginViewManager::AddMenuItem(fMenu, item);
}

int ZCPopupMenu::Activate(const PluginViewManager::ZCPopupActivateInfo& where, Item& chosen) const {
    if (fMenu == nullptr) return PluginViewManager::kNoItemChosen;
    if (ScriptedChooser()) return ScriptedChooser()(*fMenu, chosen);
    return PluginViewManager::ActivatePopup(where, *fMenu, chosen);
}

void ZCPopupMenu::SetChooserForTesting(Chooser chooser) { ScriptedChooser() = std::move(chooser); }

} // namespace qrQuarviV12_6_0_140
