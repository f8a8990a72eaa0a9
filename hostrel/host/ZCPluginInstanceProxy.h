#pragma once
// The host's handle of one plug-in instance: its description, its loader and instance record, the
// life-cycle flags that gate each step, and every host operation as one call of the plug-in's C
// function or, when the plug-in serves a method of that name, as a request.
// Main thread for the life cycle, the GUI, the state and the requests; the unit's parameter queue
// for controller values; the render-thread operations below on the audio render thread.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hostrel/host/HostrelExport.h"
#include "hostrel/host/PluginStartMarks.h"
#include "hostrel/host/ZCPluginLoader.h"
#include "hostrel/host/ZCPluginViewParentWin.h"
#include "hostrel/host/ZCQuarviAPI3InstanceProxy.h"
#include "quarvilib/controls/ControllerAutomationInfoVer11.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/runtime/ComponentTypes.h"
#include "quarvilib/runtime/PluginInstance.h"
#include "quarvilib/runtime/ZPAPI_PROCESS_MEMORY.h"
#include "quarvilib/scan/QuarviComponentInfo.h"
#include "quarvilib/scan/ZCPluginInstanceProxyForReporter.h"

namespace qrQuarviV12_6_0_140 {

class CProcessCodeManager;
class ZCNativeProcessFunc;
struct QuarviMeterInfo;
namespace ProcessMemory {
struct SDSPReqRes;
}
namespace PluginViewManager {
struct ZSPluginView;
}

class HOSTREL_API ZCPluginInstanceProxy : public ZCQuarviAPI3InstanceProxy {
public:
    // State flag bits.
    static constexpr uint32_t kLibraryLoaded = 1u << 0;
    static constexpr uint32_t kAlgCreated = 1u << 1;
    static constexpr uint32_t kGUICreated = 1u << 2;
    static constexpr uint32_t kInitComplete = 1u << 3;

    static constexpr int32_t kErrLibraryNotLoaded = -8013;
    static constexpr int32_t kErrUnknownControlName = -7971;
    // The state container.
    static constexpr int32_t kContainerHeaderBytes = 28;
    static constexpr int32_t kContainerVersion = 4;

    ZCPluginInstanceProxy();
    explicit ZCPluginInstanceProxy(const QuarviComponentInfo& info);
    /** Borrows an already loaded loader. */
    explicit ZCPluginInstanceProxy(ZCPluginLoader& loader);
    ~ZCPluginInstanceProxy() override;
    ZCPluginInstanceProxy(const ZCPluginInstanceProxy&) = delete;
    ZCPluginInstanceProxy& operator=(const ZCPluginInstanceProxy&) = delete;

    PluginInstance* GetQuarviAPI3Context() override { return fRecord; }
    int32_t CallPluginAPI3(ZCPluginAPICallParams& call) override;
    using ZCQuarviAPI3InstanceProxy::CallPluginAPI3;

    // Identity and state.
    int32_t SetComponentInfo(const QuarviComponentInfo& info);
    const QuarviComponentInfo& GetQuarviComponentInfo() const { return fInfo; }
    ZCFourCC ComponentType() const { return fInfo.componentType; }
    ZCFourCC SubComponentType() const { return fInfo.componentSubType; }
    virtual const ZCFixedString<63>& GetShortName() const { return fInfo.shortName; }
    const ZCFixedString<63>& GetVendorName() const { return fInfo.vendorName; }
    const ZCFixedString<63>& GetCategoryName() const { return fInfo.categoryName; }
    bool IsPluginDLLLoaded() const { return Is(kLibraryLoaded); }
    bool IsAlgCreated() const { return Is(kAlgCreated); }
    bool IsGUICreated() const { return Is(kGUICreated); }
    bool IsInitComplete() const { return Is(kInitComplete); }
    int32_t GetLastError() const { return GetErrorCode(); }
    uint32_t GetStateFlags() const { return fFlags; }
    ZCPluginLoader* GetLoader() const { return fLoader; }
    /** Where the calls into the plug-in are counted while they run (the unit's mark; null: the
        proxy's own count); set before the plug-in is loaded, kept until it is unloaded. */
    void SetCallCount(PluginCalls* calls) { fCalls = calls ? calls : &fUncountedCalls; }
    PluginCalls& GetCallCount() const { return *fCalls; }
    PluginInstance* GetPluginInstance() const { return fRecord; }
    int32_t GethostAutomationVersion() const { return fHostAutomationVersion; }
    int32_t GethostEventDataVersion() const { return fHostEventDataVersion; }

    // Life cycle; a refused step answers the last error and calls nothing.
    int32_t LoadPluginDLL();
    int32_t UnloadPluginDLL();
    int32_t CreateAlg();
    int32_t DisposeAlg();
    int32_t InitComplete();
    int32_t CreateGUI() override;
    int32_t InitGUI(bool noImages) override;
    int32_t DisposeGUI() override;
    int32_t InitAlgToHardware(ZTExecCallBack callback, long refCon, int sampleRate);

    // Forwarded operations: a request when the plug-in serves the method, else its C function.
    int32_t CreateAdditionalGUIs() override;
    int32_t DisposeAdditionalGUIs() override;
    int32_t InitInstanceData() override;
    int32_t InitAlg() override;
    int32_t UpdateAlg() override;
    int32_t CopySetup() override;
    int32_t CallProcessSideAlloc() override;
    int32_t ChangeSampleRate(int sampleRate) override;
    int32_t SetProcessActive(bool active) override;
    int32_t SetBypass(bool bypass) override;
    int32_t SetMute(bool mute) override;
    int32_t DoIdleAlg() override;
    int32_t GetActiveSetupType(unsigned& setup) override;
    int32_t SetActiveSetupType(unsigned setup) override;
    int32_t GetNumChunks(int& count) override;
    int32_t GetChunkSize(std::size_t& size, bool specific, unsigned type) override;
    int32_t GetChunk(unsigned type, Utils::ZCStMemObj& data, bool specific) override;
    int32_t SetChunk(unsigned type, Utils::ZCStMemObj& data) override;
    int32_t GetParamState(int parameter, double* state) override;
    int32_t GetControlState(int control, double& state) override;
    int32_t SetControllerValue(int control, double value) override;
    /** By the control's name: -7971 when the plug-in knows no control of that name. */
    int32_t SetControllerValue(const ZCFixedStringBase& name, double value);
    int32_t UpdateAlgBuf(ZPAPI_PROCESS_MEMORY::BUFFER_HEADER*& chain);
    int32_t UpdatePar(unsigned parameter, int state, ZPAPI_PROCESS_MEMORY::BUFFER_HEADER** chain);

    // Render-thread operations: always the C function (no allocation, nothing thrown); the process
    // lock and the meter reads do nothing before the instance is complete.
    int32_t ProcessFunctionLock(bool lock) override;
    /** Takes the process lock only when it is free: 0 when taken (release it with
        ProcessFunctionLock(false)), non-zero when another thread holds it. Never waits. */
    int32_t TryProcessFunctionLock();
    int32_t TransportChange(bool playing, bool recording, bool cycleActive, int loopStart, int loopEnd) override;
    int32_t MetersReadFromDSP() override;
    int32_t ReadMetersReceive() override;

    // Plug-in information by selector.
    /** The untyped-record selectors, extra argument 0. */
    virtual int32_t GetPluginInfo_struct(uint32_t selector, void* value);
    virtual int32_t SetPluginInfo_struct(uint32_t selector, const void* value);
    int32_t GetPluginInfo(uint32_t selector, bool& value, long extra = 0);
    int32_t GetPluginInfo(uint32_t selector, int& value, long extra = 0);
    int32_t GetPluginInfo(uint32_t selector, unsigned int& value, long extra = 0);
    int32_t GetPluginInfo(uint32_t selector, double& value, long extra = 0);
    int32_t GetPluginInfo(uint32_t selector, ZCFixedStringBase& value, long extra = 0);
    int32_t SetPluginInfo(uint32_t selector, int value, long extra = 0);
    int32_t SetPluginInfo(uint32_t selector, double value, long extra = 0);

    /** Appends the automatable controls' records in control order; -1 before the library is loaded. */
    int32_t GetAutomatableControlsList(std::vector<ControllerAutomationInfoVer11>& list);

    // Typed plug-in values, each of its own width.
    int32_t SetPluginValueBinary(const char* key, const void* data, std::size_t size);
    int32_t GetPluginValueBinary(const char* key, void* data, std::size_t size);
    int32_t SetPluginValue_bool(const char* key, bool value) override;
    int32_t SetPluginValue_double(const char* key, double value) override;
    int32_t SetPluginValue_int32_t(const char* key, int32_t value);
    int32_t SetPluginValue_uint32_t(const char* key, uint32_t value);
    int32_t SetPluginValue_int64_t(const char* key, int64_t value);
    int32_t SetPluginValue_uint64_t(const char* key, uint64_t value);
    int32_t SetPluginValue_float(const char* key, float value);
    bool GetPluginValue_bool(const char* key, bool fallback);
    int32_t GetPluginValue_int32_t(const char* key, int32_t fallback);
    uint32_t GetPluginValue_uint32_t(const char* key, uint32_t fallback);
    int64_t GetPluginValue_int64_t(const char* key, int64_t fallback);
    uint64_t GetPluginValue_uint64_t(const char* key, uint64_t fallback);
    float GetPluginValue_float(const char* key, float fallback);
    double GetPluginValue_double(const char* key, double fallback);

    /** Runs a text command; its reply appended to `reply` (cut at its capacity). */
    int32_t TextCommand(const char* command, ZCFixedStringBase& reply);

    // The state container: a 28-byte big-endian header and one chunk.
    /** The total size a container of the preset chunk would have; 0 when it cannot be formed. */
    int32_t GetQuarviChunkSize(bool specific);
    /** A new container of the chunk type (release with ReleaseQuarviChunk); its total size, or 0
        and `block` untouched. */
    int32_t GetQuarviChunk(void** block, bool specific, unsigned chunkType);
    /** Frees a container made by GetQuarviChunk; null is ignored. */
    static void ReleaseQuarviChunk(void* block);
    /** Applies a container of `length` bytes; its total size, or 0 when it is refused or the
        plug-in refuses it. The header is converted to host byte order in place. */
    int32_t SetQuarviChunk(void* block, unsigned chunkType, std::size_t length);

    /** The face the diagnostics reporter and the shell utilities talk to. */
    ZCPluginInstanceProxyForReporter& ReporterFace() { return fReporterFace; }

    // Identity, GUI life-cycle callbacks.
    /** The plug-in is the network shell. */
    bool IsFarhost() const { return ComponentType() == kFarhostCompType4CC; }
    /** Steps the sub-type's four characters `count` times (see OffsetOSTypeAlphanumerically). */
    int32_t OffsetSubComponentTypeAlphanumerically(int count);
    int32_t CreateGUICallback(long unused);
    int32_t InitGUICallback(long unused);
    int32_t DisposeGUICallback(long unused);

    // Windows and views ("Primary" is the GUI without a name).
    int32_t ActivateWindow(PluginViewManager::ZSPluginView* view);
    /** The result becomes the last error. */
    int32_t ActivateWindowForGui(const char* gui, PluginViewManager::ZSPluginView* view);
    int32_t ActivateWithParentWindow(const ZCPluginViewParentWin& parent);
    int32_t DeactivateWindow();
    /** Refused unless the GUI exists; the result becomes the last error. */
    int32_t DeactivateWindowForGui(const char* gui);
    int32_t GetViewRect(ZURect<short>* rectangle, const char* gui) override;
    int32_t GetViewRectForGui(const char* gui, ZURect<short>* rectangle);
    int32_t GetDrawInstructions(Utils::ZCStMemObj& stream, const char* gui) override;
    int32_t GetDrawInstructionsForGui(const char* gui, Utils::ZCStMemObj& stream);
    int32_t GetDrawInstructionsForControl(std::size_t control, Utils::ZCStMemObj& stream, const char* gui) override;
    int32_t GetGraphDataAsGraphicStream(Utils::ZCStMemObj& stream) override;
    int32_t GetGraphDataAsGraphicStreamForControl(std::size_t control, Utils::ZCStMemObj& stream) override;

    // Events.
    int32_t ClearTouchEventsMap();
    int32_t ClearTouchEventsMapForGui(const char* gui);
    int32_t DoMouseDown(PluginViewManager::ZCEventData* event);
    int32_t DoMouseMove(PluginViewManager::ZCEventData* event);
    int32_t DoMouseUp(PluginViewManager::ZCEventData* event);
    int32_t DoMouseWheel(PluginViewManager::ZCEventData* event);
    int32_t DragDropStart(PluginViewManager::ZCEventData* event);
    int32_t DragDropMove(PluginViewManager::ZCEventData* event);
    int32_t DragDropStop(PluginViewManager::ZCEventData* event);
    int32_t DoMouseDownForGui(const char* gui, PluginViewManager::ZCEventData* event);
    int32_t DoMouseMoveForGui(const char* gui, PluginViewManager::ZCEventData* event);
    int32_t DoMouseUpForGui(const char* gui, PluginViewManager::ZCEventData* event);
    int32_t DoMouseWheelForGui(const char* gui, PluginViewManager::ZCEventData* event);
    int32_t DoKeyDown(PluginViewManager::ZCEventData* event, bool& handled);
    /** The plug-in's key-up takes no handled flag: `handled` is left as it is. */
    int32_t DoKeyUp(PluginViewManager::ZCEventData* event, bool& handled);
    int32_t DoKeyDownForGui(const char* gui, PluginViewManager::ZCEventData* event, bool& handled);
    int32_t DoTouch(Utils::ZCStMemObj& touches, bool& handled);
    int32_t DoTouchForGui(const char* gui, Utils::ZCStMemObj& touches, bool& handled);

    // Controls and parameters.
    int32_t GetControlNameOfLength(int control, int length, char** buffer) override;
    int32_t GetParamValueString(int parameter, ZCFixedStringBase& text) override;
    int32_t SetAutomationRefCons(int control, long refCon1, long refCon2) override;
    int32_t SetControlHighlightInfo(int control, bool hasPort, bool showAutoColors) override;
    /** The plug-in's text (up to 254 characters), cut at `text`'s capacity. */
    int32_t TranslateController(int control, double state, ZCFixedStringBase& text) override;
    /** The text (cut at 254 characters) typed into a control; `ret` gets the plug-in's answer byte. */
    int32_t SetControllerValueFromText(int control, const ZCFixedStringBase& text, int& ret);
    int32_t GetEqCurveData(const float* frequencies, unsigned count, float* values);
    /** Render thread: always the C function. */
    int32_t ProcessMidi(qrMIDI::QuarviMidiEvent& event) override;
    int32_t ResetAudioBuffers();

    // Meters; reading the DSP's values does nothing before the instance is complete.
    int32_t MetersGetInfo(unsigned meter, QuarviMeterInfo& info);
    int32_t MetersGetValue(unsigned meter, double* value, int* clip);
    int32_t MetersResetClip(unsigned meter) override;
    int32_t ReadMetersSend(ZPAPI_PROCESS_MEMORY::BUFFER_HEADER** chain);

    // Chaining, location, pre-scan and native process code.
    int32_t SetChainerOutputsOffset(int first, int second);
    int32_t SetChainerInputsOffset(int first, int second);
    int32_t SetChainerSideChainOffset(int first, int second);
    int32_t LocateDSP(char* info, int* first, int* second);
    int32_t PreScan(ZPAPI_PROCESS_MEMORY::QuarviSoundBuf* sound, int frames, int channels, char* first, char* second,
                    ZPAPI_PROCESS_MEMORY::ExternStruct* externs, ZPAPI_PROCESS_MEMORY::sNativeShellInfo* shell);
    int32_t RetrieveNSProcessCode(int processorType, int osType, char* destination);
    int32_t GetNSProcessSize(int processorType, int osType, std::size_t* size);
    /** Resolves the plug-in's process function and its companions: 0, or the first failure. */
    int32_t InitNativeProcessFunc(ZCNativeProcessFunc& function);
    /** Reads the plug-in's process-code descriptions into `manager`; the XML reading's result. */
    int32_t GetProcessCodeManagerXML(CProcessCodeManager& manager);
    /** Fills `record` from the plug-in; always 0 (the caller judges the record). */
    int32_t GetReqRes(ProcessMemory::SDSPReqRes& record);

    // Resources out of the plug-in library; -8013 before it is loaded.
    int32_t GetResourceFromPlugin(ZCFourCC type, short id, Utils::ZCStMemObj& out);
    int32_t GetPageTableResource(Utils::ZCStMemObj& out);

    // Text commands and values.
    int32_t TextCommand(const char* command, Utils::ZCStMemObj* reply);
    int32_t SetPluginValueStr(const char* key, const char* text);
    int32_t GetPluginValueStr(const char* key, ZCFixedStringBase& text);

    // The remaining typed information selectors.
    int32_t GetPluginInfo(uint32_t selector, float& value, long extra = 0);
    int32_t GetPluginInfo(uint32_t selector, std::size_t& value, long extra = 0);
    int32_t GetPluginInfo(uint32_t selector, Utils::ZCStMemObj& value, long extra = 0);
    int32_t GetPluginInfo(uint32_t selector, void* value, long extra);
    int32_t SetPluginInfo(uint32_t selector, bool value, long extra = 0);
    int32_t SetPluginInfo(uint32_t selector, const char* value, long extra = 0);
    int32_t SetPluginInfo(uint32_t selector, std::size_t value, long extra = 0);
    int32_t SetPluginInfo(uint32_t selector, unsigned int value, long extra = 0);
    int32_t SetPluginInfo(uint32_t selector, const void* value, long extra);

private:
    class ReporterFaceOfProxy final : public ZCPluginInstanceProxyForReporter {
    public:
        explicit ReporterFaceOfProxy(ZCPluginInstanceProxy& proxy) : fProxy(proxy) {}
        int TextCommand(const char* command, ZCFixedStringBase* output) override;
        void SetPluginValue_c_str(const char* key, const char* text) override;

    private:
        ZCPluginInstanceProxy& fProxy;
    };

    bool Is(uint32_t flag) const { return (fFlags & flag) != 0 && IsUsable(); }
    bool Has(uint32_t flag) const { return (fFlags & flag) != 0; }
    int32_t Record(int32_t result) {
        SetErrorCode(result);
        return result;
    }
    void CopyInfoToRecord() { fRecord->m_component = fInfo; }
    /** The function of a table slot as the type its caller uses; null when the slot is empty. */
    template <typename Function> Function Slot(std::size_t slot) const;
    template <typename Function, typename... Args> int32_t Call(std::size_t slot, Args&&... args);

    QuarviComponentInfo fInfo;
    ZCPluginLoader* fLoader;
    PluginInstance* fRecord;
    int32_t fHostAutomationVersion = -1;
    int32_t fHostEventDataVersion = -1;
    uint32_t fFlags = 0;
    PluginInstance fOwnRecord;
    ZCPluginLoader fOwnLoader;
    ReporterFaceOfProxy fReporterFace{*this};
    PluginCalls fUncountedCalls;
    PluginCalls* fCalls = &fUncountedCalls;

protected:
    /** The description's short name, for doubles that name their plug-in. */
    ZCFixedString<63>& fShortName{fInfo.shortName};
};

} // namespace qrQuarviV12_6_0_140
