/*
 * Supplies the shared steps that an edit-mode tool combines while it handles mouse events. A tool
 * passes its event to HandleMenuClick, whose callback fills the fresh menu with MenuItem entries
 * and shows it through ShowPopup. Other clicks can be resolved to a control with
 * FirstSelectableControlAt and labelled at LabelRectAt. WriteToUserFile turns a finished XML tree
 * into a file the user picks, going through the edit modes.
 */
#include "quarvilib/gui/ZCGUIEditor.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/gui/editmodes/CQuarviEditModes_X.h"
#include "quarvilib/gui/editmodes/EditModesFiles.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

bool ZCGUIEditor::IsMenuClick(const Event& event) {
    const bool* modifiers = event.GetKeyModifiers();
    return modifiers[PluginViewManager::eShiftKey] && modifiers[PluginViewManager::eSecondaryKey] &&
           !modifiers[PluginViewManager::eAltKey];
}

bool ZCGUIEditor::HandleMenuClick(const Event& event, ZSMenu*& menu,
                                  const std::function<void()>& prepareAndActivate) {
    if (!IsMenuClick(event)) return false;
    // The menu is passed by reference, so the callback reaches the new one through the tool's own
    // pointer. Releasing the previous menu first keeps a leftover from leaking when the pointer is
    // overwritten.
    PluginViewManager::DisposeMenu(menu);
    menu = new ZSMenu;
    prepareAndActivate();
    PluginViewManager::DisposeMenu(menu);
    return true;
}

PluginViewManager::ZCMenuItemInfo ZCGUIEditor::MenuItem(const char* text, int64_t userData, uint32_t flags) {
    PluginViewManager::ZCMenuItemInfo item;
    item.text = text;
    item.userData = userData;
    item.flags = flags;
    return item;
}

ZCGUIControl* ZCGUIEditor::FirstSelectableControlAt(const Event& event) const {
    if (fGUI == nullptr) return nullptr;
    const auto point = event.GetMouseLocation();
    const auto& controls = fGUI->Controls();
    const auto found = std::find_if(controls.begin(), controls.end(), [point](const ZCGUIControl* control) {
        const auto& rect = control->GetDrawableRect();
        // Left and top are inside, right and bottom outside, so two touching controls never both
        // match: a rectangle from 10 to 30 takes 10 to 29. Where controls overlap, the earlier one
        // in the list wins.
        return control->GetMaxSelection() >= 1 && point.h >= rect.left && point.h < rect.right &&
               point.v >= rect.top && point.v < rect.bottom;
    });
    return found != controls.end() ? *found : nullptr;
}

ZURect<short> ZCGUIEditor::LabelRectAt(const ZCGUIControl& control, short width, short height,
                                       short bottomMargin, short rightMargin) const {
    const ZURect<short> gui = fGUI != nullptr ? fGUI->GetDrawableRect() : ZURect<short>{};
    const ZURect<short>& at = control.GetDrawableRect();
    // The limit at 0 is applied last, so it wins when the GUI is smaller than the margin. With a
    // GUI bottom of 400 and a margin of 20, a control at 395 gets its label at 380.
    const auto top = std::max<short>(0, std::min<short>(at.top, short(gui.bottom - bottomMargin)));
    const auto left = std::max<short>(0, std::min<short>(at.left, short(gui.right - rightMargin)));
    return ZURect<short>{top, left, short(top + height), short(left + width)};
}

int ZCGUIEditor::ActivatePopup(const PluginViewManager::ZCPopupActivateInfo& where, const ZSMenu& menu,
                               PluginViewManager::ZCMenuItemInfo& chosen) {
    return PluginViewManager::ActivatePopup(where, menu, chosen);
}

bool ZCGUIEditor::ShowPopup(const ZSMenu* menu, Event* event, PluginViewManager::ZCMenuItemInfo& chosen) {
    if (menu == nullptr || event == nullptr) return false;
    PluginViewManager::ZCPopupActivateInfo where;
    where.view = event->fParentView;
    where.location = event->GetMouseLocation();
    const int result = ActivatePopup(where, *menu, chosen);
    // Dismissal counts as success here, so a caller that must tell it from a choice has to preset
    // the chosen item and compare afterwards.
    if (result != 0 && result != PluginViewManager::kNoItemChosen) return false;
    event->fConsumed = true;
    return true;
}

int ZCGUIEditor::WriteToUserFile(XML::CXMLElement& tree, const char* nameSuffix) const {
    if (fEditModes == nullptr) return -2;
    // Without an algorithm the proposed name is the suffix alone.
    std::string name = fAlgorithm != nullptr ? fAlgorithm->GetAlgSubType().GetString().c_str() : "";
    name += nameSuffix;
    // A sub-type code may hold any byte; the proposed name keeps to plain file-name characters.
    for (char& c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) == 0 && std::strchr(" ._-", c) == nullptr) c = '_';
    const ZCFixedString<63> proposal(name.c_str());
    FM::ZCStPath path;
    if (const int error = fEditModes->GetFileFromUser(path, proposal); error != 0) return error;
    return EditModesFiles::WriteDocument(path, tree);
}

} // namespace qrQuarviV12_6_0_140
