#include "quarvilib/gui/CSelectableHome.h"

#include <algorithm>

#include "quarvilib/foundation/utils/SelectionOrder.h"
#include "quarvilib/gui/ios/ZCEventData.h"

namespace qrQuarviV12_6_0_140 {

CSelectableHome& CSelectableHome::operator=(const CSelectableHome& other) {
    CSelectable::operator=(other);
    children_ = other.children_;
    return *this;
}

ENeighbors CSelectableHome::DirectionFromTabModifiers(PluginViewManager::ZCEventData* event) {
    const bool* modifiers = event ? event->GetKeyModifiers() : nullptr;
    const bool shift = modifiers && modifiers[PluginViewManager::eShiftKey];
    const bool alt = modifiers && modifiers[PluginViewManager::eAltKey];
    const int direction = (shift ? eLeftNeighbor : eRightNeighbor) + (alt ? 1 : 0);
    return ENeighbors(direction);
}

std::int32_t CSelectableHome::GoHome(bool notify) {
    for (CSelectable* child : children_) child->SetSelection(resetLevel_, notify);
    return SetSelection(homeLevel_, true);
}

void CSelectableHome::ResetSelectedList() {
    for (CSelectable* child : children_) child->SetSelection(resetLevel_, true);
}

void CSelectableHome::BuildSelectableList() {
    children_.clear();
    BuildSelectableListSelf();
}

CSelectable* CSelectableHome::CurrMaxSelected() const {
    const CSelectable* highest = nullptr;
    for (const CSelectable* child : children_)
        if (!highest || child->GetSelection() > highest->GetSelection()) highest = child;
    if (highest && highest->GetSelection() > GetSelection()) return const_cast<CSelectable*>(highest);
    return const_cast<CSelectableHome*>(this);
}

std::int32_t CSelectableHome::GetNumSelectedControls(std::int32_t lo, std::int32_t hi) const {
    return std::int32_t(std::count_if(children_.begin(), children_.end(), FIsInRange{lo, hi}));
}

bool CSelectableHome::IsSelected(const CSelectable* selectable) const {
    return selectable && selectable->GetSelection() >= selectedLevel_;
}

bool CSelectableHome::IsThisYours(const CSelectable* selectable) const {
    return std::find(children_.begin(), children_.end(), selectable) != children_.end();
}

void CSelectableHome::GetListMinMax(std::int32_t& min, std::int32_t& max) const {
    const UMinMaxAccomulator bounds = std::for_each(children_.begin(), children_.end(), UMinMaxAccomulator());
    min = bounds.min;
    max = bounds.max;
}

} // namespace qrQuarviV12_6_0_140
