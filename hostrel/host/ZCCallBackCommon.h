/*
 * Pairs each numbered request with a virtual handler whose default body packs its typed arguments
 * back into the three pointers for the target. A host derives from the class, overrides the
 * requests it answers itself, and gives the plug-in CommonCallBack together with the object's
 * RefCon(). A plug-in's call is then decoded, dispatched to the override or default, and in the
 * default case handed to the target, if one is set. The packing here and the decoding in
 * CommonCallBack are two halves of one layout and have to be changed together. Three questions
 * have an answer of their own when no target is set.
 */
#pragma once
// The host callback: the one C function through which a plug-in asks its host for anything, and
// the handler object it decodes each request for. Every default handler passes the request on to
// an optional target callback, so a host can chain requests on to its own host.
// Runs on the thread the plug-in calls from: its GUI on the main thread, its parameter work on the
// unit's parameter queue; the buffer handlers never run on the render thread.
#include <cstdint>

#include "hostrel/host/HostrelExport.h"
#include "hostrel/host/ZCProcessMemoryBackEnd.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/strings/ZCFourCC.h"
#include "quarvilib/foundation/utils/ZCPoint2D.h"
#include "quarvilib/foundation/utils/ZURect.h"
#include "quarvilib/runtime/ZPAPI_PROCESS_MEMORY.h"

namespace qrQuarviV12_6_0_140 {

namespace ProcessMemory::ZCBuffResearch {
// The fixed int32_t type keeps the size of the enum the same however many modes are added.
enum EReportMode : int32_t { kNoReport = 0 };
}

using ProcessMemory::BUFFER_HEADER;

/** Takes the refcon as the ZCCallBackCommon it is, decodes the selector's arguments from the
    three pointers and calls the object's handler. 0 for every selector but 69 and 99 (the
    handler's result) and the unassigned ones (UnknownMessage's). */
HOSTREL_API int CommonCallBack(int selector, int64_t refCon, void* p1, void* p2, void* p3);

// A new selector needs a case in CommonCallBack, a virtual here and the same argument places in
// both. Adding or moving a virtual shifts the slots of those after it, so code built against the
// class must then be rebuilt.
class HOSTREL_API ZCCallBackCommon {
public:
    // With the default arguments the object is the end of the chain: requests that no override
    // answers return 0 from Forward.
    explicit ZCCallBackCommon(ZTExecCallBack target = nullptr, int64_t targetRefCon = 0)
        : fTarget(target), fTargetRefCon(targetRefCon) {}
    virtual ~ZCCallBackCommon() = default;
    // Not copyable, because the object's address is its identity: a plug-in holds it as the
    // refcon, and a copy would not receive any of its requests.
    ZCCallBackCommon(const ZCCallBackCommon&) = delete;
    ZCCallBackCommon& operator=(const ZCCallBackCommon&) = delete;

    // The value to hand out together with CommonCallBack. The cast is made from the base class
    // pointer, which is the type CommonCallBack casts back to; casting a derived pointer by hand
    // could give another address under multiple inheritance. The object must outlive whoever holds
    // the value.
    int64_t RefCon() { return reinterpret_cast<int64_t>(this); }

    virtual BUFFER_HEADER* ChainBuffers(BUFFER_HEADER* a, BUFFER_HEADER* b);
    virtual int32_t UnknownMessage(int selector, int64_t refCon, void* p1, void* p2, void* p3);
    virtual int32_t GFSendOffloadPipeMessage(uint32_t channel, uint32_t message, const void* bytes);
    virtual int32_t OffloadCommand(int64_t command, void* a, void* b);
    virtual void SetTargetCallback(ZTExecCallBack target, int64_t targetRefCon);
    virtual void GetTargetCallback(ZTExecCallBack& target, int64_t& targetRefCon) const;
    // No selector leads here and nothing is forwarded; the mode has an effect only in a class that
    // overrides this.
    virtual void SetBufferReportMode(ProcessMemory::ZCBuffResearch::EReportMode) {}
    // The name stays in this object: it is not passed on to the target, and no selector reads or
    // sets it.
    virtual void SetForWhom(const ZCFixedStringBase& name) { fForWhom = name; }
    const ZCFixedString<63>& GetForWhom() const { return fForWhom; }

    // One handler per selector, in selector order.
    virtual int32_t Execute_RealTime(BUFFER_HEADER* chain) {
        // The result is the target's, but only a direct caller sees it: CommonCallBack drops it
        // and returns 0 to the plug-in. The same holds for the handlers below.
        return Forward(0, Arg(chain), nullptr, nullptr);
    }
    virtual int32_t Execute_StandBy(BUFFER_HEADER* chain) { return Forward(1, Arg(chain), nullptr, nullptr); }
    virtual int32_t SwitchBuffers() { return Forward(2, nullptr, nullptr, nullptr); }
    virtual int32_t DisposeBuffer(BUFFER_HEADER* chain) { return Forward(4, Arg(chain), nullptr, nullptr); }
    // Without a target the call returns 0 and leaves *buffer as it was, so a caller should set it
    // to null beforehand and test it afterwards instead of the result.
    virtual int32_t CreateNewBuffer(const BUFFER_HEADER* request, BUFFER_HEADER** buffer) {
        return Forward(5, Arg(request), nullptr, Arg(buffer));
    }
    virtual int32_t SetProcessDelay() { return Forward(6, nullptr, nullptr, nullptr); }
    virtual int32_t GetConvertFrac(ZTConvertFrac* converter) {
        return Forward(7, nullptr, nullptr, Arg(converter));
    }
    virtual int32_t GetConvertInt(ZTConvertInt* converter) {
        return Forward(8, nullptr, nullptr, Arg(converter));
    }
    virtual int32_t GetUnConvertFrac(ZTUnConvertFrac* converter) {
        return Forward(9, nullptr, nullptr, Arg(converter));
    }
    virtual int32_t GetUnConvertInt(ZTUnConvertInt* converter) {
        return Forward(10, nullptr, nullptr, Arg(converter));
    }
    virtual int32_t GetHardwareType(uint32_t* type) { return Forward(11, nullptr, nullptr, Arg(type)); }
    virtual int32_t GetWordSize(int32_t* size) { return Forward(12, nullptr, nullptr, Arg(size)); }
    virtual int32_t GetConvertFix(ZTConvertFrac* converter) {
        return Forward(13, nullptr, nullptr, Arg(converter));
    }
    virtual int32_t GetUnConvertFix(ZTUnConvertFrac* converter) {
        return Forward(14, nullptr, nullptr, Arg(converter));
    }
    virtual int32_t ShellIdle() { return Forward(15, nullptr, nullptr, nullptr); }
    // The control travels as the pointer value, the double by address. That address is of this
    // call's own parameter, so a target has to read it before returning and must not keep it.
    virtual int32_t ControlValueWasChanged(int control, double value) {
        return Forward(16, Arg(intptr_t(control)), &value, nullptr);
    }
    virtual int32_t TouchControl(int control) {
        return Forward(17, Arg(intptr_t(control)), nullptr, nullptr);
    }
    virtual int32_t ReleaseControl(int control) {
        return Forward(18, Arg(intptr_t(control)), nullptr, nullptr);
    }
    virtual int32_t NotifyParamChange() { return Forward(19, nullptr, nullptr, nullptr); }
    virtual int32_t GetConvertDFrac(ZTConvertDFrac* converter) {
        return Forward(20, nullptr, nullptr, Arg(converter));
    }
    virtual int32_t GetUnConvertDFrac(ZTUnConvertDFrac* converter) {
        return Forward(21, nullptr, nullptr, Arg(converter));
    }
    virtual int32_t ChangePlaybackPosition(double position) {
        return Forward(22, &position, nullptr, nullptr);
    }
    // Both addresses point at the parameters of this call and are dead once it returns, as in
    // ChangePlaybackPosition.
    virtual int32_t ChangeLoopPosition(double start, double end) {
        return Forward(23, &start, &end, nullptr);
    }
    // The flag is sent as 1 or 0 in the pointer value. The decoder takes any nonzero value as true
    // here.
    virtual int32_t ChangeLoopCycleActive(bool active) {
        return Forward(24, Arg(intptr_t(active ? 1 : 0)), nullptr, nullptr);
    }
    virtual int32_t RewireActive(int32_t* active) { return Forward(25, nullptr, nullptr, Arg(active)); }
    virtual int32_t GetShellInfoStruct(ZPAPI_PROCESS_MEMORY::sNativeShellInfo* info) {
        return Forward(26, nullptr, nullptr, Arg(info));
    }
    virtual int32_t SendMIDIEvent(void* event) { return Forward(27, Arg(event), nullptr, nullptr); }
    virtual int32_t LoadProcessFunction(const void* code, const char* name, int64_t* handle) {
        return Forward(29, Arg(code), Arg(name), Arg(handle));
    }
    virtual int32_t ClipChange(int32_t* clips, uint32_t* result) {
        return Forward(30, Arg(clips), nullptr, Arg(result));
    }
    virtual int32_t ForceDoIdleEvent(const char* gui) { return Forward(34, Arg(gui), nullptr, nullptr); }
    virtual int32_t CopyStatesSaved() { return Forward(35, nullptr, nullptr, nullptr); }
    virtual int32_t NotifyPresetMessage(int message, int value) {
        return Forward(36, Arg(intptr_t(message)), Arg(intptr_t(value)), nullptr);
    }
    // True must be sent as exactly 1, because the decoder compares with 1 for this selector;
    // another nonzero number would arrive as false.
    virtual int32_t NotifyAutomationInfoChange(bool changed) {
        return Forward(37, Arg(intptr_t(changed ? 1 : 0)), nullptr, nullptr);
    }
    virtual int32_t AllocateProcessMemoryForChild(const ProcessMemory::ZSProcessMemoryRequest* request,
                                                  ProcessMemory::ZSProcessMemoryAllocationResult* result) {
        return Forward(38, Arg(request), nullptr, Arg(result));
    }
    // The child is sent at pointer width and read back with Int64, so a value that does not fit in
    // 32 bits survives the way to the next host.
    virtual int32_t DisposeProcessMemoryForChild(int64_t child) {
        return Forward(39, Arg(intptr_t(child)), nullptr, nullptr);
    }
    // The child takes the first place and pushes the request to the second, while the answer keeps
    // the third. The other handlers for a child shift their arguments in the same way, so their
    // layouts cannot be swapped with those of the plain ones.
    virtual int32_t CreateNewBufferForChild(int64_t child, const BUFFER_HEADER* request,
                                            BUFFER_HEADER** buffer) {
        return Forward(40, Arg(intptr_t(child)), Arg(request), Arg(buffer));
    }
    virtual int32_t DisposeBufferForChild(int64_t child, BUFFER_HEADER* chain) {
        return Forward(41, Arg(intptr_t(child)), Arg(chain), nullptr);
    }
    virtual int32_t Execute_RealTimeForChild(int64_t child, BUFFER_HEADER* chain) {
        return Forward(42, Arg(intptr_t(child)), Arg(chain), nullptr);
    }
    // A negative number survives the trip: -1 is widened to a pointer with all bits set, and the
    // decoder takes the low 32 bits as a signed int, which is -1 again.
    virtual int32_t NotifyLatencyChange(int latency) {
        return Forward(43, Arg(intptr_t(latency)), nullptr, nullptr);
    }
    virtual int32_t IsNative(bool* native) { return Forward(44, nullptr, nullptr, Arg(native)); }
    virtual int32_t IsFarhost(bool* farhost) { return Forward(45, nullptr, nullptr, Arg(farhost)); }
    virtual int32_t GetSubType(ZCFourCC* type) { return Forward(46, nullptr, nullptr, Arg(type)); }
    virtual int32_t GetAlgType(ZCFourCC* type) { return Forward(47, nullptr, nullptr, Arg(type)); }
    virtual int32_t GetAlgName(ZCFixedString<63>* name) { return Forward(48, nullptr, nullptr, Arg(name)); }
    virtual int32_t GetAFunc(const char* name, void* function) {
        return Forward(49, Arg(name), nullptr, Arg(function));
    }
    virtual int32_t GetSampleRate(int32_t* rate) { return Forward(50, nullptr, nullptr, Arg(rate)); }
    virtual int32_t NotifyChainerInfoChanged(uint32_t info, void* data) {
        return Forward(51, Arg(intptr_t(info)), Arg(data), nullptr);
    }
    virtual int32_t OptimalViewSizeChanged(const ZURect<short>* rectangle, const char* gui) {
        return Forward(52, Arg(rectangle), Arg(gui), nullptr);
    }
    virtual int32_t GetChainerAudioAssignments(const char* name, void* assignments) {
        return Forward(55, Arg(name), nullptr, Arg(assignments));
    }
    virtual int32_t ProvideShellInfo(uint32_t kind, void* info) {
        return Forward(56, Arg(intptr_t(kind)), Arg(info), nullptr);
    }
    virtual int32_t LoadProcessFunctionThroughProxy(void* proxy, int64_t* handle) {
        return Forward(57, Arg(proxy), nullptr, Arg(handle));
    }
    // Without a target *legal is not written, so the caller's starting value is the answer it will
    // read. This applies to the other yes-or-no questions too, except IsSMEM_Supported.
    virtual int32_t IsLegalAssignment(const char* assignment, bool* legal) {
        return Forward(59, Arg(assignment), nullptr, Arg(legal));
    }
    virtual int32_t GetGFProcessCode(void* code) { return Forward(61, nullptr, nullptr, Arg(code)); }
    virtual int32_t GetChainerAudioAssignmentsNum(const char* name, void* count) {
        return Forward(62, Arg(name), nullptr, Arg(count));
    }
    // The text goes in the second place and the first stays null; the decoder reads only the
    // second.
    virtual int32_t BroadcastMixerBasicStruct(const char* mixer) {
        return Forward(63, nullptr, Arg(mixer), nullptr);
    }
    // Two answers, returned through the first and second pointers, with the third unused.
    // GetGridfonOSType has the same layout.
    virtual int32_t GetGridfonProcessorType(uint32_t* type, uint32_t* kind) {
        return Forward(64, Arg(type), Arg(kind), nullptr);
    }
    virtual int32_t GetGridfonOSType(uint32_t* type, uint32_t* kind) {
        return Forward(65, Arg(type), Arg(kind), nullptr);
    }
    // Both channels travel as pointer values, not as addresses, so 0 is sent as a null pointer and
    // is still a valid number.
    virtual int32_t GFSetIOChannel(uint32_t input, uint32_t output) {
        return Forward(66, Arg(intptr_t(input)), Arg(intptr_t(output)), nullptr);
    }
    virtual int32_t GFSetOffLoad(uint32_t offload) {
        return Forward(67, Arg(intptr_t(offload)), nullptr, nullptr);
    }
    virtual int32_t GetChannelsAllocation(void* allocation) {
        return Forward(68, nullptr, nullptr, Arg(allocation));
    }
    virtual int32_t Execute_StandByForChild(int64_t child, BUFFER_HEADER* chain) {
        return Forward(70, Arg(intptr_t(child)), Arg(chain), nullptr);
    }
    // The answer place is the second pointer, as in HasBinaryForProxy, not the third.
    virtual int32_t SetMixerStructToMixer(const char* mixer, bool* done) {
        return Forward(71, Arg(mixer), Arg(done), nullptr);
    }
    virtual int32_t StartDrawingIdle(const char* gui) { return Forward(72, Arg(gui), nullptr, nullptr); }
    virtual int32_t StopDrawingIdle(const char* gui) { return Forward(73, Arg(gui), nullptr, nullptr); }
    virtual int32_t NotifySideChainChange(bool active) {
        return Forward(74, Arg(intptr_t(active ? 1 : 0)), nullptr, nullptr);
    }
    virtual int32_t CallProcessSideFunc(int64_t function, int64_t argument) {
        return Forward(75, Arg(intptr_t(function)), Arg(intptr_t(argument)), nullptr);
    }
    // A function pointer does not convert to void* by itself, so Arg cannot take it and the cast
    // is written out. The decoder casts it back to the same type before the handler sees it.
    virtual int32_t SetDeAllocFuncPtr(int64_t child, ProcessMemory::ZTDeallocFunc function) {
        return Forward(76, Arg(intptr_t(child)), reinterpret_cast<void*>(function), nullptr);
    }
    virtual int32_t NotifyShellOnPresetLoad(bool loading) {
        return Forward(78, Arg(intptr_t(loading ? 1 : 0)), nullptr, nullptr);
    }
    virtual int32_t GetMenuForChild(int child, int menu, void* result) {
        return Forward(79, Arg(intptr_t(child)), Arg(intptr_t(menu)), Arg(result));
    }
    virtual int32_t MouseClickedOnPlugin(int button, void* event, bool* handled) {
        return Forward(80, Arg(intptr_t(button)), Arg(event), Arg(handled));
    }
    // The answer place is the first pointer. GetHostSupportsGFSDLLs below uses the third, so the
    // two layouts must not be made alike on one side only.
    virtual int32_t DoesHostHandleMouseEvents(bool* handles) {
        return Forward(81, Arg(handles), nullptr, nullptr);
    }
    virtual int32_t GetHostSupportsGFSDLLs(bool* supports) {
        return Forward(82, nullptr, nullptr, Arg(supports));
    }
    virtual int32_t NotifyKeyColor(uint32_t key, uint32_t color) {
        return Forward(83, Arg(intptr_t(key)), Arg(intptr_t(color)), nullptr);
    }
    virtual int32_t IsNKSHost(bool* host) { return Forward(84, nullptr, nullptr, Arg(host)); }
    virtual int32_t HasBinaryForProxy(void* proxy, int32_t* has) {
        return Forward(85, Arg(proxy), Arg(has), nullptr);
    }
    virtual int32_t IsFloating(bool* floating) { return Forward(86, nullptr, nullptr, Arg(floating)); }
    // The message is sent at pointer width and both pointers pass through untouched; what they
    // point at is a matter between the plug-in and the handler that answers.
    virtual int32_t CallbackToChainer(int64_t message, void* a, void* b) {
        return Forward(87, Arg(intptr_t(message)), Arg(a), Arg(b));
    }
    // The last host in the chain answers true itself, since Forward without a target would return
    // 0 and leave *supported unwritten. With a target the answer is left wholly to it. The comma
    // expression stores the answer and then yields 0 as the result.
    virtual int32_t IsSMEM_Supported(bool* supported) {
        return fTarget != nullptr ? Forward(88, nullptr, nullptr, Arg(supported)) : (*supported = true, 0);
    }
    virtual int32_t SetComplexMenu(const char* menu) { return Forward(89, Arg(menu), nullptr, nullptr); }
    virtual int32_t SetAudioHijack(const void* transport) {
        return Forward(90, Arg(transport), nullptr, nullptr);
    }
    virtual int32_t GetAudioHijack(void* transport) { return Forward(91, nullptr, nullptr, Arg(transport)); }
    // All three places are taken, so the value goes by address in the third, which is an input
    // here. The address is good only until the call returns.
    virtual int32_t SetDAWMixerValue(const char* name, int index, double value) {
        return Forward(92, Arg(name), Arg(intptr_t(index)), &value);
    }
    virtual int32_t ActivateAdditionalGUI(const char* gui, const ZCPoint2D<short>* position) {
        return Forward(93, Arg(gui), Arg(position), nullptr);
    }
    virtual int32_t DeactivateAdditionalGUI(const char* gui) {
        return Forward(94, Arg(gui), nullptr, nullptr);
    }
    virtual int32_t CloseSystemWindow(void* view) { return Forward(95, Arg(view), nullptr, nullptr); }
    virtual int32_t SetAdditionalGUIPosition(const char* gui, const ZCPoint2D<short>* position) {
        return Forward(97, Arg(gui), Arg(position), nullptr);
    }
    virtual int32_t SetAdditionalGUITitle(const char* gui, const char* title) {
        return Forward(98, Arg(gui), Arg(title), nullptr);
    }
    // A target's version takes precedence; only the end of the chain reports the constant below.
    // The plug-in thus hears the version of the outermost host, unless an override on the way
    // answers.
    virtual int32_t GetAutomaionInfoVersion(int32_t* version) {
        return fTarget != nullptr ? Forward(100, nullptr, nullptr, Arg(version))
                                  : (*version = kAutomationInfoVersion, 0);
    }
    virtual int32_t UpdateAdditionalGUIPosition(void* view, const ZCPoint2D<short>* position) {
        return Forward(101, Arg(view), Arg(position), nullptr);
    }
    virtual int32_t UpdateDPIScalingFactor(void* view, double scale) {
        return Forward(102, Arg(view), Arg(intptr_t(scale)), nullptr);
    }
    // Answers like GetAutomaionInfoVersion, with its own constant; version must not be null when
    // there is no target, as it is then written here.
    virtual int32_t GetEventDataVersion(int32_t* version) {
        return fTarget != nullptr ? Forward(103, nullptr, nullptr, Arg(version))
                                  : (*version = kEventDataVersion, 0);
    }

    // Told to a plug-in only by an object without a target. It is public, so an override can
    // report the same number.
    static constexpr int32_t kAutomationInfoVersion = 11;
    static constexpr int32_t kEventDataVersion = 3;

protected:
    /** The request to the target callback with the selector's layout; 0 without a target. */
    int32_t Forward(int selector, void* p1, void* p2, void* p3);
    // Drops const only because the C callback takes plain void pointers. A target must still treat
    // such an argument as read-only; CommonCallBack restores the const when it decodes, for
    // example on the request of selector 5.
    static void* Arg(const void* p) { return const_cast<void*>(p); }
    // Carries a number as the pointer value itself. The result is not an address and must never be
    // dereferenced; 5 becomes a pointer with the value 5, which LowInt or Int64 turns back into 5.
    static void* Arg(intptr_t value) { return reinterpret_cast<void*>(value); }

private:
    // Null marks the end of the chain. Forward and the three handlers with an answer of their own
    // test it on each call, so a target set later takes effect with the next request.
    ZTExecCallBack fTarget;
    // Belongs to the target and is handed back to it unchanged; this class never looks into it.
    int64_t fTargetRefCon;
    ZCFixedString<63> fForWhom;
};

} // namespace qrQuarviV12_6_0_140
