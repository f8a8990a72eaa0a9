#include "quarvilib/gui/events/CDrawable.h"

#include <algorithm>

namespace qrQuarviV12_6_0_140 {

CDrawable& CDrawable::operator=(const CDrawable& other) {
    if (this == &other) return *this;
    RM::ZCResContainerUser::operator=(other);
    fRect = other.fRect;
    m_bHidden = other.m_bHidden;
    return *this;
}

bool CDrawable::operator==(const CDrawable& other) const {
    return RM::ZCResContainerUser::operator==(other) && fRect == other.fRect && m_bHidden == other.m_bHidden;
}

bool CDrawable::IsHidden(bool includeParents) const {
    if (m_bHidden) return true;
    if (!includeParents || fParents.empty()) return false;
    return std::all_of(fParents.begin(), fParents.end(), [](const CDrawable* parent) { return parent->IsHidden(true); });
}

void CDrawable::RemoveParent(CDrawable* parent) { std::erase(fParents, parent); }

} // namespace qrQuarviV12_6_0_140
