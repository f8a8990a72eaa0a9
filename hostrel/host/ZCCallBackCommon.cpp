#include "hostrel/host/ZCCallBackCommon.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr int32_t kAutomationInfoVersion = 11;
constexpr int32_t kEventDataVersion = 3;
constexpr uint32_t kOffloadPipeChannel = 0xFFFFFFFF;

int LowInt(const void* p) {
    return int(int32_t(uint32_t(reinterpret_cast<uintptr_t>(p))));
}

int64_t Int64(const void* p) {
    return int64_t(reinterpret_cast<intptr_t>(p));
}

void* Arg(const void* p) {
    return const_cast<void*>(p);
}

void* Arg(intptr_t value) {
    return reinterpret_cast<void*>(value);
}

} // namespace

int CommonCallBack(int selector, int64_t refCon, void* p1, void* p2, void* p3) {
    auto* self = reinterpret_cast<ZCCallBackCommon*>(refCon);
    switch (selector) {
    case 3:
        *static_cast<BUFFER_HEADER**>(p3) = self->ChainBuffers(static_cast<BUFFER_HEADER*>(p1), static_cast<BUFFER_HEADER*>(p2));
        return 0;
    case 69:
        return self->GFSendOffloadPipeMessage(kOffloadPipeChannel, uint32_t(LowInt(p1)), p2);
    case 99:
        return self->OffloadCommand(Int64(p1), p2, p3);
    case 0:
        self->Execute_RealTime(static_cast<BUFFER_HEADER*>(p1));
        return 0;
    case 1:
        self->Execute_StandBy(static_cast<BUFFER_HEADER*>(p1));
        return 0;
    case 2:
        self->SwitchBuffers();
        return 0;
    case 4:
        self->DisposeBuffer(static_cast<BUFFER_HEADER*>(p1));
        return 0;
    case 5:
        self->CreateNewBuffer(static_cast<const BUFFER_HEADER*>(p1), static_cast<BUFFER_HEADER**>(p3));
        return 0;
    case 6:
        self->SetProcessDelay();
        return 0;
    case 7:
        self->GetConvertFrac(static_cast<ZTConvertFrac*>(p3));
        return 0;
    case 8:
        self->GetConvertInt(static_cast<ZTConvertInt*>(p3));
        return 0;
    case 9:
        self->GetUnConvertFrac(static_cast<ZTUnConvertFrac*>(p3));
        return 0;
    case 10:
        self->GetUnConvertInt(static_cast<ZTUnConvertInt*>(p3));
        return 0;
    case 11:
        self->GetHardwareType(static_cast<uint32_t*>(p3));
        return 0;
    case 12:
        self->GetWordSize(static_cast<int32_t*>(p3));
        return 0;
    case 13:
        self->GetConvertFix(static_cast<ZTConvertFrac*>(p3));
        return 0;
    case 14:
        self->GetUnConvertFix(static_cast<ZTUnConvertFrac*>(p3));
        return 0;
    case 15:
        self->ShellIdle();
        return 0;
    case 16:
        self->ControlValueWasChanged(LowInt(p1), *static_cast<const double*>(p2));
        return 0;
    case 17:
        self->TouchControl(LowInt(p1));
        return 0;
    case 18:
        self->ReleaseControl(LowInt(p1));
        return 0;
    case 19:
        self->NotifyParamChange();
        return 0;
    case 20:
        self->GetConvertDFrac(static_cast<ZTConvertDFrac*>(p3));
        return 0;
    case 21:
        self->GetUnConvertDFrac(static_cast<ZTUnConvertDFrac*>(p3));
        return 0;
    case 22:
        self->ChangePlaybackPosition(*static_cast<const double*>(p1));
        return 0;
    case 23:
        self->ChangeLoopPosition(*static_cast<const double*>(p1), *static_cast<const double*>(p2));
        return 0;
    case 24:
        self->ChangeLoopCycleActive(LowInt(p1) != 0);
        return 0;
    case 25:
        self->RewireActive(static_cast<int32_t*>(p3));
        return 0;
    case 26:
        self->GetShellInfoStruct(static_cast<ZPAPI_PROCESS_MEMORY::sNativeShellInfo*>(p3));
        return 0;
    case 27:
        self->SendMIDIEvent(static_cast<void*>(p1));
        return 0;
    case 29:
        self->LoadProcessFunction(static_cast<const void*>(p1), static_cast<const char*>(p2), static_cast<int64_t*>(p3));
        return 0;
    case 30:
        self->ClipChange(static_cast<int32_t*>(p1), static_cast<uint32_t*>(p3));
        return 0;
    case 34:
        self->ForceDoIdleEvent(static_cast<const char*>(p1));
        return 0;
    case 35:
        self->CopyStatesSaved();
        return 0;
    case 36:
        self->NotifyPresetMessage(LowInt(p1), LowInt(p2));
        return 0;
    case 37:
        self->NotifyAutomationInfoChange(LowInt(p1) == 1);
        return 0;
    case 38:
        self->AllocateProcessMemoryForChild(static_cast<const ProcessMemory::ZSProcessMemoryRequest*>(p1), static_cast<ProcessMemory::ZSProcessMemoryAllocationResult*>(p3));
        return 0;
    case 39:
        self->DisposeProcessMemoryForChild(Int64(p1));
        return 0;
    case 40:
        self->CreateNewBufferForChild(Int64(p1), static_cast<const BUFFER_HEADER*>(p2), static_cast<BUFFER_HEADER**>(p3));
        return 0;
    case 41:
        self->DisposeBufferForChild(Int64(p1), static_cast<BUFFER_HEADER*>(p2));
        return 0;
    case 42:
        self->Execute_RealTimeForChild(Int64(p1), static_cast<BUFFER_HEADER*>(p2));
        return 0;
    case 43:
        self->NotifyLatencyChange(LowInt(p1));
        return 0;
    case 44:
        self->IsNative(static_cast<bool*>(p3));
        return 0;
    case 45:
        self->IsFarhost(static_cast<bool*>(p3));
        return 0;
    case 46:
        self->GetSubType(static_cast<ZCFourCC*>(p3));
        return 0;
    case 47:
        self->GetAlgType(static_cast<ZCFourCC*>(p3));
        return 0;
    case 48:
        self->GetAlgName(static_cast<ZCFixedString<63>*>(p3));
        return 0;
    case 49:
        self->GetAFunc(static_cast<const char*>(p1), static_cast<void*>(p3));
        return 0;
    case 50:
        self->GetSampleRate(static_cast<int32_t*>(p3));
        return 0;
    case 51:
        self->NotifyChainerInfoChanged(uint32_t(LowInt(p1)), static_cast<void*>(p2));
        return 0;
    case 52:
        self->OptimalViewSizeChanged(static_cast<const ZURect<short>*>(p1), static_cast<const char*>(p2));
        return 0;
    case 55:
        self->GetChainerAudioAssignments(static_cast<const char*>(p1), static_cast<void*>(p3));
        return 0;
    case 56:
        self->ProvideShellInfo(uint32_t(LowInt(p1)), static_cast<void*>(p2));
        return 0;
    case 57:
        self->LoadProcessFunctionThroughProxy(static_cast<void*>(p1), static_cast<int64_t*>(p3));
        return 0;
    case 59:
        self->IsLegalAssignment(static_cast<const char*>(p1), static_cast<bool*>(p3));
        return 0;
    case 61:
        self->GetGFProcessCode(static_cast<void*>(p3));
        return 0;
    case 62:
        self->GetChainerAudioAssignmentsNum(static_cast<const char*>(p1), static_cast<void*>(p3));
        return 0;
    case 63:
        self->BroadcastMixerBasicStruct(static_cast<const char*>(p2));
        return 0;
    case 64:
        self->GetGridfonProcessorType(static_cast<uint32_t*>(p1), static_cast<uint32_t*>(p2));
        return 0;
    case 65:
        self->GetGridfonOSType(static_cast<uint32_t*>(p1), static_cast<uint32_t*>(p2));
        return 0;
    case 66:
        self->GFSetIOChannel(uint32_t(LowInt(p1)), uint32_t(LowInt(p2)));
        return 0;
    case 67:
        self->GFSetOffLoad(uint32_t(LowInt(p1)));
        return 0;
    case 68:
        self->GetChannelsAllocation(static_cast<void*>(p3));
        return 0;
    case 70:
        self->Execute_StandByForChild(Int64(p1), static_cast<BUFFER_HEADER*>(p2));
        return 0;
    case 71:
        self->SetMixerStructToMixer(static_cast<const char*>(p1), static_cast<bool*>(p2));
        return 0;
    case 72:
        self->StartDrawingIdle(static_cast<const char*>(p1));
        return 0;
    case 73:
        self->StopDrawingIdle(static_cast<const char*>(p1));
        return 0;
    case 74:
        self->NotifySideChainChange(LowInt(p1) != 0);
        return 0;
    case 75:
        self->CallProcessSideFunc(Int64(p1), Int64(p2));
        return 0;
    case 76:
        self->SetDeAllocFuncPtr(Int64(p1), reinterpret_cast<ProcessMemory::ZTDeallocFunc>(p2));
        return 0;
    case 78:
        self->NotifyShellOnPresetLoad(LowInt(p1) != 0);
        return 0;
    case 79:
        self->GetMenuForChild(LowInt(p1), LowInt(p2), static_cast<void*>(p3));
        return 0;
    case 80:
        self->MouseClickedOnPlugin(LowInt(p1), static_cast<void*>(p2), static_cast<bool*>(p3));
        return 0;
    case 81:
        self->DoesHostHandleMouseEvents(static_cast<bool*>(p1));
        return 0;
    case 82:
        self->GetHostSupportsGFSDLLs(static_cast<bool*>(p3));
        return 0;
    case 83:
        self->NotifyKeyColor(uint32_t(LowInt(p1)), uint32_t(LowInt(p2)));
        return 0;
    case 84:
        self->IsNKSHost(static_cast<bool*>(p3));
        return 0;
    case 85:
        self->HasBinaryForProxy(static_cast<void*>(p1), static_cast<int32_t*>(p2));
        return 0;
    case 86:
        self->IsFloating(static_cast<bool*>(p3));
        return 0;
    case 87:
        self->CallbackToChainer(Int64(p1), static_cast<void*>(p2), static_cast<void*>(p3));
        return 0;
    case 88:
        self->IsSMEM_Supported(static_cast<bool*>(p3));
        return 0;
    case 89:
        self->SetComplexMenu(static_cast<const char*>(p1));
        return 0;
    case 90:
        self->SetAudioHijack(static_cast<const void*>(p1));
        return 0;
    case 91:
        self->GetAudioHijack(static_cast<void*>(p3));
        return 0;
    case 92:
        self->SetDAWMixerValue(static_cast<const char*>(p1), LowInt(p2), *static_cast<const double*>(p3));
        return 0;
    case 93:
        self->ActivateAdditionalGUI(static_cast<const char*>(p1), static_cast<const ZCPoint2D<short>*>(p2));
        return 0;
    case 94:
        self->DeactivateAdditionalGUI(static_cast<const char*>(p1));
        return 0;
    case 95:
        self->CloseSystemWindow(static_cast<void*>(p1));
        return 0;
    case 97:
        self->SetAdditionalGUIPosition(static_cast<const char*>(p1), static_cast<const ZCPoint2D<short>*>(p2));
        return 0;
    case 98:
        self->SetAdditionalGUITitle(static_cast<const char*>(p1), static_cast<const char*>(p2));
        return 0;
    case 100:
        self->GetAutomaionInfoVersion(static_cast<int32_t*>(p3));
        return 0;
    case 101:
        self->UpdateAdditionalGUIPosition(static_cast<void*>(p1), static_cast<const ZCPoint2D<short>*>(p2));
        return 0;
    case 102:
        self->UpdateDPIScalingFactor(static_cast<void*>(p1), double(Int64(p2)));
        return 0;
    case 103:
        self->GetEventDataVersion(static_cast<int32_t*>(p3));
        return 0;
    default:
        return self->UnknownMessage(selector, refCon, p1, p2, p3);
    }
}

int32_t ZCCallBackCommon::Forward(int selector, void* p1, void* p2, void* p3) {
    return fTarget != nullptr ? fTarget(selector, fTargetRefCon, p1, p2, p3) : 0;
}

void ZCCallBackCommon::SetTargetCallback(ZTExecCallBack target, int64_t targetRefCon) {
    fTarget = target;
    fTargetRefCon = targetRefCon;
}

void ZCCallBackCommon::GetTargetCallback(ZTExecCallBack& target, int64_t& targetRefCon) const {
    target = fTarget;
    targetRefCon = fTargetRefCon;
}

BUFFER_HEADER* ZCCallBackCommon::ChainBuffers(BUFFER_HEADER* a, BUFFER_HEADER* b) {
    BUFFER_HEADER* chain = nullptr;
    Forward(3, a, b, &chain);
    return chain;
}

int32_t ZCCallBackCommon::UnknownMessage(int selector, int64_t, void* p1, void* p2, void* p3) {
    return Forward(selector, p1, p2, p3);
}

int32_t ZCCallBackCommon::GFSendOffloadPipeMessage(uint32_t, uint32_t message, const void* bytes) {
    return Forward(69, Arg(intptr_t(message)), Arg(bytes), nullptr);
}

int32_t ZCCallBackCommon::OffloadCommand(int64_t command, void* a, void* b) {
    Forward(99, Arg(intptr_t(command)), a, b);
    return 0;
}

int32_t ZCCallBackCommon::Execute_RealTime(BUFFER_HEADER* chain) {
    return Forward(0, Arg(chain), nullptr, nullptr);
}

int32_t ZCCallBackCommon::Execute_StandBy(BUFFER_HEADER* chain) {
    return Forward(1, Arg(chain), nullptr, nullptr);
}

int32_t ZCCallBackCommon::SwitchBuffers() {
    return Forward(2, nullptr, nullptr, nullptr);
}

int32_t ZCCallBackCommon::DisposeBuffer(BUFFER_HEADER* chain) {
    return Forward(4, Arg(chain), nullptr, nullptr);
}

int32_t ZCCallBackCommon::CreateNewBuffer(const BUFFER_HEADER* request, BUFFER_HEADER** buffer) {
    return Forward(5, Arg(request), nullptr, Arg(buffer));
}

int32_t ZCCallBackCommon::SetProcessDelay() {
    return Forward(6, nullptr, nullptr, nullptr);
}

int32_t ZCCallBackCommon::GetConvertFrac(ZTConvertFrac* converter) {
    return Forward(7, nullptr, nullptr, Arg(converter));
}

int32_t ZCCallBackCommon::GetConvertInt(ZTConvertInt* converter) {
    return Forward(8, nullptr, nullptr, Arg(converter));
}

int32_t ZCCallBackCommon::GetUnConvertFrac(ZTUnConvertFrac* converter) {
    return Forward(9, nullptr, nullptr, Arg(converter));
}

int32_t ZCCallBackCommon::GetUnConvertInt(ZTUnConvertInt* converter) {
    return Forward(10, nullptr, nullptr, Arg(converter));
}

int32_t ZCCallBackCommon::GetHardwareType(uint32_t* type) {
    return Forward(11, nullptr, nullptr, Arg(type));
}

int32_t ZCCallBackCommon::GetWordSize(int32_t* size) {
    return Forward(12, nullptr, nullptr, Arg(size));
}

int32_t ZCCallBackCommon::GetConvertFix(ZTConvertFrac* converter) {
    return Forward(13, nullptr, nullptr, Arg(converter));
}

int32_t ZCCallBackCommon::GetUnConvertFix(ZTUnConvertFrac* converter) {
    return Forward(14, nullptr, nullptr, Arg(converter));
}

int32_t ZCCallBackCommon::ShellIdle() {
    return Forward(15, nullptr, nullptr, nullptr);
}

int32_t ZCCallBackCommon::ControlValueWasChanged(int control, double value) {
    return Forward(16, Arg(intptr_t(control)), &value, nullptr);
}

int32_t ZCCallBackCommon::TouchControl(int control) {
    return Forward(17, Arg(intptr_t(control)), nullptr, nullptr);
}

int32_t ZCCallBackCommon::ReleaseControl(int control) {
    return Forward(18, Arg(intptr_t(control)), nullptr, nullptr);
}

int32_t ZCCallBackCommon::NotifyParamChange() {
    return Forward(19, nullptr, nullptr, nullptr);
}

int32_t ZCCallBackCommon::GetConvertDFrac(ZTConvertDFrac* converter) {
    return Forward(20, nullptr, nullptr, Arg(converter));
}

int32_t ZCCallBackCommon::GetUnConvertDFrac(ZTUnConvertDFrac* converter) {
    return Forward(21, nullptr, nullptr, Arg(converter));
}

int32_t ZCCallBackCommon::ChangePlaybackPosition(double position) {
    return Forward(22, &position, nullptr, nullptr);
}

int32_t ZCCallBackCommon::ChangeLoopPosition(double start, double end) {
    return Forward(23, &start, &end, nullptr);
}

int32_t ZCCallBackCommon::ChangeLoopCycleActive(bool active) {
    return Forward(24, Arg(intptr_t(active ? 1 : 0)), nullptr, nullptr);
}

int32_t ZCCallBackCommon::RewireActive(int32_t* active) {
    return Forward(25, nullptr, nullptr, Arg(active));
}

int32_t ZCCallBackCommon::GetShellInfoStruct(ZPAPI_PROCESS_MEMORY::sNativeShellInfo* info) {
    return Forward(26, nullptr, nullptr, Arg(info));
}

int32_t ZCCallBackCommon::SendMIDIEvent(void* event) {
    return Forward(27, Arg(event), nullptr, nullptr);
}

int32_t ZCCallBackCommon::LoadProcessFunction(const void* code, const char* name, int64_t* handle) {
    return Forward(29, Arg(code), Arg(name), Arg(handle));
}

int32_t ZCCallBackCommon::ClipChange(int32_t* clips, uint32_t* result) {
    return Forward(30, Arg(clips), nullptr, Arg(result));
}

int32_t ZCCallBackCommon::ForceDoIdleEvent(const char* gui) {
    return Forward(34, Arg(gui), nullptr, nullptr);
}

int32_t ZCCallBackCommon::CopyStatesSaved() {
    return Forward(35, nullptr, nullptr, nullptr);
}

int32_t ZCCallBackCommon::NotifyPresetMessage(int message, int value) {
    return Forward(36, Arg(intptr_t(message)), Arg(intptr_t(value)), nullptr);
}

int32_t ZCCallBackCommon::NotifyAutomationInfoChange(bool changed) {
    return Forward(37, Arg(intptr_t(changed ? 1 : 0)), nullptr, nullptr);
}

int32_t ZCCallBackCommon::AllocateProcessMemoryForChild(const ProcessMemory::ZSProcessMemoryRequest* request, ProcessMemory::ZSProcessMemoryAllocationResult* result) {
    return Forward(38, Arg(request), nullptr, Arg(result));
}

int32_t ZCCallBackCommon::DisposeProcessMemoryForChild(int64_t child) {
    return Forward(39, Arg(intptr_t(child)), nullptr, nullptr);
}

int32_t ZCCallBackCommon::CreateNewBufferForChild(int64_t child, const BUFFER_HEADER* request, BUFFER_HEADER** buffer) {
    return Forward(40, Arg(intptr_t(child)), Arg(request), Arg(buffer));
}

int32_t ZCCallBackCommon::DisposeBufferForChild(int64_t child, BUFFER_HEADER* chain) {
    return Forward(41, Arg(intptr_t(child)), Arg(chain), nullptr);
}

int32_t ZCCallBackCommon::Execute_RealTimeForChild(int64_t child, BUFFER_HEADER* chain) {
    return Forward(42, Arg(intptr_t(child)), Arg(chain), nullptr);
}

int32_t ZCCallBackCommon::NotifyLatencyChange(int latency) {
    return Forward(43, Arg(intptr_t(latency)), nullptr, nullptr);
}

int32_t ZCCallBackCommon::IsNative(bool* native) {
    return Forward(44, nullptr, nullptr, Arg(native));
}

int32_t ZCCallBackCommon::IsFarhost(bool* farhost) {
    return Forward(45, nullptr, nullptr, Arg(farhost));
}

int32_t ZCCallBackCommon::GetSubType(ZCFourCC* type) {
    return Forward(46, nullptr, nullptr, Arg(type));
}

int32_t ZCCallBackCommon::GetAlgType(ZCFourCC* type) {
    return Forward(47, nullptr, nullptr, Arg(type));
}

int32_t ZCCallBackCommon::GetAlgName(ZCFixedString<63>* name) {
    return Forward(48, nullptr, nullptr, Arg(name));
}

int32_t ZCCallBackCommon::GetAFunc(const char* name, void* function) {
    return Forward(49, Arg(name), nullptr, Arg(function));
}

int32_t ZCCallBackCommon::GetSampleRate(int32_t* rate) {
    return Forward(50, nullptr, nullptr, Arg(rate));
}

int32_t ZCCallBackCommon::NotifyChainerInfoChanged(uint32_t info, void* data) {
    return Forward(51, Arg(intptr_t(info)), Arg(data), nullptr);
}

int32_t ZCCallBackCommon::OptimalViewSizeChanged(const ZURect<short>* rectangle, const char* gui) {
    return Forward(52, Arg(rectangle), Arg(gui), nullptr);
}

int32_t ZCCallBackCommon::GetChainerAudioAssignments(const char* name, void* assignments) {
    return Forward(55, Arg(name), nullptr, Arg(assignments));
}

int32_t ZCCallBackCommon::ProvideShellInfo(uint32_t kind, void* info) {
    return Forward(56, Arg(intptr_t(kind)), Arg(info), nullptr);
}

int32_t ZCCallBackCommon::LoadProcessFunctionThroughProxy(void* proxy, int64_t* handle) {
    return Forward(57, Arg(proxy), nullptr, Arg(handle));
}

int32_t ZCCallBackCommon::IsLegalAssignment(const char* assignment, bool* legal) {
    return Forward(59, Arg(assignment), nullptr, Arg(legal));
}

int32_t ZCCallBackCommon::GetGFProcessCode(void* code) {
    return Forward(61, nullptr, nullptr, Arg(code));
}

int32_t ZCCallBackCommon::GetChainerAudioAssignmentsNum(const char* name, void* count) {
    return Forward(62, Arg(name), nullptr, Arg(count));
}

int32_t ZCCallBackCommon::BroadcastMixerBasicStruct(const char* mixer) {
    return Forward(63, nullptr, Arg(mixer), nullptr);
}

int32_t ZCCallBackCommon::GetGridfonProcessorType(uint32_t* type, uint32_t* kind) {
    return Forward(64, Arg(type), Arg(kind), nullptr);
}

int32_t ZCCallBackCommon::GetGridfonOSType(uint32_t* type, uint32_t* kind) {
    return Forward(65, Arg(type), Arg(kind), nullptr);
}

int32_t ZCCallBackCommon::GFSetIOChannel(uint32_t input, uint32_t output) {
    return Forward(66, Arg(intptr_t(input)), Arg(intptr_t(output)), nullptr);
}

int32_t ZCCallBackCommon::GFSetOffLoad(uint32_t offload) {
    return Forward(67, Arg(intptr_t(offload)), nullptr, nullptr);
}

int32_t ZCCallBackCommon::GetChannelsAllocation(void* allocation) {
    return Forward(68, nullptr, nullptr, Arg(allocation));
}

int32_t ZCCallBackCommon::Execute_StandByForChild(int64_t child, BUFFER_HEADER* chain) {
    return Forward(70, Arg(intptr_t(child)), Arg(chain), nullptr);
}

int32_t ZCCallBackCommon::SetMixerStructToMixer(const char* mixer, bool* done) {
    return Forward(71, Arg(mixer), Arg(done), nullptr);
}

int32_t ZCCallBackCommon::StartDrawingIdle(const char* gui) {
    return Forward(72, Arg(gui), nullptr, nullptr);
}

int32_t ZCCallBackCommon::StopDrawingIdle(const char* gui) {
    return Forward(73, Arg(gui), nullptr, nullptr);
}

int32_t ZCCallBackCommon::NotifySideChainChange(bool active) {
    return Forward(74, Arg(intptr_t(active ? 1 : 0)), nullptr, nullptr);
}

int32_t ZCCallBackCommon::CallProcessSideFunc(int64_t function, int64_t argument) {
    return Forward(75, Arg(intptr_t(function)), Arg(intptr_t(argument)), nullptr);
}

int32_t ZCCallBackCommon::SetDeAllocFuncPtr(int64_t child, ProcessMemory::ZTDeallocFunc function) {
    return Forward(76, Arg(intptr_t(child)), reinterpret_cast<void*>(function), nullptr);
}

int32_t ZCCallBackCommon::NotifyShellOnPresetLoad(bool loading) {
    return Forward(78, Arg(intptr_t(loading ? 1 : 0)), nullptr, nullptr);
}

int32_t ZCCallBackCommon::GetMenuForChild(int child, int menu, void* result) {
    return Forward(79, Arg(intptr_t(child)), Arg(intptr_t(menu)), Arg(result));
}

int32_t ZCCallBackCommon::MouseClickedOnPlugin(int button, void* event, bool* handled) {
    return Forward(80, Arg(intptr_t(button)), Arg(event), Arg(handled));
}

int32_t ZCCallBackCommon::DoesHostHandleMouseEvents(bool* handles) {
    return Forward(81, Arg(handles), nullptr, nullptr);
}

int32_t ZCCallBackCommon::GetHostSupportsGFSDLLs(bool* supports) {
    return Forward(82, nullptr, nullptr, Arg(supports));
}

int32_t ZCCallBackCommon::NotifyKeyColor(uint32_t key, uint32_t color) {
    return Forward(83, Arg(intptr_t(key)), Arg(intptr_t(color)), nullptr);
}

int32_t ZCCallBackCommon::IsNKSHost(bool* host) {
    return Forward(84, nullptr, nullptr, Arg(host));
}

int32_t ZCCallBackCommon::HasBinaryForProxy(void* proxy, int32_t* has) {
    return Forward(85, Arg(proxy), Arg(has), nullptr);
}

int32_t ZCCallBackCommon::IsFloating(bool* floating) {
    return Forward(86, nullptr, nullptr, Arg(floating));
}

int32_t ZCCallBackCommon::CallbackToChainer(int64_t message, void* a, void* b) {
    return Forward(87, Arg(intptr_t(message)), Arg(a), Arg(b));
}

int32_t ZCCallBackCommon::IsSMEM_Supported(bool* supported) {
    if (fTarget == nullptr) {
        *supported = true;
        return 0;
    }
    return Forward(88, nullptr, nullptr, Arg(supported));
}

int32_t ZCCallBackCommon::SetComplexMenu(const char* menu) {
    return Forward(89, Arg(menu), nullptr, nullptr);
}

int32_t ZCCallBackCommon::SetAudioHijack(const void* transport) {
    return Forward(90, Arg(transport), nullptr, nullptr);
}

int32_t ZCCallBackCommon::GetAudioHijack(void* transport) {
    return Forward(91, nullptr, nullptr, Arg(transport));
}

int32_t ZCCallBackCommon::SetDAWMixerValue(const char* name, int index, double value) {
    return Forward(92, Arg(name), Arg(intptr_t(index)), &value);
}

int32_t ZCCallBackCommon::ActivateAdditionalGUI(const char* gui, const ZCPoint2D<short>* position) {
    return Forward(93, Arg(gui), Arg(position), nullptr);
}

int32_t ZCCallBackCommon::DeactivateAdditionalGUI(const char* gui) {
    return Forward(94, Arg(gui), nullptr, nullptr);
}

int32_t ZCCallBackCommon::CloseSystemWindow(void* view) {
    return Forward(95, Arg(view), nullptr, nullptr);
}

int32_t ZCCallBackCommon::SetAdditionalGUIPosition(const char* gui, const ZCPoint2D<short>* position) {
    return Forward(97, Arg(gui), Arg(position), nullptr);
}

int32_t ZCCallBackCommon::SetAdditionalGUITitle(const char* gui, const char* title) {
    return Forward(98, Arg(gui), Arg(title), nullptr);
}

int32_t ZCCallBackCommon::GetAutomaionInfoVersion(int32_t* version) {
    if (fTarget == nullptr) {
        *version = kAutomationInfoVersion;
        return 0;
    }
    return Forward(100, nullptr, nullptr, Arg(version));
}

int32_t ZCCallBackCommon::UpdateAdditionalGUIPosition(void* view, const ZCPoint2D<short>* position) {
    return Forward(101, Arg(view), Arg(position), nullptr);
}

int32_t ZCCallBackCommon::UpdateDPIScalingFactor(void* view, double scale) {
    return Forward(102, Arg(view), Arg(intptr_t(scale)), nullptr);
}

int32_t ZCCallBackCommon::GetEventDataVersion(int32_t* version) {
    if (fTarget == nullptr) {
        *version = kEventDataVersion;
        return 0;
    }
    return Forward(103, nullptr, nullptr, Arg(version));
}

} // namespace qrQuarviV12_6_0_140
