#include "quarvilib/foundation/utils/CSelectable.h"

#include <algorithm>

namespace qrQuarviV12_6_0_140 {

CSelectable::CSelectable(const CSelectable& other)
    : ZCNeighborable<CSelectable*>(other), modeMask_(other.modeMask_), mode_(other.mode_), minimum_(other.minimum_),
      maximum_(other.maximum_), selection_(other.selection_), flags_(other.flags_) {}

CSelectable& CSelectable::operator=(const CSelectable& other) {
    modeMask_ = other.modeMask_;
    mode_ = other.mode_;
    minimum_ = other.minimum_;
    maximum_ = other.maximum_;
    selection_ = other.selection_;
    return *this;
}

bool CSelectable::operator==(const CSelectable& other) const {
    return selection_ == other.selection_ && modeMask_ == other.modeMask_ && mode_ == other.mode_;
}

std::int32_t CSelectable::SetSelection(std::int32_t level, bool notify) {
    if (IsStrictSelectSelf() && !Accepts(level)) return selection_;
    const std::int32_t old = selection_;
    selection_ = std::clamp(level, minimum_, maximum_);
    if (notify && selection_ != old) SetSelectionSelf();
    return selection_;
}

std::int32_t CSelectable::SetMinMax(std::int32_t min, std::int32_t max) {
    if (max < min) min = max = 0;
    minimum_ = min;
    maximum_ = max;
    const std::int32_t old = selection_;
    selection_ = std::clamp(selection_, minimum_, maximum_);
    if (selection_ != old) SetSelectionSelf();
    return selection_;
}

std::int32_t CSelectable::GetMinMax(std::int32_t* min, std::int32_t* max) const {
    if (min) *min = minimum_;
    if (max) *max = maximum_;
    return selection_;
}

bool CSelectable::CanDoSelection(std::int32_t level) const { return Accepts(level); }

void CSelectable::SwapSelections(CSelectable* a, CSelectable* b) {
    if (!a || !b) return;
    const std::int32_t aLevel = a->selection_;
    a->SetSelection(b->selection_, true);
    b->SetSelection(aLevel, true);
}

bool CSelectable::CanSwapSelections(const CSelectable* a, const CSelectable* b) {
    if (!a || !b) return false;
    return a->Accepts(b->selection_) && b->Accepts(a->selection_) && a->CanSwapSelectionsSelf(b) &&
           b->CanSwapSelectionsSelf(a);
}

CSelectable* CSelectable::DoTab(ENeighbors direction) {
    CSelectable* target = FindNextHighestSelectable(direction);
    if (!CanSwapSelections(this, target)) return nullptr;
    SwapSelections(this, target);
    return target;
}

void CSelectable::SetSelectableFlag(ESelectableFlags flag, bool value) {
    const std::uint32_t bit = 1u << flag;
    flags_ = value ? (flags_ | bit) : (flags_ & ~bit);
}

std::uint32_t CSelectable::SetMode(std::uint32_t mode) {
    if (CanDoMode(mode)) {
        mode_ = mode;
        SetModeSelf();
    }
    return mode_;
}

bool CSelectable::CanDoMode(std::uint32_t mode) const { return (modeMask_ & mode) == mode && CanDoModeSelf(mode); }

CSelectable* CSelectable::FindNextHighestSelectable(ENeighbors direction) const {
    const CSelectable* first = GetNeighbor(direction);
    const CSelectable* kept = nullptr;
    const CSelectable* link = first;
    for (int step = 0; link && link != this && step < kMaxNeighborSteps; ++step) {
        if (step > 0 && link == first) break;
        if (link->Accepts(selection_)) {
            if (!kept || link->selection_ > kept->selection_) kept = link;
            if (link->selection_ == selection_ - 1) break;
        }
        link = link->GetNeighbor(direction);
    }
    return const_cast<CSelectable*>(kept ? kept : this);
}

} // namespace qrQuarviV12_6_0_140
