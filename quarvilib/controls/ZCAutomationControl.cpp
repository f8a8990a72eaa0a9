#include "quarvilib/controls/ZCAutomationControl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "quarvilib/controls/ControlXML.h"
#include "quarvilib/params/ERegisterType.h"
#include "quarvilib/params/ParamFlags.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using ControlXML::AppendChild;
using ControlXML::Attribute;

constexpr std::array<const char*, ZCAutomationControl::kNumLeds> kLedNames = {
    "HighPass", "LowShelf", "Parametric", "HighShelf", "LowPass", "Notch"};
constexpr std::array<const char*, 4> kDisplayNames = {"SingleDot", "BoostCut", "Wrap", "Spread"};
/** The parameter flag that keeps the old value text for the display function. */
constexpr std::size_t kKeepValueTextFlag = 8;

double ClampHostState(double state) {
    if (std::isnan(state)) return 0.0;
    return std::clamp(state, cALGORITHM::kMinState, cALGORITHM::kMaxState);
}

void CopyText(char* field, std::size_t capacity, const char* text) {
    const std::size_t copied = std::min(std::strlen(text), capacity - 1);
    std::memcpy(field, text, copied);
    field[copied] = '\0';
}

/** The position of the name in the table; -1 for none. */
template <std::size_t N> int IndexOfName(const std::array<const char*, N>& names, const std::string& name) {
    for (std::size_t index = 0; index < N; ++index)
        if (name == names[index]) return int(index);
    return -1;
}

/** A registration that follows the lead by the same offset: not display-only, no modifier, and
    no fixed state (that one stands for a single value, such as the band a press selects). */
bool IsPlainRegistration(const ZCParamRegistrationData& registration) {
    if (registration.GetRegisterFlag(ERegisterType::DisplayOnly)) return false;
    if (registration.GetRegisterFlag(ERegisterType::FixedState)) return false;
    for (int modifier = 0; modifier < 4; ++modifier)
        if (registration.GetRegisterModifier(ZEModifier(modifier))) return false;
    return true;
}

} // namespace

int ZCAutomationControl::FinishCreate() {
    if (ControlFlags().test(CanAttachToMIDI)) ControlFlags().set(SaveMIDIAttachment);
    return 0;
}

// Host values.

ZCAutomationControl::Buffer* ZCAutomationControl::SetControllerValue(double state) {
    const int32_t lead = GetLeadRegistrationIndex();
    if (lead < 0 || std::size_t(lead) >= GetRegistrations().size()) return nullptr;
    return SetControllerValueSelf(state);
}

ZCAutomationControl::Buffer* ZCAutomationControl::SetControllerValueSelf(double state) {
    if (std::isnan(state)) state = 0.0;
    cALGORITHM* algorithm = GetAlgorithm();
    const int32_t lead = GetLeadRegistrationIndex();
    if (algorithm == nullptr || GetLeadParamID() < 0 || unsigned(GetLeadParamID()) >= algorithm->GetNumParams())
        return nullptr;
    const auto leadParam = static_cast<unsigned long>(GetLeadParamID());
    const double offset = state - algorithm->GetParamState(leadParam);
    Buffer* chain = algorithm->UpdateParamState(leadParam, ClampHostState(state), false);
    const std::vector<ZCParamRegistrationData>& registrations = GetRegistrations();
    for (std::size_t position = 0; position < registrations.size(); ++position) {
        const ZCParamRegistrationData& registration = registrations[position];
        const unsigned long param = registration.GetParamIndex();
        if (int32_t(position) == lead || param >= algorithm->GetNumParams()) continue;
        if (!IsPlainRegistration(registration)) continue;
        const double moved = ClampHostState(algorithm->GetParamState(param) + offset);
        Buffer* buffer = algorithm->UpdateParamState(param, moved, false);
        if (buffer != nullptr) chain = chain == nullptr ? buffer : algorithm->Memory().ChainOrFree(chain, buffer);
    }
    return chain;
}

int ZCAutomationControl::TranslateController(double state, ZCFixedStringBase& text) const {
    const cALGORITHM* algorithm = GetAlgorithm();
    const int32_t lead = GetLeadParamID();
    if (algorithm == nullptr || lead < 0 || unsigned(lead) >= algorithm->GetNumParams()) return -1;
    algorithm->TranslateParam(unsigned(lead), state, text);
    return 0;
}

// The host's record.

int ZCAutomationControl::GetControlAutomationInfo(ControllerAutomationInfoVer11* info) const {
    if (info == nullptr || !IsControlAutomationInfoVersionSupported(info->version)) return kUnsupportedInfoVersion;
    const int32_t lead = GetLeadParamID();
    const bool hasLead = GetLeadRegistrationIndex() >= 0 && std::size_t(GetLeadRegistrationIndex()) < GetRegistrations().size();
    info->automatable = ControlFlags().test(Automatable) && hasLead ? 1 : 0;
    info->stickyTouch = ControlFlags().test(StickyTouch) ? 1 : 0;
    info->numSteps = kNumSteps;
    info->controlSurfaceFlags = fControlSurfaceFlags;
    CopyText(info->name, sizeof info->name, GetName().c_str());
    CopyText(info->longName, sizeof info->longName, GetName().c_str());
    info->reserved = 0;
    info->refCon1 = fRefCon1;
    info->refCon2 = fRefCon2;
    if (!hasLead) {
        info->initialState = info->currentState = 0;
        return 0;
    }
    cALGORITHM* algorithm = GetAlgorithm();
    if (algorithm == nullptr || lead < 0 || unsigned(lead) >= algorithm->GetNumParams()) return -1;
    const auto param = unsigned(lead);
    info->initialState = algorithm->GetParamInitialState(param);
    info->currentState = algorithm->GetParamState(param);
    info->paramIndex = lead;
    info->realWorld = algorithm->GetParamRealWorld(param);
    UpdateValueStringOfParam(param);
    CopyText(info->valueText, sizeof info->valueText, algorithm->GetParam(param).mValueString.c_str());
    CopyText(info->units, sizeof info->units, algorithm->GetParam(param).mUnitsString.c_str());
    info->numStates = algorithm->GetParamType(param) == 0 ? algorithm->GetParamNumStates(param) : 0;
    return 0;
}

void ZCAutomationControl::UpdateValueStringOfParam(unsigned long param) const {
    cALGORITHM* algorithm = GetAlgorithm();
    if (algorithm == nullptr || GetLeadParamID() < 0 || param >= algorithm->GetNumParams()) return;
    sCONTROL_PARAM& record = algorithm->GetParam(param);
    if (record.GetFlags().test(eFlagNoDisplay) || !record.GetDisplayFunc()) return;
    if (!record.GetFlags().test(kKeepValueTextFlag)) record.mValueString = "";
    const int setup = algorithm->GetActiveSetup();
    record.GetDisplayFunc()(record.dState[setup], record.dRealWorld[setup], record.mValueString);
}

// Notifications.

int ZCAutomationControl::notify(int selector, void* argument) const {
    return GetAlgorithm()->Memory().Call(selector, reinterpret_cast<void*>(intptr_t(fRefCon2)), argument, nullptr);
}

bool ZCAutomationControl::NotifyTouch() {
    if (fRefCon1 == 0 || fTouched || GetAlgorithm() == nullptr) return false;
    notify(kTouch, reinterpret_cast<void*>(intptr_t(GetLeadRegistrationIndex())));
    fTouched = true;
    return true;
}

bool ZCAutomationControl::NotifyRelease() {
    if (fRefCon1 == 0 || !fTouched || GetAlgorithm() == nullptr) return false;
    notify(kRelease, reinterpret_cast<void*>(intptr_t(GetLeadRegistrationIndex())));
    fTouched = false;
    return true;
}

int ZCAutomationControl::NotifySetControlValue(double state) const {
    if (fRefCon1 == 0 || GetAlgorithm() == nullptr) return 0;
    double value = state;
    notify(kValueChanged, &value);
    return 0;
}

// Control surface.

int ZCAutomationControl::GetLedValueFromMap(int value) const {
    const auto found = fLedPositions.find(value);
    return found == fLedPositions.end() ? -1 : found->second;
}

void ZCAutomationControl::readRotary(const XML::CXMLElement& element) {
    if (element.GetSubElements().empty()) return;
    const XML::CXMLElement& first = *element.GetSubElements().front();
    if (!first.AttribExists("Orientation") || !first.AttribExists("Display")) return;
    const int display = IndexOfName(kDisplayNames, Attribute(first, "Display"));
    fControlSurfaceFlags = (Attribute(first, "Orientation") == "MinRightMaxLeft" ? kMinRightMaxLeft : 0) +
                           (display > 0 ? display * 4 : 0);
}

void ZCAutomationControl::readSwitch(const XML::CXMLElement& element) {
    int32_t lastCode = 0;
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        int value = 0;
        if (!child->AttribExists("Name") || !child->GetAttrib("Value", value)) continue;
        ZCFixedString<31> name;
        child->GetAttrib("Name", name);
        const int code = IndexOfName(kLedNames, name.c_str());
        if (code >= 0) lastCode = code;
        fLedPositions.emplace(value, lastCode);
    }
}

void ZCAutomationControl::ReadFromXMLControlSurfaceDisplay(const XML::CXMLElement& element) {
    fLedPositions.clear();
    ZCFixedString<15> type;
    element.GetAttrib("Type", type);
    if (std::strcmp(type.c_str(), "Rotary") == 0) readRotary(element);
    else if (std::strcmp(type.c_str(), "Switch") == 0) readSwitch(element);
}

void ZCAutomationControl::writeControlSurface(XML::CXMLElement& element) const {
    XML::CXMLElement* surface = AppendChild(element, "ControlSurface");
    if (!fLedPositions.empty()) {
        surface->SetAttrib("Type", "Switch");
        for (const auto& [value, led] : fLedPositions) {
            XML::CXMLElement* position = AppendChild(*surface, "LedsPosition");
            position->SetAttrib("Value", std::to_string(value).c_str());
            position->SetAttrib("Name", led >= 0 && led < kNumLeds ? kLedNames[std::size_t(led)] : "");
        }
        return;
    }
    surface->SetAttrib("Type", "Rotary");
    XML::CXMLElement* position = AppendChild(*surface, "LedsPosition");
    position->SetAttrib("Orientation", fControlSurfaceFlags & kMinRightMaxLeft ? "MinRightMaxLeft" : "MinLeftMaxRight");
    position->SetAttrib("Display", kDisplayNames[std::size_t((fControlSurfaceFlags & kDisplayMask) >> 2)]);
}

// XML.

int ZCAutomationControl::ReadFromXMLWithAlg(const XML::CXMLElement* element, cALGORITHM* algorithm,
                                            bool asController) {
    const int result = ZCBaseControl::ReadFromXMLWithAlg(element, algorithm, asController);
    if (element == nullptr) return result;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        if (child->GetName() == "MIDIGroup") fMIDIGroup = std::atoi(child->GetText().c_str());
        else if (child->GetName() == "ControlSurface") ReadFromXMLControlSurfaceDisplay(*child);
    }
    return result;
}

XML::CXMLElement* ZCAutomationControl::WriteToXMLWithAlg(XML::CXMLElement* element, cALGORITHM* algorithm) {
    ZCBaseControl::WriteToXMLWithAlg(element, algorithm);
    if (element == nullptr) return element;
    if (fMIDIGroup != -1) AppendChild(*element, "MIDIGroup", std::to_string(fMIDIGroup).c_str());
    writeControlSurface(*element);
    return element;
}

} // namespace qrQuarviV12_6_0_140
