// Every class name of the control factory and every toolbar kind makes its own class, exactly.
#include <gtest/gtest.h>

#include <typeindex>
#include <typeinfo>

#include "quarvilib/controls/graph/ZCGraph.h"
#include "quarvilib/controls/graph/ZCZoomVerticesGraph.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/ZCDynamicPopup.h"
#include "quarvilib/gui/standard/ControlFactory.h"
#include "quarvilib/gui/toolbar/PresetUndoButtons.h"
#include "quarvilib/gui/toolbar/ZCSkinsLoaderButton.h"
#include "quarvilib/gui/widgets/ArcsAndBars.h"
#include "quarvilib/gui/widgets/AutomationOnlyControls.h"
#include "quarvilib/gui/widgets/CDigitDisplay_X.h"
#include "quarvilib/gui/widgets/MFMultiField.h"
#include "quarvilib/gui/widgets/CIncDec.h"
#include "quarvilib/gui/widgets/CLRB_X.h"
#include "quarvilib/gui/widgets/CMarker_X.h"
#include "quarvilib/gui/widgets/CPopup_X.h"
#include "quarvilib/gui/widgets/CQuantizedSlider.h"
#include "quarvilib/gui/widgets/CRadioButton_X.h"
#include "quarvilib/gui/widgets/CRotationKnobModRings.h"
#include "quarvilib/gui/widgets/CScroller.h"
#include "quarvilib/gui/widgets/CSliderModStripes_X.h"
#include "quarvilib/gui/widgets/CTextEntry_X.h"
#include "quarvilib/gui/widgets/CToolReset_X.h"
#include "quarvilib/gui/widgets/CVuMeter_X.h"
#include "quarvilib/gui/widgets/DragHandleAndTab.h"
#include "quarvilib/gui/widgets/Toggles.h"
#include "quarvilib/gui/widgets/ZCPolygonMeter.h"

using namespace qrQuarviV12_6_0_140;

namespace {

struct Made {
    const char* name;
    std::type_index type;
};

template <typename Control> Made Of(const char* name) { return {name, std::type_index(typeid(Control))}; }

} // namespace

TEST(ControlFactoryTablesTest, EveryControlNameMakesItsClass) {
    ZTResContainerType* container = nullptr;
    CStandardGUI_X gui(container, "Primary");
    const Made table[] = {
        Of<CButton_X>("TextKnob"), Of<CToggle_X>("Toggle"), Of<CSlider_X>("Slider"),
        Of<CSliderModStripes_X>("SliderModStripes"), Of<CPopup_X>("Popup"), Of<ZCDynamicPopup>("DynamicPopup"),
        Of<ZCDynamicPopupModSource>("DynamicPopupModSource"), Of<ZCDynamicPopupWithAlg>("DynamicPopupWithAlg"),
        Of<CMarker_X>("Marker"), Of<ZCGraph>("Graph"), Of<CVuMeter_X>("VU"), Of<ZCPolygonMeter>("PolygonVU"),
        Of<CRotationKnob>("RotationKnob"), Of<CRotationKnobMeter>("RotationKnobMeter"),
        Of<CRotationKnobModRings>("RotationKnobModRings"), Of<CRadioButton_X>("RadioButton"),
        Of<CDigitDisplay_X>("DigitDisplay"), Of<CIncDec>("IncDec"), Of<CScrollerButton>("ScrollerButton"),
        Of<CScroller>("Scrollbar"), Of<CLRB_X>("LRB"), Of<ZCZoomVerticesGraph>("ZoomVerticesGraph"),
        Of<ZCMultiThumbSlider>("MultiThumbSlider"), Of<CControlForAutomation_X>("ControlForAutomation"),
        Of<ZCAutoTrimButton>("AutoTrim"), Of<CFixedStateToggleWithOff>("FixedStateToggleWithOff"),
        Of<CNoGUI>("NoGUI"), Of<CArc_X>("Arc"), Of<CArcMarker_X>("ArcMarker"), Of<CBar_X>("Bar"),
        Of<CBarMarker_X>("BarMarker"), Of<CQuantizedSlider>("QuantizedSlider"), Of<CDragHandle>("DragHandle"),
        Of<ZCTab>("Tab"), Of<CMultipartVuMeter>("MultipartVU"), Of<CTextEntry_X>("TextEntry"),
        Of<X_CMultiField>("MFTextKnob"),
    };
    for (const Made& entry : table) {
        std::unique_ptr<ZCGUIControl> control = CreateDefaultControls(ZCFixedString<63>(entry.name), &gui);
        ASSERT_NE(control, nullptr) << entry.name;
        EXPECT_EQ(std::type_index(typeid(*control)), entry.type) << entry.name;
        EXPECT_EQ(control->GetOwnerGUI(), &gui) << entry.name;
    }
}

TEST(ControlFactoryTablesTest, EveryToolbarKindMakesItsClass) {
    ZTResContainerType* container = nullptr;
    CStandardGUI_X gui(container, "Primary");
    const Made table[] = {
        Of<X_CSwitchButton>("Switch"), Of<X_CCopyButton>("Copy"), Of<X_CSaveButton>("Save"),
        Of<X_CLoadButton>("Load"), Of<X_CAboutButton>("About"), Of<X_CUndoButton>("Undo"),
        Of<X_CRedoButton>("Redo"), Of<X_CHelpButton>("Help"), Of<X_CPluginSpecificButton>("PluginSpecific"),
        Of<CToolReset_X>("Reset"), Of<X_CPrevPresetButton>("PrevPreset"), Of<X_CNextPresetButton>("NextPreset"),
        Of<X_CSideChainButton>("SideChain"), Of<X_CPresetLoader>("PresetLoader"), Of<ZCSkinsLoaderButton>("Skins"),
    };
    for (const Made& entry : table) {
        std::unique_ptr<ZCGUIControl> button = CreateDefaultToolbarButtons(ZCFixedString<63>(entry.name), &gui);
        ASSERT_NE(button, nullptr) << entry.name;
        EXPECT_EQ(std::type_index(typeid(*button)), entry.type) << entry.name;
    }
}
