// The algorithm's automation controls, the controls bound to its parameters, its GUI map, link
// groups, host track data and the EQ curve of its graph parameter.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "quarvilib/controls/ZCAutomationControl.h"
#include "quarvilib/controls/ZCAutomationManager.h"
#include "quarvilib/controls/graph/ZCGraphDataBase.h"
#include "quarvilib/controls/gs/ZCStGSStreamStructWriter.h"
#include "quarvilib/foundation/strings/NumberParsing.h"
#include "quarvilib/foundation/strings/ZCFixedStringOperators.h"
#include "quarvilib/foundation/utils/DesktopServices.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/PluginViewManager.h"
#include "quarvilib/runtime/ZCDelayInfo.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

// Forwards automation calls by control index to fAutomationManager, and answers the calls that
// need a parameter by first resolving the control's lead parameter and then reading or writing its
// record in fParams. Controls in views are bound to those records through named parameter arrays,
// with the caller's maps carrying the progress of a batch from one control to the next. fGUIMap
// holds the GUIs by name, and fPrimaryGUI is a second pointer to one of them that has to be kept
// in step with it. Link group calls go to fLinkGroups, which may be absent, while
// fAutomationManager is used without a check.
constexpr double kCurveMiddle = 500.0;
constexpr std::size_t kHighlightNameLength = 63;
constexpr std::size_t kTextEntryLength = 127;

} // namespace

// Automation controls.

unsigned long cALGORITHM::GetNumAutomationControllers() const {
    // fAutomationManager must be set before this or the other forwarding methods run, since none
    // of them tests it. The count is also the upper bound for the index in ControlLeadParamID and
    // in the loops over the controls.
    return fAutomationManager->GetNumControls();
}

void cALGORITHM::Touch(unsigned long index) {
    fAutomationManager->Touch(index);
}

void cALGORITHM::Release(unsigned long index) {
    fAutomationManager->Release(index);
}

ZCAutomationControl* cALGORITHM::GetAutomationControl(unsigned long index) const {
    return fAutomationManager->GetAutomationControl(index);
}

ZCAutomationControl* cALGORITHM::GetAutomationControlByName(const char* name) const {
    return fAutomationManager->GetAutomationControlByName(name);
}

ZCAutomationControl* cALGORITHM::GetAutomationControlByLeadParamID(unsigned long param) const {
    return fAutomationManager->GetAutomationControlByLeadParamID(param);
}

int cALGORITHM::GetAutomationControlIndexByName(const char* name) const {
    return fAutomationManager->GetControlIndexByName(name);
}

int cALGORITHM::SetControllerValue(unsigned long index, double value) {
    return fAutomationManager->SetControllerValue(index, value);
}

char* cALGORITHM::GetControlNameOfLength(unsigned long index, int length, char* text) const {
    return fAutomationManager->GetControlNameOfLength(index, length, text);
}

int cALGORITHM::GetControlAutomationInfo(ControllerAutomationInfoVer11* info) const {
    return fAutomationManager->GetControlAutomationInfo(info);
}

int cALGORITHM::TranslateController(unsigned long index, double value, ZCFixedStringBase& text) const {
    return fAutomationManager->TranslateController(index, value, text);
}

int cALGORITHM::SetAutomationRefCons(unsigned long index, int64_t refCon1, int64_t refCon2) {
    return fAutomationManager->SetAutomationRefCons(index, refCon1, refCon2);
}

void cALGORITHM::GetAutomationRefCons(unsigned long index, int64_t& refCon1, int64_t& refCon2) const {
    fAutomationManager->GetAutomationRefCons(index, refCon1, refCon2);
}

int64_t cALGORITHM::GetAutomationRefCon1(unsigned long index) const {
    return fAutomationManager->GetAutomationRefCon1(index);
}

int64_t cALGORITHM::GetAutomationRefCon2(unsigned long index) const {
    return fAutomationManager->GetAutomationRefCon2(index);
}

int cALGORITHM::ControlLedStateFromMap(unsigned long index, int value, int& state) const {
    return fAutomationManager->ControlLedStateFromMap(index, value, state);
}

void cALGORITHM::SyncronizeMidiGroup(bool learn, int group, int number, int channel) {
    fAutomationManager->SyncronizeMidiGroup(learn, group, number, channel);
}

int cALGORITHM::GetMIDIEventControls(const void* event, std::vector<unsigned>& controls, double& value,
                                     bool& apply) const {
    return fAutomationManager->GetMIDIEventControls(event, controls, value, apply);
}

int cALGORITHM::WriteDefaultPageTablesToXML(XML::CXMLElement* element) const {
    return fAutomationManager->WriteDefaultPageTablesToXML(element);
}

int cALGORITHM::WriteDefaultPageTablesDiscCtrlsToXML(XML::CXMLElement* element) const {
    return fAutomationManager->WriteDefaultPageTablesDiscCtrlsToXML(element);
}

// Index is checked against the count before the lookup, so the control can be used here without a
// null test. Success only means that the control exists: the lead parameter can still be negative,
// which is why callers test it again.
int cALGORITHM::ControlLeadParamID(unsigned long index, long& param) const {
    if (index >= GetNumAutomationControllers()) return kOutOfRangeNumber;
    param = GetAutomationControl(index)->GetLeadParamID();
    return 0;
}

int cALGORITHM::ControlStateFromRealWorldValue(unsigned long index, double value, double& state) const {
    // Starts at -1 so that a lead which was never filled in fails the range test below.
    long lead = -1;
    if (const int found = ControlLeadParamID(index, lead); found != 0) return found;
    // With no usable lead parameter the method still returns 0 and leaves state as the caller
    // passed it, so the caller should give it a value beforehand.
    if (lead >= 0 && std::size_t(lead) < fParams.size()) state = RealWorldToState(std::size_t(lead), value);
    return 0;
}

int cALGORITHM::ControlRealWorldValueFromState(unsigned long index, double state, double& value) const {
    long lead = -1;
    if (const int found = ControlLeadParamID(index, lead); found != 0) return found;
    if (lead >= 0 && std::size_t(lead) < fParams.size()) value = StateToRealWorld(std::size_t(lead), state);
    return 0;
}

int cALGORITHM::GetControlState(unsigned long index, double& state) const {
    long lead = -1;
    if (const int found = ControlLeadParamID(index, lead); found != 0) return found;
    // A control without a lead parameter reports 0.0 with a success code, unlike the two
    // conversions above, which leave their output untouched.
    state = lead >= 0 ? GetParamState(std::size_t(lead)) : 0.0;
    return 0;
}

// An unknown control gives kControlOutOfRange, while a known control with no registrations gives
// 0.
int cALGORITHM::GetNumRegisteredParamsForControl(unsigned long index) const {
    const ZCAutomationControl* control = GetAutomationControl(index);
    return control == nullptr ? kControlOutOfRange : int(control->GetRegistrations().size());
}

int cALGORITHM::SetAutomatableControlStr(const char* text, unsigned long index) {
    const ZCAutomationControl* control = GetAutomationControl(index);
    const int32_t lead = control != nullptr ? control->GetLeadParamID() : -1;
    if (lead < 0 || std::size_t(lead) >= fParams.size()) return -1;
    fParams[std::size_t(lead)].SetValueString(text);
    // Marks the parameter for a display refresh, because the text was written straight into its
    // record. The automation manager is not called here.
    fParams[std::size_t(lead)].ToUpdate = kDisplayRefreshLevel;
    return 0;
}

// The two lookups fail with different codes: kNoSuchControl when the automation control is
// unknown, kMemNullPointer when no GUI is stored under guiName. The GUI is addressed by the
// automation control's name, not by index, so the control it shows must carry the same name.
int cALGORITHM::SetControlHighlightInfo(unsigned long index, const char* guiName, int a, int b) {
    const ZCAutomationControl* control = GetAutomationControl(index);
    if (control == nullptr) return kNoSuchControl;
    CStandardGUI_X* gui = GetGUIPtr(guiName);
    if (gui == nullptr) return kMemNullPointer;
    ZCFixedString<kHighlightNameLength> name(control->GetName());
    return gui->SetControlHighlightInfo(name.c_str(), a, b);
}

// Text is tried in two stages: first TranslateTextToState_Self, which can give a state directly,
// and if that answers 0, TranslateTextToRealWorld, whose value is converted to a state through the
// lead parameter. The state is -1 when neither stage yields one.
int cALGORITHM::TranslateTextToControlState(unsigned long index, const char* text, double& state, int extra) {
    (void)extra;
    double result = -1.0;
    ControllerAutomationInfoVer11 info;
    info.controlIndex = uint32_t(index);
    // Fills in the long name and parameter index used below. The control index must be set first,
    // as it selects the control to describe.
    if (const int described = GetControlAutomationInfo(&info); described != 0) return described;
    const ZCBaseControl* shown = fPrimaryGUI != nullptr ? fPrimaryGUI->GetControlPtrByName(info.longName) : nullptr;
    // Text is accepted only if the primary GUI shows a control of that name with the text entry
    // flag. Otherwise the method returns 0 and does not write state, so the caller can't tell this
    // case from unrecognized text by the return value alone.
    if (shown == nullptr || !shown->ControlFlags().test(ZCBaseControl::ReciveTextEntery)) return 0;
    // Null text becomes an empty string, so both translators get a valid pointer.
    const ZCFixedString<kTextEntryLength> typed(text != nullptr ? text : "");
    const auto lead = static_cast<unsigned long>(info.paramIndex);
    int answer = TranslateTextToState_Self(lead, typed.c_str(), result);
    if (answer == 0) {
        double realWorld = 0;
        answer = TranslateTextToRealWorld(lead, typed.c_str(), realWorld);
        // Only an answer of 1 means that realWorld holds a value to convert; for other answers
        // result keeps what the first stage left in it.
        if (answer == 1) ControlStateFromRealWorldValue(index, realWorld, result);
    }
    state = result;
    return answer;
}

int cALGORITHM::GetGraphDataAsGraphicStream(qrGS::ZCGraphicStreamBinaryWriter& writer) {
    qrGS::SGSStream header = qrGS::MakeStreamHeader(qrGS::SGSRect{0, 0, 0, 0}, fComponent.shortName.c_str());
    // Kept as a named local so that the struct writer lives until the controls in the loop have
    // written their data to the same writer.
    qrGS::ZCStGSStreamStructWriter stream(writer, header);
    for (unsigned long index = 0; index < GetNumAutomationControllers(); ++index)
        GetGraphDataAsGraphicStreamForControl(index, writer);
    return 0;
}

int cALGORITHM::GetGraphDataAsGraphicStreamForControl(unsigned long index, qrGS::ZCGraphicStreamBinaryWriter& writer) {
    // Passes -1 instead of a particular parameter index; the control decides what to write for it.
    return GetGraphDataAsGraphicStreamForControl(index, writer, -1);
}

int cALGORITHM::GetGraphDataAsGraphicStreamForControl(unsigned long index, qrGS::ZCGraphicStreamBinaryWriter& writer,
                                                      int32_t param) {
    if (ZCAutomationControl* control = GetAutomationControl(index)) control->GetGraphDataAsGraphicStream(writer, param);
    return 0;
}

// Controls registered to parameters.

void cALGORITHM::AddParamController(unsigned long param, int64_t key, ZCBaseControl* control) {
    // The index is not checked here or in the two methods below, so param must be less than
    // fParams.size().
    fParams[param].AddController(key, control);
}

int32_t cALGORITHM::RemoveParamController(unsigned long param, int64_t key, const ZCBaseControl* control) {
    return fParams[param].RemoveController(key, control);
}

bool cALGORITHM::ControllerExists(unsigned long param, int64_t key, const ZCBaseControl* control) const {
    return fParams[param].ControllerExists(key, control);
}

// Returns the first registration of the control that falls inside the array's index range, which
// excludes its end. With a first index of 10 and 4 elements, 10 to 13 match and 14 does not.
// Without a match, param is set to -1.
int cALGORITHM::GetCorrespondingParamID(const ZCBaseControl* control, const ZSParamArrayInfo& array, long& param) const {
    for (const ZCParamRegistrationData& registration : control->GetRegistrations()) {
        const long index = registration.GetParamIndex();
        if (index >= long(array.m_nFirstIndex) && index < long(array.m_nFirstIndex + array.m_nElements)) {
            param = index;
            return 0;
        }
    }
    param = -1;
    return -1;
}

int cALGORITHM::RegisterSubViewControl(unsigned long param, const char* arrayName, unsigned long a, unsigned long b,
                                       const SubViewPath& path, ZCBaseControl* control) {
    // An algorithm that is already set is kept; the control gets this one only when it has none,
    // and before it is asked to register.
    if (control->GetAlgorithm() == nullptr) control->SetAlgorithm(this);
    const int result = control->RegisterFromParamArrayRegData(arrayName, int32_t(param));
    // The lead parameter is read after the registration, so it reflects any change made by it. The
    // location is stored whatever result says, but only for a parameter that exists.
    if (param < fParams.size())
        keepSubViewLocation(fParams[param], control->GetLeadParamID() == int32_t(param), a, b, path);
    return result;
}

// The first control to register a parameter sets its sub view location. After that, only a control
// that leads with this parameter may replace it, so a control that merely refers to the parameter
// as a secondary one can't move it.
void cALGORITHM::keepSubViewLocation(sCONTROL_PARAM& param, bool lead, unsigned long a, unsigned long b,
                                     const SubViewPath& path) {
    // Both slots must still hold kNoSubView; one filled slot is enough to count the location as
    // set.
    const bool unset = param.m_SubViewRegistration[0] == sCONTROL_PARAM::kNoSubView &&
                       param.m_SubViewRegistration[1] == sCONTROL_PARAM::kNoSubView;
    if (!unset && !lead) return;
    param.m_SubViewRegistration[0] = a;
    param.m_SubViewRegistration[1] = b;
    param.m_SubViewControls.assign(path.begin(), path.end());
}

int cALGORITHM::RegisterParamFromBatchControl(unsigned long a, unsigned long b, const SubViewPath& path,
                                              ControlsByName& controlsByName, ArrayCounters& counters,
                                              ZCBaseControl* control) {
    int result = 0;
    // The count is taken once and each registration is copied, because binding works on the same
    // control and may change its registrations while the loop runs.
    const std::size_t registrations = control->GetRegistrations().size();
    for (std::size_t position = 0; position < registrations; ++position) {
        const ZCParamRegistrationData registration = control->GetRegistrations()[position];
        result = bindBatchRegistration(registration, a, b, path, controlsByName, counters, control);
    }
    return result;
}

// Binds one registration to an element of its named array. The first control for a name takes the
// next free element; a later control with that name joins the parameter of the earlier one for as
// long as controlsByName holds the entry. The caller must therefore keep counters across the batch
// and remove the name from controlsByName when the next element is due.
int cALGORITHM::bindBatchRegistration(const ZCParamRegistrationData& registration, unsigned long a, unsigned long b,
                                      const SubViewPath& path, ControlsByName& controlsByName, ArrayCounters& counters,
                                      ZCBaseControl* control) {
    const ZCFixedString<127> name(registration.GetParamArrayName());
    const auto array = fParamArrays.find(name);
    if (array == fParamArrays.end()) return -1;
    const ZSParamArrayInfo& info = array->second;
    // Creates the counter at 0 only if the name is new; an existing count is kept.
    counters.try_emplace(name, 0u);
    if (const auto earlier = controlsByName.find(name); earlier != controlsByName.end()) {
        long param = -1;
        // The earlier control may be registered to several arrays, so its parameter is looked up
        // within this array's range instead of taken from its lead.
        if (GetCorrespondingParamID(earlier->second, info, param) != 0) return -1;
        return RegisterSubViewControl(std::size_t(param), name.c_str(), a, b, path, control);
    }
    const unsigned instance = counters[name];
    // All elements are taken: an array of 4 accepts instances 0 to 3.
    if (instance >= info.m_nElements) return -1;
    // With a first index of 10 and a counter of 2, the control is bound to parameter 12.
    const int bound = RegisterSubViewControl(info.m_nFirstIndex + instance, name.c_str(), a, b, path, control);
    // Returning here leaves the counter and controlsByName unchanged, so a failed control uses up
    // no element.
    if (bound != 0) return bound;
    for (ZCParamRegistrationData& shown : control->GetRegistrations()) {
        const int32_t step = shown.GetImageIDStep();
        if (step == 0) continue;
        // Moves the images on by one step per instance: an ID of 1000 with a step of 5 becomes
        // 1010 for instance 2. Instance 0 keeps its IDs.
        for (int16_t& id : shown.ImageResIDs()) id = int16_t(id + step * int32_t(instance));
    }
    controlsByName[name] = control;
    counters[name] = instance + 1;
    return 0;
}

// GUI map.

CStandardGUI_X* cALGORITHM::GetGUIPtr(const char* name) const {
    if (name == nullptr) return nullptr;
    const auto found = fGUIMap.find(ZCFixedString<1023>(name));
    return found == fGUIMap.end() ? nullptr : found->second;
}

// A view set directly in fNativePluginView wins; otherwise the host view is taken from the primary
// GUI, and null is returned if any link in that chain is absent.
const platform::View* cALGORITHM::GetNativePluginView() const {
    if (fNativePluginView != nullptr) return fNativePluginView;
    const CStandardGUI_X* gui = GetGUIPtr(kPrimaryGUIName);
    const PluginViewManager::ZSPluginView* view = gui != nullptr ? gui->GetPluginView() : nullptr;
    return view != nullptr ? view->dialogHost : nullptr;
}

// Replaces an entry of the same name without disposing of the GUI it held. Entries are later
// destroyed with delete, so gui must have been allocated with new and must not be deleted
// elsewhere while it is in the map. The name must not be null. Returns 0 for the primary GUI and 1
// for others.
int cALGORITHM::SetGUIPointer(const char* name, CStandardGUI_X* gui) {
    fGUIMap[ZCFixedString<1023>(name)] = gui;
    if (std::strcmp(name, kPrimaryGUIName) != 0) return 1;
    fPrimaryGUI = gui;
    return 0;
}

// Only constructs the object; the caller owns it and still has to call InitGui and FinishCreate.
CStandardGUI_X* cALGORITHM::CreateGUI(ZTResContainerType*& container, const char* name) {
    auto* gui = new CStandardGUI_X(container, name);
    reportRuntimeDetail("gui state", "created");
    return gui;
}

int cALGORITHM::CreateGuiAndAddToMap(ZTResContainerType*& container, int16_t key, const char* name) {
    // Makes repeated calls harmless: a GUI already stored under this name is kept and 0 is
    // returned. An entry holding a null pointer counts as absent and is filled.
    if (GetGUIPtr(name) != nullptr) return 0;
    CStandardGUI_X* gui = CreateGUI(container, name);
    gui->InitGui(this, key);
    gui->FinishCreate();
    fGUIMap[ZCFixedString<1023>(name)] = gui;
    return 0;
}

int cALGORITHM::DisposeGuiAndRemoveFromMap(const char* name) {
    const auto found = fGUIMap.find(ZCFixedString<1023>(name));
    if (found == fGUIMap.end()) return 0;
    CStandardGUI_X* gui = found->second;
    // Removed from the map, and from fPrimaryGUI, before Dispose, so that code reached during the
    // teardown can't find the GUI here by name.
    fGUIMap.erase(found);
    if (gui == fPrimaryGUI) fPrimaryGUI = nullptr;
    if (gui != nullptr) {
        gui->Dispose();
        delete gui;
    }
    return 0;
}

// Empties the whole map, the primary GUI's entry included.
int cALGORITHM::DisposeAdditionalGUIs() {
    for (auto& [name, gui] : fGUIMap)
        if (gui != nullptr) gui->Dispose();
    // A separate pass, so that no GUI is deleted until all of them have been disposed; a Dispose
    // that reaches another GUI still finds a live object. Deleting a null entry does nothing.
    for (auto& [name, gui] : fGUIMap) delete gui;
    fGUIMap.clear();
    fPrimaryGUI = nullptr;
    return 0;
}

int cALGORITHM::ShowAllHTMLs() {
    return onPrimaryHtml(&ZCHtmlManager::ShowAllHTMLs);
}

int cALGORITHM::HideAllHTMLs() {
    return onPrimaryHtml(&ZCHtmlManager::HideAllHTMLs);
}

// Runs one ZCHtmlManager method, passed as a member pointer, so that showing and hiding share the
// same checks and error codes.
int cALGORITHM::onPrimaryHtml(void (ZCHtmlManager::*action)()) {
    if (fPrimaryGUI == nullptr) return kNoPrimaryGUI;
    ZCHtmlManager* html = fPrimaryGUI->GetHtmlManager();
    if (html == nullptr) return kMemNullPointer;
    (html->*action)();
    return 0;
}

int cALGORITHM::GetScreenIndexForPoint(const ZCPoint2D<int>& point) const {
    std::vector<ZURect<int>> screens;
    Utils::GetAllScreensRectsInPixels(screens);
    for (std::size_t index = 0; index < screens.size(); ++index) {
        const ZURect<int>& screen = screens[index];
        // Right and bottom edges are excluded, so a point on a shared border belongs to one screen
        // only. With screens spanning 0 to 1920 and 1920 to 3840, h = 1920 falls on the second. A
        // point outside every screen gives -1.
        if (screen.left <= point.h && point.h < screen.right && screen.top <= point.v && point.v < screen.bottom)
            return int(index);
    }
    return -1;
}

// Fills gains with one value per frequency, read from the graph of the EQ parameter. Without such
// a parameter or graph it returns kNotImplemented and writes nothing.
int cALGORITHM::GetEqCurveData(const float* frequencies, unsigned n, float* gains) {
    const long param = GetEqGraphParam();
    if (param < 0 || std::size_t(param) >= fParams.size()) return kNotImplemented;
    const ZCGraphDataBase* graph = GetParamGraphData(std::size_t(param));
    if (graph == nullptr) return kNotImplemented;
    const sCONTROL_PARAM& record = fParams[std::size_t(param)];
    // For a scale other than logarithmic the method returns 0 with gains unwritten, so success
    // doesn't prove that the buffer was filled.
    if (!(record.m_scale_type == "logarithmic") || n == 0) return 0;
    for (unsigned k = 0; k < n; ++k) {
        // The graph is indexed by state, so the frequency is first converted with the parameter's
        // own scale.
        const double state = record.RealWorldToState(frequencies[k]);
        // Graph amplitudes are centred on 500, which maps to a gain of 0. With fEqCurveGainMax at
        // 18, an amplitude of 750 gives 18 * 250 / 500 = 9, 0 gives -18 and 1000 gives 18.
        gains[k] = float(fEqCurveGainMax * (graph->GetAmpOfFreq(state) - kCurveMiddle) / kCurveMiddle);
    }
    return 0;
}

// Link groups.

const std::vector<int32_t>& cALGORITHM::GetParamLinkGroups(unsigned long param, bool& linked) const {
    // Without link groups, linked keeps the caller's value, so it has to be initialized before the
    // call. The returned list is a reference into the parameter's record, and param must be a
    // valid index.
    if (fLinkGroups) linked = fLinkGroups->IsParamInLinkedMode(param);
    return fParams[param].m_LinkGroups;
}

bool cALGORITHM::IsLinkGroupEnabled(unsigned long param, int group) const {
    // Without link groups the queries answer false, and the calls that change something do
    // nothing.
    return fLinkGroups && fLinkGroups->IsLinkGroupEnabled(param, group);
}

void cALGORITHM::LinkParams(unsigned long param, bool link) {
    if (fLinkGroups) fLinkGroups->LinkParams(param, link);
}

void cALGORITHM::UpdateLinkGroupsLastValues(unsigned long param, int setup) {
    if (fLinkGroups) fLinkGroups->UpdateLastValues(param, setup);
}

void cALGORITHM::EqualizeAllAbsoluteControls(unsigned long param) {
    if (fLinkGroups) fLinkGroups->EqualizeAllAbsoluteControls(param);
}

void cALGORITHM::SetNotifyOnLinkedParams(bool notify) {
    if (fLinkGroups) fLinkGroups->SetNotifyOnLinkedParams(notify);
}

bool cALGORITHM::GetNotifyOnLinkedParams() const {
    return fLinkGroups && fLinkGroups->GetNotifyOnLinkedParams();
}

// Host gestures and values of parameters.

void cALGORITHM::NotifyAutomation(unsigned long param) {
    Touch(param);
    NotifyParamValue(param);
    Release(param);
}

void cALGORITHM::NotifyAutomationAllParams() {
    for (unsigned long index = 0; index < GetNumAutomationControllers(); ++index) {
        const ZCAutomationControl* control = GetAutomationControl(index);
        const int32_t lead = control->GetLeadParamID();
        // Skips controls that are not automatable or have no lead parameter, since there is no
        // state to report for them.
        if (!control->ControlFlags().test(ZCBaseControl::Automatable) || lead < 0) continue;
        Touch(std::size_t(lead));
        control->NotifySetControlValue(GetParamState(std::size_t(lead)));
        Release(std::size_t(lead));
    }
}

// Opens a gesture for each index without closing it; ReleaseAllParams walks the same range and
// must follow.
void cALGORITHM::TouchAllPararms() {
    for (unsigned long index = 0; index < fParams.size(); ++index) Touch(index);
}

void cALGORITHM::ReleaseAllParams() {
    for (unsigned long index = 0; index < fParams.size(); ++index) Release(index);
}

double cALGORITHM::GetAutomationControlResetState(unsigned long control) const {
    const ZCAutomationControl* automation = GetAutomationControl(control);
    const int32_t lead = automation != nullptr ? automation->GetLeadParamID() : -1;
    // 0.0 is also the answer for an unknown control or one without a valid lead parameter, so it
    // can't be told apart from a real reset state of 0.
    return lead >= 0 && std::size_t(lead) < fParams.size() ? fParams[std::size_t(lead)].dResetState : 0.0;
}

int cALGORITHM::GetPluginInfo_GetNextToggleStateByControlID(unsigned long control, double& state) const {
    const ZCAutomationControl* automation = GetAutomationControl(control);
    const int32_t lead = automation != nullptr ? automation->GetLeadParamID() : -1;
    if (lead < 0 || std::size_t(lead) >= fParams.size()) return kOutOfRangeNumber;
    return GetPluginInfo_GetNextToggleState(std::size_t(lead), state);
}

ZCGraphDataBase* cALGORITHM::GetParamGraphData(unsigned long index) const {
    // The graph belongs to the setup that is active now, so a pointer obtained before a change of
    // fActiveSetup may refer to another setup's data. Null for an index out of range.
    return index < fParams.size() ? fParams[index].GetGraphDataObject(EPluginSetup(fActiveSetup)) : nullptr;
}

std::size_t cALGORITHM::GetParamGraphSize(unsigned long index) const {
    const ZCGraphDataBase* graph = GetParamGraphData(index);
    return graph != nullptr ? graph->GetGraphSize() : 0;
}

int cALGORITHM::GetDelayInfo(ZCDelayInfo& info) const {
    // The three delays start out equal to fThroughDelay, and this must come before
    // GetDelayInfoSelf, which receives the filled structure and determines the return code.
    info.throughDelay = info.inputDelay = info.outputDelay = fThroughDelay;
    return GetDelayInfoSelf(info);
}

} // namespace qrQuarviV12_6_0_140
