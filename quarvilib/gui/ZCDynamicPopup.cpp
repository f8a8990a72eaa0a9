#include "quarvilib/gui/ZCDynamicPopup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "quarvilib/foundation/utils/DesktopServices.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/widgets/GUIContainer.h"
#include "quarvilib/gui/events/ZCStaticText.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/gui/widgets/CPopup_X.h"
#include "quarvilib/params/extensions/ZCParamExtensionMenu.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using T = ERegisterType;

ZCParamExtensionMenu* MenuExtensionOf(const ZCParamRegistrationData& registration) {
    cALGORITHM* algorithm = registration.GetAlgorithm();
    if (algorithm == nullptr || registration.GetParamIndex() >= algorithm->GetNumParams()) return nullptr;
    return dynamic_cast<ZCParamExtensionMenu*>(algorithm->GetParam(registration.GetParamIndex()).GetParamExtension());
}

bool Consumes(int result) { return result == 0 || result == PluginViewManager::kNoItemChosen; }

} // namespace

ZCDynamicPopup::ZCDynamicPopup(CStandardGUI_X* owner) : ZCGUIControl(owner), fImages(GUIContainerOf(owner), 2) {
    SetDirection(eToggle);
}

int ZCDynamicPopup::FinishCreateSelf() {
    SetSelectableFlag(eNoMultipleSelection, true);
    return 0;
}

int ZCDynamicPopup::ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    if (element == nullptr) return 0;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        if (child->GetName() != "Image") {
            ReadFromXMLCustom(child);
            continue;
        }
        const ZCFixedString<63> type = child->GetAttribString("Type");
        if (type != "Pushed" && type != "Released") continue;
        auto image = std::make_unique<ZCBaseImage>(GUIContainerOf(GetOwnerGUI()));
        image->ReadFromXML(child);
        fImages.InsertImage(image.release(), type == "Pushed" ? ePushed : eReleased);
    }
    return 0;
}

ZCParamExtensionMenu* ZCDynamicPopup::GetMenuExtension() const {
    return GetRegistrations().empty() ? nullptr : MenuExtensionOf(GetRegistrations().front());
}

int ZCDynamicPopup::ActivatePopup(const PluginViewManager::ZCPopupActivateInfo& where, const ZSMenu& menu,
                                  PluginViewManager::ZCMenuItemInfo& chosen) {
    return PluginViewManager::ActivatePopup(where, menu, chosen);
}

int ZCDynamicPopup::popup(ZCParamExtensionMenu& extension, Event* event,
                          const PluginViewManager::ZCPopupActivateInfo& where, std::vector<Buffer*>& chains,
                          ERegisterType type, const bool* modifiers) {
    if (extension.GetDataPtr() == nullptr) return 0;
    extension.PrepareMenu(event);
    PluginViewManager::ZCMenuItemInfo chosen;
    bool show = true;
    extension.PreActivate(chosen, show);
    int result = 0;
    if (show && extension.GetZCMenuRef() != nullptr) {
        result = ActivatePopup(where, *extension.GetZCMenuRef(), chosen);
        if (result == 0) {
            extension.SetCurrentState(int16_t(chosen.userData));
            for (ZCParamRegistrationData& registration : GetRegistrations())
                if (Buffer* chain = registration.SetParamValue(double(chosen.userData), type, modifiers))
                    chains.push_back(chain);
            extension.MenuSelect();
        }
    }
    if (extension.GetDestroyAfterPopup()) extension.DestroyMenu();
    return result;
}

int ZCDynamicPopup::DoPopup(Event* event, const PluginViewManager::ZCPopupActivateInfo& where,
                            std::vector<Buffer*>& chains) {
    ZCParamExtensionMenu* extension = GetMenuExtension();
    if (extension == nullptr) return 0;
    const int result = popup(*extension, event, where, chains, T::None, nullptr);
    return result == PluginViewManager::kNoItemChosen ? 0 : result;
}

PluginViewManager::ZCPopupActivateInfo ZCDynamicPopup::MenuPlace() const {
    PluginViewManager::ZCPopupActivateInfo where;
    where.view = GetOwnerGUI() != nullptr ? GetOwnerGUI()->GetPluginView() : nullptr;
    // The cursor position is (0, 0) on this platform.
    if (!GetControlFlag(PopupAppearOnMousePos)) where.location = {GetDrawableRect().left, GetDrawableRect().bottom};
    return where;
}

ZCDynamicPopup::Buffer* ZCDynamicPopup::JoinAll(const std::vector<Buffer*>& chains) const {
    Buffer* chain = nullptr;
    for (Buffer* next : chains) chain = Join(chain, next);
    return chain;
}

ZCDynamicPopup::Buffer* ZCDynamicPopup::MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) {
    (void)valueRange;
    fMenuShown = true;
    std::vector<Buffer*> chains;
    const bool* buttons = event.GetMouseButtonPressed();
    const bool* modifiers = event.GetKeyModifiers();
    const ZCParamRegistrationData* asking = nullptr;
    if (IsInside(event.GetMouseLocation()))
        for (const ZCParamRegistrationData& registration : GetRegistrations())
            if ((registration.GetRegisterFlag(T::PopUpRightButton) && buttons[PluginViewManager::eSecondaryButton]) ||
                (registration.IsRegisteredToType(T::PopUp, modifiers) && buttons[PluginViewManager::ePrimaryButton])) {
                asking = &registration;
                break;
            }
    if (ZCParamExtensionMenu* extension = asking != nullptr ? MenuExtensionOf(*asking) : nullptr) {
        Utils::ResetCursor();
        const bool right = buttons[PluginViewManager::eSecondaryButton];
        const int result = popup(*extension, &event, MenuPlace(), chains, right ? T::PopUpRightButton : T::PopUp,
                                 right ? nullptr : modifiers);
        if (Consumes(result)) event.fConsumed = true;
    }
    fMenuShown = false;
    track = false;
    return JoinAll(chains);
}

ZCDynamicPopup::Buffer* ZCDynamicPopup::MouseDragSelf(Event& event, ZURect<double>& valueRange, double dx, double dy) {
    (void)event;
    (void)valueRange;
    (void)dx;
    (void)dy;
    return nullptr;
}

ZCDynamicPopup::Buffer* ZCDynamicPopup::MouseUpSelf(Event& event) {
    (void)event;
    return nullptr;
}

ZCDynamicPopup::Buffer* ZCDynamicPopup::TouchDown(Event& event, ZURect<double>& valueRange, bool& track) {
    (void)event;
    (void)valueRange;
    (void)track;
    return nullptr;
}

ZCDynamicPopup::Buffer* ZCDynamicPopup::TouchUp(Event& event) {
    ZURect<double> range{};
    bool hideCursor = true;
    Buffer* chain = MouseDown(event, range, hideCursor);
    return Join(chain, MouseUp(event));
}

ZCDynamicPopup::Buffer* ZCDynamicPopup::MouseOverSelf(Event& event, bool entering, bool out) {
    (void)event;
    (void)out;
    PopupCursorOnHover(*this, entering);
    return nullptr;
}

int ZCDynamicPopup::GetDrawInstructions(Writer& writer) {
    DrawStateImage(*this, writer, fImages, fMenuShown ? ePushed : eReleased, GetDrawableRect());
    ZCGUIControl::GetDrawInstructions(writer);
    return 0;
}

// The modulation-source popup.

ZCParamRegistrationData* ZCDynamicPopupModSource::source() const {
    auto& registrations = const_cast<ZCDynamicPopupModSource*>(this)->GetRegistrations();
    return fSource >= 0 && std::size_t(fSource) < registrations.size() ? &registrations[std::size_t(fSource)] : nullptr;
}

ZCParamRegistrationData* ZCDynamicPopupModSource::depth() const {
    auto& registrations = const_cast<ZCDynamicPopupModSource*>(this)->GetRegistrations();
    return fDepth >= 0 && std::size_t(fDepth) < registrations.size() ? &registrations[std::size_t(fDepth)] : nullptr;
}

int ZCDynamicPopupModSource::FinishCreateSelf() {
    ZCDynamicPopup::FinishCreateSelf();
    const auto& registrations = GetRegistrations();
    if (registrations.size() != 2) return 0;
    fTable = FetchModulationSources(registrations.front().GetAlgorithm());
    fSource = registrations[1].GetRegisterFlag(T::PopUpRightButton) && !registrations[0].GetRegisterFlag(T::PopUpRightButton) ? 1 : 0;
    fDepth = 1 - fSource;
    if (ZCStaticText* label = source()->GetLabelWin()) label->SetTruncMode(ZCStaticText::ETruncationTextMode(0));
    return 0;
}

uint32_t ZCDynamicPopupModSource::connectedSource() const {
    const ZCParamRegistrationData* registration = source();
    if (registration == nullptr || fTable == nullptr) return 0;
    const uint32_t count = std::min(fTable->count, ZCModulationSourceTable::kCapacity);
    const double state = registration->GetValue();
    return state >= 1 && state <= count ? uint32_t(state) : 0;
}

bool ZCDynamicPopupModSource::IsModSourceConnected() const { return connectedSource() != 0; }

ZCFixedString<3> ZCDynamicPopupModSource::GetSourceShortName() const {
    const uint32_t number = connectedSource();
    if (number == 0) return {};
    const char* name = fTable->sources[number - 1].shortName;
    return ZCFixedString<3>(std::string(name, strnlen(name, 3)).c_str());
}

void ZCDynamicPopupModSource::UpdatePointerSelf(int64_t key) {
    (void)key;
    if (!IsModSourceConnected()) ClearMouseHover();
}

ZCDynamicPopupModSource::Buffer* ZCDynamicPopupModSource::MouseDrag(Event& event, double dx, double dy,
                                                                   ZURect<double>& valueRange) {
    return IsModSourceConnected() ? ZCGUIControl::MouseDrag(event, dx, dy, valueRange) : nullptr;
}

ZCDynamicPopupModSource::Buffer* ZCDynamicPopupModSource::MouseDownSelf(Event& event, ZURect<double>& valueRange,
                                                                       bool& track) {
    if (GetOwnerGUI() != nullptr) GetOwnerGUI()->SetCaptureMouseUpEvent();
    if (ZCParamRegistrationData* registration = source()) registration->SetRegisterFlag(T::PopUp, !IsModSourceConnected());
    return ZCDynamicPopup::MouseDownSelf(event, valueRange, track);
}

int ZCDynamicPopupModSource::GetDrawInstructions(Writer& writer) {
    const uint32_t number = connectedSource();
    ZCStaticText* label = number != 0 ? source()->GetLabelWin() : nullptr;
    if (label != nullptr) {
        label->SetText(GetSourceShortName().c_str());
        label->SetTextColor(fTable->sources[number - 1].color);
    }
    return ZCDynamicPopup::GetDrawInstructions(writer);
}

int ZCDynamicPopupModSource::GetDrawInstructionsParamValueWindow(Writer& writer, ZCParamRegistrationData& registration) {
    const ZCParamRegistrationData* from = source();
    const ZCParamRegistrationData* to = depth();
    if (!IsModSourceConnected() || from == nullptr || to == nullptr) return 0;
    if (registration.GetParamIndex() != from->GetParamIndex() && registration.GetParamIndex() != to->GetParamIndex()) return 0;
    return ZCGUIControl::GetDrawInstructionsParamValueWindow(writer, registration);
}

// The algorithm's popup.

cALGORITHM* ZCDynamicPopupWithAlg::algorithm() const {
    if (GetAlgorithm() != nullptr || GetRegistrations().empty()) return GetAlgorithm();
    return GetRegistrations().front().GetAlgorithm();
}

int ZCDynamicPopupWithAlg::CreateMenu(ZSMenu& menu) {
    const int32_t lead = GetLeadParamID();
    if (algorithm() != nullptr && lead >= 0) algorithm()->CreateMenuWithAlg(menu, (unsigned long)lead);
    return 0;
}

int ZCDynamicPopupWithAlg::HandleWithSelection(int16_t item, bool& handled) {
    const int32_t lead = GetLeadParamID();
    if (algorithm() != nullptr && lead >= 0) algorithm()->HandleWithSelectionMenuToAlg((unsigned long)lead, item, handled);
    return 0;
}

ZCDynamicPopupWithAlg::Buffer* ZCDynamicPopupWithAlg::MouseDownSelf(Event& event, ZURect<double>& valueRange,
                                                                   bool& track) {
    (void)valueRange;
    (void)track;
    ZCParamRegistrationData* pressed = nullptr;
    for (ZCParamRegistrationData& registration : GetRegistrations())
        if (registration.GetRegisterFlag(T::MouseDown)) {
            pressed = &registration;
            break;
        }
    ZSMenu* menu = new ZSMenu;
    CreateMenu(*menu);
    Buffer* chain = nullptr;
    if (pressed != nullptr) {
        PluginViewManager::ZCPopupActivateInfo where;
        where.view = GetOwnerGUI() != nullptr ? GetOwnerGUI()->GetPluginView() : nullptr;
        // The cursor position is (0, 0) on this platform, and so is its scaled form.
        PluginViewManager::ZCMenuItemInfo chosen;
        const int result = ActivatePopup(where, *menu, chosen);
        if (Consumes(result)) event.fConsumed = true;
        bool handled = true;
        if (result == 0) HandleWithSelection(int16_t(chosen.userData), handled);
        if (result == 0 && handled) chain = pressed->SetParamValue(1, T::MouseDown, event.GetKeyModifiers());
    }
    PluginViewManager::DisposeMenu(menu);
    return chain;
}

} // namespace qrQuarviV12_6_0_140
