#include "quarvilib/gui/ios/ZCPopupMenu.h"

#include <utility>

namespace qrQuarviV12_6_0_140 {

namespace PluginViewManager {

int CreatePopupMenu(const ZCMenuCreationOptions& options, ZSMenu*& menu) {
    (void)options;
    menu = new ZSMenu;
    return 0;
}

int AddMenuItem(ZSMenu* menu, const ZCMenuItemInfo& item) {
    if (menu == nullptr) return -1;
    menu->items.push_back(item);
    return 0;
}

} // namespace PluginViewManager

namespace {

ZCPopupMenu::Chooser& ScriptedChooser() {
    static ZCPopupMenu::Chooser chooser;
    return chooser;
}

} // namespace

ZCPopupMenu::ZCPopupMenu(int16_t menuId) {
    fCreated = PluginViewManager::CreatePopupMenu(PluginViewManager::ZCMenuCreationOptions(menuId), fMenu);
}

ZCPopupMenu::~ZCPopupMenu() { PluginViewManager::DisposeMenu(fMenu); }

int ZCPopupMenu::AddItem(const char* text, int64_t userData, bool enabled, bool checked) {
    Item item;
    item.text = text;
    item.userData = userData;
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
