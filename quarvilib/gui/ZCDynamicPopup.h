#pragma once
// Popup controls whose menu is made by plug-in code at the press: from the lead parameter's
// menu extension ("DynamicPopup"), the same showing the connected modulation source
// ("DynamicPopupModSource"), or from the algorithm ("DynamicPopupWithAlg").

#include <cstdint>
#include <vector>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/gui/PluginViewMenus.h"
#include "quarvilib/gui/widgets/ModulationSources.h"

namespace qrQuarviV12_6_0_140 {

class ZCParamExtensionMenu;

/** Main thread. Shows the menu of its parameter's menu extension and sets the chosen item (its
    user data as the state) on every registered parameter. */
class ZCDynamicPopup : public ZCGUIControl {
public:
    enum EImageSlot : std::size_t { ePushed = 0, eReleased = 1 };

    explicit ZCDynamicPopup(CStandardGUI_X* owner = nullptr);
    ZCBaseControl* Clone() const override { return new ZCDynamicPopup(*this); }
    int FinishCreateSelf() override;
    /** "Image" children of type "Pushed" and "Released"; nothing is written back. */
    int ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    XML::CXMLElement* WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) override {
        (void)algorithm;
        return element;
    }
    Buffer* TouchDown(Event& event, ZURect<double>& valueRange, bool& track) override;
    /** The whole press and release: a touch opens the menu when the finger lifts. */
    Buffer* TouchUp(Event& event) override;
    int GetDrawInstructions(Writer& writer) override;

    /** The lead registration's menu extension, or null. */
    ZCParamExtensionMenu* GetMenuExtension() const;
    /** PrepareMenu, PreActivate, the popup, the chosen state, the parameters, MenuSelect and,
        when asked for, DestroyMenu, for the lead parameter's extension. Appends the chains of
        the parameter changes to `chains` (the caller joins, sends and frees them); 0, or the
        popup's failure. */
    int DoPopup(Event* event, const PluginViewManager::ZCPopupActivateInfo& where, std::vector<Buffer*>& chains);

    bool IsMenuShown() const { return fMenuShown; }
    ZCBaseImageVector& PopupImages() { return fImages; }

protected:
    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;
    Buffer* MouseDragSelf(Event& event, ZURect<double>& valueRange, double dx, double dy) override;
    Buffer* MouseUpSelf(Event& event) override;
    Buffer* MouseOverSelf(Event& event, bool entering, bool out) override;

    /** Through the view manager. */
    virtual int ActivatePopup(const PluginViewManager::ZCPopupActivateInfo& where, const ZSMenu& menu,
                              PluginViewManager::ZCMenuItemInfo& chosen);
    /** Below the control's bottom-left corner, or at the cursor with "PopupAppearOnMousePos". */
    PluginViewManager::ZCPopupActivateInfo MenuPlace() const;
    /** Joins the chains in order. */
    Buffer* JoinAll(const std::vector<Buffer*>& chains) const;

private:
    /** The popup result as ActivatePopup gave it (kNoItemChosen included). */
    int popup(ZCParamExtensionMenu& extension, Event* event, const PluginViewManager::ZCPopupActivateInfo& where,
              std::vector<Buffer*>& chains, ERegisterType type, const bool* modifiers);

    bool fMenuShown = false;
    ZCBaseImageVector fImages;
};


/** Two registrations: the source ("PopUpRightButton"; state n connects source n) and the depth.
    The table belongs to the plug-in; at most its first 16 entries are read. */
class ZCDynamicPopupModSource : public ZCDynamicPopup {
public:

    using ZCDynamicPopup::ZCDynamicPopup;
    ZCBaseControl* Clone() const override { return new ZCDynamicPopupModSource(*this); }
    int FinishCreateSelf() override;
    void UpdatePointerSelf(int64_t key) override;
    /** The base drag while a source is connected. */
    Buffer* MouseDrag(Event& event, double dx, double dy, ZURect<double>& valueRange) override;
    /** The source's short name and colour on the source's label, then the popup's drawing. */
    int GetDrawInstructions(Writer& writer) override;
    int GetDrawInstructionsParamValueWindow(Writer& writer, ZCParamRegistrationData& registration) override;
    /** The source state is 1 to the table's number of sources (at most 16). */
    bool IsModSourceConnected() const;
    /** The connected source's short name (at most 3 characters); empty when none is. */
    ZCFixedString<3> GetSourceShortName() const;

protected:
    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;

private:
    ZCParamRegistrationData* source() const;
    ZCParamRegistrationData* depth() const;
    /** The connected source's number, 0 for none. */
    uint32_t connectedSource() const;

    int32_t fSource = -1; // registration positions, -1 when not set up
    int32_t fDepth = -1;
    const ZCModulationSourceTable* fTable = nullptr; // the plug-in's
};

/** The menu comes from the algorithm's CreateMenuWithAlg; its HandleWithSelectionMenuToAlg
    handles the choice and may let the "MouseDown" registration be set to 1. */
class ZCDynamicPopupWithAlg : public ZCDynamicPopup {
public:
    using ZCDynamicPopup::ZCDynamicPopup;
    ZCBaseControl* Clone() const override { return new ZCDynamicPopupWithAlg(*this); }
    /** Has the algorithm build `menu` for the lead parameter; 0. */
    int CreateMenu(ZSMenu& menu);
    /** Passes the choice to the algorithm; 0. */
    int HandleWithSelection(int16_t item, bool& handled);

protected:
    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;

private:
    /** The control's algorithm, else the lead registration's. */
    cALGORITHM* algorithm() const;
};

} // namespace qrQuarviV12_6_0_140
