#pragma once
// The tab-map tool of the developer edit modes: records the order in which the developer clicks
// controls, numbers each clicked control from 0, and writes the order as a "TabOrder_List"
// holding a "TabHORIZ" or "TabVERT" list of "Control" elements.

#include <cstdint>
#include <memory>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/gui/ZCGUIEditor.h"

namespace qrQuarviV12_6_0_140 {

class ZCStaticText;

class ZCGUIEditorTabMapMaker : public ZCGUIEditor {
public:
    static constexpr int kHorizontalTabMapItem = 1000;
    static constexpr int kVerticalTabMapItem = 2000;

    /** One clicked control; its index counts the GUI's control list from 1. */
    using CntrlArry = ClickedControl;

    ZCGUIEditorTabMapMaker(CQuarviEditModes_X* editModes, CStandardGUI_X* gui, cALGORITHM* algorithm);
    ~ZCGUIEditorTabMapMaker() override;

    /** Shift+Secondary (no Alt) opens the menu; any other click adds the first control under
        the mouse that has selections. */
    void MouseDown(Event* event) override;

    /** Appends the control with a label of its click position; a control already clicked or none
        is left alone. */
    void push(ZCGUIControl* control);
    void PopupMenu_Prepare();
    void PopupMenu_Activate(Event* event);
    /** Writes the clicked order as the horizontal (1000) or vertical (2000) tab map and empties it. */
    void OutputToXML_TabMap(int code);
    /** The last clicked control's label, or null. */
    std::shared_ptr<ZCStaticText> GetDrawableText() const;

    const std::vector<CntrlArry>& Clicked() const { return fClicked; }
    const ZSMenu* Menu() const { return fMenu; }

private:
    ZSMenu* fMenu = nullptr;
    std::vector<CntrlArry> fClicked;
};

} // namespace qrQuarviV12_6_0_140
