/*
 * Records controls in click order and writes their names as a tab order. MouseDown sends a click
 * either to the menu or to push, where an entry and its numbered label are made. The position in
 * fClicked is the tab position, and both the label numbers and the order of the XML elements come
 * from it. Output empties the list, so another map can then be started from 0.
 */
#include "quarvilib/params/ZCGUIEditorTabMapMaker.h"

#include <algorithm>
#include <string>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/events/ZCStaticText.h"
#include "quarvilib/gui/ios/ZCEventData.h"

namespace qrQuarviV12_6_0_140 {

ZCGUIEditorTabMapMaker::ZCGUIEditorTabMapMaker(CQuarviEditModes_X* editModes, CStandardGUI_X* gui,
                                               cALGORITHM* algorithm)
    : ZCGUIEditor(editModes, gui, algorithm) {}

ZCGUIEditorTabMapMaker::~ZCGUIEditorTabMapMaker() {
    PluginViewManager::DisposeMenu(fMenu);
}

void ZCGUIEditorTabMapMaker::MouseDown(Event* event) {
    if (event == nullptr) return;
    if (HandleMenuClick(*event, fMenu, [this, event] {
            PopupMenu_Prepare();
            PopupMenu_Activate(event);
        }))
        return;
    push(FirstSelectableControlAt(*event));
}

void ZCGUIEditorTabMapMaker::push(ZCGUIControl* control) {
    if (control == nullptr || fGUI == nullptr) return;
    // A repeated click keeps the control's first position, and the last label stays where it is.
    if (std::any_of(fClicked.begin(), fClicked.end(),
                    [control](const CntrlArry& entry) { return entry.control == control; }))
        return;
    CntrlArry entry;
    entry.name = control->GetName().c_str();
    const auto& controls = fGUI->Controls();
    // One is added because the list is counted from 1 here: the control at the front gets index 1,
    // not 0.
    entry.index = uint64_t(std::find(controls.begin(), controls.end(), control) - controls.begin()) + 1;
    entry.control = control;
    entry.label = std::make_shared<ZCStaticText>(fGUI->ResourceContainerRef());
    constexpr short kWidth = 22, kHeight = 15, kBottomMargin = 25, kRightMargin = 70;
    entry.label->SetDrawableRect(LabelRectAt(*control, kWidth, kHeight, kBottomMargin, kRightMargin));
    // The entry is not in the list yet, so the size is its own position: the third control is
    // labelled 2. Appending first would shift each number by one.
    entry.label->SetText(std::to_string(fClicked.size()).c_str());
    fClicked.push_back(std::move(entry));
}

void ZCGUIEditorTabMapMaker::PopupMenu_Prepare() {
    if (fMenu == nullptr) return;
    using Info = PluginViewManager::ZCMenuItemInfo;
    fMenu->items = {MenuItem("TabMaker:", 0, Info::kDisabled),
                    MenuItem("Output Horizontal Tab Map to XML", kHorizontalTabMapItem),
                    MenuItem("Output Vertical Tab Map to XML", kVerticalTabMapItem),
                    MenuItem("Separator", 0, Info::kSeparator), MenuItem("Exit", 0)};
}

void ZCGUIEditorTabMapMaker::PopupMenu_Activate(Event* event) {
    PluginViewManager::ZCMenuItemInfo chosen;
    if (!ShowPopup(fMenu, event, chosen)) return;
    // Only 1000 and 2000 pass this test, so the narrowing to int loses nothing. Any other choice
    // exits.
    if (chosen.userData == kHorizontalTabMapItem || chosen.userData == kVerticalTabMapItem)
        OutputToXML_TabMap(int(chosen.userData));
    else
        Exit();
}

void ZCGUIEditorTabMapMaker::OutputToXML_TabMap(int code) {
    XML::CXMLElement tree("TabOrder_List", "");
    // Every code other than 2000 produces the horizontal list.
    auto* list = new XML::CXMLElement(code == kVerticalTabMapItem ? "TabVERT" : "TabHORIZ", "");
    tree.push_back(list);
    for (const CntrlArry& entry : fClicked) {
        auto* control = new XML::CXMLElement("Control", "");
        control->AddAttrib("Name", entry.name.c_str());
        list->push_back(control);
    }
    fClicked.clear();
    WriteToUserFile(tree, " OutputTab.xml");
}

std::shared_ptr<ZCStaticText> ZCGUIEditorTabMapMaker::GetDrawableText() const {
    // The caller shares ownership, so a label it holds survives the clearing of the list.
    return fClicked.empty() ? nullptr : fClicked.back().label;
}

} // namespace qrQuarviV12_6_0_140
