#include "quarvilib/gui/standard/ControlFactory.h"

#include <cstdio>
#include <cstring>

#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/widgets/CQuantizedSlider.h"
#include "quarvilib/gui/widgets/CRotationKnobModRings.h"
#include "quarvilib/gui/widgets/CSliderModStripes_X.h"
#include "quarvilib/gui/widgets/CToolReset_X.h"
#include "quarvilib/gui/widgets/CVuMeter_X.h"
#include "quarvilib/gui/widgets/ZCPolygonMeter.h"
#include "quarvilib/gui/widgets/Toggles.h"
#include "quarvilib/scan/ZCFeatureFlagsScanner.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using Creator = std::unique_ptr<ZCGUIControl> (*)(CStandardGUI_X*);

struct Entry {
    const char* name;
    const char* className;
    Creator create; // null: the class is not part of the library yet
};

template <typename Control> std::unique_ptr<ZCGUIControl> Make(CStandardGUI_X* gui) { return std::make_unique<Control>(gui); }

constexpr Entry kControls[] = {
    {"TextKnob", "CButton_X", &Make<CButton_X>},
    {"MFTextKnob", "X_CMultiField", nullptr},
    {"Toggle", "CToggle_X", &Make<CToggle_X>},
    {"Slider", "CSlider_X", &Make<CSlider_X>},
    {"SliderModStripes", "CSliderModStripes_X", &Make<CSliderModStripes_X>},
    {"Popup", "CPopup_X", nullptr},
    {"DynamicPopup", "ZCDynamicPopup", nullptr},
    {"DynamicPopupModSource", "ZCDynamicPopupModSource", nullptr},
    {"DynamicPopupWithAlg", "ZCDynamicPopupWithAlg", nullptr},
    {"Marker", "CMarker_X", nullptr},
    {"Graph", "ZCGraph", nullptr},
    {"VU", "CVuMeter_X", &Make<CVuMeter_X>},
    {"PolygonVU", "ZCPolygonMeter", &Make<ZCPolygonMeter>},
    {"RotationKnob", "CRotationKnob", &Make<CRotationKnob>},
    {"RotationKnobMeter", "CRotationKnobMeter", &Make<CRotationKnobMeter>},
    {"RotationKnobModRings", "CRotationKnobModRings", &Make<CRotationKnobModRings>},
    {"RadioButton", "CRadioButton_X", nullptr},
    {"DigitDisplay", "CDigitDisplay_X", nullptr},
    {"IncDec", "CIncDec", nullptr},
    {"ScrollerButton", "CScrollerButton", nullptr},
    {"Scrollbar", "CScroller", nullptr},
    {"LRB", "CLRB_X", nullptr},
    {"ZoomVerticesGraph", "ZCZoomVerticesGraph", nullptr},
    {"MultiThumbSlider", "ZCMultiThumbSlider", &Make<ZCMultiThumbSlider>},
    {"ControlForAutomation", "CControlForAutomation_X", nullptr},
    {"AutoTrim", "ZCAutoTrimButton", &Make<ZCAutoTrimButton>},
    {"FixedStateToggleWithOff", "CFixedStateToggleWithOff", &Make<CFixedStateToggleWithOff>},
    {"NoGUI", "CNoGUI", nullptr},
    {"Arc", "CArc_X", nullptr},
    {"ArcMarker", "CArcMarker_X", nullptr},
    {"Bar", "CBar_X", nullptr},
    {"BarMarker", "CBarMarker_X", nullptr},
    {"TextEntry", "CTextEntry_X", nullptr},
    {"QuantizedSlider", "CQuantizedSlider", &Make<CQuantizedSlider>},
    {"DragHandle", "CDragHandle", nullptr},
    {"Tab", "ZCTab", nullptr},
    {"MultipartVU", "CMultipartVuMeter", &Make<CMultipartVuMeter>},
};

/** Toolbar kinds; the two classes differ for "Switch" and "Load" with the new preset mechanism. */
struct ToolbarEntry {
    const char* kind;
    const char* oldClass;
    const char* newClass;
};

constexpr ToolbarEntry kToolbar[] = {
    {"Switch", "X_CSwitchButton", "X_CPresetMenuButton"},
    {"Copy", "X_CCopyButton", "X_CCopyButton"},
    {"Save", "X_CSaveButton", "X_CSaveButton"},
    {"Load", "X_CLoadButton", "X_CSwitchButton"},
    {"About", "X_CAboutButton", "X_CAboutButton"},
    {"Undo", "X_CUndoButton", "X_CUndoButton"},
    {"Redo", "X_CRedoButton", "X_CRedoButton"},
    {"Help", "X_CHelpButton", "X_CHelpButton"},
    {"PluginSpecific", "X_CPluginSpecificButton", "X_CPluginSpecificButton"},
    {"Reset", "CToolReset_X", "CToolReset_X"},
    {"PrevPreset", "X_CPrevPresetButton", "X_CPrevPresetButton"},
    {"NextPreset", "X_CNextPresetButton", "X_CNextPresetButton"},
    {"SideChain", "X_CSideChainButton", "X_CSideChainButton"},
    {"PresetLoader", "X_CPresetLoader", "X_CPresetLoader"},
    {"Skins", "ZCSkinsLoaderButton", "ZCSkinsLoaderButton"},
};

const Entry* FindControl(const char* name) {
    if (name == nullptr) return nullptr;
    for (const Entry& entry : kControls)
        if (std::strcmp(entry.name, name) == 0) return &entry;
    return nullptr;
}

void LogNotBuilt(const char* name, const char* className) {
    std::fprintf(stderr, "quarvilib: GUI class \"%s\" (%s) makes no control in this library yet\n", name, className);
}

} // namespace

const char* DefaultControlClassName(const char* className) {
    const Entry* entry = FindControl(className);
    return entry != nullptr ? entry->className : nullptr;
}

const char* DefaultToolbarButtonClassName(const char* kind, bool newPresetMechanism) {
    if (kind == nullptr) return nullptr;
    for (const ToolbarEntry& entry : kToolbar)
        if (std::strcmp(entry.kind, kind) == 0) return newPresetMechanism ? entry.newClass : entry.oldClass;
    return nullptr;
}

std::unique_ptr<ZCGUIControl> CreateDefaultControls(const ZCFixedStringBase& className, CStandardGUI_X* gui) {
    const Entry* entry = FindControl(className.c_str());
    if (entry == nullptr) return nullptr;
    if (entry->create == nullptr) {
        LogNotBuilt(entry->name, entry->className);
        return nullptr;
    }
    return entry->create(gui);
}

std::unique_ptr<ZCGUIControl> CreateDefaultToolbarButtons(const ZCFixedStringBase& kind, CStandardGUI_X* gui) {
    ZCFeatureFlagsScanner flags;
    const char* className = DefaultToolbarButtonClassName(kind.c_str(), flags.IsFeatureFlagEnabled("UseNewPresetMechanism", false));
    if (className == nullptr) return nullptr;
    if (std::strcmp(className, "CToolReset_X") == 0) return std::make_unique<CToolReset_X>(gui);
    LogNotBuilt(kind.c_str(), className);
    return nullptr;
}

void ForceExport() {}

} // namespace qrQuarviV12_6_0_140
