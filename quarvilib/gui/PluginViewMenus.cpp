#include "quarvilib/gui/PluginViewMenus.h"

namespace qrQuarviV12_6_0_140::PluginViewManager {

void DisposeMenu(ZSMenu*& menu) {
    delete menu;
    menu = nullptr;
}

int ActivatePopup(const ZCPopupActivateInfo& info, const ZSMenu& menu, ZCMenuItemInfo& chosen) {
    (void)info;
    (void)menu;
    (void)chosen;
    return kNoItemChosen;
}

} // namespace qrQuarviV12_6_0_140::PluginViewManager
