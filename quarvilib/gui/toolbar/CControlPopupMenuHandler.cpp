/*
 * Builds a control's popup menu, shows it and turns the chosen item into a parameter value. Setup
 * runs from ReadFromXML to FinishCreate, which may replace the items that were read with the
 * parameter's states. A press goes through ShowPopupMenu, which refreshes check marks and enabled
 * states, copies the items to a native menu and activates it. The chosen state waits in
 * fLastCommand until SetSelectedItemValue writes it to the popup registrations and clears it.
 * Native items carry their index in fMenuData.children, and that index is translated back to a
 * state after the choice.
 */
#include "quarvilib/gui/toolbar/CControlPopupMenuHandler.h"

#include <cmath>
#include <memory>
#include <string>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/foundation/utils/DesktopServices.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/gui/ios/ZCPopupMenu.h"
#include "quarvilib/params/extensions/ZCParamExtensionMenu.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using Item = PluginViewManager::ZCPopupMenuItemData;
using T = ERegisterType;

// An "Image" without a readable ResID is skipped, and types other than the two named here set
// nothing.
void ReadItemImages(const XML::CXMLElement& entry, Item& item) {
    for (const XML::CXMLElement* child : entry.GetSubElements()) {
        if (child->GetName() != "Image") continue;
        const ZCFixedString<63> type = child->GetAttribString("Type");
        short resID = -1;
        if (!child->GetAttrib("ResID", resID)) continue;
        if (type == "IdleBitmap") item.SetImageInfo(Item::eNormalImage, resID);
        if (type == "SelectBitmap") item.SetImageInfo(Item::eSelectedImage, resID);
    }
}

} // namespace

CControlPopupMenuHandler::CControlPopupMenuHandler(ZCGUIControl* control, CStandardGUI_X* gui)
    : fControl(control), fGUI(gui) {}

// The control stays null so that the copy never acts on the source's control; Clone or SetControl
// supplies the new one. The items are held by unique pointers and therefore have to be copied one
// by one.
CControlPopupMenuHandler::CControlPopupMenuHandler(const CControlPopupMenuHandler& other)
    : fControl(nullptr), fGUI(other.fGUI), fPopulateFromParameter(other.fPopulateFromParameter),
      fNoCheckmark(other.fNoCheckmark), fLastCommand(other.fLastCommand), fActivate(other.fActivate) {
    fMenuData.optionFlag = other.fMenuData.optionFlag;
    for (const auto& child : other.fMenuData.children) fMenuData.children.push_back(std::make_unique<Item>(*child));
}

// The caller owns the result. It is a plain CControlPopupMenuHandler, so a derived handler has to
// override this to keep its type in a copied control.
CControlPopupMenuHandler* CControlPopupMenuHandler::Clone(ZCGUIControl* control) const {
    auto* copy = new CControlPopupMenuHandler(*this);
    copy->fControl = control;
    return copy;
}

int CControlPopupMenuHandler::FinishCreate() {
    // Has to run after ReadFromXML, which sets the flag. Populating clears the list first, so the
    // parameter's states win over a "MenuItemList" read from the same element.
    if (fPopulateFromParameter) PopulateMenuItemsFromParam();
    SetPopupMenuDataFlags();
    return 0;
}

void CControlPopupMenuHandler::SetPopupMenuDataFlags() {
    fNoCheckmark = fControl != nullptr && fControl->GetControlFlag(ZCBaseControl::PopupNoCheckmark);
    // While optionFlag is set, CreatePopUpMenu passes no item as checked, whatever SetCheckedItem
    // has marked.
    fMenuData.optionFlag = fNoCheckmark;
}

int CControlPopupMenuHandler::ReadFromXML(const XML::CXMLElement& element) {
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        if (child->GetName() == "PopulateMenuFromParameter") fPopulateFromParameter = true;
        if (child->GetName() == "MenuItemList") ReadMenuItemListFromXML(*child);
    }
    return 0;
}

void CControlPopupMenuHandler::ReadMenuItemListFromXML(const XML::CXMLElement& list) {
    fMenuData.children.clear();
    const bool images = fGUI == nullptr || !fGUI->HasGUIFlag(CStandardGUI_X::kNoImages);
    int32_t position = -1;
    for (const XML::CXMLElement* child : list.GetSubElements()) {
        // Counts every child, including separators and elements that are not menu items. The
        // position is the default state: for item, separator, item the two items get states 0 and
        // 2.
        ++position;
        if (child->GetName() != "MenuItem") continue;
        ZCFixedString<15> separator;
        // An entry with a "Separator" attribute never becomes a normal item; only the value "true"
        // adds a separator.
        if (child->GetAttrib("Separator", separator)) {
            if (separator == "true") fMenuData.AddItem(Item::kSeparator, "");
            continue;
        }
        Item& item = fMenuData.AddItem(Item::kNormal, child->GetText().c_str());
        // An explicit "State" takes the place of the position; this relies on GetAttrib leaving
        // the variable alone when the attribute is missing.
        int state = position;
        child->GetAttrib("State", state);
        item.state = state;
        if (images) ReadItemImages(*child, item);
    }
}

XML::CXMLElement* CControlPopupMenuHandler::WriteToXML(XML::CXMLElement* element) const {
    if (element == nullptr) return element;
    // An empty element is enough as a marker, because ReadFromXML looks only at its name.
    if (fPopulateFromParameter) element->push_back(new XML::CXMLElement("PopulateMenuFromParameter", ""));
    if (!fMenuData.children.empty()) fMenuData.WriteToXML(element);
    return element;
}

// The pointers lead into the control's own registrations and hold only while that container is
// unchanged. A registration with both flags is listed once.
std::vector<ZCParamRegistrationData*> CControlPopupMenuHandler::GetPopupParamRegDataVec() const {
    std::vector<ZCParamRegistrationData*> found;
    if (fControl == nullptr) return found;
    for (ZCParamRegistrationData& registration : fControl->GetRegistrations())
        if (registration.GetRegisterFlag(T::PopUp) || registration.GetRegisterFlag(T::PopUpRightButton))
            found.push_back(&registration);
    return found;
}

ZCParamRegistrationData* CControlPopupMenuHandler::GetLeadParamRegData() const {
    if (fControl == nullptr) return nullptr;
    auto& registrations = fControl->GetRegistrations();
    const int32_t lead = fControl->GetLeadRegistrationIndex();
    // The index is accepted only inside the container: with three registrations, 0 to 2 give a
    // pointer, while -1 and 3 give null.
    if (lead < 0 || std::size_t(lead) >= registrations.size()) return nullptr;
    return &registrations[std::size_t(lead)];
}

void CControlPopupMenuHandler::PopulateMenuItemsFromParam() {
    fMenuData.children.clear();
    const ZCParamRegistrationData* lead = GetLeadParamRegData();
    // The old items are already gone at this point, so a control without a lead registration is
    // left with an empty menu, which CreatePopUpMenu answers with -1.
    if (lead == nullptr) return;
    const int32_t states = lead->GetNumStates();
    for (int32_t state = 0; state < states; ++state) {
        ZCFixedString<127> title;
        lead->TranslateValue(state, title);
        fMenuData.AddItem(Item::kNormal, title.c_str()).state = state;
    }
}

bool CControlPopupMenuHandler::ShouldShowPopUp(const Event* event) const {
    if (event == nullptr) return false;
    const bool* buttons = event->GetMouseButtonPressed();
    // One registration whose flag matches a pressed button is enough; a secondary press does not
    // open a menu registered for "PopUp" alone.
    for (const ZCParamRegistrationData* registration : GetPopupParamRegDataVec())
        if ((registration->GetRegisterFlag(T::PopUp) && buttons[PluginViewManager::ePrimaryButton]) ||
            (registration->GetRegisterFlag(T::PopUpRightButton) && buttons[PluginViewManager::eSecondaryButton]))
            return true;
    return false;
}

int16_t CControlPopupMenuHandler::ShowPopupMenu(Event& event) {
    if (!ShouldShowPopUp(&event)) return kNoCommand;
    return DoShowPopupMenu(event);
}

// Shows the menu without asking which button is pressed; that test belongs to ShowPopupMenu. The
// check mark has to be set before CreatePopUpMenu, which copies it into the native items.
int16_t CControlPopupMenuHandler::DoShowPopupMenu(Event& event) {
    Utils::ResetCursor();
    SetCheckedItem();
    ZCPopupMenu menu(0);
    const int created = CreatePopUpMenu(menu);
    // Of the codes that stop here, only kNoItemChosen marks the event as consumed. Once the menu
    // has been created, the event is consumed even if nothing is chosen.
    if (created == PluginViewManager::kNoItemChosen) event.fConsumed = true;
    if (created != 0) return kNoCommand;
    const int16_t command = ActivatePopupMenu(menu, &event);
    event.fConsumed = true;
    return command;
}

void CControlPopupMenuHandler::SetCheckedItem() {
    if (const ZCParamRegistrationData* lead = GetLeadParamRegData())
        fMenuData.SetSingleCheckedItem(int32_t(std::trunc(lead->GetValue())));
}

void CControlPopupMenuHandler::UpdateMenuEnabledStates() {
    const ZCParamRegistrationData* lead = GetLeadParamRegData();
    cALGORITHM* algorithm = lead != nullptr ? lead->GetAlgorithm() : nullptr;
    if (algorithm == nullptr || lead->GetParamIndex() >= algorithm->GetNumParams()) return;
    auto* extension = dynamic_cast<ZCParamExtensionMenu*>(algorithm->GetParam(lead->GetParamIndex()).GetParamExtension());
    auto& items = fMenuData.children;
    // States are matched to items by position, separators included, so there must be at least as
    // many states as items. With four items and three states no flag is touched.
    if (extension == nullptr || items.empty() || extension->ItemEnabledStates().size() < items.size()) return;
    const auto& states = extension->ItemEnabledStates();
    // An entry of 1 sets kDisabledFlag and any other value clears it; the remaining flag bits are
    // kept.
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i]->flags = states[i] == 1 ? items[i]->flags | Item::kDisabledFlag : items[i]->flags & ~Item::kDisabledFlag;
}

int CControlPopupMenuHandler::CreatePopUpMenu(ZCPopupMenu& menu) {
    UpdateMenuEnabledStates();
    if (fMenuData.children.empty()) return -1;
    if (menu.CreationResult() != 0) return menu.CreationResult();
    for (std::size_t i = 0; i < fMenuData.children.size(); ++i) {
        const Item& item = *fMenuData.children[i];
        if (item.kind == Item::kSeparator) {
            menu.AddSeparator();
            continue;
        }
        // The item carries its index, not its state, so that ActivatePopupMenu can find the entry
        // again. Separators use up an index too: item, separator, item gives the values 0 and 2.
        menu.AddItem(item.title.c_str(), int64_t(i), (item.flags & Item::kDisabledFlag) == 0,
                     !fMenuData.optionFlag && item.IsChecked());
    }
    return 0;
}

// The mouse position is used only when there is an event and the control asks for it; otherwise
// the menu is placed at the lower left corner of the control's drawable rectangle.
ZCPoint2D<short> CControlPopupMenuHandler::GetMenuLocation(const Event* event) const {
    if (fControl == nullptr) return {};
    if (event != nullptr && fControl->GetControlFlag(ZCBaseControl::PopupAppearOnMousePos)) return event->GetMouseLocation();
    const ZURect<short>& rect = fControl->GetDrawableRect();
    return {rect.left, rect.bottom};
}

int16_t CControlPopupMenuHandler::ActivatePopupMenu(ZCPopupMenu& menu, const Event* event) {
    PluginViewManager::ZCPopupActivateInfo where;
    where.view = fGUI != nullptr ? fGUI->GetPluginView() : nullptr;
    where.location = GetMenuLocation(event);
    PluginViewManager::ZCMenuItemInfo chosen;
    int16_t command = kNoCommand;
    // With activation switched off the menu is never shown and the result is kNoCommand. The index
    // is checked against the items before use; choosing index 2, whose item has state 5, gives the
    // command 5.
    if (fActivate && menu.Activate(where, chosen) == 0 && chosen.userData >= 0 &&
        std::size_t(chosen.userData) < fMenuData.children.size())
        command = int16_t(fMenuData.children[std::size_t(chosen.userData)]->state);
    // Stored even when nothing was chosen, so a choice left from an earlier menu cannot be applied
    // later.
    fLastCommand = command;
    return command;
}

CControlPopupMenuHandler::Buffer* CControlPopupMenuHandler::SetSelectedItemValue(const Event* event) {
    // Leaving here for a null event keeps the pending choice, whereas a full pass spends it.
    if (fLastCommand == kNoCommand || event == nullptr) return nullptr;
    const bool* buttons = event->GetMouseButtonPressed();
    Buffer* chain = nullptr;
    for (ZCParamRegistrationData* registration : GetPopupParamRegDataVec()) {
        Buffer* next = nullptr;
        // The secondary button is tested first and wins when both are down. Key modifiers are
        // passed on for the primary button only.
        if (buttons[PluginViewManager::eSecondaryButton])
            next = registration->SetParamValue(fLastCommand, T::PopUpRightButton, nullptr);
        else if (buttons[PluginViewManager::ePrimaryButton])
            next = registration->SetParamValue(fLastCommand, T::PopUp, event->GetKeyModifiers());
        // The first buffer that is not null starts the chain, and the GUI links later ones to it.
        // Registrations that return null add nothing.
        if (chain == nullptr)
            chain = next;
        else if (next != nullptr && fGUI != nullptr)
            chain = fGUI->ChainBuffers(chain, next);
    }
    fLastCommand = kNoCommand; // a choice is applied once
    return chain;
}

// The control's handler.

ZCGUIControl::PopupMenuHandlerSlot::PopupMenuHandlerSlot(const PopupMenuHandlerSlot& other)
    : handler(other.handler != nullptr ? other.handler->Clone(nullptr) : nullptr) {}

// The slot owns its handler, which is why its copy constructor clones the handler and does not
// share the pointer.
ZCGUIControl::PopupMenuHandlerSlot::~PopupMenuHandlerSlot() { delete handler; }

CControlPopupMenuHandler* ZCGUIControl::GetControlPopupMenuHandler() {
    if (fPopupMenuHandler.handler == nullptr) fPopupMenuHandler.handler = new CControlPopupMenuHandler(this, GetOwnerGUI());
    // Set on every call, because a slot copied along with its control holds a clone whose control
    // is null.
    fPopupMenuHandler.handler->SetControl(this);
    return fPopupMenuHandler.handler;
}

} // namespace qrQuarviV12_6_0_140
