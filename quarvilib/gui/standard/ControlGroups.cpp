/*
 * Keeps named groups of controls and applies an operation to a whole group by walking its list. A
 * group holds plain pointers, and each control records the group as a parent, so adding and
 * removing must change both sides together. ControlGroups owns the groups, while the controls
 * belong to others.
 */
#include "quarvilib/gui/standard/ControlGroups.h"

#include <algorithm>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/foundation/xml/CXMLElement.h"

namespace qrQuarviV12_6_0_140 {

ControlGroup::~ControlGroup() = default;

// A null control is refused with false as well, so the loops in this class can use their pointers
// untested.
bool ControlGroup::AddControl(ZCGUIControl* control) {
    if (control == nullptr || std::find(fControls.begin(), fControls.end(), control) != fControls.end())
        return false;
    fControls.push_back(control);
    control->addParent(this);
    return true;
}

bool ControlGroup::RemoveControl(ZCGUIControl* control) {
    const auto found = std::find(fControls.begin(), fControls.end(), control);
    if (found == fControls.end()) return false;
    fControls.erase(found);
    control->RemoveParent(this);
    return true;
}

// The base class shows the group first; hiding the flagged disabled controls before that could be
// undone by it.
void ControlGroup::Show() {
    CDrawable::Show();
    for (ZCGUIControl* control : fControls) {
        if (control->IsDisabled() && control->GetControlFlag(ZCBaseControl::HideWhenDisabled))
            control->Hide();
        const auto& registrations = control->GetRegistrations();
        // The position in the registration list is what the control gets as the index to refresh.
        for (std::size_t position = 0; position < registrations.size(); ++position)
            if (registrations[position].GetUpdateGraphics()) control->UpdatePointerSelf(int64_t(position));
    }
}

void ControlGroup::DisableAll() {
    for (ZCGUIControl* control : fControls)
        control->SetDisabled();
}

void ControlGroup::EnableAll() {
    for (ZCGUIControl* control : fControls)
        control->ClearDisabled();
}

void ControlGroup::OffsetControls(short dx, short dy) {
    for (ZCGUIControl* control : fControls) {
        const auto& rect = control->GetDrawableRect();
        control->Move(short(rect.left + dx), short(rect.top + dy));
    }
}

void ControlGroup::OffsetControls(const XML::CXMLElement* element) {
    if (element == nullptr) return;
    OffsetControls(short(element->GetAttribInt("MoveX")), short(element->GetAttribInt("MoveY")));
}

ControlGroup* ControlGroups::Add(const char* name) {
    if (name == nullptr) return nullptr;
    // Indexing creates an empty slot for a new name, so a filled slot means that the name is taken
    // and the existing group is left alone.
    auto& slot = fGroups[Name(name)];
    if (slot != nullptr) return nullptr;
    slot = std::make_unique<ControlGroup>(*fContainer);
    return slot.get();
}

ControlGroup* ControlGroups::Get(const char* name) const {
    if (name == nullptr) return nullptr;
    const auto found = fGroups.find(Name(name));
    return found == fGroups.end() ? nullptr : found->second.get();
}

} // namespace qrQuarviV12_6_0_140
