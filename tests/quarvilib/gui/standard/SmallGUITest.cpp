// A small GUI (background, two text knobs, a momentary toggle) built from its GUI-XML and drawn:
// the stream, as YAML, is compared with the stored text; the SVG form is written for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "quarvilib/controls/gs/ZCGraphicStreamToSVG.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/gui/widgets/Toggles.h"
#include "tests/quarvilib/gui/standard/SmallGUIYaml.h"
#include "tests/quarvilib/gui/standard/StandardGUITestSupport.h"

using namespace qrQuarviV12_6_0_140;

namespace {

const char* const kSmallGUI =
    "<GUI version=\"5\">"
    "<Background_Color red=\"20\" green=\"24\" blue=\"32\" alpha=\"255\"/>"
    "<ViewRect_List><Rect left=\"0\" top=\"0\" right=\"240\" bottom=\"120\"/></ViewRect_List>"
    "<Pict_List><Image Type=\"Base\" ResID=\"2000\"/></Pict_List>"
    "<Flag_List><NoAlwaysDraw/></Flag_List>"
    "<Control_List>"
    "<cCONTROLLER Name=\"Gain\"><Class Type=\"TextKnob\"><SupportMouseDown/></Class>"
    "<ControlRect left=\"10\" top=\"10\" right=\"70\" bottom=\"40\"/>"
    "<ParameterList><Param Name=\"Gain\"><RegisterType>MouseVertical</RegisterType></Param></ParameterList></cCONTROLLER>"
    "<cCONTROLLER Name=\"Mode\"><Class Type=\"TextKnob\"/>"
    "<ControlRect left=\"90\" top=\"10\" right=\"150\" bottom=\"40\"/>"
    "<ParameterList><Param Name=\"Mode\"><RegisterType>MouseVertical</RegisterType></Param></ParameterList></cCONTROLLER>"
    "<cCONTROLLER Name=\"Power\"><Class Type=\"Toggle\"><Image Type=\"Released\" ResID=\"3000\"/>"
    "<Image Type=\"Pushed\" ResID=\"3001\"/></Class><Flags><Momentary/></Flags>"
    "<ControlRect left=\"170\" top=\"10\" right=\"230\" bottom=\"40\"/>"
    "<ParameterList><Param Name=\"Power\"><RegisterType>MouseDown</RegisterType></Param></ParameterList></cCONTROLLER>"
    "</Control_List></GUI>";

class SmallGUITest : public ::testing::Test, protected guitest::StandardGUIFixture {
protected:
    SmallGUITest() {
        for (const char* name : {"Gain", "Mode", "Power"}) algorithm.Params().emplace_back().m_sName = name;
        algorithm.Params()[0].SetScaleLin(-24, 24, 0.001);
        algorithm.Params()[1].SetScaleToggle(4);
        algorithm.Params()[2].SetScaleToggle(2);
    }
};

} // namespace

TEST_F(SmallGUITest, ItsFramesMatchTheStoredYaml) {
    CStandardGUI_X& g = build(kSmallGUI);
    ASSERT_EQ(g.GetNumGUIControllers(), 3u);
    ASSERT_NE(dynamic_cast<CToggle_X*>(g.GetGUIControlPtrByName("Power")), nullptr);
    const std::string full = frame();
    frame();
    PluginViewManager::ZCEventData event;
    event.SetMouseLocation({180, 20});
    event.SetMouseButtonPressed(PluginViewManager::ePrimaryButton, true);
    ZURect<double> range{1000, 1000, 0, 0};
    bool track = false;
    g.GetGUIControlPtrByName("Power")->MouseDown(event, range, track);
    EXPECT_EQ(algorithm.GetParamState(2), 1) << "the momentary toggle is on while pressed";
    const std::string pressed = frame();
    EXPECT_EQ(full, guitest::kSmallGUIFullFrame) << full;
    EXPECT_EQ(pressed, guitest::kSmallGUIPressedFrame) << pressed;

    // The SVG form, for a look (TONARO_GUI_SVG names the file).
    qrGS::ZCGraphicStreamBinaryWriter writer(0);
    g.SetNeedToRedrawGUI();
    g.GetDrawInstructions(writer);
    XML::CXMLElement svg("svg", "");
    qrGS::ZCGraphicStreamToSVG converter(&svg);
    EXPECT_EQ(converter.ExecStream(static_cast<const char*>(writer.GetStreamMemObj().GetPtr()), writer.GetStreamMemObj().GetPtrSize()), 0);
    EXPECT_FALSE(svg.GetSubElements().empty());
    if (const char* path = std::getenv("TONARO_GUI_SVG")) {
        std::ofstream out(path);
        XML::CXMLElement::WriteXMLToStream(out, svg, false, true, 0);
    }
}
