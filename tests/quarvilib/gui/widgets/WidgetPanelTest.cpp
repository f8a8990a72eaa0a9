// A panel of a knob with its ring, a slider, a VU meter and a polygon meter, built from its
// GUI-XML, drawn through the YAML converter and compared with the stored text, then driven by
// pointer drags: each parameter moves by the amount its control's law gives.
#include <gtest/gtest.h>

#include <typeinfo>

#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/gui/standard/ControlFactory.h"
#include "quarvilib/gui/widgets/CQuantizedSlider.h"
#include "quarvilib/gui/widgets/CRotationKnobModRings.h"
#include "quarvilib/gui/widgets/CSliderModStripes_X.h"
#include "quarvilib/gui/widgets/CVuMeter_X.h"
#include "quarvilib/gui/widgets/ZCPolygonMeter.h"
#include "tests/quarvilib/gui/standard/StandardGUITestSupport.h"
#include "tests/quarvilib/gui/widgets/WidgetPanelYaml.h"
#include "tests/quarvilib/gui/widgets/KnobsAndMetersTestSupport.h"

using namespace qrQuarviV12_6_0_140;

namespace {

// Controls and parameters are joined by name, so a Param Name here must equal one that the fixture
// registers. Level lists a shadow image but no thumb, so the tests insert one. The ring's end at
// 330 degrees and the knob's 4 steps return in the checks after the drags.
const char* const kPanel =
    "<GUI version=\"5\">"
    "<ViewRect_List><Rect left=\"0\" top=\"0\" right=\"300\" bottom=\"120\"/></ViewRect_List>"
    "<Pict_List><Image Type=\"Base\" ResID=\"2000\"/></Pict_List>"
    "<Flag_List><NoAlwaysDraw/></Flag_List>"
    "<Control_List>"
    "<cCONTROLLER Name=\"Drive\"><Class Type=\"RotationKnob\"><Image ResID=\"100\" SequenceSteps=\"4\"/>"
    "<DrawFilledRing><Thickness>4</Thickness><StartDegree>30</StartDegree><EndDegree>330</EndDegree>"
    "<Color red=\"250\" green=\"120\" blue=\"0\" alpha=\"255\"/></DrawFilledRing></Class>"
    "<ControlRect left=\"10\" top=\"10\" right=\"70\" bottom=\"70\"/>"
    "<ParameterList><Param Name=\"Drive\"><RegisterType>MouseVertical</RegisterType><RegisterType>Graph</RegisterType>"
    "</Param></ParameterList></cCONTROLLER>"
    "<cCONTROLLER Name=\"Level\"><Class Type=\"Slider\"><Image Type=\"Shadow\" ResID=\"310\"/></Class>"
    "<ControlRect left=\"90\" top=\"10\" right=\"110\" bottom=\"110\"/>"
    "<ParameterList><Param Name=\"Level\"><RegisterType>MouseVertical</RegisterType></Param></ParameterList></cCONTROLLER>"
    "<cCONTROLLER Name=\"Meter\"><Class Type=\"VU\"/>"
    "<ControlRect left=\"130\" top=\"10\" right=\"140\" bottom=\"110\"/>"
    "<ImageList Type=\"BackGround\"><Image ResID=\"400\"/></ImageList>"
    "<ImageList Type=\"ForeGround\"><Image ResID=\"401\"/></ImageList>"
    "<ParameterList><Param Name=\"Meter\"/></ParameterList></cCONTROLLER>"
    "<cCONTROLLER Name=\"Peak\"><Class Type=\"PolygonVU\">"
    "<MeterColor1 red=\"0\" green=\"200\" blue=\"0\" alpha=\"255\"/><MeterColor2 red=\"220\" green=\"200\" blue=\"0\" alpha=\"255\"/>"
    "<MeterColor3 red=\"230\" green=\"0\" blue=\"0\" alpha=\"255\"/><ColorSwitchValues>60 90</ColorSwitchValues></Class>"
    "<ControlRect left=\"160\" top=\"10\" right=\"170\" bottom=\"110\"/>"
    "<ParameterList><Param Name=\"Peak\"><RegisterType>MouseDown</RegisterType></Param></ParameterList></cCONTROLLER>"
    "</Control_List></GUI>";

class WidgetPanelTest : public ::testing::Test, protected guitest::StandardGUIFixture {
protected:
    // The order of this list fixes the indices that the tests use: 0 Drive, 1 Level, 2 Meter, 3
    // Peak. dState[0] counts in states, which run up to 1000, and not in the 0 to 100 of the
    // scale.
    WidgetPanelTest() {
        for (const char* name : {"Drive", "Level", "Meter", "Peak"}) {
            sCONTROL_PARAM& param = algorithm.Params().emplace_back();
            param.m_sName = name;
            param.SetScaleLin(0, 100, 0.01);
        }
        algorithm.Params()[0].dState[0] = 500;
        algorithm.Params()[1].dState[0] = 250;
        algorithm.Params()[2].dState[0] = 750;
        algorithm.Params()[3].dState[0] = 750;
    }
    // Calls the control's own handlers, past the GUI's dispatch. dy goes to MouseDrag as it
    // stands, while the pointer moves up 10 pixels whatever dy is. A dy of 100 takes the knob from
    // 500 to 600, so the control goes by dy and not by the pointer.
    void drag(ZCGUIControl& control, ZCPoint2D<short> from, double dy) {
        PluginViewManager::ZCEventData event;
        event.SetMouseLocation(from);
        event.SetMouseButtonPressed(PluginViewManager::ePrimaryButton, true);
        event.SetMouseClickCount(PluginViewManager::eSingleClick);
        ZURect<double> range{1000, 1000, 0, 0};
        bool track = false;
        control.MouseDown(event, range, track);
        event.SetMouseLocation({from.h, short(from.v - 10)});
        control.MouseDrag(event, 0, dy, range);
        control.MouseUp(event);
    }
};

} // namespace

// The frame has to be compared before the drags, while the states are still those the constructor
// set.
TEST_F(WidgetPanelTest, ThePanelMatchesTheStoredYamlAndFollowsDrags) {
    CStandardGUI_X& g = build(kPanel);
    ASSERT_EQ(g.GetNumGUIControllers(), 4u);
    auto* knob = dynamic_cast<CRotationKnob*>(g.GetGUIControlPtrByName("Drive"));
    auto* slider = dynamic_cast<CSlider_X*>(g.GetGUIControlPtrByName("Level"));
    auto* meter = dynamic_cast<CVuMeter_X*>(g.GetGUIControlPtrByName("Meter"));
    auto* peak = dynamic_cast<ZCPolygonMeter*>(g.GetGUIControlPtrByName("Peak"));
    // A missing control and one of another class both end as null after dynamic_cast, so this
    // check covers both and stops the test before a null is used.
    ASSERT_TRUE(knob && slider && meter && peak);
    // The thumb's picture, of a known size (the test has no resource files).
    slider->SelectionImages().InsertImage(new widgettest::SizedImage(container, 300, 20, 10), 0);
    // Has to follow InsertImage: the thumb takes its size from that image, 20 by 10, and build ran
    // without one.
    slider->CalcThumbSize();
    // The casts give the braced list a single element type, which the loop needs. The refresh
    // comes before frame() so that the drawing shows the states written straight into the
    // algorithm.
    for (ZCGUIControl* control : {static_cast<ZCGUIControl*>(knob), static_cast<ZCGUIControl*>(slider),
                                  static_cast<ZCGUIControl*>(meter), static_cast<ZCGUIControl*>(peak)})
        control->UpdatePointer(0);
    const std::string full = frame();
    EXPECT_EQ(full, guitest::kWidgetPanelFrame) << full;

    struct Case {
        const char* what;
        ZCGUIControl* control;
        unsigned long param;
        ZCPoint2D<short> at;
        double dy;
        double expected;
    };
    // The rows run in order on shared parameters, so a result can build on an earlier row: the
    // knob goes 500 + 100 = 600, and later 600 + 900 = 1500 is held at 1000. The slider goes 250 -
    // 150 = 100. The polygon meter, registered for MouseDown alone, goes from 750 to 751 in spite
    // of its dy of 300.
    const Case cases[] = {
        {"the knob adds the drag", knob, 0, {40, 40}, 100, 600},
        {"the slider adds the drag", slider, 1, {100, 80}, -150, 100},
        {"the knob stops at the top", knob, 0, {40, 40}, 900, 1000},
        {"the polygon meter steps once on the press", peak, 3, {165, 50}, 300, 751},
    };
    for (const Case& c : cases) {
        drag(*c.control, c.at, c.dy);
        EXPECT_DOUBLE_EQ(algorithm.GetParamState(c.param), c.expected) << c.what;
    }
    // The knob was left at state 1000. After the refresh its ring must stand at EndDegree, and its
    // picture at 3, the last of 4 steps counted from 0.
    knob->UpdatePointer(0);
    EXPECT_EQ(knob->GetFilledRing()->GetCurrentDegree(), 330) << "the ring follows the knob";
    EXPECT_EQ(knob->GetCurrentFrame(), 3u);
}

TEST(WidgetFactoryTest, TheFactoryMakesEachKnobSliderAndMeterUnderItsName) {
    ZTResContainerType* container = nullptr;
    CStandardGUI_X gui(container, "Primary");
    const auto make = [&](const char* name) { return CreateDefaultControls(ZCFixedString<63>(name), &gui); };
    struct Case {
        const char* name;
        // The tests behind this pointer use typeid, which asks for the exact class; dynamic_cast
        // would also accept a derived one. The lambdas capture nothing, which lets them convert to
        // a plain function pointer.
        bool (*is)(ZCGUIControl*);
    };
    const Case cases[] = {
        {"RotationKnob", [](ZCGUIControl* c) { return typeid(*c) == typeid(CRotationKnob); }},
        {"RotationKnobMeter", [](ZCGUIControl* c) { return typeid(*c) == typeid(CRotationKnobMeter); }},
        {"RotationKnobModRings", [](ZCGUIControl* c) { return typeid(*c) == typeid(CRotationKnobModRings); }},
        {"Slider", [](ZCGUIControl* c) { return typeid(*c) == typeid(CSlider_X); }},
        {"QuantizedSlider", [](ZCGUIControl* c) { return typeid(*c) == typeid(CQuantizedSlider); }},
        {"MultiThumbSlider", [](ZCGUIControl* c) { return typeid(*c) == typeid(ZCMultiThumbSlider); }},
        {"SliderModStripes", [](ZCGUIControl* c) { return typeid(*c) == typeid(CSliderModStripes_X); }},
        {"VU", [](ZCGUIControl* c) { return typeid(*c) == typeid(CVuMeter_X); }},
        {"MultipartVU", [](ZCGUIControl* c) { return typeid(*c) == typeid(CMultipartVuMeter); }},
        {"PolygonVU", [](ZCGUIControl* c) { return typeid(*c) == typeid(ZCPolygonMeter); }},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<ZCGUIControl> control = make(c.name);
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_TRUE(c.is(control.get())) << c.name;
        EXPECT_EQ(control->GetOwnerGUI(), &gui) << c.name;
    }
}

// Moves a control twice by ten pixels, once with drag() and once with pointer events sent to the
// GUI, and asks for the same change of state. No amount is written down, so the test holds for
// whatever law a control has.
TEST_F(WidgetPanelTest, DragsThroughTheGUIsDispatchMoveEachControlByItsOwnLaw) {
    CStandardGUI_X& g = build(kPanel);
    auto* slider = dynamic_cast<CSlider_X*>(g.GetGUIControlPtrByName("Level"));
    ASSERT_NE(slider, nullptr);
    slider->SelectionImages().InsertImage(new widgettest::SizedImage(container, 300, 20, 10), 0);
    slider->CalcThumbSize();
    for (ZCGUIControl* control : g.Controls()) control->SetMinMax(0, 3); // selectable, as a description gives
    g.GoHome(true);
    const auto mouse = [](ZCPoint2D<short> at, bool pressed) {
        PluginViewManager::ZCEventData event;
        event.SetMouseLocation(at);
        event.SetMouseButtonPressed(PluginViewManager::ePrimaryButton, pressed);
        event.SetMouseClickCount(PluginViewManager::eSingleClick);
        return event;
    };
    // Presses at `from`, sends one move per pixel upward and releases at the last point. From (40,
    // 40) with 10 pixels, the moves go to v 39, 38 and on to 30, and the button is let go at 30.
    // The ten small steps must add up to the single dy of 10 that drag() passes.
    const auto dispatchedDragUp = [&](ZCPoint2D<short> from, short pixels) {
        PluginViewManager::ZCEventData down = mouse(from, true);
        g.DoMouseDownBase(down);
        for (short step = 1; step <= pixels; ++step) {
            PluginViewManager::ZCEventData move = mouse({from.h, short(from.v - step)}, true);
            g.DoMouseMoveBase(move);
        }
        PluginViewManager::ZCEventData up = mouse({from.h, short(from.v - pixels)}, false);
        g.DoMouseUpBase(up);
    };
    struct Case {
        const char* name;
        unsigned long param;
        ZCPoint2D<short> at;
    };
    for (const Case& c : {Case{"Drive", 0, {40, 40}}, Case{"Level", 1, {100, 80}}}) {
        const double start = algorithm.GetParamState(c.param);
        drag(*g.GetGUIControlPtrByName(c.name), c.at, 10);
        const double byLaw = algorithm.GetParamState(c.param) - start;
        // Puts the state back so that both runs start alike; otherwise the second difference would
        // hold both moves.
        algorithm.Params()[c.param].dState[0] = start;
        dispatchedDragUp(c.at, 10);
        // Without this, a control that ignored both drags would pass, 0 being equal to 0.
        EXPECT_NE(byLaw, 0) << c.name;
        EXPECT_DOUBLE_EQ(algorithm.GetParamState(c.param) - start, byLaw) << c.name << ": ten pixels up";
    }
}
