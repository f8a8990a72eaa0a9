/*
 * Tracks markers it does not own in two separate lists: one gives the indices and the hit-test
 * order, the other the z-order. Markers enter both through AddMarker, which also makes this object
 * their home; focus and release then move the master index, which is compared with a marker's own
 * index, not its list position.
 */
#include "quarvilib/gui/widgets/ZCMarkerHome.h"

#include <algorithm>

#include "quarvilib/gui/widgets/CMarker_X.h"

namespace qrQuarviV12_6_0_140 {

void ZCMarkerHome::UpdateMarkersRelease(CMarker_X* marker, bool moved) {
    (void)moved;
    if (marker && marker->GetIndex() == GetMasterMarker() && m_ClearMasterOnRelease) SetMasterMarker(-1);
}

void ZCMarkerHome::UpdateMarkersFocus(CMarker_X* marker, bool focus) {
    const auto found = std::find(m_Markers.begin(), m_Markers.end(), marker);
    if (found == m_Markers.end()) return;
    if (focus) SetMasterMarker(marker->GetIndex());
    // Only the index list is swapped; the z-order stays as it was. The next UpdateMarkersIndex,
    // for instance from AddMarker, renumbers by the new positions.
    std::iter_swap(found, m_Markers.end() - 1);
}

void ZCMarkerHome::UpdateMarkersPosition(CMarker_X* marker, ZCPoint2D<short> point) {
    if (marker) marker->SetPosition(point);
}

void ZCMarkerHome::UpdateMarkersIndex() {
    for (std::size_t i = 0; i < m_Markers.size(); ++i) m_Markers[i]->SetIndex(long(i));
}

void ZCMarkerHome::ClearMarkers() {
    m_Markers.clear();
    m_ZOrder.clear();
}

void ZCMarkerHome::AddMarker(CMarker_X* marker) {
    if (!marker) return;
    m_Markers.push_back(marker);
    m_ZOrder.push_back(marker);
    marker->SetHome(this);
    if (marker->GetDrawableRect().IsEmpty()) marker->SetDrawableRect(m_DefaultMarkerRect);
    UpdateMarkersIndex();
}

CMarker_X* ZCMarkerHome::GetFirstMarkerUnderPoint(ZCPoint2D<short> point, const Event* event) {
    m_MarkerUnderPoint = -1;
    for (CMarker_X* marker : m_Markers)
        if (marker->IsPointInside(point, event)) return marker;
    return nullptr;
}

long ZCMarkerHome::GetPosInZOrderVec(const CMarker_X* marker) const {
    const auto found = std::find(m_ZOrder.begin(), m_ZOrder.end(), marker);
    return found == m_ZOrder.end() ? -1 : long(found - m_ZOrder.begin());
}

void ZCMarkerHome::SetHighestInZOrder(long i) {
    if (i < 0 || std::size_t(i) >= m_ZOrder.size()) return;
    // With entries A B C D and i = 1 the order becomes A C D B; for the last entry nothing moves.
    std::rotate(m_ZOrder.begin() + i, m_ZOrder.begin() + i + 1, m_ZOrder.end());
}

} // namespace qrQuarviV12_6_0_140
