#pragma once
// The base of the developer edit-mode tools: while a tool is active the edit modes hand it the
// GUI's mouse events, and end it once it asks to exit. It also holds what the tools share: the
// menu click, the control under the mouse, label placement, the popup and the file output.

#include <cstdint>
#include <functional>
#include <memory>

#include "quarvilib/foundation/strings/ZCFixedString.h"

#include "quarvilib/foundation/utils/ZURect.h"
#include "quarvilib/gui/PluginViewMenus.h"

namespace qrQuarviV12_6_0_140 {

class CQuarviEditModes_X;
class CStandardGUI_X;
class cALGORITHM;
class ZCGUIControl;
class ZCStaticText;
namespace PluginViewManager {
class ZCEventData;
}
namespace XML {
class CXMLElement;
}

/** The edit modes, the GUI and the algorithm are not owned. */
class ZCGUIEditor {
public:
    using Event = PluginViewManager::ZCEventData;
    /** One control a tool recorded, with the label it shows over it. */
    struct ClickedControl {
        ZCFixedString<31> name;
        uint64_t index = 0;
        ZCGUIControl* control = nullptr; // not owned
        std::shared_ptr<ZCStaticText> label;
    };

    ZCGUIEditor(CQuarviEditModes_X* editModes, CStandardGUI_X* gui, cALGORITHM* algorithm)
        : fEditModes(editModes), fGUI(gui), fAlgorithm(algorithm) {}
    ZCGUIEditor(const ZCGUIEditor&) = delete;
    ZCGUIEditor& operator=(const ZCGUIEditor&) = delete;
    virtual ~ZCGUIEditor() = default;

    virtual void MouseDrag(Event* /*event*/) {}
    virtual void MouseUp(Event* /*event*/) {}
    virtual void MouseDown(Event* /*event*/) {}
    /** Asks the edit modes to end the tool. */
    virtual void Exit() { fExit = true; }
    bool ShouldExit() const { return fExit; }

protected:
    /** Shift and Secondary held, Alt not: the click opens the tool's menu. */
    static bool IsMenuClick(const Event& event);
    /** On a menu click: a fresh menu for the tool to fill, show and act on, released afterwards;
        true. Any other click: false. */
    static bool HandleMenuClick(const Event& event, ZSMenu*& menu,
                                const std::function<void()>& prepareAndActivate);
    static PluginViewManager::ZCMenuItemInfo MenuItem(const char* text, int64_t userData, uint32_t flags = 0);
    /** The first control of the GUI's list under the mouse with "MaxSelection" at least 1. */
    ZCGUIControl* FirstSelectableControlAt(const Event& event) const;
    /** A width x height label at the control's top-left corner, its top kept in
        [0, GUI bottom - bottomMargin] and its left in [0, GUI right - rightMargin]. */
    ZURect<short> LabelRectAt(const ZCGUIControl& control, short width, short height, short bottomMargin,
                              short rightMargin) const;
    /** Shows the menu at the mouse. True when an item was chosen (in `chosen`) or the menu was
        dismissed (`chosen` left as it was); both mark the event as handled. False when it could
        not be shown, or there is no menu or event. */
    bool ShowPopup(const ZSMenu* menu, Event* event, PluginViewManager::ZCMenuItemInfo& chosen);
    /** Asks for a file proposing the algorithm's sub-type code followed by the suffix (characters
        other than letters, digits, " ._-" become "_"), and writes the tree there; 0, -2 when
        declined, or the failure's code. */
    int WriteToUserFile(XML::CXMLElement& tree, const char* nameSuffix) const;
    /** The view manager's popup; a seam for tests. */
    virtual int ActivatePopup(const PluginViewManager::ZCPopupActivateInfo& where, const ZSMenu& menu,
                              PluginViewManager::ZCMenuItemInfo& chosen);

    CQuarviEditModes_X* fEditModes;
    CStandardGUI_X* fGUI;
    cALGORITHM* fAlgorithm;

private:
    bool fExit = false;
};

} // namespace qrQuarviV12_6_0_140
