/*
 * Turns a plug-in's C call, a selector with three untyped pointers, into a virtual call on the
 * handler object whose address the refcon holds, and turns a request that object does not handle
 * itself back into the same C form for the next host. The switch fixes for each selector which
 * pointer carries an integer, an address to read or a place for the answer. The default handlers
 * rebuild that layout and go through one forwarding method, which reads the target pair kept in
 * the object. When the target is this same function with another object's refcon, a request walks
 * from object to object until one answers it or has no target.
 */
#include "hostrel/host/ZCCallBackCommon.h"

namespace qrQuarviV12_6_0_140 {

namespace {

// Selector 69 has no argument for a channel, so the switch gives the handler this fixed value in
// its place.
constexpr uint32_t kOffloadPipeChannel = 0xFFFFFFFF;

// Reads an integer that was passed as the pointer value itself; nothing is dereferenced. Only the
// low 32 bits count and they are taken as signed: 0xFFFFFFFF gives -1, and 0x100000005 gives 5
// whatever the upper half holds. Callers that need an unsigned value cast the result back, which
// restores the same bits.
int LowInt(const void* p) {
    return int(int32_t(uint32_t(reinterpret_cast<uintptr_t>(p))));
}

// Keeps the full width of the pointer, for arguments that may be addresses or 64-bit values;
// LowInt would cut those to their lower half.
int64_t Int64(const void* p) {
    return int64_t(reinterpret_cast<intptr_t>(p));
}

} // namespace

// The refcon has to be the RefCon() of an object that is still alive, since it is cast and called
// without a test. The handler's own return value is dropped for most selectors, so an override
// that has something to tell the plug-in must write it through the pointer its selector provides.
int CommonCallBack(int selector, int64_t refCon, void* p1, void* p2, void* p3) {
    auto* self = reinterpret_cast<ZCCallBackCommon*>(refCon);
    switch (selector) {
    // The chained buffer goes back through p3 rather than as the result, because the C result is
    // an int and cannot hold a pointer. p3 is written in every case, so it must point at a
    // BUFFER_HEADER pointer.
    case 3:
        *static_cast<BUFFER_HEADER**>(p3) = self->ChainBuffers(static_cast<BUFFER_HEADER*>(p1), static_cast<BUFFER_HEADER*>(p2));
        return 0;
    case 69:
        return self->GFSendOffloadPipeMessage(kOffloadPipeChannel, uint32_t(LowInt(p1)), p2);
    // The command is read at full width, while the message of selector 69 is cut to 32 bits. What
    // the handler returns reaches the plug-in here.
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
    // p3 is the address of the caller's buffer pointer. The handler's result is dropped, so the
    // plug-in can learn of the new buffer only from what was written there.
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
    // Mixed layout: the control number is the value of p1 itself, but p2 is the address of a
    // double and is read before the handler runs, so it must not be null.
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
    // Positions come by address, here in p1 and for selector 23 in p1 and p2. They are read at
    // once, so the caller's doubles need to live only until the call returns.
    case 22:
        self->ChangePlaybackPosition(*static_cast<const double*>(p1));
        return 0;
    case 23:
        self->ChangeLoopPosition(*static_cast<const double*>(p1), *static_cast<const double*>(p2));
        return 0;
    // Any value but 0 in the low 32 bits means true, as for selectors 74 and 78.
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
    // Unlike the other flags, only exactly 1 means true here: a 2 arrives as false, where selector
    // 24 would take it as true.
    case 37:
        self->NotifyAutomationInfoChange(LowInt(p1) == 1);
        return 0;
    case 38:
        self->AllocateProcessMemoryForChild(static_cast<const ProcessMemory::ZSProcessMemoryRequest*>(p1), static_cast<ProcessMemory::ZSProcessMemoryAllocationResult*>(p3));
        return 0;
    case 39:
        self->DisposeProcessMemoryForChild(Int64(p1));
        return 0;
    // In the child variants the child takes p1, which moves the request to p2; the answer stays in
    // p3. Compare selector 5, where the request is in p1.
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
    // Both answers go out through p1 and p2, as for selector 65, and p3 is not used.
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
    // The flag is an output in p2, not in p3 where most answers go; a caller that fills in p3
    // would get nothing back.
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
    // Both arguments are passed at full width, so values above 32 bits arrive whole.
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
    // The answer goes through p1 here, although the similar question of selector 82 is answered
    // through p3.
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
    // p3 is an input for this selector: it points at the double to set, as p1 and p2 are taken by
    // the name and the index.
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
    // The scale is an integer in the pointer itself, not the address of a double as for selectors
    // 16 and 92: p2 holding 2 gives 2.0.
    case 102:
        self->UpdateDPIScalingFactor(static_cast<void*>(p1), double(Int64(p2)));
        return 0;
    case 103:
        self->GetEventDataVersion(static_cast<int32_t*>(p3));
        return 0;
    // Takes the numbers without a case, such as 28, 31 to 33, 53, 54, 58, 60, 77 and 96, and
    // everything above 103. The arguments stay undecoded, since their layout is not known here,
    // and the handler's result is returned so that a host further on can answer.
    default:
        return self->UnknownMessage(selector, refCon, p1, p2, p3);
    }
}

// Uses the target's own refcon, never this object's, as the target would take a foreign one for
// its own. Without a target the result is 0 and nothing is written through the pointers, so 0
// alone does not tell that a request was answered.
int32_t ZCCallBackCommon::Forward(int selector, void* p1, void* p2, void* p3) {
    return fTarget != nullptr ? fTarget(selector, fTargetRefCon, p1, p2, p3) : 0;
}

// Both values belong together and are stored one after the other without a lock, so a change has
// to be kept apart from requests running on other threads. A target that leads back to this object
// would make a forwarded request run in a circle.
void ZCCallBackCommon::SetTargetCallback(ZTExecCallBack target, int64_t targetRefCon) {
    fTarget = target;
    fTargetRefCon = targetRefCon;
}

void ZCCallBackCommon::GetTargetCallback(ZTExecCallBack& target, int64_t& targetRefCon) const {
    target = fTarget;
    targetRefCon = fTargetRefCon;
}

// Starts from null so that the result is defined when there is no target or the target leaves p3
// alone. The address of the local is good only during the call.
BUFFER_HEADER* ZCCallBackCommon::ChainBuffers(BUFFER_HEADER* a, BUFFER_HEADER* b) {
    BUFFER_HEADER* chain = nullptr;
    Forward(3, a, b, &chain);
    return chain;
}

// The refcon is left out because it names this object; Forward puts in the target's.
int32_t ZCCallBackCommon::UnknownMessage(int selector, int64_t, void* p1, void* p2, void* p3) {
    return Forward(selector, p1, p2, p3);
}

// The channel is dropped, as the layout of selector 69 has no place for it. A next host that
// decodes with CommonCallBack fills in the fixed channel again.
int32_t ZCCallBackCommon::GFSendOffloadPipeMessage(uint32_t, uint32_t message, const void* bytes) {
    return Forward(69, Arg(intptr_t(message)), Arg(bytes), nullptr);
}

// The target's result is not passed on: this default answers 0 even when the target returned
// something else. An override's result does reach the plug-in.
int32_t ZCCallBackCommon::OffloadCommand(int64_t command, void* a, void* b) {
    Forward(99, Arg(intptr_t(command)), a, b);
    return 0;
}

} // namespace qrQuarviV12_6_0_140
