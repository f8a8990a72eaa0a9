// The equaliser's graph control: which curve it draws in front for each graph channel mode,
// the frames and records of each curve, and its mode registration through copies.
#include "plugins/eqwell/CEqwellGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "quarvilib/controls/graph/ZCDrawGraph_Areas.h"
#include "tests/quarvilib/controls/ControlTestSupport.h"
#include "tests/quarvilib/controls/graph/DrawnRecords.h"

using namespace qrQuarviV12_6_0_140;
using tonaro::testing::ControlFixture;
using tonaro::testing::Drawn;
using Lines = std::vector<std::string>;
using T = ERegisterType;

namespace {

// The fixture's own parameters are 0 to 2; these sit where the equaliser has them.
constexpr unsigned long kCurve0 = 108;
constexpr unsigned long kCurve1 = 109;
constexpr unsigned long kChannelMode = 120;

// The controls are built on gui and algorithm, which come from the ControlFixture base. Members
// are destroyed before bases, so the graphs in owned go before the objects they refer to.
class CEqwellGraphTest : public ::testing::Test, protected ControlFixture {
protected:
    // The order is top, left, bottom, right: a control 400 wide and 200 high whose corner is at
    // left 50, top 100.
    static constexpr ZURect<short> kRect{100, 50, 300, 450};

    CEqwellGraphTest() {
        // The mode parameter has the highest index in use, so a size of 121 also covers both curve
        // parameters.
        algorithm.Params().resize(kChannelMode + 1);
        // Four toggle positions give the modes 0 to 3 that the tests step through.
        algorithm.Params()[kChannelMode].SetScaleToggle(4);
        const XML::CXMLElement pipe = guitest::ParseXML("<DrawClass Type=\"DrawGradientPipe\"><DataSize>3</DataSize></DrawClass>");
        ZTResContainerType* none = nullptr;
        ZCDrawGraph_GradientPipe curve(none);
        curve.ReadFromXML(&pipe);
        // One local curve serves as the source for both parameters. Each parameter ends up with a
        // graph object of its own: hiding the one at 109 later leaves the one at 108 drawn.
        for (const unsigned long param : {kCurve0, kCurve1}) algorithm.Params()[param].SetGraphDataObject(&curve);
    }

    // Builds a finished graph in a fixed order: description, rectangle, registrations, then
    // FinishCreate. The classExtra text lands inside the Class element and dependents inside
    // DependentsList. The returned reference is valid until owned is cleared.
    CEqwellGraph& make(std::vector<ZCParamRegistrationData> registrations, const std::string& classExtra = "",
                       const std::string& dependents = "") {
        auto graph = std::make_unique<CEqwellGraph>(&gui);
        const XML::CXMLElement element = guitest::ParseXML(
            "<Control Name=\"EQ\"><Class Type=\"EqwellGraph\">"
            "<DrawArea left=\"60\" top=\"110\" width=\"380\" height=\"180\"/>"
            "<ClippingArea left=\"55\" top=\"105\" width=\"390\" height=\"190\"/>" + classExtra +
            "</Class><DependentsList>" + dependents + "</DependentsList></Control>");
        graph->ReadFromXMLWithAlg(&element, &algorithm, true);
        graph->SetDrawableRect(kRect);
        for (const auto& registration : registrations) graph->Register(registration);
        graph->FinishCreate();
        // Taken before the move, which leaves graph null. Later growth of owned moves the pointers
        // and not the controls, so references from earlier calls stay valid.
        CEqwellGraph& made = *graph;
        owned.push_back(std::move(graph));
        return made;
    }
    CEqwellGraph& stereo() {
        return make({registration(kCurve0, {T::Graph}), registration(kCurve1, {T::Graph}), registration(kChannelMode, {T::User1})});
    }
    Lines draw(CEqwellGraph& graph) {
        // The writer is shared by every draw of a test, so without clearing, the records of an
        // earlier draw would be counted again.
        writer.ClearStream();
        // The dependents test finds its label by a #REM line, so remarks have to be written.
        writer.m_WriteRemarks = true;
        graph.GetDrawInstructions(writer);
        return Drawn(writer);
    }
    // Keeps the META lines in drawing order, so comparing the result checks both which curves were
    // drawn and which came last. The rfind from position 0 is a prefix test.
    static Lines Curves(const Lines& drawn) {
        Lines metadata;
        std::copy_if(drawn.begin(), drawn.end(), std::back_inserter(metadata),
                     [](const std::string& line) { return line.rfind("META ", 0) == 0; });
        return metadata;
    }

    std::vector<std::unique_ptr<ZCGUIControl>> owned;
    qrGS::ZCGraphicStreamBinaryWriter writer{0};
};

} // namespace

TEST_F(CEqwellGraphTest, TheEditedChannelsCurveIsDrawnLastForEveryMode) {
    struct Case {
        double mode;
        Lines order;
    };
    const Case cases[] = {
        {0, {"META ParamID: 109", "META ParamID: 108"}},
        {1, {"META ParamID: 109", "META ParamID: 108"}},
        {2, {"META ParamID: 108", "META ParamID: 109"}},
        {3, {"META ParamID: 108", "META ParamID: 109"}},
    };
    CEqwellGraph& graph = stereo();
    ASSERT_NE(graph.GetModeRegistration(), nullptr);
    EXPECT_EQ(graph.GetModeRegistration()->GetParamIndex(), kChannelMode);
    for (const Case& c : cases) {
        // The state is written straight into the parameter and the same graph is drawn again, so
        // the order has to follow the mode's value at each draw.
        algorithm.Params()[kChannelMode].dState[0] = c.mode;
        EXPECT_EQ(Curves(draw(graph)), c.order) << c.mode;
    }
}

TEST_F(CEqwellGraphTest, WithoutAModeRegistrationTheCurvesDrawInRegistrationOrder) {
    // Mode 3 would put 109 last. The curves are registered with 108 last, so the two possible
    // orders differ and the result shows which one was used.
    algorithm.Params()[kChannelMode].dState[0] = 3;
    CEqwellGraph& graph = make({registration(kCurve1, {T::Graph}), registration(kCurve0, {T::Graph})});
    EXPECT_EQ(graph.GetModeRegistration(), nullptr);
    EXPECT_EQ(Curves(draw(graph)), (Lines{"META ParamID: 109", "META ParamID: 108"}));
    // A single curve with a mode registration is drawn alone.
    EXPECT_EQ(Curves(draw(make({registration(kCurve0, {T::Graph}), registration(kChannelMode, {T::User1})}))),
              (Lines{"META ParamID: 108"}));
}

TEST_F(CEqwellGraphTest, EachCurveDrawsInTheDrawAreaInsideTheClippedArea) {
    const Lines drawn = draw(stereo());
    // The clipping area is given in the GUI's coordinates and drawn relative to the control: left
    // 55 - 50 = 5, top 105 - 100 = 5.
    const Lines clip{"BFRM 5,5 390x190", "cRIN"};
    EXPECT_NE(std::search(drawn.begin(), drawn.end(), clip.begin(), clip.end()), drawn.end()) << ::testing::PrintToString(drawn);
    // The curve's frame is relative to the clipping area in turn: left 60 - 55 = 5, top 110 - 105
    // = 5.
    const Lines curve{"META ParamID: 109", "BFRM 5,5 380x180"};
    EXPECT_NE(std::search(drawn.begin(), drawn.end(), curve.begin(), curve.end()), drawn.end()) << ::testing::PrintToString(drawn);
    // Top, left, bottom, right again: 5 + 180 = 185 and 5 + 380 = 385.
    EXPECT_EQ(algorithm.GetParamGraphData(kCurve1)->GetDrawableRect(), (ZURect<short>{5, 5, 185, 385}));
    EXPECT_EQ(drawn.back(), "EFRM") << "the clipping frame closes last without a gloss image";

    algorithm.GetParamGraphData(kCurve1)->Hide();
    EXPECT_EQ(Curves(draw(stereo())), (Lines{"META ParamID: 108"})) << "a hidden curve writes nothing";
    // Curve 109 is still hidden from the step above, so removing the data of 108 leaves nothing to
    // draw.
    algorithm.Params()[kCurve0].SetGraphDataObject(nullptr);
    EXPECT_EQ(Curves(draw(stereo())), Lines{}) << "nor does a parameter without graph data";
}

TEST_F(CEqwellGraphTest, TheModeRegistrationIsTheLastUser1OneAndACopyKeepsItsOwn) {
    CEqwellGraph& graph = make({registration(kCurve0, {T::Graph}), registration(kCurve1, {T::Graph}),
                                registration(kChannelMode, {T::User1}), registration(kChannelMode, {T::User1, T::Graph})});
    // Registrations 2 and 3 name the same parameter, so their indexes could not tell them apart;
    // the addresses can.
    EXPECT_EQ(graph.GetModeRegistration(), &graph.GetRegistrations()[3]);
    std::unique_ptr<ZCBaseControl> copy(graph.Clone());
    auto& clone = dynamic_cast<CEqwellGraph&>(*copy);
    // The pointer has to lead into the clone's own registrations. One copied from the original
    // would dangle once the original is destroyed below.
    EXPECT_EQ(clone.GetModeRegistration(), &clone.GetRegistrations()[3]);
    EXPECT_EQ(clone.GetDrawArea(), graph.GetDrawArea());
    owned.clear(); // the original goes; the copy still draws by its own mode registration
    algorithm.Params()[kChannelMode].dState[0] = 2;
    writer.ClearStream();
    clone.GetDrawInstructions(writer);
    // The last registration lists parameter 120 as a graph as well, but the fixture gave it no
    // graph data, so two curves are expected and not three.
    EXPECT_EQ(Curves(Drawn(writer)).size(), 2u);
}

TEST_F(CEqwellGraphTest, DependentsDrawAfterTheCurvesInsideTheClippingFrameUnlessTheDescriptionSaysOutside) {
    auto label = std::make_unique<ZCGUIControl>(&gui);
    label->SetName("Label");
    label->SetDrawableRect({120, 70, 140, 90});
    label->SetClassType("Text");
    label->FinishCreate();
    // The list holds a plain pointer, and the graph's description refers to the label by its name,
    // so the label is named and added before the graphs are made.
    gui.controls.push_back(label.get());
    for (const bool outside : {false, true}) {
        CEqwellGraph& graph = make({registration(kCurve0, {T::Graph}), registration(kCurve1, {T::Graph}), registration(kChannelMode, {T::User1})},
                                   outside ? "<DrawDependentsOutsideClippingRect/>" : "", "<Dependent>Label</Dependent>");
        const Lines drawn = draw(graph);
        // A line that is not found yields drawn.size(), which is why the dependent's position is
        // checked against the size before it is compared with others.
        const auto at = [&](const std::string& line) { return std::find(drawn.begin(), drawn.end(), line) - drawn.begin(); };
        const auto dependent = at("#REM Graph Dependent  \"Label\" (Text)");
        ASSERT_LT(dependent, std::ptrdiff_t(drawn.size())) << ::testing::PrintToString(drawn);
        EXPECT_GT(dependent, at("META ParamID: 108")) << "after the curves";
        // Where the clipping frame closes: frames nest.
        std::ptrdiff_t close = at("BFRM 5,5 390x190");
        // Counts frames from the clipping BFRM on: BFRM, BFRM, EFRM, EFRM gives depths 1, 2, 1, 0,
        // and the loop stops on the EFRM that reaches 0. Other lines leave the depth as it is.
        for (int depth = 0; close < std::ptrdiff_t(drawn.size()); ++close) {
            depth += drawn[std::size_t(close)].rfind("BFRM", 0) == 0 ? 1 : drawn[std::size_t(close)] == "EFRM" ? -1 : 0;
            if (depth == 0) break;
        }
        EXPECT_EQ(dependent > close, outside) << ::testing::PrintToString(drawn);
    }
    // The graphs in owned live on until the fixture is destroyed, so the label they name is kept
    // as long instead of ending with this test body.
    owned.push_back(std::move(label));
}
