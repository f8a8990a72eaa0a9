// The algorithm's plug-in values and export items: the typed store, the registry of export
// items, and the operations the plug-in C API forwards to both.
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/strings/NumberParsing.h"
#include "quarvilib/foundation/utils/DiagnosticsFolders.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/runtime/values/ZCPluginValueGUI.h"
#include "quarvilib/runtime/values/ZCPluginValueStore.h"
#include "quarvilib/runtime/values/ZCExportItem.h"
#include "quarvilib/runtime/values/ZCExportItemPatterns.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr const char* kPrimaryGUI = "Primary";
constexpr const char* kResizeSupported = "GUI_resize_supported";

// Joins the two names with a colon: "Primary" and "GUI_needs_redraw" give
// "Primary:GUI_needs_redraw". BindGUIValues and UnbindGUIValues both build their keys here, so
// that an unbind finds the entry its bind made.
ZCFixedString<127> GUIValueKey(const char* gui, const char* value) {
    ZCFixedString<127> key(gui);
    key << ":" << value;
    return key;
}

/** CR LF pairs become one space, every other CR or LF a space. */
ZCFixedString<63> CleanTrackName(const char* text) {
    ZCFixedString<63> name;
    for (const char* c = text; *c != '\0'; ++c) {
        // On a CR that an LF follows, the loop steps on to the LF, so the pair writes one space:
        // "A\r\nB" becomes "A B", while "A\n\rB" gets two spaces. Looking at c[1] stays inside the
        // text, because at the last character it is the terminator.
        if (*c == '\r' && c[1] == '\n') ++c;
        name << (*c == '\r' || *c == '\n' ? ' ' : *c);
    }
    return name;
}

// The item is given the variable's address, so the variable must outlive it. Pass a field of the
// algorithm and not a temporary: the const reference would accept one, and the pointer would
// dangle after the statement.
template <typename T> std::shared_ptr<ZCExportItemBase> Bound(const T& variable) {
    return std::make_shared<ZCExportItem<T>>(&variable);
}

// The unsigned field is read through its signed counterpart, which the language's aliasing rules
// allow. A value above 2147483647 would come out negative.
std::shared_ptr<ZCExportItemBase> BoundInt(const uint32_t& variable) {
    return std::make_shared<ZCExportItem<int>>(reinterpret_cast<const int*>(&variable));
}

} // namespace

// The store.

#define QUARVI_PLUGIN_VALUE_FAMILY(T)                                                                   \
    void cALGORITHM::SetPluginValue_##T(const char* key, T value) { fKeyValues->Set(key, value); }      \
    void cALGORITHM::SetPluginValue_##T##_ptr(const char* key, T* variable) {                           \
        fKeyValues->Set(key, variable);                                                                 \
    }                                                                                                   \
    void cALGORITHM::SetPluginValue_##T##_func(const char* key, std::function<T()> callable) {          \
        fKeyValues->SetCallable<T>(key, std::move(callable));                                           \
    }                                                                                                   \
    T cALGORITHM::GetPluginValue_##T(const char* key, T fallback) const {                               \
        return fKeyValues->Get<T>(key, fallback);                                                      \
    }
// Each use defines four methods for one type: set a value, bind a variable, bind a callable, and
// get with a fallback. The type is pasted into the method names, so it must be a single token;
// "unsigned long" would not work.
QUARVI_PLUGIN_VALUE_FAMILY(bool)
QUARVI_PLUGIN_VALUE_FAMILY(double)
QUARVI_PLUGIN_VALUE_FAMILY(float)
QUARVI_PLUGIN_VALUE_FAMILY(int32_t)
QUARVI_PLUGIN_VALUE_FAMILY(int64_t)
QUARVI_PLUGIN_VALUE_FAMILY(uint32_t)
QUARVI_PLUGIN_VALUE_FAMILY(uint64_t)
#undef QUARVI_PLUGIN_VALUE_FAMILY

void cALGORITHM::SetPluginValue_c_str(const char* key, const char* text) { fKeyValues->SetText(key, text); }

const char* cALGORITHM::GetPluginValue_c_str(const char* key, const char* fallback) {
    return fKeyValues->GetText(key, fallback);
}

bool cALGORITHM::HasPluginValue(const char* key) const { return fKeyValues->Has(key); }

bool cALGORITHM::GetPluginValueStrFromKeyValue(const char* key, ZCFixedStringBase& text) const {
    return fKeyValues->GetText(key, text);
}

bool cALGORITHM::GetPluginValueBinaryFromKeyValue(const char* key, void* destination, std::size_t size) const {
    return fKeyValues->GetBinary(key, destination, size);
}

// The accessors above use fKeyValues without a null test, so this must run before any of them,
// Init_Key_Values and BindGUIValues included.
void cALGORITHM::CreateKeyValueStore() { fKeyValues = std::make_unique<ZCPluginValueStore>(); }

// Leaves fKeyValues null, so GUIs must be unbound before this: UnbindGUIValues still calls the
// store.
void cALGORITHM::DisposeKeyValueStore() { fKeyValues.reset(); }

// The size passed on is that of the JSON text without its terminating zero, so a reader must take
// the length from the output object.
int cALGORITHM::GetAllPluginValues(Utils::ZCStMemObj& output) const {
    const std::string dump = fKeyValues->DumpJSON();
    return output.Assign(dump.data(), dump.size());
}

// Init_Key_Values_Self comes last, so it finds the defaults above already stored.
void cALGORITHM::Init_Key_Values() {
    SetPluginValue_bool("StaticSidechain", false);
    SetPluginValue_bool("NotifyTouchReleaseOnPresetLoad", false);
    SetPluginValue_bool(kResizeSupported, false);
    SetPluginValue_bool("GUI_screen_oversize_supported", true);
    FM::ZCStPath component;
    // The null test guards the path lookup, and `located` in turn guards the folder test below, so
    // `component` is read only after it was filled.
    const bool located = ResourceContainer() != nullptr && RM::GetContainerPath(ResourceContainer(), component) == 0;
    SetPluginValue_bool("IsQuarviEditModeEnabled",
                        located && IsExistSpecificDiagnosticsFolder(component, "EnableQuarviEditMode"));
    // These keys hold callables, so the work is done when the callable runs, and its return value
    // is the key's value. The lambdas capture `this`, so the store must not outlive the algorithm.
    SetPluginValue_int32_t_func("ShowAllHTMLs", [this] { return ShowAllHTMLs(); });
    SetPluginValue_int32_t_func("HideAllHTMLs", [this] { return HideAllHTMLs(); });
    SetPluginValue_int32_t_func("ShowAllChildWindows", [this] { return ShowAllChildWindows(); });
    SetPluginValue_int32_t_func("HideAllChildWindows", [this] { return HideAllChildWindows(); });
    // The null test sits inside the lambda and is made on every call, so the count is 0 while no
    // controls are attached and right once they are.
    SetPluginValue_uint32_t_func("GetNumAutomationControls",
                                 [this] { return fValueControls != nullptr ? fValueControls->GetNumAutomationControllers() : 0u; });
    SetPluginValue_int32_t_func("GUI_System_ExecuteCopy", [this] { return runOnPrimaryGUI(&ZCPluginValueGUI::System_ExecuteCopy); });
    SetPluginValue_int32_t_func("GUI_System_ExecuteSwitch",
                                [this] { return runOnPrimaryGUI(&ZCPluginValueGUI::System_ExecuteSwitch); });
    SetPluginValue_uint64_t_func("GetNumParams", [this] { return uint64_t(GetNumParams()); });
    // The counters are bound by address, so counting needs no further Set call.
    SetPluginValue_uint64_t_ptr("num_DoIdle_calls", &fDoIdleCalls);
    SetPluginValue_uint64_t_ptr("num_UpdateAlg_calls", &fUpdateAlgCalls);
    SetPluginValue_uint64_t_ptr("num_InitData_calls", &fInitDataCalls);
    // The field is a signed int lent out as unsigned, so a negative rate would read as a very
    // large number. Because the address is bound, a rate that the XML description sets later shows
    // under the same key.
    SetPluginValue_uint32_t_ptr("optimalRefreshRate", reinterpret_cast<uint32_t*>(&fOptimalRefreshRate));
    Init_Key_Values_Self();
}

// Returns 0 whatever UseValueGUI finds, so a caller cannot tell from the result whether the action
// ran.
int32_t cALGORITHM::runOnPrimaryGUI(void (ZCPluginValueGUI::*action)()) {
    UseValueGUI(kPrimaryGUI, [action](ZCPluginValueGUI& gui) { (gui.*action)(); });
    return 0;
}

// GUIs.

void cALGORITHM::BindGUIValues(ZCPluginValueGUI& gui) {
    {
        // The lock covers the map alone and ends with this block, before the store is called. A
        // GUI bound under a name already in use takes over that entry.
        std::unique_lock lock(fValueGUIsLock);
        fValueGUIs[ZCFixedString<127>(gui.GetGUIName())] = &gui;
    }
    SetPluginValue_uint32_t_ptr(GUIValueKey(gui.GetGUIName(), "GUI_needs_redraw").c_str(), gui.GetRedrawRequestPtr());
    // Checked at bind time only: switching the resize value on later adds no scaling key for a GUI
    // that is already bound.
    if (GetPluginValue_bool(kResizeSupported, false))
        SetPluginValue_double_ptr(GUIValueKey(gui.GetGUIName(), "GUI_scaling_factor").c_str(), gui.GetScalingFactorPtr());
}

// The store holds pointers into the GUI, so this must run before the GUI is destroyed.
void cALGORITHM::UnbindGUIValues(ZCPluginValueGUI& gui) {
    {
        std::unique_lock lock(fValueGUIsLock);
        const auto bound = fValueGUIs.find(ZCFixedString<127>(gui.GetGUIName()));
        // Just the GUI that owns the entry may remove it. If A and then B were bound as "Primary",
        // unbinding A stops here and leaves B's entry and keys in place.
        if (bound == fValueGUIs.end() || bound->second != &gui) return;
        fValueGUIs.erase(bound);
    }
    fKeyValues->Unbind(GUIValueKey(gui.GetGUIName(), "GUI_needs_redraw").c_str());
    // Done without asking for resize support, which may have changed since the GUI was bound.
    fKeyValues->Unbind(GUIValueKey(gui.GetGUIName(), "GUI_scaling_factor").c_str());
}

// Both services.

int cALGORITHM::GetPluginValueStr(const char* key, ZCFixedStringBase& text) const {
    // The store is asked first, so it answers for a key that both services know; the export items
    // supply the error code when neither does.
    if (GetPluginValueStrFromKeyValue(key, text)) return eNoErr;
    return fExportItems.get_value_str(key, text);
}

int cALGORITHM::GetPluginValueBinary(const char* key, void* destination, std::size_t size) const {
    if (destination == nullptr) return eMemNullPointer;
    if (GetPluginValueBinaryFromKeyValue(key, destination, size)) return eNoErr;
    return fExportItems.get_value_binary(key, destination, size);
}

int cALGORITHM::SetPluginValueBinary(const char* key, const void* data, std::size_t size) {
    if (data == nullptr) return eMemNullPointer;
    // For writing, the export items come first. A key they do not support goes to the store, so an
    // unknown key is accepted and the result is eNoErr.
    if (fExportItems.is_item_supported(key)) return fExportItems.set_value_binary(key, data, size);
    fKeyValues->SetBinary(key, data, size);
    return eNoErr;
}

// Export items.

void cALGORITHM::InitExportItemMap() {
    fExportItems.add_generic_item(
        std::make_shared<ZCExportItem_call_alg_get_func_with_const_char>(*this, &cALGORITHM::GetGenericValue),
        std::make_shared<ZCExportItem_call_alg_set_func_with_const_char>(*this, &cALGORITHM::SetGenericValue));
    registerVariableItems();
    fExportItems.add_item("channels:num:max",
                          std::make_shared<ZCExportItem_call_alg_get_func<int>>(*this, &cALGORITHM::GetMaxNumOfChannels));
    // Bound by address, so the ranges may be set after registration.
    fExportItems.add_item("EqCurveData:freq:max", Bound(fEqCurveFreqMax));
    fExportItems.add_item("EqCurveData:freq:min", Bound(fEqCurveFreqMin));
    fExportItems.add_item("EqCurveData:gain:max", Bound(fEqCurveGainMax));
    fExportItems.add_item("EqCurveData:gain:min", Bound(fEqCurveGainMin));
    // A constant item takes the number as it stands now, so the parameters must be in place before
    // this method runs. The same holds for the link groups below.
    fExportItems.add_item("params:num", std::make_shared<ZCExportItemConst<unsigned long>>(GetNumParams()));
    fExportItems.add_item("has_link_groups", std::make_shared<ZCExportItemConst<bool>>(fLinkGroups != nullptr));
    registerTrackItems();
    fExportItems.add_item_pattern("param", std::make_shared<ZCExportItem_Params>(*this));
    fExportItems.add_item_pattern("GUI:get_value", std::make_shared<ZCExportItem_GetValueFromGui>(*this));
    fExportItems.add_item_pattern("GUI:control:realworld_to_state",
                                  std::make_shared<ZCExportItem_ControlRealWorldToState>(*this));
    InitExportItemMapSelf();
}

void cALGORITHM::registerVariableItems() {
    fExportItems.add_item("inputs:num", BoundInt(fDSPReqRes.NumInputs));
    fExportItems.add_item("sidechain_inputs:num", BoundInt(fDSPReqRes.NumSideChainInputs));
    fExportItems.add_item("outputs:num", BoundInt(fDSPReqRes.NumOutputs));
    fExportItems.add_item("inputs:stem", Bound(fInputStem));
    fExportItems.add_item("sidechain_inputs:stem", Bound(fSideChainStem));
    fExportItems.add_item("outputs:stem", Bound(fOutputStem));
    fExportItems.add_item("samplerate", Bound(fSampleRate));
    fExportItems.add_item("samplerate:max", BoundInt(fDSPReqRes.MaxSampleRate));
    fExportItems.add_item("through_delay", Bound(fThroughDelay));
    fExportItems.add_item("tail:length", Bound(fTailLength));
    fExportItems.add_item("globalbypass", Bound(fBypass));
    using Getter = ZCExportItem_call_alg_get_func<int>;
    fExportItems.add_item("coefs:num", std::make_shared<Getter>(*this, &cALGORITHM::getCoefsNum));
    fExportItems.add_item("coefs:offset", std::make_shared<Getter>(*this, &cALGORITHM::getCoefsOffset));
    fExportItems.add_item("states:num", std::make_shared<Getter>(*this, &cALGORITHM::getStatesNum));
    fExportItems.add_item("states:offset", std::make_shared<Getter>(*this, &cALGORITHM::getStatesOffset));
}

void cALGORITHM::registerTrackItems() {
    using Writer = ZCExportItem_call_alg_set_func_with_const_char;
    fExportItems.add_item("track_name", std::make_shared<ZCExportItemConst<ZCFixedString<63>>>(fTrackName),
                          std::make_shared<Writer>(*this, &cALGORITHM::SetTrackName));
    ZCFixedString<63> volume;
    volume << fTrackVolume;
    fExportItems.add_item("track_volume", std::make_shared<ZCExportItemConst<ZCFixedString<63>>>(volume),
                          std::make_shared<Writer>(*this, &cALGORITHM::SetTrackVolume));
}

int cALGORITHM::SetTrackName(const char* key, const char* text) {
    // The raw text is compared with the kept, cleaned name: a text with line breaks always
    // reaches the hook.
    if (text == nullptr || fTrackName == text) return 0;
    fTrackName = CleanTrackName(text);
    // The hook gets the cleaned name, and fTrackName already holds it by then.
    SetTrackNameSelf(key, fTrackName.c_str());
    return 0;
}

int cALGORITHM::SetTrackVolume(const char* key, const char* text) {
    const double volume = ZUStod(text != nullptr ? text : "");
    // The numbers are compared, not the texts: after "0.5", a text "0.50" parses to the same
    // double and does not reach the hook.
    if (volume == fTrackVolume) return 0;
    fTrackVolume = volume;
    SetTrackVolumeSelf(key, volume);
    return 0;
}

// Writes the four fields that InitExportItemMap binds, so the EqCurveData items follow without
// being registered again.
void cALGORITHM::SetEqCurveRanges(float freqMin, float freqMax, float gainMin, float gainMax) {
    fEqCurveFreqMin = freqMin;
    fEqCurveFreqMax = freqMax;
    fEqCurveGainMin = gainMin;
    fEqCurveGainMax = gainMax;
}

} // namespace qrQuarviV12_6_0_140
