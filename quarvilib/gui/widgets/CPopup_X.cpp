/*
 * Opens a parameter's popup menu while a mouse press is handled and applies the picked item on the
 * release. The menu, its XML and the chosen value belong to the popup-menu handler, to which most
 * methods here pass their work. fMenuShown is the one piece of state the control adds:
 * MouseDownSelf raises and lowers it, and GetDrawInstructions reads it to pick an image.
 */
#include "quarvilib/gui/widgets/CPopup_X.h"

#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/foundation/utils/DesktopServices.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/gui/toolbar/CControlPopupMenuHandler.h"

namespace qrQuarviV12_6_0_140 {

void PopupCursorOnHover(const ZCGUIControl& control, bool entering) {
    if (!control.GetControlFlag(ZCBaseControl::DisplayCursor)) return;
    // A popup without registrations leaves the cursor alone on entering, yet still resets it on
    // leaving.
    if (entering && control.GetRegistrations().empty()) return;
    // The popup cursor is one of the GUI's cursors, which this platform does not keep: the
    // cursor is reset on entering as on leaving.
    Utils::ResetCursor();
}

CPopup_X::CPopup_X(CStandardGUI_X* owner, short unused) : ZCGUIControl(owner) {
    (void)unused;
    SetDirection(eToggle);
}

int CPopup_X::FinishCreateSelf() {
    fMenuShown = false;
    SetSelectableFlag(eNoMultipleSelection, true);
    return GetControlPopupMenuHandler()->FinishCreate();
}

int CPopup_X::ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    return element != nullptr ? GetControlPopupMenuHandler()->ReadFromXML(*element) : 0;
}

XML::CXMLElement* CPopup_X::WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    // The handler is asked for only after the Has test, so a popup without one hands the element
    // back unchanged.
    return HasControlPopupMenuHandler() ? GetControlPopupMenuHandler()->WriteToXML(element) : element;
}

CPopup_X::Buffer* CPopup_X::MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) {
    (void)valueRange;
    (void)track;
    // Raised before ShowPopupMenu, so a redraw made during that call picks the selected image.
    // Every way out of the method lowers it again.
    fMenuShown = true;
    for (const ZCParamRegistrationData& registration : GetRegistrations())
        if (NeedToResetParam(event.GetKeyModifiers(), registration)) {
            fMenuShown = false;
            return nullptr;
        }
    if (IsInside(event.GetMouseLocation())) GetControlPopupMenuHandler()->ShowPopupMenu(event);
    fMenuShown = false;
    return nullptr;
}

CPopup_X::Buffer* CPopup_X::MouseDragSelf(Event& event, ZURect<double>& valueRange, double dx, double dy) {
    (void)event;
    (void)valueRange;
    (void)dx;
    (void)dy;
    return nullptr;
}

// The press returns no buffers; the parameter change reaches the caller from here.
CPopup_X::Buffer* CPopup_X::MouseUpSelf(Event& event) { return GetControlPopupMenuHandler()->SetSelectedItemValue(&event); }

CPopup_X::Buffer* CPopup_X::MouseOverSelf(Event& event, bool entering, bool out) {
    (void)out;
    (void)event;
    PopupCursorOnHover(*this, entering);
    return nullptr;
}

bool DrawStateImage(ZCGUIControl& control, ZCGUIControl::Writer& writer, ZCBaseImageVector& images, std::size_t slot,
                    const ZURect<short>& defaultRect) {
    // A loadable image wins over the default drawing.
    if (images.IsImageLoadable(slot)) {
        writer.Remark("Selection bitmap");
        writer.DrawPNG(images.GetImagePtr(slot, 0)->GetResID(), TBitVector<unsigned int>());
        return true;
    }
    if (!control.GetControlFlag(ZCBaseControl::DefaultDraw)) return false;
    control.GetDrawInstructionsDefaultSelectionLevel(writer, defaultRect);
    return true;
}

int CPopup_X::GetDrawInstructions(Writer& writer) {
    if (IsDisabled()) {
        GetDrawInstructionsSelectionBitmap(writer);
    } else {
        Rect rect = GetSelectionBitmapRect();
        const Rect& drawable = GetDrawableRect();
        // Moves the rectangle to the drawable's origin: a bitmap top of 120 in a drawable starting
        // at 100 becomes 20.
        rect = {short(rect.top - drawable.top), short(rect.left - drawable.left), short(rect.bottom - drawable.top),
                short(rect.right - drawable.left)};
        DrawStateImage(*this, writer, SelectionImages(), fMenuShown ? eSelected : eIdle, rect);
    }
    GetDrawInstructionsParamsData(writer);
    return 0;
}

} // namespace qrQuarviV12_6_0_140
