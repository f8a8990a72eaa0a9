// The standard GUI's control lists: lookups, order, tab order, tab groups, drop targets, groups
// and iteration.
#include <cstring>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/widgets/CDummyControl.h"
#include "quarvilib/gui/widgets/DragHandleAndTab.h"

namespace qrQuarviV12_6_0_140 {

namespace {

// Works on one list, fControlList, from which the lookups, hit tests, tab neighbours, tab groups,
// drop targets and selectable children are drawn. Its order matters: a name lookup returns the
// first match, while InsideWhichControl searches from the back. The tab groups, the drop map and
// the children hold raw pointers copied from the list, so they must be built again after the list
// changes. PrepareTabOrder uses up the tab entries it is given.
ZCGUIControl* FirstNamed(const CStandardGUI_X::ControlList& list, const char* name) {
    if (name == nullptr) return nullptr;
    for (ZCGUIControl* control : list)
        if (std::strcmp(control->GetName().c_str(), name) == 0) return control;
    return nullptr;
}

/** Each entry's next is the following entry's control, its previous the preceding one's, in a
    circle. */
template <typename Next, typename Previous> void Ring(std::vector<CStandardGUI_X::TabEntry>& order, Next next, Previous previous) {
    const std::size_t n = order.size();
    for (std::size_t i = 0; i < n; ++i) {
        // For A, B, C, A's next is B and its previous is C; a single entry is its own neighbour,
        // and an empty order never reaches the modulo. An entry whose name found no control keeps
        // its place, so those beside it get null.
        order[i].*next = order[(i + 1) % n].control;
        order[(i + 1) % n].*previous = order[i].control;
    }
}

} // namespace

// Lookups.

ZCBaseControl* CStandardGUI_X::GetControlPtrByName(const char* name) const { return FirstNamed(*fControlList, name); }

ZCGUIControl* CStandardGUI_X::GetGUIControlPtrByName(const char* name) const { return FirstNamed(*fControlList, name); }

ZCGUIControl* CStandardGUI_X::GetControlPtrByIndex(unsigned long index) const {
    return index < fControlList->size() ? (*fControlList)[index] : nullptr;
}

int CStandardGUI_X::GetControlIndexByName(const char* name) const {
    const ZCGUIControl* control = FirstNamed(*fControlList, name);
    if (control == nullptr) return -1;
    // The search cannot miss, since the control came from this same list.
    return int(std::find(fControlList->begin(), fControlList->end(), control) - fControlList->begin());
}

ZCGUIControl* CStandardGUI_X::GetTemplateControlPtrByName(const char* name) const { return FirstNamed(fTemplateControls, name); }

ZCGUIControl* CStandardGUI_X::GetToolBarControl(const char* name) const { return FirstNamed(fToolbarControls, name); }

int CStandardGUI_X::InsideWhichControl(ZCPoint2D<short> point) const {
    // Going from the back lets the later of two overlapping controls win. The test comes before
    // the decrement, so the unsigned index stops after 0.
    for (std::size_t i = fControlList->size(); i-- > 0;) {
        ZCGUIControl* control = (*fControlList)[i];
        if (!control->IsHidden(true) && control->IsInside(point)) return int(i);
    }
    return -1;
}

void CStandardGUI_X::AddNewControl(ZCGUIControl* control) {
    if (control == nullptr) return;
    fControlList->push_back(control);
    // fControlList may be pointed at another list by a skin change; fOwnedControls records the
    // control whatever list is current.
    fOwnedControls.push_back(control);
}

int CStandardGUI_X::SetControlHighlightInfo(const char* controlName, int select, int highlight) {
    ZCGUIControl* control = GetGUIControlPtrByName(controlName);
    if (control == nullptr) return -1;
    control->SetControlHighlightInfo(select != 0, highlight != 0);
    return 0;
}

// Order.

CStandardGUI_X::ControlList CStandardGUI_X::CheckGetOrderedControlList(bool automation) {
    const std::vector<OrderName>& names = automation ? fAutomationControlOrder : fControlOrder;
    // emplace keeps the first control of a name; later ones with the same name are picked up by
    // the last loop.
    std::map<std::string, ZCGUIControl*> byName;
    for (ZCGUIControl* control : *fControlList) byName.emplace(control->GetName().c_str(), control);
    ControlList ordered;
    // With controls A, B, C and the order B, Dummy, A, the result is B, a new placeholder, A, C.
    // Names that match nothing, other than Dummy, are skipped.
    for (const OrderName& name : names) {
        const auto found = byName.find(name.c_str());
        if (found != byName.end()) {
            ordered.push_back(found->second);
            // Taken out once placed, so a name listed twice does not put the same control in
            // twice.
            byName.erase(found);
        } else if (name == "Dummy") {
            // Each unmatched Dummy gets a new placeholder on every call, which is also entered in
            // fOwnedControls.
            auto* dummy = new CDummyControl(this);
            ordered.push_back(dummy);
            fOwnedControls.push_back(dummy);
        }
    }
    // Every control the order did not place keeps its place relative to the others; a second
    // control of an ordered name is not lost.
    for (ZCGUIControl* control : *fControlList)
        if (std::find(ordered.begin(), ordered.end(), control) == ordered.end()) ordered.push_back(control);
    return ordered;
}

void CStandardGUI_X::PrepareControlOrder() {
    // The contents are replaced, not the pointer, so whatever shares this list sees the new order.
    if ((fOrderFlags & kIgnoreControlOrder) == 0) *fControlList = CheckGetOrderedControlList(false);
}

int CStandardGUI_X::PrepareTabOrder() {
    // With no new entries the neighbours set earlier stay in force.
    if (fTabHorizontal.empty() && fTabVertical.empty()) return 0;
    // Names must be turned into controls before Ring runs, as it links the control pointers.
    for (TabEntry& entry : fTabHorizontal) entry.control = FirstNamed(*fControlList, entry.name.c_str());
    for (TabEntry& entry : fTabVertical) entry.control = FirstNamed(*fControlList, entry.name.c_str());
    Ring(fTabHorizontal, &TabEntry::nextHorizontal, &TabEntry::previousHorizontal);
    // Without a vertical order, up and down follow the horizontal one.
    if (fTabVertical.empty()) {
        for (TabEntry& entry : fTabHorizontal) {
            entry.previousVertical = entry.previousHorizontal;
            entry.nextVertical = entry.nextHorizontal;
        }
    } else {
        Ring(fTabVertical, &TabEntry::nextVertical, &TabEntry::previousVertical);
        // Only the horizontal entries are written to the controls below, so the vertical
        // neighbours are first copied onto the entry of the same control.
        for (const TabEntry& vertical : fTabVertical) {
            for (TabEntry& horizontal : fTabHorizontal) {
                if (horizontal.control != vertical.control) continue;
                horizontal.previousVertical = vertical.previousVertical;
                horizontal.nextVertical = vertical.nextVertical;
                break;
            }
        }
    }
    for (const TabEntry& entry : fTabHorizontal) {
        if (entry.control == nullptr) continue;
        entry.control->SetNeighbor(eLeftNeighbor, entry.previousHorizontal);
        entry.control->SetNeighbor(eAboveNeighbor, entry.previousVertical);
        entry.control->SetNeighbor(eRightNeighbor, entry.nextHorizontal);
        entry.control->SetNeighbor(eBelowNeighbor, entry.nextVertical);
    }
    CSelectable* first = fTabHorizontal.empty() ? nullptr : FirstNamed(*fControlList, fTabHorizontal.front().name.c_str());
    // The GUI's own neighbours all lead to the first horizontal control, so moving on from the GUI
    // enters the tab order there. The name is looked up before the entries are cleared.
    for (ENeighbors direction : {eLeftNeighbor, eAboveNeighbor, eRightNeighbor, eBelowNeighbor}) SetNeighbor(direction, first);
    fTabHorizontal.clear();
    fTabVertical.clear();
    return 0;
}

void CStandardGUI_X::InitSelectableList() {
    children_.clear();
    for (ZCGUIControl* control : *fControlList) children_.push_back(control);
}

void CStandardGUI_X::BuildSelectableListSelf() {
    SetSelectionLevels();
    // Appends to the children already there, unlike InitSelectableList, which clears them first.
    for (ZCGUIControl* control : *fControlList) children_.push_back(control);
}

CStandardGUI_X::OrderName CStandardGUI_X::TabGroupOf(const ZCGUIControl& tab) const {
    const auto* known = dynamic_cast<const ZCTab*>(&tab);
    // A tab that is not a ZCTab gets the empty name, so all such tabs share one group.
    return known != nullptr ? OrderName(known->TabGroup().c_str()) : OrderName();
}

void CStandardGUI_X::BuildTabGroups() {
    fTabGroups.clear();
    for (ZCGUIControl* control : *fControlList) {
        if (!(control->GetClassType() == "Tab")) continue;
        fTabGroups[TabGroupOf(*control)].push_back(control);
    }
}

// A control is entered for each of its drop registrations, so it can stand under several drag IDs.
void CStandardGUI_X::BuildDragDrop_DroppableMap() {
    fDroppable.clear();
    for (ZCGUIControl* control : *fControlList)
        for (const ZCParamRegistrationData& registration : control->GetRegistrations())
            if (registration.GetRegisterFlag(ERegisterType::Drop))
                fDroppable[registration.GetRegisterInfo().dragDropValues.dragID].push_back(control);
}

// Groups.

ControlGroup* CStandardGUI_X::GroupAdd(const char* name) { return fGroups.Add(name); }

void CStandardGUI_X::GroupShowHide(const char* name, bool show) {
    ControlGroup* group = fGroups.Get(name);
    // An unknown name is ignored, here and in the group methods below; of these only GroupAdd
    // creates a group.
    if (group == nullptr) return;
    if (show) group->Show();
    else group->Hide();
}

void CStandardGUI_X::GroupAddControl(const char* name, ZCGUIControl* control) {
    if (ControlGroup* group = fGroups.Get(name)) group->AddControl(control);
}

void CStandardGUI_X::GroupRemoveControl(const char* name, ZCGUIControl* control) {
    if (ControlGroup* group = fGroups.Get(name)) group->RemoveControl(control);
}

void CStandardGUI_X::OffsetControls(const char* name, short dx, short dy) {
    if (ControlGroup* group = fGroups.Get(name)) group->OffsetControls(dx, dy);
}

void CStandardGUI_X::OffsetControls(const char* name, const XML::CXMLElement* element) {
    if (ControlGroup* group = fGroups.Get(name)) group->OffsetControls(element);
}

// Iteration.

void CStandardGUI_X::DoOnAllControls(const std::function<void(ZCGUIControl*)>& f) const {
    // The list itself is walked, not a copy, so f must not add or remove controls; the same holds
    // for the other iteration methods.
    for (ZCGUIControl* control : *fControlList) f(control);
}

void CStandardGUI_X::DoOnSomeControls(const std::function<void(ZCGUIControl*)>& f,
                                      const std::function<bool(ZCGUIControl*)>& pred) const {
    for (ZCGUIControl* control : *fControlList)
        if (pred(control)) f(control);
}

void CStandardGUI_X::DoOnSomeControlsByLeadParam(const std::function<void(ZCGUIControl*)>& f,
                                                 const std::function<bool(long)>& pred) const {
    // Controls without registrations are passed over before their lead parameter is asked for.
    for (ZCGUIControl* control : *fControlList)
        if (!control->GetRegistrations().empty() && pred(control->GetLeadParamID())) f(control);
}

void CStandardGUI_X::DoOnControlRegistrationsByParam(const std::function<void(ZCGUIControl*, ZCParamRegistrationData&)>& f,
                                                     const std::function<bool(long)>& pred) const {
    // f runs once per matching registration, so one control may be handed over several times.
    for (ZCGUIControl* control : *fControlList)
        for (ZCParamRegistrationData& registration : control->GetRegistrations())
            if (pred(long(registration.GetParamIndex()))) f(control, registration);
}

void CStandardGUI_X::DoOnControlRegistrationsByControlName(
    const std::function<void(ZCGUIControl*, ZCParamRegistrationData&)>& f, const std::function<bool(const char*)>& pred) const {
    for (ZCGUIControl* control : *fControlList)
        if (pred(control->GetName().c_str()))
            for (ZCParamRegistrationData& registration : control->GetRegistrations()) f(control, registration);
}

void CStandardGUI_X::CreateClickedList(std::vector<CSelectable*>& clicked, ZCPoint2D<short> point,
                                       const PluginViewManager::ZCEventData* event) const {
    // Hidden controls are not left out here; the event paths filter them afterwards.
    for (ZCGUIControl* control : *fControlList)
        if (control->IsPointInside(point, event)) clicked.push_back(control);
}

} // namespace qrQuarviV12_6_0_140
