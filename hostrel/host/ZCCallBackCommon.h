#pragma once
// The host callback: the one C function through which a plug-in asks its host for anything, and
// the handler object it decodes each request for. Every default handler passes the request on to
// an optional target callback, so a host can chain requests on to its own host.
#include <cstdint>

#include "hostrel/host/HostrelExport.h"
#include "hostrel/host/ZCProcessMemoryBackEnd.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/gui/ZCFourCC.h"
#include "quarvilib/gui/ZCPoint2D.h"
#include "quarvilib/gui/ZURect.h"
#include "quarvilib/runtime/ZPAPI_PROCESS_MEMORY.h"

namespace qrQuarviV12_6_0_140 {

namespace ProcessMemory::ZCBuffResearch {
enum EReportMode : int32_t { kNoReport = 0 };
}

using ProcessMemory::BUFFER_HEADER;

/** Takes the refcon as the ZCCallBackCommon it is, decodes the selector's arguments from the
    three pointers and calls the object's handler. 0 for every selector but 69 and 99 (the
    handler's result) and the unassigned ones (UnknownMessage's). */
HOSTREL_API int CommonCallBack(int selector, int64_t refCon, void* p1, void* p2, void* p3);

class HOSTREL_API ZCCallBackCommon {
public:
    explicit ZCCallBackCommon(ZTExecCallBack target = nullptr, int64_t targetRefCon = 0)
        : fTarget(target), fTargetRefCon(targetRefCon) {}
    virtual ~ZCCallBackCommon() = default;
    ZCCallBackCommon(const ZCCallBackCommon&) = delete;
    ZCCallBackCommon& operator=(const ZCCallBackCommon&) = delete;

    int64_t RefCon() { return reinterpret_cast<int64_t>(this); }

    virtual BUFFER_HEADER* ChainBuffers(BUFFER_HEADER* a, BUFFER_HEADER* b);
    virtual int32_t UnknownMessage(int selector, int64_t refCon, void* p1, void* p2, void* p3);
    virtual int32_t GFSendOffloadPipeMessage(uint32_t channel, uint32_t message, const void* bytes);
    virtual int32_t OffloadCommand(int64_t command, void* a, void* b);
    virtual void SetTargetCallback(ZTExecCallBack target, int64_t targetRefCon);
    virtual void GetTargetCallback(ZTExecCallBack& target, int64_t& targetRefCon) const;
    virtual void SetBufferReportMode(ProcessMemory::ZCBuffResearch::EReportMode) {}
    virtual void SetForWhom(const ZCFixedStringBase& name) { fForWhom = name; }
    const ZCFixedString<63>& GetForWhom() const { return fForWhom; }

    // One handler per selector, in selector order.
    virtual int32_t Execute_RealTime(BUFFER_HEADER* chain);
    virtual int32_t Execute_StandBy(BUFFER_HEADER* chain);
    virtual int32_t SwitchBuffers();
    virtual int32_t DisposeBuffer(BUFFER_HEADER* chain);
    virtual int32_t CreateNewBuffer(const BUFFER_HEADER* request, BUFFER_HEADER** buffer);
    virtual int32_t SetProcessDelay();
    virtual int32_t GetConvertFrac(ZTConvertFrac* converter);
    virtual int32_t GetConvertInt(ZTConvertInt* converter);
    virtual int32_t GetUnConvertFrac(ZTUnConvertFrac* converter);
    virtual int32_t GetUnConvertInt(ZTUnConvertInt* converter);
    virtual int32_t GetHardwareType(uint32_t* type);
    virtual int32_t GetWordSize(int32_t* size);
    virtual int32_t GetConvertFix(ZTConvertFrac* converter);
    virtual int32_t GetUnConvertFix(ZTUnConvertFrac* converter);
    virtual int32_t ShellIdle();
    virtual int32_t ControlValueWasChanged(int control, double value);
    virtual int32_t TouchControl(int control);
    virtual int32_t ReleaseControl(int control);
    virtual int32_t NotifyParamChange();
    virtual int32_t GetConvertDFrac(ZTConvertDFrac* converter);
    virtual int32_t GetUnConvertDFrac(ZTUnConvertDFrac* converter);
    virtual int32_t ChangePlaybackPosition(double position);
    virtual int32_t ChangeLoopPosition(double start, double end);
    virtual int32_t ChangeLoopCycleActive(bool active);
    virtual int32_t RewireActive(int32_t* active);
    virtual int32_t GetShellInfoStruct(ZPAPI_PROCESS_MEMORY::sNativeShellInfo* info);
    virtual int32_t SendMIDIEvent(void* event);
    virtual int32_t LoadProcessFunction(const void* code, const char* name, int64_t* handle);
    virtual int32_t ClipChange(int32_t* clips, uint32_t* result);
    virtual int32_t ForceDoIdleEvent(const char* gui);
    virtual int32_t CopyStatesSaved();
    virtual int32_t NotifyPresetMessage(int message, int value);
    virtual int32_t NotifyAutomationInfoChange(bool changed);
    virtual int32_t AllocateProcessMemoryForChild(const ProcessMemory::ZSProcessMemoryRequest* request, ProcessMemory::ZSProcessMemoryAllocationResult* result);
    virtual int32_t DisposeProcessMemoryForChild(int64_t child);
    virtual int32_t CreateNewBufferForChild(int64_t child, const BUFFER_HEADER* request, BUFFER_HEADER** buffer);
    virtual int32_t DisposeBufferForChild(int64_t child, BUFFER_HEADER* chain);
    virtual int32_t Execute_RealTimeForChild(int64_t child, BUFFER_HEADER* chain);
    virtual int32_t NotifyLatencyChange(int latency);
    virtual int32_t IsNative(bool* native);
    virtual int32_t IsFarhost(bool* farhost);
    virtual int32_t GetSubType(ZCFourCC* type);
    virtual int32_t GetAlgType(ZCFourCC* type);
    virtual int32_t GetAlgName(ZCFixedString<63>* name);
    virtual int32_t GetAFunc(const char* name, void* function);
    virtual int32_t GetSampleRate(int32_t* rate);
    virtual int32_t NotifyChainerInfoChanged(uint32_t info, void* data);
    virtual int32_t OptimalViewSizeChanged(const ZURect<short>* rectangle, const char* gui);
    virtual int32_t GetChainerAudioAssignments(const char* name, void* assignments);
    virtual int32_t ProvideShellInfo(uint32_t kind, void* info);
    virtual int32_t LoadProcessFunctionThroughProxy(void* proxy, int64_t* handle);
    virtual int32_t IsLegalAssignment(const char* assignment, bool* legal);
    virtual int32_t GetGFProcessCode(void* code);
    virtual int32_t GetChainerAudioAssignmentsNum(const char* name, void* count);
    virtual int32_t BroadcastMixerBasicStruct(const char* mixer);
    virtual int32_t GetGridfonProcessorType(uint32_t* type, uint32_t* kind);
    virtual int32_t GetGridfonOSType(uint32_t* type, uint32_t* kind);
    virtual int32_t GFSetIOChannel(uint32_t input, uint32_t output);
    virtual int32_t GFSetOffLoad(uint32_t offload);
    virtual int32_t GetChannelsAllocation(void* allocation);
    virtual int32_t Execute_StandByForChild(int64_t child, BUFFER_HEADER* chain);
    virtual int32_t SetMixerStructToMixer(const char* mixer, bool* done);
    virtual int32_t StartDrawingIdle(const char* gui);
    virtual int32_t StopDrawingIdle(const char* gui);
    virtual int32_t NotifySideChainChange(bool active);
    virtual int32_t CallProcessSideFunc(int64_t function, int64_t argument);
    virtual int32_t SetDeAllocFuncPtr(int64_t child, ProcessMemory::ZTDeallocFunc function);
    virtual int32_t NotifyShellOnPresetLoad(bool loading);
    virtual int32_t GetMenuForChild(int child, int menu, void* result);
    virtual int32_t MouseClickedOnPlugin(int button, void* event, bool* handled);
    virtual int32_t DoesHostHandleMouseEvents(bool* handles);
    virtual int32_t GetHostSupportsGFSDLLs(bool* supports);
    virtual int32_t NotifyKeyColor(uint32_t key, uint32_t color);
    virtual int32_t IsNKSHost(bool* host);
    virtual int32_t HasBinaryForProxy(void* proxy, int32_t* has);
    virtual int32_t IsFloating(bool* floating);
    virtual int32_t CallbackToChainer(int64_t message, void* a, void* b);
    virtual int32_t IsSMEM_Supported(bool* supported);
    virtual int32_t SetComplexMenu(const char* menu);
    virtual int32_t SetAudioHijack(const void* transport);
    virtual int32_t GetAudioHijack(void* transport);
    virtual int32_t SetDAWMixerValue(const char* name, int index, double value);
    virtual int32_t ActivateAdditionalGUI(const char* gui, const ZCPoint2D<short>* position);
    virtual int32_t DeactivateAdditionalGUI(const char* gui);
    virtual int32_t CloseSystemWindow(void* view);
    virtual int32_t SetAdditionalGUIPosition(const char* gui, const ZCPoint2D<short>* position);
    virtual int32_t SetAdditionalGUITitle(const char* gui, const char* title);
    virtual int32_t GetAutomaionInfoVersion(int32_t* version);
    virtual int32_t UpdateAdditionalGUIPosition(void* view, const ZCPoint2D<short>* position);
    virtual int32_t UpdateDPIScalingFactor(void* view, double scale);
    virtual int32_t GetEventDataVersion(int32_t* version);

protected:
    /** The request to the target callback with the selector's layout; 0 without a target. */
    int32_t Forward(int selector, void* p1, void* p2, void* p3);

private:
    ZTExecCallBack fTarget;
    int64_t fTargetRefCon;
    ZCFixedString<63> fForWhom;
};

} // namespace qrQuarviV12_6_0_140
