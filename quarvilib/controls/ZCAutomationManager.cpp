#include "quarvilib/controls/ZCAutomationManager.h"

#include <cstring>

#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

void ZCAutomationManager::Init(cALGORITHM* algorithm) {
    if (algorithm == nullptr || fAlgorithm != nullptr) return;
    fAlgorithm = algorithm;
}

void ZCAutomationManager::FinishCreate() {
    fFinished = fAlgorithm != nullptr;
}

int ZCAutomationManager::AddNewAutomationControl(std::unique_ptr<ZCAutomationControl> control) {
    control->SetAlgorithm(fAlgorithm);
    fControls.push_back(std::move(control));
    return 0;
}

ZCAutomationControl* ZCAutomationManager::GetAutomationControl(unsigned long index) const {
    return index < fControls.size() ? fControls[index].get() : nullptr;
}

ZCAutomationControl* ZCAutomationManager::GetAutomationControlByName(const char* name) const {
    const int index = GetControlIndexByName(name);
    return index < 0 ? nullptr : fControls[std::size_t(index)].get();
}

int ZCAutomationManager::GetControlIndexByName(const char* name) const {
    if (name == nullptr) return -1;
    for (std::size_t index = 0; index < fControls.size(); ++index)
        if (std::strcmp(fControls[index]->GetName().c_str(), name) == 0) return int(index);
    return -1;
}

ZCAutomationControl* ZCAutomationManager::GetAutomationControlByLeadParamID(unsigned long param) const {
    ZCAutomationControl* found = nullptr;
    for (const auto& control : fControls) {
        if (control->GetLeadParamID() != int32_t(param)) continue;
        if (found != nullptr) return nullptr;
        found = control.get();
    }
    return found;
}

int ZCAutomationManager::SetControllerValue(unsigned long index, double state) {
    ZCAutomationControl* control = GetAutomationControl(index);
    if (control == nullptr) return kBadControlIndex;
    ZCAutomationControl::Buffer* chain = control->SetControllerValue(state);
    if (chain != nullptr && fAlgorithm != nullptr)
        fAlgorithm->Memory().SendAndFreeBuffers(chain, ZPAPI_PROCESS_MEMORY::kExecuteRealTime, true);
    return 0;
}

char* ZCAutomationManager::GetControlNameOfLength(unsigned long index, int length, char* text) const {
    const ZCAutomationControl* control = GetAutomationControl(index);
    return control == nullptr ? nullptr : control->GetControlNameOfLength(length, text);
}

int ZCAutomationManager::GetControlAutomationInfo(ControllerAutomationInfoVer11* info) const {
    if (info == nullptr || info->version != ControllerAutomationInfoVer11::kVersion)
        return ZCAutomationControl::kUnsupportedInfoVersion;
    const ZCAutomationControl* control = GetAutomationControl(info->controlIndex);
    return control == nullptr ? kBadControlIndex : control->GetControlAutomationInfo(info);
}

int ZCAutomationManager::TranslateController(unsigned long index, double state, ZCFixedStringBase& text) const {
    const ZCAutomationControl* control = GetAutomationControl(index);
    if (control == nullptr) return kBadControlIndex;
    control->TranslateController(state, text);
    return 0;
}

int ZCAutomationManager::SetAutomationRefCons(unsigned long index, int64_t refCon1, int64_t refCon2) {
    ZCAutomationControl* control = GetAutomationControl(index);
    if (control == nullptr) return kBadControlIndex;
    control->SetAutomationRefCons(refCon1, refCon2);
    return 0;
}

void ZCAutomationManager::GetAutomationRefCons(unsigned long index, int64_t& refCon1, int64_t& refCon2) const {
    refCon1 = GetAutomationRefCon1(index);
    refCon2 = GetAutomationRefCon2(index);
}

int64_t ZCAutomationManager::GetAutomationRefCon1(unsigned long index) const {
    const ZCAutomationControl* control = GetAutomationControl(index);
    return control == nullptr ? 0 : control->GetRefCon1();
}

int64_t ZCAutomationManager::GetAutomationRefCon2(unsigned long index) const {
    const ZCAutomationControl* control = GetAutomationControl(index);
    return control == nullptr ? 0 : control->GetRefCon2();
}

int ZCAutomationManager::ControlLedStateFromMap(unsigned long index, int value, int& led) const {
    const ZCAutomationControl* control = GetAutomationControl(index);
    if (control == nullptr) return kOutOfRangeNumber;
    led = control->GetLedValueFromMap(value);
    return 0;
}

void ZCAutomationManager::SyncronizeMidiGroup(bool learn, int group, int number, int channel) {
    (void)learn;
    (void)group;
    (void)number;
    (void)channel;
}

int ZCAutomationManager::GetMIDIEventControls(const void* event, std::vector<unsigned>& controls, double& value,
                                              bool& apply) const {
    (void)event;
    (void)controls;
    (void)value;
    (void)apply;
    return 0;
}

int ZCAutomationManager::WriteDefaultPageTablesToXML(XML::CXMLElement* element) const {
    (void)element;
    return 0;
}

int ZCAutomationManager::WriteDefaultPageTablesDiscCtrlsToXML(XML::CXMLElement* element) const {
    (void)element;
    return 0;
}

template <typename Apply> void ZCAutomationManager::forEachLeadOf(unsigned long param, Apply apply) const {
    for (const auto& control : fControls)
        if (control->GetLeadParamID() == int32_t(param)) apply(*control);
}

void ZCAutomationManager::Touch(unsigned long param) {
    forEachLeadOf(param, [](ZCAutomationControl& control) { control.NotifyTouch(); });
}

void ZCAutomationManager::Release(unsigned long param) {
    forEachLeadOf(param, [](ZCAutomationControl& control) { control.NotifyRelease(); });
}

void ZCAutomationManager::NotifyParamValue(unsigned long param, double state) {
    ++fNotifications;
    forEachLeadOf(param, [state](const ZCAutomationControl& control) { control.NotifySetControlValue(state); });
}

} // namespace qrQuarviV12_6_0_140
