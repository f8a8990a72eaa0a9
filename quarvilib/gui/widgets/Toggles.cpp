/*
 * Handles the clicks, pushed images and XML settings of the button controls. Mouse handlers go
 * through the control's registrations, change their parameters and join the resulting buffers into
 * one chain, which is returned to the caller. On a mouse down, registrations for which
 * NeedToResetParam answers true are passed over. The toggle's mouse down, drag and up also share a
 * pushed state, which picks the image to draw. The fixed-state toggle and the auto-trim button
 * have mouse-down steps of their own.
 */
#include "quarvilib/gui/widgets/Toggles.h"

#include <cstdio>
#include <string>

#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/events/ZCStaticText.h"
#include "quarvilib/gui/toolbar/CControlPopupMenuHandler.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/params/ZCMeterManager.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using T = ERegisterType;

// ContainerOf returns a reference to the pointer, so it needs a real variable to refer to when
// there is no owner. Controls without an owner share this one, and a write through the reference
// would reach them all.
ZTResContainerType* gNoContainer = nullptr;

ZTResContainerType*& ContainerOf(CStandardGUI_X* owner) { return owner != nullptr ? owner->ResourceContainerRef() : gNoContainer; }

// The index of a name is its image slot, in reading as in writing, so reordering the names would
// swap the images.
constexpr const char* kPushedTypes[] = {"Released", "Pushed"};

} // namespace

// With left 10 and right 20, h = 10 is inside and h = 20 is not, so two controls that share an
// edge do not both claim a point on it.
bool IsPointInDrawableRect(const ZCGUIControl& control, ZCPoint2D<short> point) {
    const ZURect<short>& rect = control.GetDrawableRect();
    return point.h >= rect.left && point.h < rect.right && point.v >= rect.top && point.v < rect.bottom;
}

// The text knob.

CButton_X::CButton_X(CStandardGUI_X* owner) : ZCGUIControl(owner) { SetDirection(eVertical); }

int CButton_X::ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    // The element's presence alone counts; its content is not looked at.
    if (element != nullptr && element->SubElement("SupportMouseDown") != nullptr) fSupportMouseDown = true;
    return 0;
}

XML::CXMLElement* CButton_X::WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    if (element != nullptr && fSupportMouseDown) element->push_back(new XML::CXMLElement("SupportMouseDown", ""));
    return element;
}

CButton_X::Buffer* CButton_X::MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) {
    Buffer* chain = nullptr;
    if (fSupportMouseDown) {
        const bool* modifiers = event.GetKeyModifiers();
        // These changes go into the chain ahead of the base handler's, which runs whether or not
        // this step is supported.
        for (ZCParamRegistrationData& registration : GetRegistrations())
            if (!NeedToResetParam(modifiers, registration))
                chain = Join(chain, registration.OffsetParamValue(1, T::MouseDown, modifiers));
    }
    return Join(chain, ZCGUIControl::MouseDownSelf(event, valueRange, track));
}

// The toggle.

CToggle_X::CToggle_X(CStandardGUI_X* owner) : ZCGUIControl(owner), fPushedImages(ContainerOf(owner), 2) {}

CToggle_X::CToggle_X(const CToggle_X& other)
    : ZCGUIControl(other), fPushedImages(other.fPushedImages), fPushed(other.fPushed) {}

int CToggle_X::FinishCreateSelf() {
    // The copy constructor takes fPushed over, so a control copied while held down is set back to
    // released here.
    fPushed = false;
    return GetControlPopupMenuHandler()->FinishCreate();
}

int CToggle_X::ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    if (element == nullptr) return 0;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        if (child->GetName() != "Image") continue;
        std::string type;
        child->GetAttrib("Type", type);
        std::size_t slot = 0;
        while (slot < std::size(kPushedTypes) && type != kPushedTypes[slot]) ++slot;
        // The search ran past both names, so this is an image of some other type; it goes to
        // ReadFromXMLCustom and takes no slot.
        if (slot == std::size(kPushedTypes)) {
            ReadFromXMLCustom(child);
            continue;
        }
        // The unique_ptr owns the image while it is read, so an exception there does not leak it;
        // release then gives it up to the image list.
        auto image = std::make_unique<ZCBaseImage>(ContainerOf(GetOwnerGUI()));
        image->ReadFromXML(child);
        fPushedImages.InsertImage(image.release(), slot);
    }
    return GetControlPopupMenuHandler()->ReadFromXML(*element);
}

XML::CXMLElement* CToggle_X::WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    if (element == nullptr) return element;
    for (std::size_t slot = 0; slot < std::size(kPushedTypes); ++slot) {
        ZCBaseImage* image = fPushedImages.GetImagePtr(slot, 0);
        // A slot without an image, or whose image has no resource, writes no element.
        if (image == nullptr || image->GetOwnResID() == ZCBaseImage::kNoResID) continue;
        auto* child = new XML::CXMLElement("Image", "");
        image->WriteToXML(child);
        child->SetAttrib("Type", kPushedTypes[slot]);
        element->push_back(child);
    }
    return HasControlPopupMenuHandler() ? GetControlPopupMenuHandler()->WriteToXML(element) : element;
}

void CToggle_X::SetPushed(bool pushed) {
    // Drag events repeat the same state many times; only a real change asks for a redraw.
    if (pushed == fPushed) return;
    fPushed = pushed;
    SetNeedToRedrawControl();
}

CToggle_X::Buffer* CToggle_X::TouchDown(Event& event, ZURect<double>& valueRange, bool& track) {
    // The flag is off while MouseDown runs for the touch and on once it has returned, so the order
    // of these three calls matters.
    SetIgnoreNextMouseDown(false);
    Buffer* chain = MouseDown(event, valueRange, track);
    SetIgnoreNextMouseDown(true);
    return chain;
}

// Null modifiers skip the reset test, so the state then goes to each registration without
// exception.
CToggle_X::Buffer* CToggle_X::SetAll(double state, const bool* modifiers) {
    Buffer* chain = nullptr;
    for (ZCParamRegistrationData& registration : GetRegistrations())
        if (modifiers == nullptr || !NeedToResetParam(modifiers, registration))
            chain = Join(chain, registration.SetParamValue(state, T::MouseDown, modifiers));
    return chain;
}

CToggle_X::Buffer* CToggle_X::StepAll(const Event& event) {
    const bool* modifiers = event.GetKeyModifiers();
    Buffer* chain = nullptr;
    for (ZCParamRegistrationData& registration : GetRegistrations())
        if (!NeedToResetParam(modifiers, registration))
            chain = Join(chain, registration.OffsetParamValue(1, T::MouseDown, modifiers));
    return chain;
}

CToggle_X::Buffer* CToggle_X::MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) {
    (void)valueRange;
    (void)track;
    if (CanBePushed()) SetPushed(true);
    // Gathered over all registrations before the loop that changes them, since a flag on the last
    // one also decides how a click treats the first.
    bool popupOnRight = false;
    for (const ZCParamRegistrationData& registration : GetRegistrations())
        popupOnRight = popupOnRight || registration.GetRegisterFlag(T::PopUpRightButton);
    const bool secondary = event.GetMouseButtonPressed()[PluginViewManager::eSecondaryButton];
    const bool* modifiers = event.GetKeyModifiers();
    Buffer* chain = nullptr;
    for (ZCParamRegistrationData& registration : GetRegistrations()) {
        if (NeedToResetParam(modifiers, registration)) continue;
        if (popupOnRight && secondary && registration.GetRegisterFlag(T::MouseDown)) continue; // the popup's click
        // A momentary toggle is set to 1 until a drag off the control or the release sends 0; any
        // other toggle is offset by 1 per click.
        chain = Join(chain, GetControlFlag(Momentary) ? registration.SetParamValue(1, T::MouseDown, modifiers)
                                                     : registration.OffsetParamValue(1, T::MouseDown, modifiers));
    }
    GetControlPopupMenuHandler()->ShowPopupMenu(event);
    return chain;
}

CToggle_X::Buffer* CToggle_X::MouseDragSelf(Event& event, ZURect<double>& valueRange, double dx, double dy) {
    (void)valueRange;
    (void)dx;
    (void)dy;
    if (!event.GetMouseButtonPressed()[PluginViewManager::ePrimaryButton]) return nullptr;
    // Dragging off the control shows it released and dragging back shows it pushed again, as long
    // as the primary button is held.
    if (CanBePushed()) SetPushed(IsPointInDrawableRect(*this, event.GetMouseLocation()));
    if (!GetControlFlag(Momentary)) return nullptr;
    // Sent on each drag event and not just when the pushed state flips.
    return SetAll(fPushed ? 1 : 0, event.GetKeyModifiers());
}

CToggle_X::Buffer* CToggle_X::MouseUpSelf(Event& event) {
    Buffer* chain = nullptr;
    if (CanBePushed()) {
        SetPushed(false);
        // No modifiers are passed, so a reset key held during the release cannot leave a
        // registration at 1.
        if (GetControlFlag(Momentary)) chain = SetAll(0, nullptr);
    }
    // Stands outside the test above, so a menu choice is also taken up for a toggle that cannot be
    // pushed.
    return Join(chain, GetControlPopupMenuHandler()->SetSelectedItemValue(&event));
}

ZCBaseImage* CToggle_X::GetPushedImage() {
    // Callers must expect null: a toggle may have an image for only one of its two states, or for
    // neither.
    if (!fPushedImages.IsImageLoadable(fPushed ? ePushed : eReleased)) return nullptr;
    return fPushedImages.GetImagePtr(fPushed ? ePushed : eReleased, 0);
}

void CToggle_X::DrawPushedImage(qrGS::ZCGraphicStreamBinaryWriter& writer) {
    if (IsDisabled() || !CanBePushed()) return;
    ZCBaseImage* image = GetPushedImage();
    if (image == nullptr) return;
    writer.DrawPNG(image->GetOwnResID(), TBitVector<unsigned int>());
}

int CToggle_X::GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) {
    const bool below = GetControlFlag(DrawSelectionBelowAll);
    // Written first, the base class's drawing ends up under the pushed image; in the other branch
    // it lies on top.
    if (below) ZCGUIControl::GetDrawInstructions(writer);
    DrawPushedImage(writer);
    if (!below) ZCGUIControl::GetDrawInstructions(writer);
    return 0;
}

// The fixed-state toggle.

CFixedStateToggleWithOff::Buffer* CFixedStateToggleWithOff::MouseDownSelf(Event& event, ZURect<double>& valueRange,
                                                                          bool& track) {
    (void)valueRange;
    (void)track;
    const bool* modifiers = event.GetKeyModifiers();
    Buffer* chain = nullptr;
    for (ZCParamRegistrationData& registration : GetRegistrations()) {
        if (NeedToResetParam(modifiers, registration)) continue;
        // With fixed state 3, a click at value 1 offsets the parameter, while a click at value 3
        // asks the algorithm for state 0. The comparison is exact, so 2.999 counts as a different
        // value.
        if (registration.GetValue() != registration.GetFixedState())
            chain = Join(chain, registration.OffsetParamValue(1, T::MouseDown, modifiers));
        else if (registration.GetAlgorithm() != nullptr)
            chain = Join(chain, registration.GetAlgorithm()->UpdateParamRequestState(registration.GetParamIndex(), 0));
    }
    return chain;
}

// The auto-trim button.

ZCAutoTrimButton::ZCAutoTrimButton(CStandardGUI_X* owner) : CToggle_X(owner) {
    if (owner != nullptr && owner->GetAlgorithm() != nullptr) fMeterManager = &owner->GetAlgorithm()->MeterManager();
}

ZCMeterManager* ZCAutoTrimButton::meterManager() {
    // Tried again on each call until there is an algorithm, for a button built before its owner
    // had one; after that the pointer is kept.
    if (fMeterManager == nullptr && GetAlgorithm() != nullptr) fMeterManager = &GetAlgorithm()->MeterManager();
    return fMeterManager;
}

ZCAutoTrimButton::Buffer* ZCAutoTrimButton::MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) {
    if (ZCMeterManager* meters = meterManager()) meters->AutoTrimExecute();
    // Calls the base class past CToggle_X, so the toggle's own pushed state and popup menu steps
    // are left out; StepAll then makes the parameter change, after the trim has run.
    Buffer* chain = ZCGUIControl::MouseDownSelf(event, valueRange, track);
    return Join(chain, StepAll(event));
}

int ZCAutoTrimButton::GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) {
    CToggle_X::GetDrawInstructions(writer);
    ZCMeterManager* meters = meterManager();
    const int32_t lead = GetLeadRegistrationIndex();
    // The lead index can be negative or lie past the list; the toggle is then drawn without
    // updating a value text.
    if (meters == nullptr || lead < 0 || std::size_t(lead) >= GetRegistrations().size()) return 0;
    ZCStaticText* window = GetRegistrations()[std::size_t(lead)].GetValueWin();
    if (window == nullptr) return 0;
    char text[32];
    // One decimal is kept, so 3.14159 becomes "3.1"; a longer result is cut to 31 characters and
    // still ends in a null.
    std::snprintf(text, sizeof text, "%.*f", 1, meters->GetAutoTrimAmount());
    window->SetText(text);
    return 0;
}

} // namespace qrQuarviV12_6_0_140
