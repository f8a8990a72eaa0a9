#pragma once
// "Popup": shows a parameter's value and, when pressed with the button a registration asks
// for, opens its popup-menu handler's menu; the chosen state is applied on the release.
#include "quarvilib/controls/ZCGUIControl.h"

namespace qrQuarviV12_6_0_140 {

class CPopup_X : public ZCGUIControl {
public:
    /** The second argument is not kept. */
    explicit CPopup_X(CStandardGUI_X* owner, short unused = 10);
    ZCBaseControl* Clone() const override { return new CPopup_X(*this); }
    int FinishCreateSelf() override;
    int ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    int UpdateFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override {
        return ReadFromXMLWithAlgSelf(element, algorithm);
    }
    XML::CXMLElement* WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) override;
    /** Idle image, or the selected one while the menu is up; parameter windows in any case. */
    int GetDrawInstructions(Writer& writer) override;
    bool IsMenuShown() const { return fMenuShown; }

protected:
    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;
    Buffer* MouseDragSelf(Event& event, ZURect<double>& valueRange, double dx, double dy) override;
    Buffer* MouseUpSelf(Event& event) override;
    Buffer* MouseOverSelf(Event& event, bool entering, bool out) override;

private:
    bool fMenuShown = false;
};

/** The "Selection bitmap" remark and the image of that slot, or the default selection level
    for `defaultRect` with "DefaultDraw"; false when neither was drawn. */
bool DrawStateImage(ZCGUIControl& control, ZCGUIControl::Writer& writer, ZCBaseImageVector& images, std::size_t slot,
                    const ZURect<short>& defaultRect);

/** The cursor rule of the popups on hover: only with "DisplayCursor". */
void PopupCursorOnHover(const ZCGUIControl& control, bool entering);

} // namespace qrQuarviV12_6_0_140
