#include "quarvilib/gui/ZCDynamicPopup.h"

#include "quarvilib/params/extensions/ZCParamExtensionMenu.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

ZCParamExtensionMenu* ZCDynamicPopup::GetMenuExtension() const {
    if (fRegistrations.empty()) return nullptr;
    const ZCParamRegistrationData& lead = fRegistrations.front();
    cALGORITHM* algorithm = lead.GetAlgorithm();
    if (algorithm == nullptr || lead.GetParamIndex() >= algorithm->GetNumParams()) return nullptr;
    return dynamic_cast<ZCParamExtensionMenu*>(algorithm->GetParam(lead.GetParamIndex()).GetParamExtension());
}

int ZCDynamicPopup::ActivatePopup(const PluginViewManager::ZCPopupActivateInfo& where, const ZSMenu& menu,
                                  PluginViewManager::ZCMenuItemInfo& chosen) {
    return PluginViewManager::ActivatePopup(where, menu, chosen);
}

int ZCDynamicPopup::DoPopup(PluginViewManager::ZCEventData* event,
                            const PluginViewManager::ZCPopupActivateInfo& where,
                            std::vector<Buffer*>& chains) {
    ZCParamExtensionMenu* extension = GetMenuExtension();
    if (extension == nullptr || extension->GetDataPtr() == nullptr) return 0;
    extension->PrepareMenu(event);
    PluginViewManager::ZCMenuItemInfo chosen;
    bool show = true;
    extension->PreActivate(chosen, show);
    int result = 0;
    if (show && extension->GetZCMenuRef() != nullptr) {
        result = ActivatePopup(where, *extension->GetZCMenuRef(), chosen);
        if (result == 0) {
            extension->SetCurrentState(int16_t(chosen.userData));
            for (ZCParamRegistrationData& registration : fRegistrations)
                if (Buffer* chain = registration.SetParamValue(double(chosen.userData), ERegisterType::None))
                    chains.push_back(chain);
            extension->MenuSelect();
        }
    }
    if (extension->GetDestroyAfterPopup()) extension->DestroyMenu();
    return result == PluginViewManager::kNoItemChosen ? 0 : result;
}

} // namespace qrQuarviV12_6_0_140
