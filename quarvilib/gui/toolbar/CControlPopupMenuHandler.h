#pragma once
// A control's menu of values for its parameter: items from the parameter's states or from the
// control's "MenuItemList", shown for the mouse button its registrations ask for ("PopUp" with
// the primary button, "PopUpRightButton" with the secondary one); the chosen state is written
// to those registrations on the release.
#include <cstdint>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZCPoint2D.h"
#include "quarvilib/gui/PluginViewManagerPopupMenuItem.h"
#include "quarvilib/gui/PluginViewMenus.h"
#include "quarvilib/runtime/ZPAPI_PROCESS_MEMORY.h"

namespace qrQuarviV12_6_0_140 {

class CStandardGUI_X;
class ZCGUIControl;
class ZCParamRegistrationData;
class ZCPopupMenu;
namespace XML {
class CXMLElement;
}
namespace PluginViewManager {
class ZCEventData;
}

/** Owned by one control (not owned back); main thread. */
class CControlPopupMenuHandler {
public:
    using Buffer = ZPAPI_PROCESS_MEMORY::BUFFER_HEADER;
    using Event = PluginViewManager::ZCEventData;
    using Item = PluginViewManager::ZCPopupMenuItemData;
    static constexpr int16_t kNoCommand = -1;

    CControlPopupMenuHandler(ZCGUIControl* control, CStandardGUI_X* gui);
    /** A deep copy of the menu without a control. */
    CControlPopupMenuHandler(const CControlPopupMenuHandler& other);
    CControlPopupMenuHandler& operator=(const CControlPopupMenuHandler&) = delete;
    virtual ~CControlPopupMenuHandler() = default;

    virtual CControlPopupMenuHandler* Clone(ZCGUIControl* control) const;
    void SetControl(ZCGUIControl* control) { fControl = control; }
    ZCGUIControl* GetControl() const { return fControl; }

    /** Fills the menu from the parameter when asked to, and takes "PopupNoCheckmark". */
    virtual int FinishCreate();
    virtual int ReadFromXML(const XML::CXMLElement& element);
    virtual XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const;

    /** The chosen state, or kNoCommand; kNoCommand at once when no registration asks for the
        pressed button. */
    virtual int16_t ShowPopupMenu(Event& event);
    virtual int16_t DoShowPopupMenu(Event& event);
    /** Writes the last chosen state to the popup registrations, once: the choice is spent. */
    virtual Buffer* SetSelectedItemValue(const Event* event);
    /** -1 for an empty menu, else the native menu's creation result. */
    virtual int CreatePopUpMenu(ZCPopupMenu& menu);
    virtual int16_t ActivatePopupMenu(ZCPopupMenu& menu, const Event* event);
    PluginViewManager::ZCPopupMenuData& GetPopupMenuData() { return fMenuData; }
    const PluginViewManager::ZCPopupMenuData& GetPopupMenuData() const { return fMenuData; }
    virtual void PopulateMenuItemsFromParam();
    virtual void SetPopupMenuDataFlags();
    virtual void ReadMenuItemListFromXML(const XML::CXMLElement& list);
    virtual bool ShouldShowPopUp(const Event* event) const;
    virtual void SetCheckedItem();
    virtual void UpdateMenuEnabledStates();
    virtual ZCPoint2D<short> GetMenuLocation(const Event* event) const;
    std::vector<ZCParamRegistrationData*> GetPopupParamRegDataVec() const;
    ZCParamRegistrationData* GetLeadParamRegData() const;

    bool PopulatesFromParameter() const { return fPopulateFromParameter; }
    bool HidesCheckmark() const { return fNoCheckmark; }
    int16_t GetLastCommand() const { return fLastCommand; }
    void SetActivationFlag(bool on) { fActivate = on; }

private:
    PluginViewManager::ZCPopupMenuData fMenuData{true}; // owns its items' images
    ZCGUIControl* fControl; // not owned
    CStandardGUI_X* fGUI;   // not owned
    bool fPopulateFromParameter = false;
    bool fNoCheckmark = false;
    int16_t fLastCommand = kNoCommand;
    bool fActivate = true;
};

} // namespace qrQuarviV12_6_0_140
