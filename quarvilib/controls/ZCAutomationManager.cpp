#include "quarvilib/controls/ZCAutomationManager.h"

#include <cstring>
#include <string>

#include "quarvilib/controls/ZCParamLockScope.h"
#include "quarvilib/foundation/resources/ComponentXMLResources.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/params/ERegisterType.h"
#include "quarvilib/params/presets/sPresetData.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr const char* kDummy = "Dummy";

} // namespace

ZCAutomationManager::~ZCAutomationManager() = default;

// Creation.

std::unique_ptr<ZCAutomationControl> ZCAutomationManager::newControl(const char* name) const {
    return std::make_unique<ZCAutomationControl>(fAlgorithm, name);
}

int ZCAutomationManager::fetchDescription(XML::CXMLElement*& root) const {
    root = nullptr;
    if (fAlgorithm == nullptr || fAlgorithm->ResourceContainer() == nullptr) return -1;
    return GetAndFilterXMLResourceByComponentInfoAfterResolvingTemplates(*fAlgorithm, ZCResKey("GUIXML", kGUIXMLResID),
                                                                         fAlgorithm->GetCD(), root, 0);
}

void ZCAutomationManager::Init(cALGORITHM* algorithm) {
    if (algorithm == nullptr || fInitialised) return;
    ZCParamLockScope lock(algorithm);
    fAlgorithm = algorithm;
    XML::CXMLElement* root = nullptr;
    if (fetchDescription(root) == 0 && root != nullptr) ReadFromXML(*root);
    fInitialised = true;
}

void ZCAutomationManager::FinishCreate() {
    ZCParamLockScope lock(fAlgorithm);
    for (const auto& control : fControls) control->FinishCreate();
    fFinished = fAlgorithm != nullptr;
    DumpAutomationControlOrder();
}

// The list.

int ZCAutomationManager::AddNewAutomationControl(std::unique_ptr<ZCAutomationControl> control) {
    ZCParamLockScope lock(fAlgorithm);
    if (control->GetAlgorithm() == nullptr) control->SetAlgorithm(fAlgorithm);
    fControls.push_back(std::move(control));
    return 0;
}

int ZCAutomationManager::AddNewAutomationControlForIndex(std::unique_ptr<ZCAutomationControl> control,
                                                         unsigned long index) {
    ZCParamLockScope lock(fAlgorithm);
    if (control->GetAlgorithm() == nullptr) control->SetAlgorithm(fAlgorithm);
    if (index < fControls.size()) {
        fControls[index] = std::move(control);
        return 0;
    }
    while (fControls.size() < index) fControls.push_back(newControl(kDummy));
    fControls.push_back(std::move(control));
    return 0;
}

int ZCAutomationManager::DeleteAutomationControl(ZCAutomationControl* control) {
    ZCParamLockScope lock(fAlgorithm);
    for (auto it = fControls.begin(); it != fControls.end(); ++it) {
        if (it->get() != control) continue;
        fControls.erase(it);
        return 0;
    }
    return kControlOutOfRange;
}

int ZCAutomationManager::RenameAutomationControl(ZCAutomationControl* control, const ZCFixedStringBase& name) {
    ZCParamLockScope lock(fAlgorithm);
    for (const auto& held : fControls) {
        if (held.get() != control) continue;
        control->SetName(name.c_str());
        return 0;
    }
    return kControlOutOfRange;
}

ZCAutomationControl* ZCAutomationManager::GetAutomationControl(unsigned long index) const {
    ZCParamLockScope lock(fAlgorithm);
    return index < fControls.size() ? fControls[index].get() : nullptr;
}

ZCAutomationControl* ZCAutomationManager::GetAutomationControlByName(const char* name) const {
    ZCParamLockScope lock(fAlgorithm);
    const int index = GetControlIndexByName(name);
    return index < 0 ? nullptr : fControls[std::size_t(index)].get();
}

int ZCAutomationManager::GetControlIndexByName(const char* name) const {
    if (name == nullptr) return -1;
    ZCParamLockScope lock(fAlgorithm);
    for (std::size_t index = 0; index < fControls.size(); ++index)
        if (std::strcmp(fControls[index]->GetName().c_str(), name) == 0) return int(index);
    return -1;
}

ZCAutomationControl* ZCAutomationManager::GetAutomationControlByLeadParamID(unsigned long param) const {
    ZCParamLockScope lock(fAlgorithm);
    if (fAlgorithm != nullptr && param >= fAlgorithm->GetNumParams()) return nullptr;
    ZCAutomationControl* found = nullptr;
    for (const auto& control : fControls) {
        if (control->GetLeadParamID() != int32_t(param)) continue;
        const ZCParamRegistrationData& lead = control->GetRegistrations()[std::size_t(control->GetLeadRegistrationIndex())];
        if (lead.GetRegisterFlag(ERegisterType::DisplayOnly)) continue;
        if (found != nullptr) return nullptr;
        found = control.get();
    }
    return found;
}

// Host automation.

void ZCAutomationManager::ExecuteAndDisposeBuffer(ZPAPI_PROCESS_MEMORY::BUFFER_HEADER** chain) const {
    if (chain == nullptr || *chain == nullptr || fAlgorithm == nullptr) return;
    fAlgorithm->Memory().SendAndFreeBuffers(*chain, ZPAPI_PROCESS_MEMORY::kExecuteRealTime, true);
    *chain = nullptr;
}

int ZCAutomationManager::SetControllerValue(unsigned long index, double state) {
    ZCParamLockScope lock(fAlgorithm);
    ZCAutomationControl* control = GetAutomationControl(index);
    if (control == nullptr) return kBadControlIndex;
    ZCAutomationControl::Buffer* chain = control->SetControllerValue(state);
    ExecuteAndDisposeBuffer(&chain);
    return 0;
}

char* ZCAutomationManager::GetControlNameOfLength(unsigned long index, int length, char* text) const {
    ZCParamLockScope lock(fAlgorithm);
    const ZCAutomationControl* control = GetAutomationControl(index);
    return control == nullptr ? nullptr : control->GetControlNameOfLength(length, text);
}

int ZCAutomationManager::GetControlAutomationInfo(ControllerAutomationInfoVer11* info) const {
    if (info == nullptr || !ZCAutomationControl::IsControlAutomationInfoVersionSupported(info->version))
        return ZCAutomationControl::kUnsupportedInfoVersion;
    ZCParamLockScope lock(fAlgorithm);
    const ZCAutomationControl* control = GetAutomationControl(info->controlIndex);
    return control == nullptr ? kBadControlIndex : control->GetControlAutomationInfo(info);
}

int ZCAutomationManager::TranslateController(unsigned long index, double state, ZCFixedStringBase& text) const {
    ZCParamLockScope lock(fAlgorithm);
    const ZCAutomationControl* control = GetAutomationControl(index);
    if (control == nullptr) return kBadControlIndex;
    control->TranslateController(state, text);
    return 0;
}

int ZCAutomationManager::SetAutomationRefCons(unsigned long index, int64_t refCon1, int64_t refCon2) {
    ZCParamLockScope lock(fAlgorithm);
    ZCAutomationControl* control = GetAutomationControl(index);
    if (control == nullptr) return kBadControlIndex;
    control->SetAutomationRefCons(refCon1, refCon2);
    return 0;
}

void ZCAutomationManager::GetAutomationRefCons(unsigned long index, int64_t& refCon1, int64_t& refCon2) const {
    ZCParamLockScope lock(fAlgorithm);
    refCon1 = GetAutomationRefCon1(index);
    refCon2 = GetAutomationRefCon2(index);
}

int64_t ZCAutomationManager::GetAutomationRefCon1(unsigned long index) const {
    ZCParamLockScope lock(fAlgorithm);
    const ZCAutomationControl* control = GetAutomationControl(index);
    return control == nullptr ? 0 : control->GetRefCon1();
}

int64_t ZCAutomationManager::GetAutomationRefCon2(unsigned long index) const {
    ZCParamLockScope lock(fAlgorithm);
    const ZCAutomationControl* control = GetAutomationControl(index);
    return control == nullptr ? 0 : control->GetRefCon2();
}

int ZCAutomationManager::ControlLedStateFromMap(unsigned long index, int value, int& led) const {
    ZCParamLockScope lock(fAlgorithm);
    const ZCAutomationControl* control = GetAutomationControl(index);
    if (control == nullptr) return kOutOfRangeNumber;
    led = control->GetLedValueFromMap(value);
    return 0;
}

// Gestures.

template <typename Apply> void ZCAutomationManager::forEachLeadOf(unsigned long param, Apply apply) const {
    ZCParamLockScope lock(fAlgorithm);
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
    ZCParamLockScope lock(fAlgorithm);
    ++fNotifications;
    forEachLeadOf(param, [state](const ZCAutomationControl& control) { control.NotifySetControlValue(state); });
}

// Presets.

int ZCAutomationManager::SaveControlsToPreset(Preset::sPresetData& data, int setup, int otherSetup) const {
    (void)setup;
    (void)otherSetup;
    ZCParamLockScope lock(fAlgorithm);
    for (const auto& control : fControls) {
        if (!control->ControlFlags().test(ZCBaseControl::SaveMIDIAttachment) || control->GetMIDIControlID() == -1)
            continue;
        Preset::sPresetControlData record;
        record.name = control->GetName().c_str();
        record.midiChannel = control->GetMIDIChannel();
        record.midiEventType = control->GetMIDIEventType();
        record.midiControlID = control->GetMIDIControlID();
        data.controls.push_back(record);
    }
    return 0;
}

int ZCAutomationManager::LoadControlsFromPreset(const Preset::sPresetData* data, int setup, int otherSetup) {
    (void)setup;
    (void)otherSetup;
    if (data == nullptr) return 0;
    ZCParamLockScope lock(fAlgorithm);
    for (const Preset::sPresetControlData& record : data->controls) {
        ZCAutomationControl* control = GetAutomationControlByName(record.name.c_str());
        if (control == nullptr) continue;
        control->SetMIDIControlID(record.midiControlID);
        control->SetMIDIChannel(record.midiChannel);
        control->SetMIDIEventType(record.midiEventType);
    }
    return 0;
}

} // namespace qrQuarviV12_6_0_140
