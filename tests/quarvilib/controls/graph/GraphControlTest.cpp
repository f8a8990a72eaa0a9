// The graph control: its areas, description, and what it draws in which frame.
#include "quarvilib/controls/graph/ZCGraph.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "quarvilib/controls/graph/ZCDrawGraph_LineStrip.h"
#include "quarvilib/gui/widgets/CMarker_X.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "tests/quarvilib/controls/ControlTestSupport.h"
#include "tests/quarvilib/controls/graph/DrawnRecords.h"

using namespace qrQuarviV12_6_0_140;
using tonaro::testing::ControlFixture;
using tonaro::testing::Drawn;
using Lines = std::vector<std::string>;
using T = ERegisterType;

namespace {

// Builds graphs from XML text and reads back what they write and draw. The controls share one gui
// and one algorithm per test, so a test sets up parameters and dependents before it makes the
// graph that uses them.
class GraphControlTest : public ::testing::Test, protected ControlFixture {
protected:
    // The order is top, left, bottom, right: the control starts at left 50, top 100 and is 400
    // wide and 200 high.
    static constexpr ZURect<short> kRect{100, 50, 300, 450};

    /** A graph in kRect described by the class element's children and the dependents given. */
    ZCGraph& make(const std::string& classBody, const std::string& dependents = "",
                  std::vector<ZCParamRegistrationData> registrations = {}) {
        auto graph = std::make_unique<ZCGraph>(&gui);
        const XML::CXMLElement element = guitest::ParseXML("<Control Name=\"G\"><Class Type=\"Graph\">" + classBody +
                                                           "</Class><DependentsList>" + dependents + "</DependentsList></Control>");
        // Reading, placing and registering all come before FinishCreate, so that it finds the
        // complete description.
        graph->ReadFromXMLWithAlg(&element, &algorithm, true);
        graph->SetDrawableRect(kRect);
        for (const auto& registration : registrations) graph->Register(registration);
        graph->FinishCreate();
        ZCGraph& made = *graph;
        owned.push_back(std::move(graph));
        return made;
    }
    // Unlike make, this also enters the control in gui.controls. The marker test calls it before
    // make, so that the names in the DependentsList have controls to match.
    template <typename Control> Control& control(const char* name, ZURect<short> rect) {
        auto made = std::make_unique<Control>(&gui);
        made->SetName(name);
        made->SetDrawableRect(rect);
        made->FinishCreate();
        Control& result = *made;
        gui.controls.push_back(made.get());
        owned.push_back(std::move(made));
        return result;
    }
    // Starts from an empty Class element, so the child names found afterwards are those the graph
    // itself wrote.
    XML::CXMLElement written(ZCGraph& graph) {
        XML::CXMLElement element("Class", "");
        graph.WriteToXMLWithAlgSelf(&element, &algorithm);
        return element;
    }
    // Clearing first keeps the records of an earlier draw out of the result. Remarks are switched
    // on because the marker test finds its dependents by their "#REM" lines.
    Lines draw(ZCGraph& graph) {
        writer.ClearStream();
        writer.m_WriteRemarks = true;
        graph.GetDrawInstructions(writer);
        return Drawn(writer);
    }

    // Keeps the controls alive while tests hold references and gui.controls holds plain pointers
    // to them. As a member of the derived class it is destroyed before the ControlFixture base, so
    // the controls go first.
    std::vector<std::unique_ptr<ZCGUIControl>> owned;
    qrGS::ZCGraphicStreamBinaryWriter writer{0};
};

} // namespace

TEST_F(GraphControlTest, AreasDefaultToTheControlsRectangleAndAreWrittenOnlyWhenTheyDiffer) {
    ZCGraph& plain = make("");
    EXPECT_EQ(plain.GetDrawArea(), kRect);
    EXPECT_EQ(plain.GetClippingArea(), kRect);
    EXPECT_EQ(guitest::ChildNames(written(plain)), "");

    ZCGraph& inset = make("<DrawArea left=\"60\" top=\"110\" width=\"380\" height=\"180\"/>");
    // Right is 60 + 380 = 440 and bottom is 110 + 180 = 290.
    EXPECT_EQ(inset.GetDrawArea(), (ZURect<short>{110, 60, 290, 440}));
    EXPECT_EQ(inset.GetClippingArea(), inset.GetDrawArea()) << "the clipping area follows the draw area";
    EXPECT_EQ(guitest::ChildNames(written(inset)), "DrawArea");

    // The control's corner goes from left 50, top 100 to left 55, top 97, so both areas shift by
    // +5 across and -3 down: 60 becomes 65 and 110 becomes 107.
    inset.Move(55, 97);
    EXPECT_EQ(inset.GetDrawArea(), (ZURect<short>{107, 65, 287, 445}));
    EXPECT_EQ(inset.GetClippingArea(), (ZURect<short>{107, 65, 287, 445}));

    const XML::CXMLElement update = guitest::ParseXML("<Class Type=\"Graph\"><FixedMarkersZOrder/></Class>");
    inset.UpdateFromXMLWithAlgSelf(&update, &algorithm);
    // The result is the empty rectangle, not kRect as for a graph made without a DrawArea.
    EXPECT_EQ(inset.GetDrawArea(), (ZURect<short>{})) << "a partial update resets the areas";
    EXPECT_TRUE(inset.GetFixedZOrder());
}

// The cases separate two conditions: whether the colour is written follows red, green and blue,
// and whether the polygon is drawn follows alpha. Opaque black is therefore drawn but not written,
// and a transparent red of 10 is written but not drawn.
TEST_F(GraphControlTest, TheBackgroundColourIsWrittenWhenSetAndDrawnWhenNotTransparent) {
    struct Case {
        const char* color;
        bool written;
        bool polygon;
    };
    const Case cases[] = {
        {"red=\"0\" green=\"0\" blue=\"0\" alpha=\"255\"", false, true},
        {"red=\"10\" green=\"0\" blue=\"0\" alpha=\"0\"", true, false},
        {"red=\"0\" green=\"0\" blue=\"0\" alpha=\"0\"", false, false},
    };
    for (const Case& c : cases) {
        ZCGraph& graph = make(std::string("<BKGColor ") + c.color + "/>");
        graph.GetArrays().AddPoint_2Ds(0, 0).AddPoint_2Ds(1000, 0).AddPoint_2Ds(500, 1000);
        EXPECT_EQ(guitest::ChildNames(written(graph)) == "BKGColor", c.written) << c.color;
        const Lines drawn = draw(graph);
        // rfind with position 0 matches at the start of the line alone. A clipping record starts
        // with "clip " and so does not count as the polygon.
        const bool polygon = std::any_of(drawn.begin(), drawn.end(), [](const std::string& line) { return line.rfind("ylop", 0) == 0; });
        EXPECT_EQ(polygon, c.polygon) << c.color;
    }
}

TEST_F(GraphControlTest, GlossImageListsAreReadOnlyForTheGlossType) {
    ZCGraph& gloss = make("<ImageList Type=\"Gloss\"><Image ResID=\"5\"/></ImageList>");
    EXPECT_FALSE(gloss.GlossImages().Empty());
    // A second read into the same graph has to empty the list that the first one filled.
    const XML::CXMLElement off = guitest::ParseXML("<Class Type=\"Graph\"><ImageList Type=\"Gloss\" Value=\"off\"/></Class>");
    gloss.ReadFromXMLWithAlgSelf(&off, &algorithm);
    EXPECT_TRUE(gloss.GlossImages().Empty());
    EXPECT_TRUE(make("<ImageList Type=\"Other\"><Image ResID=\"5\"/></ImageList>").GlossImages().Empty());
}

TEST_F(GraphControlTest, EachRegistrationsGraphDataDrawsInAFrameNamedByItsParameter) {
    ZTResContainerType* none = nullptr;
    ZCDrawGraph_LineStrip curve(none);
    // Two points give the four 16-bit values expected below as "16in/pnt2 4".
    curve.ResizeGraph(2);
    algorithm.Params()[kGain].SetGraphDataObject(&curve);
    algorithm.Params()[kPhase].SetGraphDataObject(&curve);
    ZCDrawGraph_LineStrip hidden(none);
    hidden.Hide();
    algorithm.Params()[kMode].SetGraphDataObject(&hidden);
    ZCGraph& graph = make("<DrawArea left=\"60\" top=\"110\" width=\"380\" height=\"180\"/>"
                          "<ClippingArea left=\"55\" top=\"105\" width=\"390\" height=\"190\"/>",
                          "", {registration(kGain, {T::Graph}), registration(kMode, {T::Graph}), registration(kPhase, {T::Graph})});
    const Lines drawn = draw(graph);
    // The clipping area, left 55 and top 105, is given relative to the control's corner at left
    // 50, top 100, hence 5,5.
    const Lines expectedStart{"BFRM 5,5 390x190", "cRIN"};
    EXPECT_NE(std::search(drawn.begin(), drawn.end(), expectedStart.begin(), expectedStart.end()), drawn.end())
        << ::testing::PrintToString(drawn);
    // This frame is nested in the clipping frame, so its origin is 60 - 55 = 5 and 110 - 105 = 5.
    // std::search also requires the three lines to be adjacent and in this order.
    const Lines frames{"META ParamID: 0", "BFRM 5,5 380x180", "16in/pnt2 4"};
    const auto first = std::search(drawn.begin(), drawn.end(), frames.begin(), frames.end());
    EXPECT_NE(first, drawn.end()) << ::testing::PrintToString(drawn);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "META ParamID: 2"), 1);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "META ParamID: 1"), 0) << "hidden graph data are skipped";
    // Drawing leaves the draw area in the coordinates of the clipping frame as the data's
    // rectangle: bottom 5 + 180, right 5 + 380.
    EXPECT_EQ(algorithm.GetParamGraphData(kGain)->GetDrawableRect(), (ZURect<short>{5, 5, 185, 385}));
}

TEST_F(GraphControlTest, MarkersDrawInTheirOrderBeforeTheOtherDependents) {
    CMarker_X& low = control<CMarker_X>("Low", {});
    control<CMarker_X>("High", {});
    control<ZCGUIControl>("Label", {120, 70, 140, 90}).SetClassType("Text");
    // Both graphs name the same controls, and the first graph is still alive in the second round,
    // so the home and father checks also show that the later graph takes the markers over.
    for (bool outside : {false, true}) {
        ZCGraph& graph = make(outside ? "<DrawDependentsOutsideClippingRect/>" : "",
                              "<Dependent>Label</Dependent><Dependent>Low</Dependent><Dependent>High</Dependent>");
        ASSERT_EQ(graph.GetMarkers().size(), 2u);
        EXPECT_EQ(low.GetHome(), &graph);
        EXPECT_EQ(low.GetDrawableRect(), kRect) << "markers without a rectangle take the draw area";
        EXPECT_EQ(low.GetFatherControl(), &graph);
        // After this call Low is drawn after High and thus on top of it. Label, though listed
        // first, still follows both markers.
        graph.SetHighestInZOrder(0);
        const Lines drawn = draw(graph);
        Lines remarks;
        // Zero can stand for "no frame closed yet", because a frame has to begin before it ends
        // and EFRM cannot be the first line. firstRemark starts past the end so that min takes the
        // first match.
        std::size_t closed = 0, firstRemark = drawn.size();
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            if (drawn[i].rfind("#REM Graph", 0) == 0) {
                remarks.push_back(drawn[i]);
                firstRemark = std::min(firstRemark, i);
            }
            if (drawn[i] == "EFRM" && closed == 0) closed = i;
        }
        EXPECT_EQ(remarks, (Lines{"#REM Graph Marker  \"High\" ()", "#REM Graph Marker  \"Low\" ()",
                                  "#REM Graph Dependent  \"Label\" (Text)"}));
        EXPECT_EQ(firstRemark > closed, outside) << "outside the clipping frame only with the flag";
    }
}

TEST_F(GraphControlTest, AClickCountsOnTheMouseDownRegistrations) {
    ZCGraph& graph = make("", "", {registration(kMode, {T::MouseDown})});
    PluginViewManager::ZCEventData event;
    event.SetMouseLocation({100, 150});
    event.SetMouseClickCount(PluginViewManager::eSingleClick);
    event.SetMouseButtonPressed(PluginViewManager::ePrimaryButton, true);
    ZURect<double> range{1000, 1000, 0, 0};
    bool track = false;
    // No drag or release follows, so the expected state must already hold after the press.
    graph.MouseDown(event, range, track);
    EXPECT_EQ(state(kMode), 2);
    std::unique_ptr<ZCBaseControl> copy(graph.Clone());
    // The cast to a reference throws if the clone is not a ZCGraph, which fails the test.
    EXPECT_EQ(dynamic_cast<ZCGraph&>(*copy).GetDrawArea(), graph.GetDrawArea());
}
