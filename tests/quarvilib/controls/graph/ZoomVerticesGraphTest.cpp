// The zoomable vertex graph: design plane to pixels, zoom requests, and editing vertices
// through markers.
#include "quarvilib/controls/graph/ZCZoomVerticesGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "quarvilib/gui/widgets/CMarker_X.h"
#include "quarvilib/params/undo/UndoAPI.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "tests/quarvilib/controls/ControlTestSupport.h"
#include "tests/quarvilib/controls/graph/DrawnRecords.h"

using namespace qrQuarviV12_6_0_140;
using tonaro::testing::ControlFixture;
using T = ERegisterType;
using Coords = ZCZoomVerticesGraph::DisplayCoordinateSystem;
using Design = ZCParamExtensionDynamicMarkers::Point;
using Pixel = ZCPoint2D<short>;

// The expected pixels follow pixel = 200 + (design - 500 - 1000 * offset) * 0.2 * zoom, where 200
// is the middle of the area and 0.2 is its 200 pixels over 1000 design units. Zoom 2 sends 250 to
// 200 - 250 * 0.4 = 100. Zoom 4 with offset 0.1 puts 600 in the middle. Design 0 at zoom 2 would
// land on 0 but is held at 50, and 1000 is held at 350, so points may leave the area by at most 50
// pixels.
TEST(DisplayCoordinateSystemTest, DesignPointsMapToPixelsUnderZoomAndScroll) {
    // Area from x 100 to 300 and y 0 to 200.
    struct Case {
        double zoom, offset, design;
        short pixel;
    };
    const Case cases[] = {
        {1, 0, 0, 100},   {1, 0, 1000, 300}, {1, 0, 500, 200}, {2, 0, 500, 200},  {2, 0, 250, 100},
        {2, 0, 750, 300}, {2, 0, 0, 50},     {2, 0, 1000, 350}, {1, 0.25, 750, 200}, {4, 0.1, 600, 200},
    };
    for (const Case& c : cases) {
        Coords coords;
        coords.Set(c.zoom, c.zoom, c.offset, c.offset, {0, 100, 200, 300});
        const Pixel p = coords.convert(Design{c.design, c.design});
        EXPECT_EQ(p.h, c.pixel) << c.zoom << " " << c.offset << " " << c.design;
        // Zoom, offset and design value are the same on both axes and the area is square, so the
        // vertical pixel is the horizontal one mirrored: 150 across means 50 from the left edge,
        // hence 200 - 50 = 150 down.
        EXPECT_EQ(p.v, 200 - (c.pixel - 100)) << "y grows upwards";
        // A pixel covers 1000 / 200 / zoom design units, 5 at zoom 1, so rounding to whole pixels
        // may cost that much on the way back. Pixels on or beyond the edges are left out, because
        // a point held at 50 or 350 no longer tells its design value.
        if (p.h > 100 && p.h < 300) EXPECT_NEAR(coords.convert(p).h, c.design, 1000.0 / 200 / c.zoom) << "the inverse";
    }
    Coords coords;
    coords.Set(1, 1, 0, 0, {0, 100, 200, 300});
    // Rectangles come back with the smaller design value in top even though y is flipped: pixel
    // row 200 is design 0 and becomes top, pixel row 0 is design 1000 and becomes bottom. Columns
    // 150 and 250 give 250 and 750.
    const ZURect<double> design = coords.convert(ZURect<short>{0, 150, 200, 250});
    EXPECT_EQ(design, (ZURect<double>{0, 250, 1000, 750}));
}

TEST(DisplayCoordinateSystemTest, DegenerateZoomAndAreasNeverDivideByZero) {
    Coords coords;
    // Zero and negative zooms are both raised to the smallest zoom, so the inverse conversion has
    // a positive divisor on each axis.
    coords.Set(0, -3, 0, 0, {0, 100, 200, 300});
    EXPECT_EQ(coords.m_ZoomX, Coords::kMinZoom);
    EXPECT_EQ(coords.m_ZoomY, Coords::kMinZoom);
    // NaN fails ordinary comparisons, so a plain lower bound could let it through. It has to end
    // as the smallest zoom, and an infinite offset has to end as 0, or each later pixel would be
    // computed from a value that is not finite.
    coords.Set(std::numeric_limits<double>::quiet_NaN(), 1, std::numeric_limits<double>::infinity(), 0, {0, 100, 200, 300});
    EXPECT_EQ(coords.m_ZoomX, Coords::kMinZoom);
    EXPECT_EQ(coords.m_OffsetX, 0);
    const Pixel p = coords.convert(Design{1000, 1000});
    EXPECT_GE(p.h, 50);
    EXPECT_LE(p.h, 350);
    // Converting NaN to a short is undefined in C++, so the coordinate must be replaced before the
    // cast. It gets the lowest allowed pixel, 50 left of the area.
    EXPECT_EQ(coords.convert(Design{std::numeric_limits<double>::quiet_NaN(), 0}).h, 50) << "a NaN vertex stays on the edge";

    // With no width and no height there is no scale to divide by. Design points then collapse onto
    // the area's top left corner, and pixels answer the design origin.
    coords.Set(1, 1, 0, 0, {10, 100, 10, 100}); // empty
    EXPECT_EQ(coords.convert(Design{500, 500}), (Pixel{100, 10}));
    EXPECT_EQ(coords.convert(Pixel{100, 10}), (Design{0, 0}));
}

namespace {

class ZoomVerticesGraphTest : public ::testing::Test, protected ControlFixture {
protected:
    // Indices into the algorithm's parameters, in the same order as the table in the constructor;
    // change both together. Starting at 3 relies on three parameters being there before the table
    // is appended.
    enum : unsigned long { kVertices = 3, kZoomX, kScrollX, kZoomY, kScrollY, kX, kY };
    // The order is top, left, bottom, right. The area is 200 pixels each way, so at zoom 1 one
    // pixel is 5 design units, which is the factor behind the numbers in the tests below.
    static constexpr ZURect<short> kArea{0, 100, 200, 300};

    // Builds what a graph looks up while it is created: the parameters with their ranges, the
    // vertices extension on its parameter, neutral zoom and scroll, and the template the markers
    // are made from. The graph itself is left to make(), so that each test can choose its
    // registrations.
    ZoomVerticesGraphTest() {
        const std::pair<const char*, std::pair<double, double>> params[] = {
            {"Vertices", {0, 1000}}, {"ZoomX", {0.01, 100}}, {"ScrollX", {-10, 10}}, {"ZoomY", {0.01, 100}},
            {"ScrollY", {-10, 10}},  {"X", {0, 1000}},       {"Y", {0, 1000}},
        };
        for (const auto& [name, range] : params) {
            sCONTROL_PARAM& param = algorithm.Params().emplace_back();
            param.m_sName = name;
            param.SetScaleLin(range.first, range.second, 0.0001);
        }
        auto markers = std::make_unique<ZCParamExtensionDynamicMarkers>(container);
        // The template name given here must equal the name set on the marker below, since that is
        // how the extension refers to the control to copy for a vertex.
        const XML::CXMLElement description = guitest::ParseXML("<ExtensionClass Type=\"DynamicMarkers\"><TemplateControl Name=\"Dot\"/></ExtensionClass>");
        markers->ReadFromXML(&description);
        data = markers->CreateData();
        markers->SetDataPtr(data.get());
        // Taken before the unique_ptr is moved into the parameter, as the local pointer is empty
        // afterwards.
        extension = markers.get();
        algorithm.Params()[kVertices].SetParamExtension(std::move(markers));
        for (auto [param, value] : {std::pair{kZoomX, 1.0}, {kZoomY, 1.0}, {kScrollX, 0.0}, {kScrollY, 0.0}}) setReal(param, value);

        auto dot = std::make_unique<CMarker_X>(&gui);
        dot->SetName("Dot");
        dot->SetMarkerSize(10, 10);
        gui.GetTemplateList().push_back(dot.release());
        gui.CreateUndoManager();
    }
    // Members are destroyed only after this body has run, so without the reset the graph would
    // outlive the disposal of the GUI whose address it was given.
    ~ZoomVerticesGraphTest() override {
        graph.reset();
        gui.Dispose();
    }

    // Replaces any earlier graph, so references to that one or its markers end here. The order of
    // registration fixes the indices for UpdatePointer: 0 is the vertices, 1 to 4 are ZoomX,
    // ScrollX, ZoomY and ScrollY, and the two mouse axes come last. Without zoom the mouse axes
    // move up to 1 and 2.
    ZCZoomVerticesGraph& make(bool withZoom = true, const std::string& classBody = "") {
        graph = std::make_unique<ZCZoomVerticesGraph>(&gui);
        const XML::CXMLElement element = guitest::ParseXML("<Control Name=\"V\"><Class Type=\"ZoomVerticesGraph\">" + classBody + "</Class></Control>");
        graph->ReadFromXMLWithAlg(&element, &algorithm, true);
        graph->SetDrawableRect(kArea);
        graph->ControlFlags().set(ZCBaseControl::ZoomFromAlg);
        graph->Register(registration(kVertices, {T::Vertices}));
        if (withZoom)
            for (auto [param, type] : {std::pair{kZoomX, T::ZoomX}, {kScrollX, T::ScrollX}, {kZoomY, T::ZoomY}, {kScrollY, T::ScrollY}})
                graph->Register(registration(param, {type}));
        graph->Register(registration(kX, {T::MouseHorizontal}));
        graph->Register(registration(kY, {T::MouseVertical}));
        // Has to follow all Register calls, because the graph sorts its registrations into roles
        // at this point.
        graph->FinishCreate();
        return *graph;
    }
    // Writes the normalised state and the real value together so that the two agree. The graph is
    // not told; a test that expects it to follow must call UpdatePointer with the registration's
    // index.
    void setReal(unsigned long param, double value) {
        algorithm.Params()[param].dState[0] = algorithm.RealWorldToState(param, value);
        algorithm.Params()[param].dRealWorld[0] = value;
    }
    /** The vertices parameter comes back: the markers follow. */
    void verticesChanged() { graph->UpdatePointer(0); }
    // Fills the shared event and presses the button. The event keeps location, click count and Alt
    // afterwards, so a following MouseDrag or MouseUp sees the same keys and only the location
    // needs changing.
    void click(short x, short y, PluginViewManager::ZEClickCount clicks, bool alt = false) {
        event.SetMouseLocation({x, y});
        event.SetMouseClickCount(clicks);
        event.SetKeyModifier(PluginViewManager::eAltKey, alt);
        event.SetMouseButtonPressed(PluginViewManager::ePrimaryButton, true);
        graph->MouseDown(event, range, track);
    }
    // Reads the vertices from the parameter's extension, which changes at once with an edit. The
    // markers are a second copy of that state, seen through markerPositions(), and catch up when
    // verticesChanged() is called.
    std::vector<Design> vertices() const {
        std::vector<Design> points;
        for (const ZCDynamicVertexData& v : extension->GetVertices()) points.push_back({v.x, v.y});
        return points;
    }
    std::vector<Pixel> markerPositions() const {
        std::vector<Pixel> positions;
        for (CMarker_X* marker : graph->GetMarkers()) positions.push_back(marker->GetPosition());
        return positions;
    }

    // The extension works on this data through a plain pointer, so the fixture has to keep it for
    // as long as the extension is used.
    std::unique_ptr<ZCParamExtension::Data> data;
    // Not owned here; the vertices parameter holds the extension.
    ZCParamExtensionDynamicMarkers* extension = nullptr;
    std::unique_ptr<ZCZoomVerticesGraph> graph;
    PluginViewManager::ZCEventData event;
    ZURect<double> range{1000, 1000, 0, 0};
    bool track = false;
};

} // namespace

TEST_F(ZoomVerticesGraphTest, RegistrationsTakeTheirRolesWhenFinished) {
    ZCZoomVerticesGraph& zoomed = make();
    EXPECT_TRUE(zoomed.HasVertices());
    EXPECT_TRUE(zoomed.IsZoomXEnabled());
    EXPECT_TRUE(zoomed.IsZoomYEnabled());
    // The last registration is the one for MouseVertical, and it was registered with that flag.
    // Finishing takes the flag away again.
    EXPECT_FALSE(zoomed.GetRegistrations().back().GetRegisterFlag(T::MouseVertical)) << "plain drags leave the axes alone";
    EXPECT_EQ(zoomed.GetDisplayCoords().m_ZoomX, 1);
    EXPECT_EQ(zoomed.GetDisplayCoords().m_Right, 300);
    std::unique_ptr<ZCBaseControl> copy(zoomed.Clone());
    // The roles belong to the finishing step, so the copy goes through its own FinishCreate before
    // it is asked.
    dynamic_cast<ZCZoomVerticesGraph&>(*copy).FinishCreate();
    EXPECT_TRUE(dynamic_cast<ZCZoomVerticesGraph&>(*copy).IsZoomXEnabled()) << "a copy finds its roles again";
    // This call destroys the graph that zoomed refers to, so it has to stay the last statement
    // that needs one.
    EXPECT_FALSE(make(false).IsZoomXEnabled());
}

TEST_F(ZoomVerticesGraphTest, EveryVertexGetsAMarkerAtItsPixel) {
    make();
    extension->CreateVertex({250, 500});
    extension->CreateVertex({750, 1000});
    verticesChanged();
    ASSERT_EQ(graph->GetMarkers().size(), 2u);
    // {250, 500} lies 250 / 5 = 50 pixels from the left and 500 / 5 = 100 from the bottom, giving
    // (150, 100). {750, 1000} touches the top edge at (250, 0).
    EXPECT_EQ(markerPositions(), (std::vector<Pixel>{{150, 100}, {250, 0}}));
    EXPECT_EQ(gui.GetControlList().size(), 2u) << "the GUI owns the markers";
    EXPECT_FALSE(graph->GetMarkers()[0]->IsOn()) << "created switched off";

    setReal(kZoomX, 2);
    graph->UpdatePointer(1); // the ZoomX registration
    EXPECT_EQ(graph->GetDisplayCoords().m_ZoomX, 2);
    // Zoom 2 grows around the middle: 250 is 250 units left of 500, now 100 pixels instead of 50,
    // so the marker moves from 150 to 100.
    EXPECT_EQ(markerPositions()[0].h, 100) << "placed again under the new zoom";

    // Disposing of a vertex alters the extension alone. The marker leaves both the graph and the
    // GUI's list during the update that follows.
    extension->DisposeVertex(1);
    verticesChanged();
    EXPECT_EQ(graph->GetMarkers().size(), 1u);
    EXPECT_EQ(gui.GetControlList().size(), 1u);
}

TEST_F(ZoomVerticesGraphTest, AZoomDragRequestsZoomAndScroll) {
    make();
    click(150, 50, PluginViewManager::eSingleClick, true);
    ASSERT_TRUE(graph->IsZooming());
    EXPECT_TRUE(gui.GetCaptureMouseUpEvent());
    // The drag covers 100 of the 200 pixels each way, so the request is zoom 200 / 100 = 2. The
    // middle of the frame, (200, 100), is also the middle of the area, so both scrolls stay 0.
    // MouseDrag gets the distance from the press as well as the new location.
    event.SetMouseLocation({250, 150});
    graph->MouseDrag(event, 100, 100, range);
    EXPECT_EQ(graph->GetZoomRect(), (ZURect<short>{50, 150, 150, 250}));
    qrGS::ZCGraphicStreamBinaryWriter writer(0);
    graph->GetDrawInstructions(writer);
    const auto drawn = tonaro::testing::Drawn(writer);
    ASSERT_GE(drawn.size(), 3u);
    // Counted from the end, so whatever the graph draws before the zoom frame may change freely.
    // The size check above stops the test first when there are fewer than three records, as the
    // unsigned subtraction would wrap.
    EXPECT_EQ(drawn[drawn.size() - 3], "16in/pnt2 4");
    EXPECT_EQ(drawn[drawn.size() - 2], "ylop 1 ffff 0 38,147,231,77 scale 1,1 size 100");
    EXPECT_EQ(drawn.back(), "ylop 1 ffff 0 255,255,255,125 scale 1,1 size 100");
    graph->MouseUp(event);
    EXPECT_FALSE(graph->IsZooming());
    EXPECT_EQ(graph->GetZoomRect(), (ZURect<short>{}));
    EXPECT_NEAR(algorithm.GetParamRealWorld(kZoomX), 2, 1e-3);
    EXPECT_NEAR(algorithm.GetParamRealWorld(kScrollX), 0, 1e-3);
    EXPECT_NEAR(algorithm.GetParamRealWorld(kZoomY), 2, 1e-3);
    EXPECT_NEAR(algorithm.GetParamRealWorld(kScrollY), 0, 1e-3);

    // Under 3 pixels nothing is requested; without Alt no zoom starts.
    setReal(kZoomX, 1);
    // This frame is 2 pixels wide and 100 high. ZoomX was put back to 1 just before, so a request
    // on that axis would show as a different value.
    click(150, 50, PluginViewManager::eSingleClick, true);
    event.SetMouseLocation({152, 150});
    graph->MouseDrag(event, 2, 100, range);
    graph->MouseUp(event);
    EXPECT_NEAR(algorithm.GetParamRealWorld(kZoomX), 1, 1e-3);
    click(150, 50, PluginViewManager::eSingleClick, false);
    EXPECT_FALSE(graph->IsZooming());
}

// A plain click is reported as outside even in the middle of the area, and so is the secondary key
// without Shift. One of Alt, a double click or secondary with Shift is enough. Without an event
// only the location counts.
TEST_F(ZoomVerticesGraphTest, OnlyAltDoubleClicksOrSecondaryShiftReachTheGraph) {
    make();
    struct Case {
        PluginViewManager::ZEClickCount clicks;
        bool alt, secondary, shift, inside;
    };
    const Case cases[] = {
        {PluginViewManager::eSingleClick, false, false, false, false},
        {PluginViewManager::eSingleClick, true, false, false, true},
        {PluginViewManager::eDoubleClick, false, false, false, true},
        {PluginViewManager::eSingleClick, false, true, true, true},
        {PluginViewManager::eSingleClick, false, true, false, false},
    };
    for (const Case& c : cases) {
        PluginViewManager::ZCEventData e;
        e.SetMouseClickCount(c.clicks);
        e.SetKeyModifier(PluginViewManager::eAltKey, c.alt);
        e.SetKeyModifier(PluginViewManager::eSecondaryKey, c.secondary);
        e.SetKeyModifier(PluginViewManager::eShiftKey, c.shift);
        EXPECT_EQ(graph->IsPointInside({200, 100}, &e), c.inside) << c.clicks << c.alt << c.secondary << c.shift;
    }
    EXPECT_TRUE(graph->IsPointInside({200, 100}, nullptr));
}

TEST_F(ZoomVerticesGraphTest, DoubleClicksAddAndRemoveVerticesInOneUndoStepEach) {
    make();
    extension->CreateVertex({250, 500});
    verticesChanged();
    const auto pendingUndo = [&] { return Undo::API::GetNumEvents(gui.GetUndoManager()); };
    // Drops the events left over from the setup, so that the counts below belong to a single edit.
    Undo::API::ClearUndoEvents(gui.GetUndoManager());
    // Pixel (250, 100) converts to 150 * 5 = 750 across and (200 - 100) * 5 = 500 up, which is the
    // vertex expected next.
    click(250, 100, PluginViewManager::eDoubleClick);
    EXPECT_EQ(vertices(), (std::vector<Design>{{250, 500}, {750, 500}}));
    // The vertex exists but its marker does not yet. The graph remembers the index of the coming
    // marker until the parameter update creates it, then goes back to -1.
    EXPECT_EQ(graph->GetPendingMarker(), 1);
    verticesChanged();
    EXPECT_EQ(graph->GetMarkers().size(), 2u);
    EXPECT_EQ(graph->GetPendingMarker(), -1);
    EXPECT_EQ(markerPositions()[1], (Pixel{250, 100}));
    EXPECT_EQ(pendingUndo(), 1u) << "one undo event for the edit";
    Undo::API::ClearUndoEvents(gui.GetUndoManager());

    // (150, 100) is the pixel of the vertex {250, 500}, so the double click removes that vertex
    // instead of adding a second one there. The vertex at 750 moves down to index 0.
    click(150, 100, PluginViewManager::eDoubleClick); // on the first marker
    EXPECT_EQ(vertices(), (std::vector<Design>{{750, 500}}));
    verticesChanged();
    EXPECT_EQ(graph->GetMarkers().size(), 1u);
    EXPECT_EQ(pendingUndo(), 1u);

    // Column 50 is left of the area, which begins at 100, so the vertex count must stay as it is.
    click(50, 100, PluginViewManager::eDoubleClick); // outside the draw area
    EXPECT_EQ(vertices().size(), 1u);
}

TEST_F(ZoomVerticesGraphTest, VertexEditsAreUndoneAndRedoneWhenTheAlgorithmKeepsThemInItsPresets) {
    const XML::CXMLElement description = guitest::ParseXML("<GUI version=\"4\"/>");
    ASSERT_EQ(gui.InitGuiFromXML(&algorithm, &description), 0); // the GUI records its snapshots from the algorithm
    make();
    // The snapshots behind undo carry the vertices only because this hook writes them.
    // std::to_string keeps six decimals, which is exact for the whole numbers used here.
    algorithm.saveSpecificXML = [&](XML::CXMLElement& element) {
        for (const ZCDynamicVertexData& v : extension->GetVertices())
            element.push_back(new XML::CXMLElement("Vertex", (std::to_string(v.x) + " " + std::to_string(v.y)).c_str()));
    };
    algorithm.loadSpecificXML = [&](const XML::CXMLElement& element) {
        // Loading replaces the vertices. Without the clear, undoing from two vertices to one would
        // add the restored vertex to the two already there.
        extension->clear();
        for (const XML::CXMLElement* vertex : element.GetSubElements()) {
            Design point{};
            std::istringstream(vertex->GetText()) >> point.h >> point.v;
            extension->CreateVertex(point);
        }
    };
    extension->CreateVertex({250, 500});
    verticesChanged();
    // ASSERT_EQ leaves only the lambda when it fails, so the test carries on after a failed
    // recording.
    const auto record = [&] { ASSERT_EQ(gui.RecordUndo(Undo::EInsertToStackType(0), Undo::EUndoType(2)), 0); };
    // Records the state before the edit, with one vertex. The undo below needs this snapshot to
    // return to.
    Undo::API::AddUndoEvent(gui.GetUndoManager(), ZCFixedString<63>("First vertex"));
    record();

    // The double click adds its own undo event, so the test only has to record the state that
    // belongs to it.
    click(250, 100, PluginViewManager::eDoubleClick);
    record(); // as the mouse-up does
    const std::vector<Design> edited{{250, 500}, {750, 500}};
    ASSERT_EQ(vertices(), edited);
    ZCFixedString<255> name;
    Undo::API::GetLastUndoCommandName(gui.GetUndoManager(), name);
    EXPECT_EQ(std::string(name.c_str()), "Vertex changes ") << "the step is named after the edit";

    ASSERT_EQ(Undo::API::ExecuteUndo(gui.GetUndoManager()), 0);
    EXPECT_EQ(vertices(), (std::vector<Design>{{250, 500}}));
    // Undo brings the vertices back through the load hook. The markers still need the parameter
    // update before they match.
    verticesChanged();
    EXPECT_EQ(graph->GetMarkers().size(), 1u);

    ASSERT_EQ(Undo::API::ExecuteRedo(gui.GetUndoManager()), 0);
    EXPECT_EQ(vertices(), edited);
    verticesChanged();
    EXPECT_EQ(markerPositions(), (std::vector<Pixel>{{150, 100}, {250, 100}}));
}

TEST_F(ZoomVerticesGraphTest, DraggedAndNudgedMarkersStayWithTheirVertex) {
    make();
    extension->CreateVertex({250, 500});
    extension->CreateVertex({500, 500});
    verticesChanged();

    struct Nudge {
        PluginViewManager::ZEKeyCode key;
        double dx, dy;
    };
    // Key code, then the step in design units: 7 to 10 move by 1, 13 and 14 by 10, while 12 and 16
    // leave the vertex alone. The steps cancel out, so the second vertex ends at {500, 500} again,
    // where the drag below needs it as a neighbour.
    const Nudge nudges[] = {{7, 0, 1}, {8, 0, -1}, {9, -1, 0}, {10, 1, 0}, {13, 0, 10}, {14, 0, -10}, {12, 0, 0}, {16, 0, 0}};
    CMarker_X& second = *graph->GetMarkers()[1];
    for (const Nudge& n : nudges) {
        // Read again on each turn, because the nudges build on one another.
        const Design before = vertices()[1];
        bool handled = false;
        graph->UpdateMarkersKey(&second, n.key, handled);
        EXPECT_NEAR(vertices()[1].h, before.h + n.dx, 1e-6) << n.key;
        EXPECT_NEAR(vertices()[1].v, before.v + n.dy, 1e-6) << n.key;
        EXPECT_FALSE(handled);
    }
    CMarker_X& first = *graph->GetMarkers()[0];
    // The pixel stands for design {900, 700}. Vertices keep their order from left to right, so x
    // stops at the neighbour's 500 while y is taken as asked. The marker is then put at 100 + 500
    // / 5 = 200 instead of staying at 280.
    graph->UpdateMarkersPosition(&first, Pixel{280, 60}); // past the neighbour at x 500
    EXPECT_NEAR(vertices()[0].h, 500, 1e-6) << "kept just before the neighbour";
    EXPECT_NEAR(vertices()[0].v, 700, 1e-6);
    EXPECT_EQ(first.GetPosition(), (Pixel{200, 60})) << "the marker snaps to where the vertex went";
    bool handled = false;
    // The marker is selected before both keys are tried, so code 17 is ignored for its number and
    // not for want of a selection.
    second.SetMinMax(0, 2);
    second.SetSelection(1);
    graph->UpdateMarkersKey(&second, 17, handled);
    EXPECT_EQ(vertices().size(), 2u) << "codes above 16 do nothing";
    // Deleting reports the key as handled, unlike the nudges above, which leave the flag false
    // even when they move the vertex.
    graph->UpdateMarkersKey(&second, 5, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(vertices().size(), 1u) << "the selected marker's vertex is deleted";
}

TEST_F(ZoomVerticesGraphTest, TheMasterMarkerIsSwitchedOnAndClearedAsConfigured) {
    for (bool clear : {false, true}) {
        make(true, clear ? "<ClearMasterVertexOnMouseUp/>" : "");
        // The extension belongs to the parameter and outlives the graph, so the vertices of the
        // first pass would still be there in the second.
        extension->clear();
        for (double x : {100.0, 400.0, 700.0}) extension->CreateVertex({x, 300});
        verticesChanged();
        CMarker_X& middle = *graph->GetMarkers()[1];
        // Focus makes the marker the master in the graph and its vertex the master in the
        // extension, and switches on that marker while the first one stays off.
        graph->UpdateMarkersFocus(&middle, true);
        EXPECT_EQ(graph->GetMasterMarker(), 1);
        EXPECT_EQ(extension->GetMasterVertex(), 1);
        EXPECT_TRUE(middle.IsOn());
        EXPECT_FALSE(graph->GetMarkers()[0]->IsOn());
        graph->UpdateMarkersRelease(&middle, false);
        EXPECT_EQ(graph->GetMasterMarker(), clear ? -1 : 1) << clear;

        // Removing the master itself leaves no valid index 2. The role passes to marker 0, or to
        // none when the graph is set to clear its master.
        graph->SetMasterMarker(2);
        graph->DisposeDynamicMarker(2);
        EXPECT_EQ(graph->GetMasterMarker(), clear ? -1 : 0) << clear;
        graph->ClearAllMarkers();
        EXPECT_TRUE(graph->GetMarkers().empty());

        XML::CXMLElement written("Class", "");
        // The option is written as an element whose mere presence means on, so with the option off
        // the element has to be absent.
        graph->WriteToXMLWithAlgSelf(&written, &algorithm);
        EXPECT_EQ(written.SubElement("ClearMasterVertexOnMouseUp") != nullptr, clear);
    }
}

TEST_F(ZoomVerticesGraphTest, DisablingReachesEveryMarker) {
    make();
    extension->CreateVertex({250, 500});
    verticesChanged();
    // The markers are separate controls in the GUI's list, so the graph has to pass the state on
    // to them in both directions.
    graph->SetDisabled();
    EXPECT_TRUE(graph->GetMarkers()[0]->IsDisabled());
    EXPECT_TRUE(graph->IsDisabled());
    graph->ClearDisabled();
    EXPECT_FALSE(graph->GetMarkers()[0]->IsDisabled());
}
