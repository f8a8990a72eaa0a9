#pragma once
// "ZoomVerticesGraph": a graph on which the user edits the vertices of a dynamic-markers
// parameter through markers made from a template, and zooms with a drag rectangle. Vertices
// live on the 1000 x 1000 design plane (y up); zoom and scroll are parameters of their own.

#include <cstdint>

#include "quarvilib/controls/graph/ZCGraph.h"
#include "quarvilib/params/extensions/ZCParamExtensionDynamicMarkers.h"

namespace qrQuarviV12_6_0_140 {

class ZCZoomVerticesGraph : public ZCGraph {
public:
    /** Design plane to pixels under zoom and scroll (offsets in design widths). */
    struct DisplayCoordinateSystem {
        /** Zoom factors below it are taken as it: a zoom of 0 would divide by zero. */
        static constexpr double kMinZoom = 1e-3;
        static constexpr int kMargin = 50;

        double m_ZoomX = 0, m_ZoomY = 0, m_OffsetX = 0, m_OffsetY = 0;
        double m_Top = 0, m_Left = 0, m_Bottom = 0, m_Right = 0;

        void Set(double zoomX, double zoomY, double offsetX, double offsetY, const ZURect<short>& area);
        bool IsEmpty() const { return !(m_Right > m_Left && m_Bottom > m_Top); }
        /** Rounded, limited to the area plus the margin; the area's top-left for an empty area. */
        ZCPoint2D<short> convert(const ZCParamExtensionDynamicMarkers::Point& design) const;
        /** The inverse, without limits; (0, 0) for an empty area. */
        ZCParamExtensionDynamicMarkers::Point convert(ZCPoint2D<short> pixel) const;
        /** Smallest and largest x (left, right) and y (top, bottom) of the two converted corners. */
        ZURect<double> convert(const ZURect<short>& pixels) const;
    };

    static constexpr const char* kUndoName = "Vertex changes";

    explicit ZCZoomVerticesGraph(CStandardGUI_X* owner) : ZCGraph(owner) {}
    ZCZoomVerticesGraph(const ZCZoomVerticesGraph&) = default;
    /** The extension no longer reports to this graph's registration. */
    ~ZCZoomVerticesGraph() override;
    ZCBaseControl* Clone() const override { return new ZCZoomVerticesGraph(*this); }
    int FinishCreateSelf() override;
    int ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    XML::CXMLElement* WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) override;
    /** Markers first, then the graph. */
    void SetDisabled() override;
    void ClearDisabled() override;
    void UpdatePointerSelf(int64_t key) override;
    /** The graph's drawing, then the zoom rectangle being dragged. */
    int GetDrawInstructions(Writer& writer) override;
    int GetDrawInstructionsDependents(Writer& writer) override;

    // Marker home.
    void UpdateMarkersFocus(CMarker_X* marker, bool focus) override;
    void UpdateMarkersPosition(CMarker_X* marker, ZCPoint2D<short> point) override;
    using ZCGraph::UpdateMarkersPosition;
    void UpdateMarkersRelease(CMarker_X* marker, bool moved) override;
    void UpdateMarkersIndex() override { ZCGraph::UpdateMarkersIndex(); }
    void UpdateMarkersKey(CMarker_X* marker, PluginViewManager::ZEKeyCode key, bool& handled) override;
    virtual void CreateDynamicMarker();
    void SetMasterMarker(long index) override;
    long GetMasterMarker() const override;

    // Vertices and zoom.
    ZCParamExtensionDynamicMarkers* GetDynamicMarkersData();
    void UpdateMarkersList();
    void CreateOrDisposePendingMarkers();
    void ActivatePendingMarker();
    void CreateMarkerFromTemplate(ZCGUIControl& templateControl);
    void DisposeDynamicMarker(long index);
    void ClearAllMarkers();
    Buffer* DisposeSelectedMarkers();
    void AddMarkerAtPosition(ZCPoint2D<short> point);
    Buffer* AddOrRemoveVertices(const Event& event);
    void DoSingleClick(const Event& event);
    bool GetZoomRectForAlg(const Event& event, ZURect<short>& out) const;
    void CalculateZoomForAlg(ZURect<short>& out) const;
    Buffer* CallAlgTodoZoom(const ZURect<short>& rect);
    Buffer* CallAlgToUpdateVertexList();
    void UpdateDisplayCoordinateSystem(double zoomX, double zoomY, double offsetX, double offsetY);
    void GetDrawInstructionsSingleMarker(Writer& writer, ZCGUIControl& control);

    const DisplayCoordinateSystem& GetDisplayCoords() const { return m_DisplayCoords; }
    const ZURect<short>& GetZoomRect() const { return m_ZoomRect; }
    bool IsZooming() const { return m_IsZooming; }
    bool IsZoomXEnabled() const { return m_ZoomXEnabled; }
    bool IsZoomYEnabled() const { return m_ZoomYEnabled; }
    bool HasVertices() const { return m_HasVertices; }
    int32_t GetPendingMarker() const { return m_PendingMarker; }

protected:
    bool IsPointInsideSelf(Point point, const Event* event) override;
    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;
    Buffer* MouseDragSelf(Event& event, ZURect<double>& valueRange, double dx, double dy) override;
    Buffer* MouseUpSelf(Event& event) override;

private:
    enum ERole : int { eVertices, eZoomX, eZoomY, eScrollX, eScrollY, eVertical, eHorizontal, kRoles };
    ZCParamRegistrationData* role(ERole which);
    double roleRealWorld(ERole which, double fallback);
    /** The design point converted through the role's scale and back to its state. */
    double throughScale(ERole which, double design);
    void placeMarker(CMarker_X& marker, long vertex);
    void placeMarkers();

    ZCPoint2D<short> m_PressPoint{};
    ZURect<short> m_ZoomRect{};
    bool m_IsZooming = false;
    bool m_ZoomXEnabled = false;
    bool m_ZoomYEnabled = false;
    bool m_HasVertices = false;
    int32_t m_PendingMarker = -1;
    int m_Roles[kRoles] = {-1, -1, -1, -1, -1, -1, -1}; // registration indices, -1: none
    DisplayCoordinateSystem m_DisplayCoords;
};

} // namespace qrQuarviV12_6_0_140
