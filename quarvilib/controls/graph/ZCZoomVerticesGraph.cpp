/*
 * Shows a parameter's vertices as markers over a graph and turns mouse and key input into vertex
 * edits or zoom requests. The vertices live in the algorithm's parameter extension on a square
 * design plane, and DisplayCoordinateSystem maps that plane to pixels and back. FinishCreateSelf
 * works out which registration plays which role; UpdatePointerSelf then refreshes the markers or
 * the mapping when told that one of them changed. Marker i stands for vertex i, so code that
 * changes one list relies on UpdateMarkersList to bring the other into line. Adding, deleting and
 * finishing a drag end in CallAlgToUpdateVertexList.
 */
#include "quarvilib/controls/graph/ZCZoomVerticesGraph.h"

#include <algorithm>
#include <cmath>

#include "quarvilib/controls/graph/DrawClassSupport.h"
#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/widgets/CMarker_X.h"
#include "quarvilib/gui/widgets/MarkerGeometry.h"
#include "quarvilib/params/undo/UndoAPI.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {
using T = ERegisterType;
using DesignPoint = ZCParamExtensionDynamicMarkers::Point;

constexpr const char* kClearMaster = "ClearMasterVertexOnMouseUp";
constexpr double kDesign = ZCParamExtensionDynamicMarkers::kPlaneSize;
constexpr int kMinZoomPixels = 3;
constexpr int kUnzoomedMargin = 10;
constexpr PluginViewManager::ZEKeyCode kLastKeyCode = 16;
// The alpha of 0x4D is 77 of 255, about 30 percent, so the plot stays visible through the zoom
// rectangle.
constexpr ZCRGBAColor kZoomFill{0x26, 0x93, 0xE7, 0x4D};
constexpr ZCRGBAColor kZoomEdge{0xFF, 0xFF, 0xFF, 0x7D};

/** A zoom factor that can be divided by: at least the minimum, never NaN. */
double UsableZoom(double zoom) {
    using D = ZCZoomVerticesGraph::DisplayCoordinateSystem;
    // Comparisons with NaN are false, so NaN takes the minimum. std::max(zoom, D::kMinZoom) would
    // return the NaN instead.
    return zoom >= D::kMinZoom ? zoom : D::kMinZoom;
}
} // namespace

// Design plane and pixels.

void ZCZoomVerticesGraph::DisplayCoordinateSystem::Set(double zoomX, double zoomY, double offsetX, double offsetY,
                                                       const ZURect<short>& area) {
    m_ZoomX = UsableZoom(zoomX);
    m_ZoomY = UsableZoom(zoomY);
    // A non-finite offset counts as 0, which centres the view on the middle of the plane.
    m_OffsetX = std::isfinite(offsetX) ? offsetX : 0.0;
    m_OffsetY = std::isfinite(offsetY) ? offsetY : 0.0;
    m_Top = area.top, m_Left = area.left, m_Bottom = area.bottom, m_Right = area.right;
}

ZCPoint2D<short> ZCZoomVerticesGraph::DisplayCoordinateSystem::convert(const DesignPoint& p) const {
    if (IsEmpty() || m_ZoomX <= 0 || m_ZoomY <= 0) return {short(m_Left), short(m_Top)};
    // An offset of 0 keeps the middle of the plane in the middle of the area. At zoom 2 and offset
    // 0, a point at a quarter of the plane gives 2 * (0.25 - 0.5 + 0.25) = 0, the left edge, and
    // one at three quarters gives 1, the right edge. The vertical formula counts from the bottom
    // because v grows upwards.
    const double x = std::round(m_Left + m_ZoomX * (p.h / kDesign - 0.5 - m_OffsetX + 0.5 / m_ZoomX) * (m_Right - m_Left));
    const double y = std::round(m_Bottom - m_ZoomY * (p.v / kDesign - 0.5 - m_OffsetY + 0.5 / m_ZoomY) * (m_Bottom - m_Top));
    // A non-finite value (a non-finite vertex) takes the far edge rather than reaching the cast.
    const auto limit = [](double value, double low, double high) { return std::isnan(value) ? low : std::clamp(value, low, high); };
    // Clamping comes before the cast because converting a double outside the range of short is
    // undefined. The margin lets a vertex that is out of view lie beyond the edge instead of on
    // it.
    return {short(limit(x, m_Left - kMargin, m_Right + kMargin)), short(limit(y, m_Top - kMargin, m_Bottom + kMargin))};
}

DesignPoint ZCZoomVerticesGraph::DisplayCoordinateSystem::convert(ZCPoint2D<short> q) const {
    if (IsEmpty() || m_ZoomX <= 0 || m_ZoomY <= 0) return {0.0, 0.0};
    // The inverse of the mapping above: at zoom 2 and offset 0 the left edge gives 0 - 0.25 + 0 +
    // 0.5, a quarter of the plane. Nothing is clamped, so a pixel outside the area yields a point
    // outside the visible part.
    return {kDesign * (m_OffsetX - 0.5 / m_ZoomX + ((q.h - m_Left) / (m_Right - m_Left)) / m_ZoomX + 0.5),
            kDesign * (m_OffsetY - 0.5 / m_ZoomY + ((m_Bottom - q.v) / (m_Bottom - m_Top)) / m_ZoomY + 0.5)};
}

ZURect<double> ZCZoomVerticesGraph::DisplayCoordinateSystem::convert(const ZURect<short>& pixels) const {
    const DesignPoint a = convert(ZCPoint2D<short>{pixels.left, pixels.top});
    const DesignPoint b = convert(ZCPoint2D<short>{pixels.right, pixels.bottom});
    // The vertical axis is reversed, so the upper pixel edge has the larger v. Sorting gives a
    // rectangle whose top is the smaller v, which the zoom arithmetic depends on.
    return {std::min(a.v, b.v), std::min(a.h, b.h), std::max(a.v, b.v), std::max(a.h, b.h)};
}

void ZCZoomVerticesGraph::UpdateDisplayCoordinateSystem(double zoomX, double zoomY, double offsetX, double offsetY) {
    // The mapping copies the draw area, so a changed area takes effect at the next call of this
    // method.
    m_DisplayCoords.Set(zoomX, zoomY, offsetX, offsetY, GetDrawArea());
}

ZCZoomVerticesGraph::~ZCZoomVerticesGraph() {
    ZCParamRegistrationData* vertices = m_HasVertices ? role(eVertices) : nullptr;
    cALGORITHM* algorithm = vertices ? vertices->GetAlgorithm() : nullptr;
    if (!algorithm || vertices->GetParamIndex() >= algorithm->GetNumParams()) return;
    auto* data = dynamic_cast<ZCParamExtensionDynamicMarkers*>(algorithm->GetParam(vertices->GetParamIndex()).GetParamExtension());
    // The extension may still point at a registration that dies with this graph. The pointer is
    // cleared only if it is this graph's own, since another graph showing the same parameter may
    // have put in its own meanwhile.
    if (data && data->GetRefcon() == vertices) data->SetRefcon(nullptr);
}

// Roles of the registrations.

ZCParamRegistrationData* ZCZoomVerticesGraph::role(ERole which) {
    // A role holds an index into the registrations, or -1 when unassigned. The pointer returned is
    // valid only while that list stays unchanged.
    const int index = m_Roles[which];
    return index >= 0 && std::size_t(index) < GetRegistrations().size() ? &GetRegistrations()[std::size_t(index)] : nullptr;
}

double ZCZoomVerticesGraph::roleRealWorld(ERole which, double fallback) {
    ZCParamRegistrationData* registration = role(which);
    cALGORITHM* algorithm = registration ? registration->GetAlgorithm() : nullptr;
    return algorithm ? algorithm->GetParamRealWorld(registration->GetParamIndex()) : fallback;
}

double ZCZoomVerticesGraph::throughScale(ERole which, double design) {
    ZCParamRegistrationData* registration = role(which);
    if (!registration) return 0.0;
    // The round trip through the real-world value gives the coordinate whatever rounding or limits
    // the registration's scale applies.
    return registration->RealWorldToState(registration->StateToRealWorld(design));
}

int ZCZoomVerticesGraph::FinishCreateSelf() {
    ZCGraph::FinishCreateSelf();
    UpdateDisplayCoordinateSystem(1, 1, 0, 0);
    constexpr std::pair<T, ERole> kTypes[] = {
        {T::Vertices, eVertices}, {T::ZoomX, eZoomX},           {T::ZoomY, eZoomY},           {T::ScrollX, eScrollX},
        {T::ScrollY, eScrollY},   {T::MouseVertical, eVertical}, {T::MouseHorizontal, eHorizontal},
    };
    // A copy keeps its mouse roles: their register types were switched off when first found.
    const int keptVertical = m_Roles[eVertical], keptHorizontal = m_Roles[eHorizontal];
    std::fill(std::begin(m_Roles), std::end(m_Roles), -1);
    for (std::size_t i = 0; i < GetRegistrations().size(); ++i) {
        // The break gives a registration one role at most, the first match in table order. If two
        // registrations carry the same type, the later one takes the role.
        for (const auto& [type, which] : kTypes) {
            if (!GetRegistrations()[i].GetRegisterFlag(type)) continue;
            m_Roles[which] = int(i);
            break;
        }
    }
    if (m_Roles[eVertical] < 0) m_Roles[eVertical] = keptVertical;
    if (m_Roles[eHorizontal] < 0) m_Roles[eHorizontal] = keptHorizontal;
    if (auto* vertical = role(eVertical)) vertical->SetRegisterFlag(T::MouseVertical, false);
    if (auto* horizontal = role(eHorizontal)) horizontal->SetRegisterFlag(T::MouseHorizontal, false);
    m_HasVertices = m_Roles[eVertices] >= 0;
    // Zooming an axis needs both roles, because CallAlgTodoZoom requests a new factor and a new
    // centre together.
    m_ZoomXEnabled = m_Roles[eZoomX] >= 0 && m_Roles[eScrollX] >= 0;
    m_ZoomYEnabled = m_Roles[eZoomY] >= 0 && m_Roles[eScrollY] >= 0;
    return 0;
}

void ZCZoomVerticesGraph::UpdatePointerSelf(int64_t key) {
    const int index = int(key);
    // Unassigned roles are -1, so a negative key would otherwise match one of them.
    if (index < 0) return;
    if (index == m_Roles[eVertices]) {
        UpdateMarkersList();
    } else if (index == m_Roles[eZoomX] || index == m_Roles[eZoomY] || index == m_Roles[eScrollX] ||
               index == m_Roles[eScrollY]) {
        // All four values are read again whichever one changed, because Set replaces the whole
        // mapping. The fallbacks, zoom 1 and scroll 0, show the full extent of an axis without
        // such parameters.
        UpdateDisplayCoordinateSystem(roleRealWorld(eZoomX, 1), roleRealWorld(eZoomY, 1), roleRealWorld(eScrollX, 0),
                                      roleRealWorld(eScrollY, 0));
        placeMarkers();
    }
}

// Vertices and their markers.

ZCParamExtensionDynamicMarkers* ZCZoomVerticesGraph::GetDynamicMarkersData() {
    ZCParamRegistrationData* vertices = m_HasVertices ? role(eVertices) : nullptr;
    cALGORITHM* algorithm = vertices ? vertices->GetAlgorithm() : nullptr;
    if (!algorithm || vertices->GetParamIndex() >= algorithm->GetNumParams()) return nullptr;
    auto* data = dynamic_cast<ZCParamExtensionDynamicMarkers*>(algorithm->GetParam(vertices->GetParamIndex()).GetParamExtension());
    // Looking up the data also claims it: the extension is pointed at this graph's registration on
    // every call, and the destructor takes that back.
    if (data) data->SetRefcon(vertices);
    return data;
}

void ZCZoomVerticesGraph::placeMarker(CMarker_X& marker, long vertex) {
    ZCParamExtensionDynamicMarkers* data = GetDynamicMarkersData();
    // A marker without a vertex stays where it is.
    if (!data || vertex < 0 || std::size_t(vertex) >= data->GetEnvelopeVec().size()) return;
    marker.SetPosition(m_DisplayCoords.convert(data->GetEnvelopePoint(std::size_t(vertex))));
}

void ZCZoomVerticesGraph::placeMarkers() {
    for (std::size_t i = 0; i < GetMarkers().size(); ++i) {
        placeMarker(*GetMarkers()[i], long(i));
        // Indexes are given out afresh here, which closes the gap after a deletion: once marker 1
        // of three is gone, the former marker 2 becomes 1.
        GetMarkers()[i]->SetIndex(long(i));
    }
}

void ZCZoomVerticesGraph::UpdateMarkersList() {
    if (!m_HasVertices) return;
    // The order matters: a pending marker must exist before it can be activated, and placing comes
    // last so that new markers get a position and an index.
    CreateOrDisposePendingMarkers();
    if (m_PendingMarker != -1) ActivatePendingMarker();
    placeMarkers();
}

void ZCZoomVerticesGraph::CreateOrDisposePendingMarkers() {
    ZCParamExtensionDynamicMarkers* data = GetDynamicMarkersData();
    if (!data) return;
    // Only the number of markers is matched here. With 5 markers and 3 vertices, index 2 is
    // disposed of twice, leaving the former markers 0, 1 and 4, which placeMarkers then renumbers.
    const std::size_t n = data->size();
    while (GetMarkers().size() < n) {
        const std::size_t before = GetMarkers().size();
        CreateDynamicMarker();
        if (GetMarkers().size() == before) break; // no template: no markers
    }
    // The marker at n - 1 goes each time; with no vertex left, the last one.
    while (GetMarkers().size() > n) DisposeDynamicMarker(n > 0 ? long(n) - 1 : long(GetMarkers().size()) - 1);
}

void ZCZoomVerticesGraph::ActivatePendingMarker() {
    if (GetOwnerGUI()) GetOwnerGUI()->GoHome(true);
    if (m_PendingMarker >= 0 && std::size_t(m_PendingMarker) < GetMarkers().size()) {
        CMarker_X* marker = GetMarkers()[std::size_t(m_PendingMarker)];
        // A selection above 0 is what DisposeSelectedMarkers looks for, so a newly added vertex
        // can be deleted by key straight away.
        marker->SetSelection(std::int32_t(marker->GetMaxSelection()));
    }
    if (GetClearMasterOnRelease()) SetMasterMarker(-1);
    // Reset so that the next list update does not select the marker again.
    m_PendingMarker = -1;
}

void ZCZoomVerticesGraph::CreateDynamicMarker() {
    ZCParamExtensionDynamicMarkers* data = GetDynamicMarkersData();
    if (!data || !GetOwnerGUI()) return;
    ZCGUIControl* templateControl = GetOwnerGUI()->GetTemplateControlPtrByName(data->GetTemplateControlName().c_str());
    // Returning without a new marker is what ends the loop in CreateOrDisposePendingMarkers.
    if (!templateControl) return;
    // Adds one marker for each registration of the vertices type, so a single call can add
    // several; the caller trims any surplus.
    for (const ZCParamRegistrationData& registration : GetRegistrations())
        if (registration.GetRegisterFlag(T::Vertices)) CreateMarkerFromTemplate(*templateControl);
}

void ZCZoomVerticesGraph::CreateMarkerFromTemplate(ZCGUIControl& templateControl) {
    auto* source = dynamic_cast<CMarker_X*>(&templateControl);
    if (!source) return;
    // Clone answers a base pointer; the cast holds because the source has just been shown to be a
    // CMarker_X.
    auto* marker = static_cast<CMarker_X*>(source->Clone());
    AddMarker(marker);
    marker->FinishCreate();
    marker->SetOnOff(eMarkerOff);
    if (GetOwnerGUI())
        GetOwnerGUI()->AddNewControl(marker, true);
    else
        delete marker; // nobody would own it
}

void ZCZoomVerticesGraph::DisposeDynamicMarker(long index) {
    if (GetMarkers().empty() || index < 0 || std::size_t(index) >= GetMarkers().size()) return;
    CMarker_X* marker = GetMarkers()[std::size_t(index)];
    // The marker leaves both lists before the GUI deletes it, so SetMasterMarker below does not
    // walk over a dead pointer.
    ZOrder().erase(std::remove(ZOrder().begin(), ZOrder().end(), marker), ZOrder().end());
    Markers().erase(Markers().begin() + index);
    if (GetOwnerGUI()) GetOwnerGUI()->DeleteControl(marker, true);
    // This asks the marker home for its own record; the override in this class would read the
    // master vertex from the extension. The mastership falls to no marker or to the first one,
    // depending on the release flag.
    if (index == ZCMarkerHome::GetMasterMarker()) SetMasterMarker(GetClearMasterOnRelease() ? -1 : 0);
    SetParamToUpdateFlag();
}

void ZCZoomVerticesGraph::ClearAllMarkers() {
    while (!GetMarkers().empty()) DisposeDynamicMarker(long(GetMarkers().size()) - 1);
}

void ZCZoomVerticesGraph::SetMasterMarker(long index) {
    // An index that no marker carries, such as -1, switches them all off. The choice is then
    // stored in the marker home and in the extension, and both have to agree.
    for (CMarker_X* marker : GetMarkers()) marker->SetOnOff(marker->GetIndex() == index ? eMarkerOn : eMarkerOff);
    ZCGraph::SetMasterMarker(index);
    if (ZCParamExtensionDynamicMarkers* data = GetDynamicMarkersData()) data->SetMasterVertex(index);
    SetParamToUpdateFlag();
}

long ZCZoomVerticesGraph::GetMasterMarker() const {
    // The const_cast is needed because looking up the data also sets the extension's refcon. The
    // extension's value takes precedence, and the home's is used only without data.
    auto* self = const_cast<ZCZoomVerticesGraph*>(this);
    ZCParamExtensionDynamicMarkers* data = self->GetDynamicMarkersData();
    return data ? data->GetMasterVertex() : ZCGraph::GetMasterMarker();
}

void ZCZoomVerticesGraph::UpdateMarkersFocus(CMarker_X* marker, bool focus) {
    // Losing the focus changes nothing, so the master stays until another marker gains the focus
    // or a release clears it.
    if (marker && focus) SetMasterMarker(marker->GetIndex());
}

void ZCZoomVerticesGraph::UpdateMarkersPosition(CMarker_X* marker, ZCPoint2D<short> point) {
    ZCParamExtensionDynamicMarkers* data = m_HasVertices ? GetDynamicMarkersData() : nullptr;
    if (!data || !marker || marker->GetIndex() < 0 || std::size_t(marker->GetIndex()) >= data->size()) return;
    const DesignPoint d = m_DisplayCoords.convert(point);
    data->UpdateVertex(std::size_t(marker->GetIndex()), {throughScale(eHorizontal, d.h), throughScale(eVertical, d.v)});
    // The marker is placed from the stored vertex, not from the mouse point, so it shows any
    // rounding the scale applied. The algorithm is not called here; UpdateMarkersRelease does
    // that, so a drag adds a single undo event.
    placeMarker(*marker, marker->GetIndex());
    SetParamToUpdateFlag();
}

void ZCZoomVerticesGraph::UpdateMarkersRelease(CMarker_X* marker, bool moved) {
    // This test has to precede the clearing below, after which no marker would be the master.
    if (!marker || marker->GetIndex() != GetMasterMarker()) return;
    if (GetClearMasterOnRelease()) SetMasterMarker(-1);
    // A click that moved nothing adds no undo event and leaves the algorithm alone.
    if (!moved) return;
    Buffer* chain = CallAlgToUpdateVertexList();
    if (GetOwnerGUI()) GetOwnerGUI()->ExecuteAndDisposeBuffer(&chain);
}

void ZCZoomVerticesGraph::UpdateMarkersKey(CMarker_X* marker, PluginViewManager::ZEKeyCode key, bool& handled) {
    ZCParamExtensionDynamicMarkers* data = m_HasVertices ? GetDynamicMarkersData() : nullptr;
    if (!data || !marker || key > kLastKeyCode) return;
    struct Nudge {
        PluginViewManager::ZEKeyCode key;
        double dx, dy;
    };
    // The steps are in design units, not pixels, so they look larger when zoomed in: key 9 takes 1
    // from h and key 13 adds 10 to v. Only the deletion further down sets handled.
    constexpr Nudge kNudges[] = {{7, 0, 1}, {8, 0, -1}, {9, -1, 0}, {10, 1, 0}, {12, 0, 0}, {13, 0, 10}, {14, 0, -10}, {16, 0, 0}};
    for (const Nudge& nudge : kNudges) {
        if (nudge.key != key) continue;
        const long index = marker->GetIndex();
        if (index < 0 || std::size_t(index) >= data->GetEnvelopeVec().size()) return;
        DesignPoint p = data->GetEnvelopePoint(std::size_t(index));
        p.h += nudge.dx;
        p.v += nudge.dy;
        data->UpdateVertex(std::size_t(index), p);
        placeMarker(*marker, index);
        SetParamToUpdateFlag();
        return;
    }
    // Deletion pairs markers with vertices by position, so it is refused while the two counts
    // differ.
    if ((key == 2 || key == 5) && data->size() == GetMarkers().size()) {
        Buffer* chain = DisposeSelectedMarkers();
        if (GetOwnerGUI()) GetOwnerGUI()->ExecuteAndDisposeBuffer(&chain);
        handled = true;
    }
}

ZCZoomVerticesGraph::Buffer* ZCZoomVerticesGraph::DisposeSelectedMarkers() {
    ZCParamExtensionDynamicMarkers* data = m_HasVertices ? GetDynamicMarkersData() : nullptr;
    if (!data) return nullptr;
    // The vertex index stands still after a deletion because the later vertices move down. With
    // markers 1 and 2 of four selected, vertex 1 is deleted twice and the former 0 and 3 remain.
    // The markers themselves are trimmed later by CreateOrDisposePendingMarkers.
    unsigned long vertex = 0;
    for (CMarker_X* marker : GetMarkers()) {
        if (marker->GetSelection() > 0 && vertex < data->size())
            data->DisposeVertex(vertex);
        else
            ++vertex;
    }
    return CallAlgToUpdateVertexList();
}

ZCZoomVerticesGraph::Buffer* ZCZoomVerticesGraph::CallAlgToUpdateVertexList() {
    if (GetOwnerGUI()) Undo::API::AddUndoEvent(GetOwnerGUI()->GetUndoManager(), kUndoName);
    // The joined chain belongs to the caller, which either runs it through the owner GUI or
    // returns it from the mouse handler.
    Buffer* chain = nullptr;
    for (ZCParamRegistrationData& registration : GetRegistrations())
        chain = Join(chain, registration.OffsetParamValue(1.0, T::Vertices, nullptr));
    return chain;
}

void ZCZoomVerticesGraph::AddMarkerAtPosition(ZCPoint2D<short> point) {
    ZCParamExtensionDynamicMarkers* data = GetDynamicMarkersData();
    if (!data) return;
    const DesignPoint d = m_DisplayCoords.convert(point);
    data->CreateVertex(d);
    // The index is looked up after the insertion because it depends on where the vertex ended up.
    // It stays pending until UpdateMarkersList has made the marker for it.
    m_PendingMarker = int32_t(data->find(d));
}

ZCZoomVerticesGraph::Buffer* ZCZoomVerticesGraph::AddOrRemoveVertices(const Event& event) {
    ZCParamExtensionDynamicMarkers* data = GetDynamicMarkersData();
    if (!data) return nullptr;
    // A hit on a marker deletes its vertex and a hit elsewhere adds one. Only the vertex list
    // changes here; the markers follow in UpdateMarkersList.
    if (CMarker_X* marker = GetFirstMarkerUnderPoint(event.GetMouseLocation(), &event)) {
        if (marker->GetIndex() >= 0 && std::size_t(marker->GetIndex()) < data->size())
            data->DisposeVertex(std::size_t(marker->GetIndex()));
    } else {
        AddMarkerAtPosition(event.GetMouseLocation());
    }
    return CallAlgToUpdateVertexList();
}

// Pointer.

bool ZCZoomVerticesGraph::IsPointInsideSelf(Point point, const Event* event) {
    if (!event) return IsInside(point);
    const bool* keys = event->GetKeyModifiers();
    // With an event, the graph takes the point only for Alt, a double click, or the secondary key
    // with Shift; a plain click is refused. Without an event the answer is pure geometry.
    const bool takes = keys[PluginViewManager::eAltKey] || event->GetMouseClickCount() == PluginViewManager::eDoubleClick ||
                       (keys[PluginViewManager::eSecondaryKey] && keys[PluginViewManager::eShiftKey]);
    return takes && ZCGraph::IsPointInsideSelf(point, event);
}

ZCZoomVerticesGraph::Buffer* ZCZoomVerticesGraph::MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) {
    (void)valueRange, (void)track;
    // The version in ZCGraph is not called, so a press here does not offset the registrations by
    // their MouseDown type.
    if (event.GetMouseClickCount() == PluginViewManager::eSingleClick) {
        DoSingleClick(event);
        return nullptr;
    }
    if (m_HasVertices && MarkerGeometry::Contains(GetDrawArea(), event.GetMouseLocation())) return AddOrRemoveVertices(event);
    return nullptr;
}

void ZCZoomVerticesGraph::DoSingleClick(const Event& event) {
    m_PressPoint = event.GetMouseLocation();
    // A zoom needs the Alt key, the ZoomFromAlg flag and at least one axis with both of its roles.
    // MouseUpSelf ends it, hence the request for the mouse-up event.
    if (event.GetKeyModifiers()[PluginViewManager::eAltKey] && GetControlFlag(ZoomFromAlg) && (m_ZoomXEnabled || m_ZoomYEnabled)) {
        m_IsZooming = true;
        if (GetOwnerGUI()) GetOwnerGUI()->SetCaptureMouseUpEvent();
    }
}

bool ZCZoomVerticesGraph::GetZoomRectForAlg(const Event& event, ZURect<short>& out) const {
    const Point p = event.GetMouseLocation();
    const Rect& area = GetDrawArea();
    // If the pointer sits on the right and bottom edges of the current rectangle, there is nothing
    // new to compute. A disabled axis counts as matching.
    const bool atCorner = (!m_ZoomXEnabled || p.h == m_ZoomRect.right) && (!m_ZoomYEnabled || p.v == m_ZoomRect.bottom);
    if (atCorner && (m_ZoomXEnabled || m_ZoomYEnabled)) return false;
    Rect r{};
    if (m_ZoomXEnabled) {
        // Taking the smaller and larger coordinate allows dragging in either direction. In an area
        // from 100 to 300, a press at 150 dragged to 90 gives 100 to 150.
        r.left = std::max(area.left, std::min(m_PressPoint.h, p.h));
        r.right = std::min(std::max(m_PressPoint.h, p.h), area.right);
    } else {
        // An axis that cannot zoom spans the whole area plus 10 pixels on each side;
        // CalculateZoomForAlg cuts that off again.
        r.left = short(area.left - kUnzoomedMargin);
        r.right = short(area.right + kUnzoomedMargin);
    }
    if (m_ZoomYEnabled) {
        r.top = std::max(area.top, std::min(m_PressPoint.v, p.v));
        r.bottom = std::min(std::max(m_PressPoint.v, p.v), area.bottom);
    } else {
        r.top = short(area.top - kUnzoomedMargin);
        r.bottom = short(area.bottom + kUnzoomedMargin);
    }
    // The sides cross when press and pointer both lie beyond the same edge. In an area from 100 to
    // 300, points at 40 and 60 give left 100 and right 60. After the swap the part inside the area
    // is 0 wide, so no zoom follows.
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    if (r.left > r.right) std::swap(r.left, r.right);
    out = r;
    return true;
}

ZCZoomVerticesGraph::Buffer* ZCZoomVerticesGraph::MouseDragSelf(Event& event, ZURect<double>& valueRange, double dx, double dy) {
    (void)valueRange, (void)dx, (void)dy;
    if (!m_IsZooming) return nullptr;
    Rect next{};
    // Redraws only when the rectangle has really changed.
    if (GetZoomRectForAlg(event, next) && !(next == m_ZoomRect)) {
        m_ZoomRect = next;
        SetNeedToRedrawControl();
    }
    return nullptr;
}

void ZCZoomVerticesGraph::CalculateZoomForAlg(ZURect<short>& out) const {
    // An empty selection answers a zero rectangle, which CallAlgTodoZoom turns down as too small.
    out = {};
    if (m_ZoomRect.left >= m_ZoomRect.right || m_ZoomRect.top >= m_ZoomRect.bottom) return;
    const Rect& area = GetDrawArea();
    out = {std::max(m_ZoomRect.top, area.top), std::max(m_ZoomRect.left, area.left), std::min(m_ZoomRect.bottom, area.bottom),
           std::min(m_ZoomRect.right, area.right)};
}

ZCZoomVerticesGraph::Buffer* ZCZoomVerticesGraph::MouseUpSelf(Event& event) {
    (void)event;
    if (!m_IsZooming) return nullptr;
    Rect target{};
    CalculateZoomForAlg(target);
    // The request is built before the rectangle and the flag are reset, since the target derives
    // from that rectangle.
    Buffer* chain = CallAlgTodoZoom(target);
    m_IsZooming = false;
    m_ZoomRect = {};
    SetNeedToRedrawControl();
    return chain;
}

ZCZoomVerticesGraph::Buffer* ZCZoomVerticesGraph::CallAlgTodoZoom(const ZURect<short>& rect) {
    // A click without a real drag asks for nothing; both sides need at least 3 pixels, including
    // that of an axis that does not zoom.
    if (rect.right - rect.left < kMinZoomPixels || rect.bottom - rect.top < kMinZoomPixels) return nullptr;
    // The current mapping is used, so zooms build on each other: at zoom 2, selecting half of the
    // visible width asks for zoom 4.
    const ZURect<double> d = m_DisplayCoords.convert(rect);
    Buffer* chain = nullptr;
    const auto request = [&](ERole which, double value) {
        ZCParamRegistrationData* registration = role(which);
        cALGORITHM* algorithm = registration ? registration->GetAlgorithm() : nullptr;
        if (algorithm && std::isfinite(value))
            chain = Join(chain, algorithm->UpdateParamRequestRealWorld(registration->GetParamIndex(), value));
    };
    if (m_ZoomXEnabled && d.right > d.left) {
        // The factor is the plane's size over the selected width, and the scroll value is the
        // selection's centre measured from the middle. Selecting from 0.5 to 1 of the plane gives
        // zoom 2 and scroll 0.25. The mapping itself changes only when UpdatePointerSelf reads the
        // new values.
        request(eZoomX, kDesign / (d.right - d.left));
        request(eScrollX, (d.left + d.right) / 2 / kDesign - 0.5);
    }
    if (m_ZoomYEnabled && d.bottom > d.top) {
        request(eZoomY, kDesign / (d.bottom - d.top));
        request(eScrollY, (d.top + d.bottom) / 2 / kDesign - 0.5);
    }
    return chain;
}

// Drawing.

int ZCZoomVerticesGraph::GetDrawInstructions(Writer& writer) {
    ZCGraph::GetDrawInstructions(writer);
    const Rect& z = m_ZoomRect;
    if (!(z.left < z.right && z.top < z.bottom)) return 0;
    const ZCPoint2D<short> corners[] = {{z.left, z.top}, {z.right, z.bottom}};
    writer.Data(corners, 2, qrGS::Tag::kPoint2D);
    qrGS::SGSDrawVertices record{};
    record.header = {qrGS::Tag::kDrawVertices, std::int32_t(sizeof(qrGS::SGSDrawVertices))};
    record.method = qrGS::Tag::kPolygon;
    record.stroke_width = 1.0f;
    record.stroke_pattern = DrawClass::kSolidPattern;
    record.logical_size = {z.right - z.left, z.bottom - z.top};
    record.scale = {1.0f, 1.0f, 1.0f};
    // Both passes use the same two corners and differ only in colour, with the edge colour drawn
    // after the fill.
    for (const ZCRGBAColor& color : {kZoomFill, kZoomEdge}) {
        record.draw_color = {color.red, color.green, color.blue, color.alpha};
        writer.DrawVertices(record);
    }
    return 0;
}

void ZCZoomVerticesGraph::GetDrawInstructionsSingleMarker(Writer& writer, ZCGUIControl& control) {
    const Rect& r = GetDrawableRect();
    const Rect& c = control.GetDrawableRect();
    writer.Remark("Vertices Graph Dependent");
    qrGS::ZCStGSFrameStructWriter frame(writer, ZURect<int>{c.top - r.top, c.left - r.left, c.bottom - r.top, c.right - r.left});
    control.GetDrawInstructions(writer);
}

int ZCZoomVerticesGraph::GetDrawInstructionsDependents(Writer& writer) {
    // Disabled controls are drawn first so that enabled ones lie on top where they overlap. The
    // two loops below do the same for the markers, which therefore cover the dependents.
    for (bool disabled : {true, false})
        for (ZCGUIControl* dependent : GetDependents())
            if (dependent->IsDisabled() == disabled) GetDrawInstructionsSingleMarker(writer, *dependent);
    for (bool disabled : {true, false})
        for (CMarker_X* marker : GetZOrder())
            if (marker->IsDisabled() == disabled) GetDrawInstructionsSingleMarker(writer, *marker);
    return 0;
}

void ZCZoomVerticesGraph::SetDisabled() {
    for (CMarker_X* marker : GetMarkers()) marker->SetDisabled();
    ZCGraph::SetDisabled();
}

void ZCZoomVerticesGraph::ClearDisabled() {
    for (CMarker_X* marker : GetMarkers()) marker->ClearDisabled();
    ZCGraph::ClearDisabled();
}

// XML.

int ZCZoomVerticesGraph::ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    // The flag can only be switched on here; an element without this child leaves the former value
    // in place.
    if (element && element->SubElement(kClearMaster)) SetClearMasterOnRelease(true);
    return ZCGraph::ReadFromXMLWithAlgSelf(element, algorithm);
}

XML::CXMLElement* ZCZoomVerticesGraph::WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) {
    ZCGraph::WriteToXMLWithAlgSelf(element, algorithm);
    // The child's presence is the value, so it is written only when the flag is set, matching the
    // test made on reading.
    if (element && GetClearMasterOnRelease()) DrawClass::AppendFlag(element, kClearMaster);
    return element;
}

} // namespace qrQuarviV12_6_0_140
