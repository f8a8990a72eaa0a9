#include "quarvilib/gui/widgets/DragHandleAndTab.h"

#include <algorithm>

#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/gui/standard/ControlGroups.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr int32_t kHandleCursorID = 128;
constexpr uint16_t kLabelSize = 12;
constexpr ZCRGBAColor kLabelColor{255, 255, 255, 255};

Utils::ZTCursorType* HandleCursor(CStandardGUI_X* owner) {
    if (owner == nullptr || owner->HasGUIFlag(CStandardGUI_X::kNoImages)) return nullptr;
    return Utils::NewCursor(owner->ResourceContainerRef(), kHandleCursorID, ZCPoint2D<int>{0, 0});
}

} // namespace

// The drag handle.

CDragHandle::CDragHandle(CStandardGUI_X* owner) : CToggle_X(owner), fCursor(HandleCursor(owner)) {}

int CDragHandle::FinishCreateSelf() {
    for (const ZCParamRegistrationData& registration : GetRegistrations())
        if (registration.GetRegisterFlag(ERegisterType::Drag))
            fHandleImageResID = registration.GetRegisterInfo().dragDropValues.handleImage;
    return CToggle_X::FinishCreateSelf();
}

CDragHandle::Buffer* CDragHandle::MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) {
    const ZCPoint2D<short> hotSpot = event.fDragStartLocation;
    if (hotSpot.h != -1) {
        const ZCPoint2D<short> down = event.GetMouseDownLocation();
        const ZURect<short>& rect = GetDrawableRect();
        event.SetDragOffset({short(rect.left - down.h + hotSpot.h), short(rect.top - down.v + hotSpot.v)});
    }
    return CToggle_X::MouseDownSelf(event, valueRange, track);
}

CDragHandle::Buffer* CDragHandle::MouseDragSelf(Event& event, ZURect<double>& valueRange, double dx, double dy) {
    (void)valueRange;
    (void)dx;
    (void)dy;
    Utils::ResetCursor();
    const ZCPoint2D<short> at = event.GetMouseLocation();
    const ZCPoint2D<short> down = event.GetMouseDownLocation();
    fDragPosition = {short(at.h - down.h), short(at.v - down.v)};
    if (CStandardGUI_X* gui = GetOwnerGUI()) gui->SetCaptureMouseUpEvent();
    fDragging = true;
    return nullptr;
}

CDragHandle::Buffer* CDragHandle::MouseUpSelf(Event& event) {
    fDragging = false;
    return CToggle_X::MouseUpSelf(event);
}

CDragHandle::Buffer* CDragHandle::MouseOverSelf(Event& event, bool entering, bool out) {
    (void)event;
    (void)out;
    if (entering && fCursor != nullptr && Utils::GetCurrentCursor() != fCursor) Utils::SetCursor(fCursor);
    return nullptr;
}

int CDragHandle::GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) {
    CToggle_X::GetDrawInstructions(writer);
    if (ShouldDrawDraggedImage()) writer.DrawPNGAtPosition(fHandleImageResID, fDragPosition, {});
    return 0;
}

// The tab.

ZCTab::ZCTab(CStandardGUI_X* owner) : CDragHandle(owner) {}

void ZCTab::readTabElements(const XML::CXMLElement& element) {
    if (!element.GetAttrib("TabGroup", fTabGroup) && element.GetParent() != nullptr)
        element.GetParent()->GetAttrib("TabGroup", fTabGroup);
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        const auto& tag = child->GetName();
        if (tag == "Group") fGroupNames.push_back(child->GetAttribString("Name"));
        else if (tag == "Control") fControlNames.push_back(child->GetAttribString("Name"));
        else if (tag == "ViewRect") XML::ReadFromXML_ZURect(child, fViewRect);
    }
}

int ZCTab::ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    if (element == nullptr) return 0;
    CToggle_X::ReadFromXMLWithAlgSelf(element, algorithm); // the tab images
    readTabElements(*element);
    return 0;
}

int ZCTab::UpdateFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    fGroupNames.clear();
    fControlNames.clear();
    return ReadFromXMLWithAlgSelf(element, algorithm);
}

XML::CXMLElement* ZCTab::WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) {
    if (element == nullptr) return element;
    element->SetAttrib("TabGroup", fTabGroup.c_str());
    for (const auto& [names, tag] : {std::pair{&fGroupNames, "Group"}, std::pair{&fControlNames, "Control"}})
        for (const auto& name : *names) {
            auto* child = new XML::CXMLElement(tag, "");
            child->SetAttrib("Name", name.c_str());
            element->push_back(child);
        }
    CToggle_X::WriteToXMLWithAlgSelf(element, algorithm); // the tab images
    if (fViewRect.top != -1) element->push_back(XML::WriteToXML_ZURect(fViewRect, new XML::CXMLElement("ViewRect", "")));
    return element;
}

int ZCTab::FinishCreateSelf() {
    fDraggable = IsRegisteredToType(ERegisterType::Drag);
    fHasTabImages = PushedImages().IsImageLoadable(eReleased) && PushedImages().IsImageLoadable(ePushed);
    SetClickOnlyInside(true);
    fLabel.fFont.fName = PluginViewManager::ZCTextObject::GetDefaultFont();
    fLabel.SetTextSize(kLabelSize);
    fLabel.SetTextColor(kLabelColor);
    fLabel.SetText(GetName().c_str());
    if (CStandardGUI_X* gui = GetOwnerGUI()) {
        std::erase_if(fGroupNames, [&](const auto& name) { return !gui->GroupExists(name.c_str()); });
        std::erase_if(fControlNames, [&](const auto& name) { return gui->GetControlPtrByName(name.c_str()) == nullptr; });
    }
    return CDragHandle::FinishCreateSelf();
}

void ZCTab::UpdateControlGraphics(ZCGUIControl& control) {
    control.Show();
    for (std::size_t k = 0; k < control.GetRegistrations().size(); ++k)
        if (control.GetRegistrations()[k].GetUpdateGraphics()) control.UpdatePointerSelf(int64_t(k));
}

void ZCTab::UpdatePointerSelf(int64_t key) {
    if (key < 0 || std::size_t(key) >= GetRegistrations().size()) return;
    const ZCParamRegistrationData& registration = GetRegistrations()[std::size_t(key)];
    if (registration.GetValue() != registration.GetFixedState()) {
        PushedImages().SetCurrentImage(eReleased);
        return;
    }
    select();
    PushedImages().SetCurrentImage(ePushed);
}

void ZCTab::hideTab(ZCTab& tab) {
    CStandardGUI_X& gui = *GetOwnerGUI();
    for (const auto& name : tab.fGroupNames) gui.GroupHide(name.c_str());
    for (const auto& name : tab.fControlNames)
        if (auto* control = dynamic_cast<ZCGUIControl*>(gui.GetControlPtrByName(name.c_str()))) control->Hide();
}

void ZCTab::select() {
    CStandardGUI_X* gui = GetOwnerGUI();
    if (gui == nullptr) return;
    if (fViewRect.top != -1) gui->SetDrawableRect(fViewRect);
    const auto group = gui->TabGroups().find(fTabGroup);
    if (group != gui->TabGroups().end())
        for (ZCGUIControl* member : group->second)
            if (auto* tab = dynamic_cast<ZCTab*>(member)) hideTab(*tab);
    for (const auto& name : fGroupNames) {
        gui->GroupShow(name.c_str());
        if (const ControlGroup* controls = gui->GetGroup(name.c_str()))
            for (ZCGUIControl* control : controls->Controls()) UpdateControlGraphics(*control);
    }
    for (const auto& name : fControlNames)
        if (auto* control = dynamic_cast<ZCGUIControl*>(gui->GetControlPtrByName(name.c_str())))
            UpdateControlGraphics(*control);
}

ZCTab::Buffer* ZCTab::MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) {
    Buffer* chain = fDraggable ? CDragHandle::MouseDownSelf(event, valueRange, track)
                               : CToggle_X::MouseDownSelf(event, valueRange, track);
    return Join(chain, ZCGUIControl::MouseDownSelf(event, valueRange, track));
}

ZCTab::Buffer* ZCTab::MouseDragSelf(Event& event, ZURect<double>& valueRange, double dx, double dy) {
    return fDraggable ? CDragHandle::MouseDragSelf(event, valueRange, dx, dy) : nullptr;
}

ZCTab::Buffer* ZCTab::MouseOverSelf(Event& event, bool entering, bool out) {
    return fDraggable ? CDragHandle::MouseOverSelf(event, entering, out) : nullptr;
}

int ZCTab::GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) {
    if (fHasTabImages) writer.DrawPNG(PushedImages().GetCurrentImageResID(), TBitVector<unsigned int>());
    if (fDraggable)
        CDragHandle::GetDrawInstructions(writer);
    else
        ZCGUIControl::GetDrawInstructions(writer);
    if (GetControlFlag(DefaultDraw)) fLabel.GetDrawInstructions(writer);
    return 0;
}

} // namespace qrQuarviV12_6_0_140
