#pragma once
// The extension of a parameter shown as a popup menu that the plug-in fills at run time.

#include <cstdint>
#include <memory>
#include <vector>

#include "quarvilib/gui/PluginViewMenus.h"
#include "quarvilib/params/ZCParamExtension.h"

namespace qrQuarviV12_6_0_140 {

namespace PluginViewManager {
class ZCEventData;
}

/** Keeps per setup the native menu (shared by copies, released by DestroyMenu) and the chosen
    item; the dynamic popup calls the hooks around each popup. Reads and writes no XML. */
class ZCParamExtensionMenu : public ZCParamExtension {
public:
    using eMenuItemEnabledState = int32_t;

    /** The native menu (not duplicated by copies) and the chosen item (-1: none). */
    class Data : public ZCParamExtension::ValueData<Data> {
    public:
        ZSMenu* fMenu = nullptr;
        int16_t fCurrentState = -1;
    };

    using ZCParamExtension::ZCParamExtension;

    std::unique_ptr<ZCParamExtension> CreateCopy() const override {
        return std::make_unique<ZCParamExtensionMenu>(*this);
    }
    std::unique_ptr<ZCParamExtension::Data> CreateData() const override { return std::make_unique<Data>(); }

    /** Before each popup, with the event that opened it; the base does nothing. */
    virtual void PrepareMenu(PluginViewManager::ZCEventData* event) { (void)event; }
    /** Just before the popup; the base shows it and leaves the item alone. */
    virtual void PreActivate(PluginViewManager::ZCMenuItemInfo& item, bool& show) {
        (void)item;
        show = true;
    }
    /** After the popup closed and the chosen value was applied; the base does nothing. */
    virtual void MenuSelect() {}

    /** The current setup's native menu; the plug-in stores the menu it builds here. */
    ZSMenu*& GetZCMenuRef() { return data().fMenu; }
    /** Releases the current setup's menu, if any, leaving its pointer null. */
    void DestroyMenu();
    int16_t GetCurrentState() const { return data().fCurrentState; }
    void SetCurrentState(int16_t state) { data().fCurrentState = state; }

    bool GetDestroyAfterPopup() const { return fDestroyAfterPopup; }
    void SetDestroyAfterPopup(bool destroy) { fDestroyAfterPopup = destroy; }
    std::vector<eMenuItemEnabledState>& ItemEnabledStates() { return fItemEnabledStates; }

private:
    /** The data the extension points at (set by the parameter record). */
    Data& data() const { return static_cast<Data&>(*GetDataPtr()); }

    bool fDestroyAfterPopup = true;
    std::vector<eMenuItemEnabledState> fItemEnabledStates;
};

} // namespace qrQuarviV12_6_0_140
