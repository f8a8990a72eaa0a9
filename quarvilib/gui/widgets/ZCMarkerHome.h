#pragma once
// The owner side of markers: the marker list in index order, the drawing order, the master
// (focused) marker, and the hooks markers report to. Graph controls derive from it.

#include <cstdint>
#include <vector>

#include "quarvilib/foundation/utils/ZCPoint2D.h"
#include "quarvilib/foundation/utils/ZURect.h"
#include "quarvilib/gui/ios/ZCEventData.h"

namespace qrQuarviV12_6_0_140 {

class CMarker_X;

class ZCMarkerHome {
public:
    using Event = PluginViewManager::ZCEventData;
    using MarkerList = std::vector<CMarker_X*>;

    ZCMarkerHome() = default;
    /** The same (not owned) markers in both lists. */
    ZCMarkerHome(const ZCMarkerHome&) = default;
    ZCMarkerHome& operator=(const ZCMarkerHome&) = default;
    virtual ~ZCMarkerHome() = default;

    /** Releasing the master clears it when the clear-master-on-release flag is set. */
    virtual void UpdateMarkersRelease(CMarker_X* marker, bool moved);
    virtual void SetParamToUpdateFlag() {}
    /** With focus the marker becomes master; it then trades places with the last marker of the
        list (the indices are not renumbered). */
    virtual void UpdateMarkersFocus(CMarker_X* marker, bool focus);
    /** The marker is placed at the point. */
    virtual void UpdateMarkersPosition(CMarker_X* marker, ZCPoint2D<short> point);
    virtual void UpdateMarkersPosition(CMarker_X* marker, double dx, double dy) {
        (void)marker, (void)dx, (void)dy;
    }
    virtual void UpdateMarkersKey(CMarker_X* marker, PluginViewManager::ZEKeyCode key, bool& handled) {
        (void)marker, (void)key, (void)handled;
    }
    /** Each marker's index becomes its position in the list. */
    virtual void UpdateMarkersIndex();
    virtual void SetMasterMarker(long index) { m_MasterMarker = index; }
    virtual long GetMasterMarker() const { return m_MasterMarker; }

    /** Empties both lists; the markers stay. */
    void ClearMarkers();
    /** Appends to both lists and numbers the markers; a marker with an empty rectangle takes the
        default marker rectangle. */
    void AddMarker(CMarker_X* marker);
    /** The first marker in list order that takes the point; null for none. */
    CMarker_X* GetFirstMarkerUnderPoint(ZCPoint2D<short> point, const Event* event);
    /** -1 when absent. */
    long GetPosInZOrderVec(const CMarker_X* marker) const;
    /** Moves z-order entry i to the end, the others keeping their order. */
    void SetHighestInZOrder(long i);

    const MarkerList& GetMarkers() const { return m_Markers; }
    const MarkerList& GetZOrder() const { return m_ZOrder; }
    bool GetClearMasterOnRelease() const { return m_ClearMasterOnRelease; }
    void SetClearMasterOnRelease(bool on) { m_ClearMasterOnRelease = on; }
    bool GetFixedZOrder() const { return m_FixedZOrder; }
    void SetFixedZOrder(bool on) { m_FixedZOrder = on; }
    const ZURect<short>& GetDefaultMarkerRect() const { return m_DefaultMarkerRect; }
    void SetDefaultMarkerRect(const ZURect<short>& rect) { m_DefaultMarkerRect = rect; }

protected:
    MarkerList& Markers() { return m_Markers; }
    MarkerList& ZOrder() { return m_ZOrder; }

private:
    long m_MarkerUnderPoint = -1;
    bool m_ClearMasterOnRelease = false;
    long m_MasterMarker = -1;
    MarkerList m_Markers; // not owned
    MarkerList m_ZOrder;  // not owned
    bool m_FixedZOrder = false;
    ZURect<short> m_DefaultMarkerRect{};
};

} // namespace qrQuarviV12_6_0_140
