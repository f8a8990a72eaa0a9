#include "quarvilib/params/extensions/ZCParamExtensionMenu.h"

namespace qrQuarviV12_6_0_140 {

void ZCParamExtensionMenu::DestroyMenu() {
    ZSMenu*& menu = GetZCMenuRef();
    if (menu != nullptr) PluginViewManager::DisposeMenu(menu);
}

} // namespace qrQuarviV12_6_0_140
