#include "quarvilib/controls/ZCAutomationControl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

double ClampHostState(double state) {
    if (std::isnan(state)) return 0.0;
    return std::clamp(state, cALGORITHM::kMinState, cALGORITHM::kMaxState);
}

void CopyText(char* field, std::size_t capacity, const char* text) {
    const std::size_t copied = std::min(std::strlen(text), capacity - 1);
    std::memcpy(field, text, copied);
    field[copied] = '\0';
}

} // namespace

ZCAutomationControl::Buffer* ZCAutomationControl::SetControllerValue(double state) {
    cALGORITHM* algorithm = GetAlgorithm();
    const int32_t lead = GetLeadRegistrationIndex();
    if (algorithm == nullptr || GetLeadParamID() < 0) return nullptr;
    const auto leadParam = static_cast<unsigned long>(GetLeadParamID());
    const double offset = state - algorithm->GetParamState(leadParam);
    Buffer* chain = algorithm->UpdateParamState(leadParam, ClampHostState(state), false);
    const std::vector<ZCParamRegistrationData>& registrations = GetRegistrations();
    for (std::size_t position = 0; position < registrations.size(); ++position) {
        const int32_t param = registrations[position].GetParamIndex();
        if (int32_t(position) == lead || param < 0) continue;
        const double moved = ClampHostState(algorithm->GetParamState(unsigned(param)) + offset);
        Buffer* buffer = algorithm->UpdateParamState(unsigned(param), moved, false);
        chain = chain == nullptr ? buffer : algorithm->Memory().ChainOrFree(chain, buffer);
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

int ZCAutomationControl::GetControlAutomationInfo(ControllerAutomationInfoVer11* info) const {
    if (info == nullptr || info->version != ControllerAutomationInfoVer11::kVersion) return kUnsupportedInfoVersion;
    const int32_t lead = GetLeadParamID();
    const bool hasLead = GetLeadRegistrationIndex() >= 0 && std::size_t(GetLeadRegistrationIndex()) < GetRegistrations().size();
    info->automatable = ControlFlags().test(Automatable) && hasLead ? 1 : 0;
    info->numSteps = kNumSteps;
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
    CopyText(info->valueText, sizeof info->valueText, algorithm->GetParam(param).mValueString.c_str());
    CopyText(info->units, sizeof info->units, algorithm->GetParam(param).mUnitsString.c_str());
    info->numStates = algorithm->GetParamType(param) == 0 ? algorithm->GetParamNumStates(param) : 0;
    return 0;
}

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

} // namespace qrQuarviV12_6_0_140
