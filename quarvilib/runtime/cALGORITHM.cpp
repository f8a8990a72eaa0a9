#include "quarvilib/runtime/cALGORITHM.h"

#include <algorithm>
#include <cstring>

#include "quarvilib/controls/ZCAutomationManager.h"
#include "quarvilib/controls/graph/GraphDataFactoryMap.h"
#include "quarvilib/controls/graph/ZCGraphDataBase.h"
#include "quarvilib/foundation/errors/CatchErrorCodes.h"
#include "quarvilib/foundation/files/BundlePaths.h"
#include "quarvilib/foundation/files/ZCStFileRead.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/ResourceLocks.h"
#include "quarvilib/foundation/resources/XMLResources.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/params/CPresetsManager.h"
#include "quarvilib/runtime/ComponentTypes.h"
#include "quarvilib/runtime/values/ZCPluginValueStore.h"
#include "quarvilib/scan/ZCNativeProcessFunc.h"

namespace qrQuarviV12_6_0_140 {

using namespace ZPAPI_PROCESS_MEMORY;

namespace {

constexpr const char* kNeedProcessThreadSafe = "NeedProcessThreadSafe";
constexpr const char* kUsesProcessFunctionInAlg = "UsesProcessFunctionInAlg";
constexpr const char* kAlreadyAdjusted = "AlreadyCalledAdjustProcessCodeDescriptions";
constexpr const char* kFinishCreateWasCalled = "FinishCreateWasCalled";
constexpr const char* kDontLoadDefaultPreset = "DontLoadDefaultPreset";
constexpr const char* kMyDefaultPreset = "My Default Preset";
constexpr ZCFourCC kXSpace(0x584D454Du); // "XMEM"
constexpr ZCFourCC kYSpace(0x594D454Du); // "YMEM"
constexpr ZCFourCC kLSpace(0x4C4D454Du); // "LMEM"
constexpr int kStemMono = 100;
constexpr int kStemStereo = 101;
constexpr int kStemNone = 131;
constexpr int kExternalTestWords = 16;
constexpr char kFreshExternalText[] = "Call me Ishmael";

bool IsUnsetStem(int stem) {
    return stem == 0 || stem == -100;
}

int StemForChannels(int channels) {
    switch (channels) {
        case 0: return kStemNone;
        case 1: return kStemMono;
        case 2: return kStemStereo;
        default: return 0;
    }
}

} // namespace

cALGORITHM::cALGORITHM(const QuarviComponentInfo& component, ZTResContainerType*& container)
    : RM::ZCResContainerUser(container), fComponent(component), fRandom(std::random_device{}()),
      fAutomationManager(std::make_unique<ZCAutomationManager>()) {
    CreateKeyValueStore();
    fMeterManager.FinishCreate(this);
    fShellListener.FinishCreate(this);
    resetAllMembers();
    fPresetCompatibleSubComps.push_back(fComponent.componentSubType);
    ReadAlgXML();
    ReadAlgXMLSelf();
    fIsNative = DecideIsNativeFromComponentType(fComponent.componentType);
    fIsFarhost = DecideIsFarhostFromComponentType(fComponent.componentType);
    fMemory.SetMemOperationEnums(0);
    fActiveSetup = 0;
    fSampleRate = kDefaultSampleRate;
}

void cALGORITHM::resetAllMembers() {
    fInputStem = fOutputStem = 0;
    fProcessActive = false;
    fBypass = false;
    fActiveSetup = 0;
    fPresetsManager.reset();
    fPresetCompatibleSubComps.clear();
    fChanged = true;
}

cALGORITHM::~cALGORITHM() {
    unregisterAllMessageListener(this);
    if (fLinkGroups) fLinkGroups->SetListener(nullptr);
    fLinkGroups.reset();
    DisposeKeyValueStore();
}

int cALGORITHM::FinishCreate() {
    StartRedisReporting();
    if (GetPluginValueBool(kNeedProcessThreadSafe)) fProcessLock.init();
    PrepareParameterVec();
    lockGraphData();
    createLinkGroupsInstance();
    initializeMeterManager();
    fAutomationManager->Init(this);
    fBroadcaster.AddListener(&fShellListener);
    fAutomationManager->FinishCreate();
    const int result = FinishCreateSelf();
    InitExportItemMap();
    Init_Key_Values();
    reportRuntimeDetail("alg state", "created");
    reportRuntimeDetail("active_setup", static_cast<long long>(fActiveSetup));
    SetPluginValueBool(kFinishCreateWasCalled, true);
    return result;
}

void cALGORITHM::lockGraphData() {
    for (sCONTROL_PARAM& param : fParams)
        for (const EPluginSetup setup : {eSetupA, eSetupB})
            if (ZCGraphDataBase* graph = param.GetGraphDataObject(setup)) graph->SetParamLock(&fParamLock);
}

void cALGORITHM::createLinkGroupsInstance() {
    const bool anyGroup = std::any_of(fParams.begin(), fParams.end(),
                                      [](const sCONTROL_PARAM& param) { return !param.m_LinkGroups.empty(); });
    if (!anyGroup) return;
    fLinkGroups = InstantiateSpecificLinkGroupSelf();
    if (!fLinkGroups) return;
    AddSpecificLinkFuncs();
    fLinkGroups->FinishCreate();
    fLinkGroups->SetListener(this);
}

std::unique_ptr<ZCLinkGroups> cALGORITHM::InstantiateSpecificLinkGroupSelf() {
    return std::make_unique<ZCLinkGroups>(fParams, fActiveSetup);
}

void cALGORITHM::AdjustLinkGroupsToCurrentGuiControls() {
    if (fLinkGroups) fLinkGroups->AdjustLinkGroupsToCurrentGuiControls();
}

void cALGORITHM::initializeMeterManager() {
    for (unsigned long index = 0; index < fParams.size(); ++index)
        if (auto* meter = dynamic_cast<ZCParamExtensionMeter*>(fParams[index].GetParamExtension()))
            fMeterManager.AddMeter(meter, index);
}

int cALGORITHM::Dispose() {
    unregisterAllMessageListener(this);
    DisposeSelf();
    fVecLibSetup.Dispose();
    fPresetsManager.reset();
    fNativeProcessFunc.reset();
    StopRedisReporting();
    ReleaseAllLoadedResources();
    return 0;
}

Preset::CPresetsManager* cALGORITHM::GetPresetsManager() {
    if (!fPresetsManager) {
        try {
            fPresetsManager = std::make_unique<Preset::CPresetsManager>(CPublicAlg(this));
        } catch (int) {
        }
    }
    return fPresetsManager.get();
}

// Audio set-up.

int cALGORITHM::ChangeSampleRate(int rate) {
    ZCStMutexObtain lock(fParamLock);
    if (rate == fSampleRate) return 0;
    if (rate > int(fDSPReqRes.MaxSampleRate)) return kSampleRateTooHigh;
    fSampleRate = rate;
    fChanged = true;
    return ChangeSampleRateSelf();
}

int cALGORITHM::ChangeSideChainActive(signed char state) {
    if (state != kSideChainNotReported) {
        fMemory.Call(kSideChainActive, nullptr, reinterpret_cast<void*>(intptr_t(state)), nullptr);
        if (state >= 1) fBroadcaster.ActiveSideChainChanged(true);
        else if (state == 0) fBroadcaster.ActiveSideChainChanged(false);
    }
    fSideChainActive = state;
    return 0;
}

int cALGORITHM::SetProcessActive(bool active) {
    const int result = SetProcessActiveSelf(active);
    fProcessActive = active;
    fMeterManager.ResetAllValue();
    return result;
}

int cALGORITHM::SetNumSideChainInputs(int n) {
    const int previous = int(fDSPReqRes.NumSideChainInputs);
    fDSPReqRes.NumSideChainInputs = uint32_t(n);
    return previous;
}

void cALGORITHM::InitDefaultStemFormats() {
    if (IsUnsetStem(fInputStem)) {
        const int stem = StemForChannels(GetNumInputs() - GetNumSideChainInputs());
        if (stem != 0) SetInputStem(stem);
    }
    if (IsUnsetStem(fOutputStem)) {
        const int stem = StemForChannels(GetNumOutputs());
        if (stem != 0) SetOutputStem(stem);
    }
}

sIO_PORT* cALGORITHM::GetPointerToInputs(unsigned long port) {
    return port < fInputs.size() ? &fInputs[port] : nullptr;
}

sIO_PORT* cALGORITHM::GetPointerToOutputs(unsigned long port) {
    return port < fOutputs.size() ? &fOutputs[port] : nullptr;
}

void cALGORITHM::RefreshInputPORTInfo(const int* channels) {
    for (std::size_t n = 0; n < fInputs.size(); ++n) {
        sIO_PORT& port = fInputs[n];
        if (channels != nullptr) {
            port.channel = channels[n];
            port.flags |= sIO_PORT::kInputFlag | sIO_PORT::kAssignedFlag;
        } else {
            port.channel = kNoChannel;
            port.flags = (port.flags & ~sIO_PORT::kAssignedFlag) | sIO_PORT::kInputFlag;
        }
    }
}

void cALGORITHM::RefreshOutputPORTInfo(const int* channels) {
    for (std::size_t n = 0; n < fOutputs.size(); ++n) {
        sIO_PORT& port = fOutputs[n];
        if (channels != nullptr) {
            port.channel = channels[n];
            port.flags = (port.flags & ~sIO_PORT::kInputFlag) | sIO_PORT::kAssignedFlag;
        } else {
            port.channel = kNoChannel;
            port.flags &= ~(sIO_PORT::kInputFlag | sIO_PORT::kAssignedFlag);
        }
    }
}

// Process code.

int cALGORITHM::InitProcessCode() {
    if (const int read = fProcessCodeManager.ReadProcCodeDescForComponent(fComponent, *this); read != 0) return read;
    adjustProcessCodeDescriptions();
    fProcessCodeManager.GetDSPReqResForSpecificProcessor(GetDefaultProcessorForComponent(), fDSPReqRes);
    fProcessCodeManager.SetResBase(GetCodeResID());
    if (!GetPluginValueBool(kUsesProcessFunctionInAlg)) return 0;
    if (fIsNative) {
        if (const int loaded = loadNativeProcessFunc(); loaded != 0) return loaded;
        if (GetPluginValueBool("UsesVecLibSetup")) fVecLibSetup.InitVecLibSetupPtrs(*fNativeProcessFunc);
    }
    InitProcessCodeSelf();
    return 0;
}

void cALGORITHM::adjustProcessCodeDescriptions() {
    if (GetPluginValueBool(kAlreadyAdjusted)) return;
    AdjustProcessCodeDescriptionsSelf();
    SetPluginValueBool(kAlreadyAdjusted, true);
}


int cALGORITHM::loadNativeProcessFunc() {
    FM::ZCStPath path;
    if (const int located = GetPathToNativeProcessDLL(path); located != 0) return located;
    const SProcessorSpec processor = GetDefaultProcessorForComponent();
    const char* name = "";
    for (const ProcessMemory::CProcCodeDesc& description : fProcessCodeManager.GetDescriptions()) {
        SProcessorSpec found;
        int32_t cycles = 0;
        if (description.CyclesForSpecificProcessor(processor, found, cycles)) {
            name = description.ProcessFunctionName.c_str();
            break;
        }
    }
    fNativeProcessFunc = std::make_unique<ZCNativeProcessFunc>(path, name);
    return fNativeProcessFunc->GetStatus();
}

SProcessorSpec cALGORITHM::GetDefaultProcessorForComponent() {
    SProcessorSpec spec = DefaultProcessorForComponentType(fComponent.componentType);
    GetDefaultProcessorForComponentSelf(spec);
    return spec;
}

int cALGORITHM::SetCurrentProcessor(const SProcessorSpec& spec) {
    return fProcessCodeManager.GetDSPReqResForSpecificProcessor(spec, fDSPReqRes) ? 0 : -1;
}

int16_t cALGORITHM::GetCodeResID() const {
    return fIsNative ? kNativeCodeResID : int16_t(fDSPReqRes.resID);
}

int cALGORITHM::InitData() {
    ++fInitDataCalls;
    ReadAlgXMLSelf();
    const std::size_t bytes = std::size_t(fDSPReqRes.internalY) * std::size_t(fMemory.GetDSPWordSize());
    for (int setup = 0; setup < 2; ++setup) {
        fCoefImages[setup].resize(bytes, 0);
        fBypassCoefImages[setup].resize(bytes, 0);
    }
    fInputs.resize(fDSPReqRes.NumInputs);
    fOutputs.resize(fDSPReqRes.NumOutputs);
    InitDefaultStemFormats();
    const int result = InitDataSelf();
    fMeterManager.OptimizeMeterOrder();
    return result;
}

int cALGORITHM::InitInstanceData() {
    const int result = InitInstanceDataSelf();
    if (!GetPluginValueBool(kDontLoadDefaultPreset)) {
        if (Preset::CPresetsManager* presets = GetPresetsManager()) {
            if (result == 0) presets->LoadDefaultPreset(CPublicAlg(this));
            if (presets->GetCurrentSetupPresetName() == kMyDefaultPreset) UpdateLoadedInitPreset(true);
            presets->LoadStartupMidiPreset(CPublicAlg(this));
        }
    }
    CopySetup();
    DBRescanFactoryPresets();
    return result;
}

ZCFixedString<63> cALGORITHM::GetFarhostProcessorName() const {
    int processor = 0;
    int kind = 2;
    int success = 0;
    fMemory.Call(kGetFarhostProcessor, nullptr, &processor, &success);
    fMemory.Call(kGetFarhostProcessorKind, nullptr, &kind, &success);
    if (success == 0 || (kind != 2 && kind != 4)) return ZCFixedString<63>("Error");
    switch (processor) {
        case 10: return ZCFixedString<63>("GenericMultiCore");
        case 11: return ZCFixedString<63>("AVX");
        case 12: return ZCFixedString<63>("AVX512");
        default: return ZCFixedString<63>("Generic");
    }
}

ZCFixedString<31> cALGORITHM::ObtainProcessCodeResourceType(int processorType, int osType) {
    if (osType == 4) return ZCFixedString<31>(processorType == 11 ? "XLAV" : "XLMC");
    if (osType != 1 && osType != 3) return ZCFixedString<31>();
    switch (processorType) {
        case 10: return ZCFixedString<31>("GenericMultiCoreProcessor");
        case 11: return ZCFixedString<31>("AVXProcessor");
        case 12: return ZCFixedString<31>("AVX512Processor");
        default: return ZCFixedString<31>("GenericWinProcess");
    }
}

int cALGORITHM::GetFHProcess(int processorType, int osType, void* buffer, unsigned long* size) const {
    if (size != nullptr) *size = 0;
    if ((buffer == nullptr && size == nullptr) || osType != kFHSystem) return kWrongFHRequest;
    FM::ZCStPath bundle, folder;
    if (const int found = RM::GetContainerPath(ResourceContainer(), bundle); found != 0) return found;
    if (const int found = FM::GetPathToBundleLinux64Folder(bundle, folder); found != 0) return found;
    FM::ZCStPath file(folder, ObtainProcessCodeResourceType(processorType, kFHSystem).c_str());
    if (!file.IsFile()) {
        if (processorType == 11 || processorType == 12) return GetFHProcess(processorType - 1, osType, buffer, size);
        return -1;
    }
    FM::ZCStFileRead code(file);
    if (const int opened = code.GetErrorCode(); opened != 0) return opened;
    const uint64_t bytes = code.GetFileSize();
    if (const int sized = code.GetErrorCode(); sized != 0) return sized;
    if (size != nullptr) *size = static_cast<unsigned long>(bytes);
    if (buffer == nullptr) return 0;
    uint64_t read = 0;
    return code.Read(buffer, bytes, read);
}

unsigned long cALGORITHM::GetFHProcessSize(int processorType, int osType) const {
    unsigned long size = 0;
    return GetFHProcess(processorType, osType, nullptr, &size) == 0 ? size : 0;
}

int cALGORITHM::GetDSPReqRes(ProcessMemory::SDSPReqRes& record) const {
    constexpr uint32_t kCodeIdsKind = 3;
    if (record.DSPReqResFlags == kCodeIdsKind) {
        record.resID = fDSPReqRes.resID;
        record.idleCodeResID = fDSPReqRes.idleCodeResID;
    }
    record.procSpec = fDSPReqRes.procSpec;
    fProcessCodeManager.GetDSPReqResForSpecificProcessor(record.procSpec, record);
    return 0;
}

// Process memory.

int cALGORITHM::SetExecCallBack(ZTExecCallBack callback, int64_t refCon) {
    fMemory.SetExecCallBack(callback, refCon);
    return SetExecCallBackSelf(callback, refCon);
}

uint8_t* cALGORITHM::GetPointerToCoef(int setup, int index) {
    return fCoefImages[setup].data() + std::size_t(index) * std::size_t(fMemory.GetDSPWordSize());
}

uint8_t* cALGORITHM::GetPointerToBypassCoef(int setup, int index) {
    return fBypassCoefImages[setup].data() + std::size_t(index) * std::size_t(fMemory.GetDSPWordSize());
}

uint8_t* cALGORITHM::GetPointerToCoefWithBypass(int, int index) {
    return fBypass ? GetPointerToBypassCoef(fActiveSetup, index) : GetPointerToCoef(fActiveSetup, index);
}

cALGORITHM::Buffer* cALGORITHM::PrepareCoefBuffer(int index, int count, const void* source, bool flag) const {
    if (!flag || !fProcessActive || fBypass) return nullptr;
    Buffer* buffer = fMemory.NewBuffer(kCoefsSpace, fMemory.WriteOperation(), 1, fMemory.GetCoefsOfs() + index, count, 0);
    if (buffer != nullptr && source != nullptr)
        std::memcpy(buffer->data, source, std::size_t(count) * std::size_t(fMemory.GetDSPWordSize()));
    return buffer;
}

cALGORITHM::Buffer* cALGORITHM::PrepareCoefBufferWithBypass(int index, int count, bool flag) {
    if (!flag || !fProcessActive) return nullptr;
    Buffer* buffer = fMemory.NewBuffer(kCoefsSpace, fMemory.WriteOperation(), 1, fMemory.GetCoefsOfs() + index, count, 0);
    if (buffer != nullptr)
        std::memcpy(buffer->data, GetPointerToCoefWithBypass(fActiveSetup, index),
                    std::size_t(count) * std::size_t(fMemory.GetDSPWordSize()));
    return buffer;
}

cALGORITHM::Buffer* cALGORITHM::PrepareStatesWriteBuffer(int index, int count) const {
    return fMemory.PrepareStatesBuffer(fProcessActive, fMemory.WriteOperation(), index, count);
}

cALGORITHM::Buffer* cALGORITHM::PrepareStatesReadBuffer(int index, int count) const {
    return fMemory.PrepareStatesBuffer(fProcessActive, fMemory.ReadOperation(), index, count);
}

cALGORITHM::Buffer* cALGORITHM::PrepareStatesReadWriteBuffer(int index, int count) const {
    return fMemory.PrepareStatesBuffer(fProcessActive, fMemory.ReadWriteOperation(), index, count);
}

cALGORITHM::Buffer* cALGORITHM::PrepareExtBuffer(const ProcessMemory::sEXT_BUFF* external, int operation, int index,
                                                 int count) const {
    if (external == nullptr || count > external->Count || !fProcessActive) return nullptr;
    int space;
    if (external->MemSpace == kXSpace) space = kXExternalSpace;
    else if (external->MemSpace == kYSpace) space = kYExternalSpace;
    else return nullptr;
    return fMemory.NewBuffer(space, operation, 0, external->Offset + index, count, external->refCon);
}

const ProcessMemory::sEXT_BUFF* cALGORITHM::GetExternalBuffer(int number) const {
    return number >= 0 && number < GetExternalBuffersNum() ? &fDSPReqRes.extBuffs[std::size_t(number)] : nullptr;
}

int cALGORITHM::GetExtAccessCount() const {
    int sum = 0;
    for (const ProcessMemory::sEXT_BUFF& external : fDSPReqRes.extBuffs) sum += external.lNumAccessesPerSample;
    return sum;
}

cALGORITHM::Buffer* cALGORITHM::newExternalBuffer(const ProcessMemory::sEXT_BUFF& external, int space, int operation,
                                                  int count) const {
    return fMemory.NewBuffer(space, operation, 0, external.Offset, count, external.refCon);
}

cALGORITHM::Buffer* cALGORITHM::InitOneExternal(int number, double value) const {
    return InitOneExternalByPtr(GetExternalBuffer(number), value);
}

cALGORITHM::Buffer* cALGORITHM::InitOneExternalByPtr(const ProcessMemory::sEXT_BUFF* external, double value) const {
    if (external == nullptr || external->Count < 1) return nullptr;
    const ZCFourCC space = external->MemSpace;
    Buffer* x = nullptr;
    if (space == kXSpace || space == kLSpace) {
        x = newExternalBuffer(*external, kXExternalSpace, fMemory.FirstWordOperation(), external->Count);
        if (x != nullptr) fMemory.Converters().convertFrac(value, x->data);
    }
    if (space != kYSpace && space != kLSpace) return x;
    Buffer* y = newExternalBuffer(*external, kYExternalSpace, fMemory.FirstWordOperation(), external->Count);
    if (y == nullptr) {
        fMemory.FreeBuffers(x);
        return nullptr;
    }
    fMemory.Converters().convertFrac(value, y->data);
    return fMemory.ChainOrFree(x, y);
}

namespace {

int ConvertValue(const ZSConverters& converters, float value, void* at) {
    return converters.convertFrac(value, at);
}
int ConvertValue(const ZSConverters& converters, double value, void* at) {
    return converters.convertFrac(value, at);
}
int ConvertValue(const ZSConverters& converters, int32_t value, void* at) {
    return converters.convertInt(value, at);
}

template <typename Value> void FillWords(const ZSConverters& converters, std::span<const Value> values, void* data) {
    auto* at = static_cast<uint8_t*>(data);
    for (const Value value : values) at += ConvertValue(converters, value, at);
}

} // namespace

template <typename Value>
cALGORITHM::Buffer* cALGORITHM::initExternalFromValues(int number, std::span<const Value> values) const {
    const ProcessMemory::sEXT_BUFF* external = GetExternalBuffer(number);
    if (external == nullptr || external->Count <= 0) return nullptr;
    const auto n = std::size_t(std::clamp<long>(long(values.size()), 0, external->Count));
    values = values.first(n);
    const ZCFourCC space = external->MemSpace;
    Buffer* x = nullptr;
    if (space == kXSpace || space == kLSpace) {
        x = newExternalBuffer(*external, kXExternalSpace, fMemory.WriteOperation(), int(n));
        if (x != nullptr) FillWords(fMemory.Converters(), values, x->data);
    }
    if (space != kYSpace && space != kLSpace) return x;
    Buffer* y = newExternalBuffer(*external, kYExternalSpace, fMemory.WriteOperation(), int(n));
    if (y == nullptr) {
        fMemory.FreeBuffers(x);
        return nullptr;
    }
    FillWords(fMemory.Converters(), values, y->data);
    return fMemory.ChainOrFree(x, y);
}

cALGORITHM::Buffer* cALGORITHM::InitExternalFromArray(int number, std::span<const float> values) const {
    return initExternalFromValues(number, values);
}

cALGORITHM::Buffer* cALGORITHM::InitExternalFromArray(int number, std::span<const double> values) const {
    return initExternalFromValues(number, values);
}

cALGORITHM::Buffer* cALGORITHM::InitExternalFromArray(int number, std::span<const int32_t> values) const {
    return initExternalFromValues(number, values);
}

bool cALGORITHM::IsSharedExternalInitialized(int number) const {
    const ProcessMemory::sEXT_BUFF* external = GetExternalBuffer(number);
    if (external == nullptr) return false;
    const int words = std::clamp(external->Count, 0, kExternalTestWords);
    Buffer* buffer = newExternalBuffer(*external, kXExternalSpace, fMemory.ReadOperation(), words);
    if (buffer == nullptr) return false;
    fMemory.SendBuffers(buffer, kExecuteStandBy);
    const std::size_t bytes = std::size_t(words) * std::size_t(fMemory.GetDSPWordSize());
    const std::size_t compared = std::min(bytes, sizeof kFreshExternalText);
    const bool fresh = compared > 0 && std::memcmp(buffer->data, kFreshExternalText, compared) == 0;
    fMemory.FreeBuffers(buffer);
    return !fresh;
}

cALGORITHM::Buffer* cALGORITHM::UpdateAlg() {
    ++fUpdateAlgCalls;
    Buffer* result = nullptr;
    {
        ZCStMutexObtain lock(fParamLock);
        result = UpdateAlgSelf();
        ChangeSideChainActive(fSideChainActive);
        if (fLinkGroups) fLinkGroups->AtUpdateAlg();
        fChanged = false;
        fBypassChanged = false;
        for (const auto& entry : fGUIMap)
            if (entry.second != nullptr) entry.second->SetNeedToRedrawGUI();
    }
    reportRuntimeDetail("alg state", "UpdateAlg");
    return result;
}

cALGORITHM::Buffer* cALGORITHM::UpdateDSPCoefs(bool send) {
    Buffer* chain = UpdateAlg();
    if (chain == nullptr) {
        const int words = int(fDSPReqRes.internalY);
        chain = fMemory.NewBuffer(kCoefsSpace, fMemory.WriteOperation(), 1, fMemory.GetCoefsOfs(), words, 0);
        if (chain != nullptr) {
            if (fBypass) SetBypassCoefsSelf();
            const std::vector<uint8_t>& image = fBypass ? fBypassCoefImages[fActiveSetup] : fCoefImages[fActiveSetup];
            const std::size_t bytes = std::min(image.size(), std::size_t(words) * std::size_t(fMemory.GetDSPWordSize()));
            if (bytes != 0) std::memcpy(chain->data, image.data(), bytes);
        }
    }
    if (!send || chain == nullptr) return chain;
    fMemory.SendAndFreeBuffers(chain, kExecuteRealTime, true);
    return nullptr;
}

} // namespace qrQuarviV12_6_0_140
