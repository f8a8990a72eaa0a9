#include "quarvilib/gui/standard/ControlGroups.h"

#include <algorithm>

#include "quarvilib/controls/ZCGUIControl.h"

namespace qrQuarviV12_6_0_140 {

bool ControlGroup::Add(ZCGUIControl* control) {
    if (control == nullptr || std::find(fControls.begin(), fControls.end(), control) != fControls.end()) return false;
    fControls.push_back(control);
    control->addParent(this);
    return true;
}

bool ControlGroup::Remove(ZCGUIControl* control) {
    const auto found = std::find(fControls.begin(), fControls.end(), control);
    if (found == fControls.end()) return false;
    fControls.erase(found);
    control->RemoveParent(this);
    return true;
}

ControlGroup* ControlGroups::Add(const char* name) {
    if (name == nullptr || fGroups.count(name) != 0) return nullptr;
    return (fGroups[name] = std::make_unique<ControlGroup>(*fContainer)).get();
}

ControlGroup* ControlGroups::Get(const char* name) const {
    if (name == nullptr) return nullptr;
    const auto found = fGroups.find(name);
    return found == fGroups.end() ? nullptr : found->second.get();
}

} // namespace qrQuarviV12_6_0_140
