/*
 * Turns the names used in a GUI description into new control objects by searching constant tables
 * with an exact string comparison. Ordinary controls take one step: a row of kControls holds both
 * the class name and the function that makes the object. Toolbar buttons take two: kToolbar maps a
 * kind to a class name, depending on the preset mechanism, and kToolbarClasses maps that class
 * name to its creator. The functions that only report a class name share these lookups with the
 * ones that create, so both give the same answer for a name. The tables are constant and no state
 * is kept between calls.
 */
#include "quarvilib/gui/standard/ControlFactory.h"

#include <cstdio>
#include <cstring>

#include "quarvilib/controls/graph/ZCZoomVerticesGraph.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/ZCDynamicPopup.h"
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
#include "quarvilib/scan/ZCFeatureFlagsScanner.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using Creator = std::unique_ptr<ZCGUIControl> (*)(CStandardGUI_X*);

// One row of kControls. Its strings are literals, so a pointer taken from a row stays valid for
// the whole run and must not be freed.
struct Entry {
    const char* name;
    const char* className;
    Creator create; // null: the class is not part of the library yet
};

// Gives each control class a plain function of one common signature, so that a table can hold its
// address as a Creator. An instantiation needs the full definition of Control, a constructor
// callable with the GUI pointer and a conversion to ZCGUIControl, which is why the widget headers
// are included here.
template <typename Control> std::unique_ptr<ZCGUIControl> Make(CStandardGUI_X* gui) { return std::make_unique<Control>(gui); }

// GUI names and class names are separate vocabularies: "Popup" makes a CPopup_X, while a lookup of
// "CPopup_X" finds nothing. A new row needs a name that is not used yet, because the search stops
// at the first match.
constexpr Entry kControls[] = {
    {"TextKnob", "CButton_X", &Make<CButton_X>},
    {"MFTextKnob", "X_CMultiField", &Make<X_CMultiField>},
    {"Toggle", "CToggle_X", &Make<CToggle_X>},
    {"Slider", "CSlider_X", &Make<CSlider_X>},
    {"SliderModStripes", "CSliderModStripes_X", &Make<CSliderModStripes_X>},
    {"Popup", "CPopup_X", &Make<CPopup_X>},
    {"DynamicPopup", "ZCDynamicPopup", &Make<ZCDynamicPopup>},
    {"DynamicPopupModSource", "ZCDynamicPopupModSource", &Make<ZCDynamicPopupModSource>},
    {"DynamicPopupWithAlg", "ZCDynamicPopupWithAlg", &Make<ZCDynamicPopupWithAlg>},
    {"Marker", "CMarker_X", &Make<CMarker_X>},
    {"Graph", "ZCGraph", &Make<ZCGraph>},
    {"VU", "CVuMeter_X", &Make<CVuMeter_X>},
    {"PolygonVU", "ZCPolygonMeter", &Make<ZCPolygonMeter>},
    {"RotationKnob", "CRotationKnob", &Make<CRotationKnob>},
    {"RotationKnobMeter", "CRotationKnobMeter", &Make<CRotationKnobMeter>},
    {"RotationKnobModRings", "CRotationKnobModRings", &Make<CRotationKnobModRings>},
    {"RadioButton", "CRadioButton_X", &Make<CRadioButton_X>},
    {"DigitDisplay", "CDigitDisplay_X", &Make<CDigitDisplay_X>},
    {"IncDec", "CIncDec", &Make<CIncDec>},
    {"ScrollerButton", "CScrollerButton", &Make<CScrollerButton>},
    {"Scrollbar", "CScroller", &Make<CScroller>},
    {"LRB", "CLRB_X", &Make<CLRB_X>},
    {"ZoomVerticesGraph", "ZCZoomVerticesGraph", &Make<ZCZoomVerticesGraph>},
    {"MultiThumbSlider", "ZCMultiThumbSlider", &Make<ZCMultiThumbSlider>},
    {"ControlForAutomation", "CControlForAutomation_X", &Make<CControlForAutomation_X>},
    {"AutoTrim", "ZCAutoTrimButton", &Make<ZCAutoTrimButton>},
    {"FixedStateToggleWithOff", "CFixedStateToggleWithOff", &Make<CFixedStateToggleWithOff>},
    {"NoGUI", "CNoGUI", &Make<CNoGUI>},
    {"Arc", "CArc_X", &Make<CArc_X>},
    {"ArcMarker", "CArcMarker_X", &Make<CArcMarker_X>},
    {"Bar", "CBar_X", &Make<CBar_X>},
    {"BarMarker", "CBarMarker_X", &Make<CBarMarker_X>},
    {"TextEntry", "CTextEntry_X", &Make<CTextEntry_X>},
    {"QuantizedSlider", "CQuantizedSlider", &Make<CQuantizedSlider>},
    {"DragHandle", "CDragHandle", &Make<CDragHandle>},
    {"Tab", "ZCTab", &Make<ZCTab>},
    {"MultipartVU", "CMultipartVuMeter", &Make<CMultipartVuMeter>},
};

/** Toolbar kinds; the two classes differ for "Switch" and "Load" with the new preset mechanism. */
struct ToolbarEntry {
    const char* kind;
    const char* oldClass;
    const char* newClass;
};

// X_CSwitchButton stands in two rows: it is the old class of "Switch" and the new class of "Load".
// The class name alone therefore does not tell which kind was asked for.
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

/** The toolbar classes the library makes. */
struct ToolbarClass {
    // Must be spelled exactly as in kToolbar. The two tables are joined by strcmp at run time, so
    // a mismatch still compiles and shows up as a log line and a null button.
    const char* className;
    Creator create;
};

// Keyed by class and not by kind, so a class that several kinds share needs a single row here.
constexpr ToolbarClass kToolbarClasses[] = {
    {"X_CSwitchButton", &Make<X_CSwitchButton>},
    {"X_CPresetMenuButton", &Make<X_CPresetMenuButton>},
    {"X_CCopyButton", &Make<X_CCopyButton>},
    {"X_CSaveButton", &Make<X_CSaveButton>},
    {"X_CLoadButton", &Make<X_CLoadButton>},
    {"X_CAboutButton", &Make<X_CAboutButton>},
    {"X_CUndoButton", &Make<X_CUndoButton>},
    {"X_CRedoButton", &Make<X_CRedoButton>},
    {"X_CHelpButton", &Make<X_CHelpButton>},
    {"X_CPluginSpecificButton", &Make<X_CPluginSpecificButton>},
    {"CToolReset_X", &Make<CToolReset_X>},
    {"X_CPrevPresetButton", &Make<X_CPrevPresetButton>},
    {"X_CNextPresetButton", &Make<X_CNextPresetButton>},
    {"X_CSideChainButton", &Make<X_CSideChainButton>},
    {"X_CPresetLoader", &Make<X_CPresetLoader>},
    {"ZCSkinsLoaderButton", &Make<ZCSkinsLoaderButton>},
};

// The null test comes first because strcmp must not be given a null pointer.
const Entry* FindControl(const char* name) {
    if (name == nullptr) return nullptr;
    // Iterates by reference, so the address returned is that of the table row and outlives the
    // call; a loop copy would leave it dangling.
    for (const Entry& entry : kControls)
        if (std::strcmp(entry.name, name) == 0) return &entry;
    return nullptr;
}

// Both strings are printed with %s and must not be null. The callers pass table strings or a kind
// that has already matched a row.
void LogNotBuilt(const char* name, const char* className) {
    std::fprintf(stderr, "quarvilib: GUI class \"%s\" (%s) makes no control in this library yet\n", name, className);
}

} // namespace

const char* DefaultControlClassName(const char* className) {
    const Entry* entry = FindControl(className);
    return entry != nullptr ? entry->className : nullptr;
}

// Picks the column by the argument and does not read the feature flag itself, so a caller can ask
// for either mechanism.
const char* DefaultToolbarButtonClassName(const char* kind, bool newPresetMechanism) {
    if (kind == nullptr) return nullptr;
    for (const ToolbarEntry& entry : kToolbar)
        if (std::strcmp(entry.kind, kind) == 0) return newPresetMechanism ? entry.newClass : entry.oldClass;
    return nullptr;
}

std::unique_ptr<ZCGUIControl> CreateDefaultControls(const ZCFixedStringBase& className, CStandardGUI_X* gui) {
    const Entry* entry = FindControl(className.c_str());
    if (entry == nullptr) return nullptr;
    // A row may have no creator, and calling through a null function pointer is undefined, so this
    // is tested before the call below.
    if (entry->create == nullptr) {
        LogNotBuilt(entry->name, entry->className);
        return nullptr;
    }
    return entry->create(gui);
}

// Runs the two searches in turn. With the flag on, "Switch" first becomes "X_CPresetMenuButton",
// and the second search then finds the creator of that class.
std::unique_ptr<ZCGUIControl> CreateDefaultToolbarButtons(const ZCFixedStringBase& kind, CStandardGUI_X* gui) {
    ZCFeatureFlagsScanner flags;
    const char* className = DefaultToolbarButtonClassName(kind.c_str(), flags.IsFeatureFlagEnabled("UseNewPresetMechanism", false));
    // An unknown kind ends here without a log line. Past this point the kind is known, so a
    // failing second search can only mean that kToolbarClasses has no row for the class.
    if (className == nullptr) return nullptr;
    for (const ToolbarClass& entry : kToolbarClasses)
        if (std::strcmp(entry.className, className) == 0) return entry.create(gui);
    LogNotBuilt(kind.c_str(), className);
    return nullptr;
}

void ForceExport() {}

} // namespace qrQuarviV12_6_0_140
