#pragma once
// The popup-menu control of a parameter with a menu extension, in the smallest form the
// extension's popup needs: its registrations and the popup sequence.

#include <vector>

#include "quarvilib/gui/PluginViewMenus.h"
#include "quarvilib/params/ZCParamRegistrationData.h"

namespace qrQuarviV12_6_0_140 {

class ZCParamExtensionMenu;
namespace PluginViewManager {
class ZCEventData;
}

/** Main thread. Shows the menu of its lead parameter's menu extension and sets the chosen item
    (its user data as the state) on every registered parameter. */
class ZCDynamicPopup {
public:
    using Buffer = ZCParamRegistrationData::Buffer;

    virtual ~ZCDynamicPopup() = default;

    void AddRegistration(const ZCParamRegistrationData& registration) {
        fRegistrations.push_back(registration);
    }
    std::vector<ZCParamRegistrationData>& GetRegistrations() { return fRegistrations; }
    /** The lead registration's menu extension, or null. */
    ZCParamExtensionMenu* GetMenuExtension() const;

    /** PrepareMenu, PreActivate, the popup, the chosen state, the parameters, MenuSelect and,
        when asked for, DestroyMenu. Appends the chains of the parameter changes to `chains`
        (the caller joins, sends and frees them); 0, or the popup's failure. */
    int DoPopup(PluginViewManager::ZCEventData* event, const PluginViewManager::ZCPopupActivateInfo& where,
                std::vector<Buffer*>& chains);

protected:
    /** Through the view manager. */
    virtual int ActivatePopup(const PluginViewManager::ZCPopupActivateInfo& where, const ZSMenu& menu,
                              PluginViewManager::ZCMenuItemInfo& chosen);

private:
    std::vector<ZCParamRegistrationData> fRegistrations;
};

} // namespace qrQuarviV12_6_0_140
