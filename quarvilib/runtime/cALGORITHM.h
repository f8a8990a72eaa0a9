#pragma once
// The base of every plug-in algorithm: its life from construction to disposal, its process code
// and hardware set-up, and its transfers to and from process memory.
// Threads: creation, GUIs, presets and disposal on the main thread; parameter changes on the main
// thread or the shell's parameter queue, under the parameter lock; MIDI input, pre-scan and
// transport news on the render thread; plug-in values and export items from the host's threads,
// each under its own lock; meter reads on the thread that idles the GUI.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <shared_mutex>
#include <random>
#include <span>
#include <string>
#include <vector>


#include <nlohmann/json_fwd.hpp>
#include "quarvilib/controls/ZCLinkGroups.h"
#include "quarvilib/foundation/resources/ZCResContainerUser.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/threads/ThreadMutex.h"
#include "quarvilib/foundation/strings/ZCFourCC.h"
#include "quarvilib/gui/ZCMenuCreationOptions.h"
#include "quarvilib/foundation/utils/ZCPoint2D.h"
#include "quarvilib/gui/events/CXMLable.h"
#include "quarvilib/params/ParamNameRegistries.h"
#include "quarvilib/params/ZCMeterManager.h"
#include "quarvilib/params/meters/MeterGains.h"
#include "quarvilib/params/sCONTROL_PARAM.h"
#include "quarvilib/runtime/ZCAlgorithmBroadcaster.h"
#include "quarvilib/runtime/ZCMusicInfo.h"
#include "quarvilib/runtime/sQuarviTimeCodeType.h"
#include "quarvilib/runtime/cALGORITHM_TextCommands.h"
#include "quarvilib/runtime/ZCProcessMemoryLink.h"
#include "quarvilib/runtime/ZCShellAlgorithmListener.h"
#include "quarvilib/runtime/sIO_PORT.h"
#include "quarvilib/runtime/values/ZCExportItemsContainer.h"
#include "quarvilib/runtime/values/ZCAlgorithmValueControls.h"
#include "quarvilib/runtime/values/ZCPluginValueControls.h"
#include "quarvilib/runtime/values/ZCPluginVecLibSetup.h"
#include "quarvilib/scan/CProcessCodeManager.h"
#include "quarvilib/scan/QuarviComponentInfo.h"
#include "quarvilib/scan/SDSPReqRes.h"
#include "quarvilib/foundation/utils/ZTNativeDLLRefType.h"
#include "quarvilib/params/EPluginSetup.h"


namespace YAML {
class Emitter;
class Node;
}
namespace platform {
class View;
}

namespace qrQuarviV12_6_0_140 {

class ZCNativeProcessFunc;
class sCONTROL_PARAMXML;
class CStandardGUI_X;
class ZCHtmlManager;
namespace Browser {
class ZCPresetBrowser;
}
class ZCAutomationControl;
class ZCAutomationManager;
class ZCPluginValueGUI;
class ZCParamRegistrationData;
struct ControllerAutomationInfoVer11;
struct ZCDelayInfo;
struct ZCResKey;
struct ZSMenu;
class MidiParamController;
class ZCBaseControl;
class ZCGraphDataBase;
class ZCPluginRedisReporter;
class ZCPluginValueStore;
namespace qrGS {
class ZCGraphicStreamBinaryWriter;
}
namespace XML {
class CXMLElement;
}
namespace Utils {
class ZCStConstMemObj;
}
namespace FM {
class ZCStPath;
}
namespace ZPAPI_1 {
struct LocateInfo;
}
namespace ProcessMemory {
struct ZSProcessMemoryRequest;
}
namespace PluginViewManager {
struct ZCMenuItemInfo;
}
namespace Preset {
class CPresetsManager;
class CPresetInfo;
struct sPresetData;
struct ZCDynamicFactoryPreset;
}
namespace qrMIDI {
class QuarviMidiEvent;
}

/** Abstract: a plug-in derives its algorithm and overrides the Self hooks. Created by the
    plug-in, then FinishCreate; bound by SetSampleRate, SetExecCallBack, InitProcessCode and
    InitData; ended by Dispose and deletion. The parameter lock is created with the object, the
    process lock only by FinishCreate under "NeedProcessThreadSafe". Process-side state changes
    only through buffer chains the host executes: the hooks never write process memory. */
class cALGORITHM : public CXMLable, public RM::ZCResContainerUser, public ZCMeterManager::Listener,
                   public ZCLinkGroups::Listener {
public:
    using Buffer = ZPAPI_PROCESS_MEMORY::BUFFER_HEADER;

    static constexpr int kDefaultSampleRate = 44100;
    static constexpr int16_t kPresetXMLResID = 1000;
    static constexpr int16_t kParamXMLResID = 1000;
    static constexpr int16_t kNativeCodeResID = 1000;
    static constexpr int kSampleRateTooHigh = -5026;
    static constexpr int kNotImplemented = -25;
    static constexpr int kNoChannel = 0xFFFF;
    static constexpr signed char kSideChainNotReported = -1;
    static constexpr int kNoNativeProcessDLL = -5002;

    // Creation and end.

    cALGORITHM(const QuarviComponentInfo& component, ZTResContainerType*& container);
    ~cALGORITHM() override;
    cALGORITHM(const cALGORITHM&) = delete;
    cALGORITHM& operator=(const cALGORITHM&) = delete;

    /** Completes the object; the result of FinishCreateSelf. */
    int FinishCreate();
    /** Releases what the instance holds before deletion. */
    int Dispose();
    /** Created on first use; null when its creation threw (the next call tries again). */
    Preset::CPresetsManager* GetPresetsManager();

    // Identity.
    const QuarviComponentInfo& GetCD() const { return fComponent; }
    bool IsNative() const { return fIsNative; }
    bool IsFarhost() const { return fIsFarhost; }
    const std::vector<ZCFourCC>& GetPresetCompatibleSubComps() const { return fPresetCompatibleSubComps; }
    /** The algorithm's own generator (no process-wide seeding). */
    std::minstd_rand& RandomGenerator() { return fRandom; }

    // Description (resource "AlgXML" 1001), read during construction.
    static constexpr int16_t kAlgXMLResID = 1001;
    static constexpr int64_t kDefaultUndoLevel = 32;
    static constexpr int kDefaultOptimalRefreshRate = 80;
    /** Reads and applies the description; the lookup's result. */
    int ReadAlgXML();
    /** Applies every "cALGORITHM" child in order; an empty user-manual name becomes the name. */
    virtual void ReadFromXML(const XML::CXMLElement& node);
    void Read_cALGORITHM_Element_FromXML(const XML::CXMLElement& element);
    const ZCFixedString<63>& GetAlgName() const { return fAlgName; }
    void SetAlgName(const char* name) { fAlgName = name; }
    /** Length 31: the name cut to 31; length 3: the short name; else -1, text untouched. */
    int GetAlgNameOfLength(int length, ZCFixedStringBase& text) const;
    const ZCFixedString<63>& GetUserManualName() const { return fUserManualName; }
    ZCFourCC GetAlgType() const { return fAlgType; }
    void SetAlgType(ZCFourCC type) { fAlgType = type; }
    const std::vector<ZCFourCC>& GetPresetCompatibleTypes() const { return fPresetCompatibleTypes; }
    void AddPresetCompatibleType(ZCFourCC type) { fPresetCompatibleTypes.push_back(type); }
    int64_t GetUndoLevel() const { return fUndoLevel; }
    bool IsUndoTypePreset() const { return fUndoTypePreset; }
    int16_t GetPresetXMLResID() const { return fPresetXMLResID; }
    int GetOptimalRefreshRate() const { return fOptimalRefreshRate; }
    uint64_t GetFeatureBits() const { return fFeatureBits; }
    bool IsMono() const { return GetNumInputs() - GetNumSideChainInputs() == 1 && GetNumOutputs() == 1; }
    bool IsMono2Stereo() const { return GetNumInputs() - GetNumSideChainInputs() == 1 && GetNumOutputs() == 2; }
    bool IsStereo() const { return GetNumInputs() - GetNumSideChainInputs() == 2 && GetNumOutputs() == 2; }

    // Plug-in values.
    ZCPluginValueStore& KeyValues() { return *fKeyValues; }
    bool GetPluginValueBool(const char* key) const { return GetPluginValue_bool(key, false); }
    void SetPluginValueBool(const char* key, bool value) { SetPluginValue_bool(key, value); }

    // Parameter list.

    /** Fills the name maps, then BuildParameterList; its result. */
    int PrepareParameterVec();
    /** Reads the parameter XML resource; the lookup's error when it cannot be had. */
    int BuildParameterList(const ParamNameRegistries& registries);
    /** Appends the parameters `element` describes (arrays expanded, "Parent" inherited, other
        systems' elements dropped); 0 when the table then holds exactly those, else -1. */
    int ReadParametersXML(const XML::CXMLElement& element, const ParamNameRegistries& registries);
    /** The parameters the element's "Parameter" children describe, arrays counted whole. */
    static unsigned long PreCalcNumParamsFromXML(const XML::CXMLElement& element);
    const ParamArraysMap& GetParamArrays() const { return fParamArrays; }
    const DrawClassFactoryMap& GetDrawClassFactoryMap() const { return fDrawClassFactoryMap; }
    const ParamExtensionFactoryMap& GetParamExtensionFactoryMap() const { return fParamExtensionFactoryMap; }

    // Parameters and neighbours.
    unsigned long GetNumParams() const { return fParams.size(); }
    std::vector<sCONTROL_PARAM>& Params() { return fParams; }
    // Parameters: states lie on 0..1000; the accessors read the active setup's values.
    static constexpr double kMinState = 0.0;
    static constexpr double kMaxState = 1000.0;
    static constexpr double kRealWorldEpsilon = 1e-10;
    static constexpr int32_t kDisplayRefreshLevel = 3;

    sCONTROL_PARAM& GetParam(unsigned long index) { return fParams[index]; }
    /** The first parameter of exactly that name; -1 for none or null. */
    long GetParamIDFromName(const char* name) const;
    /** 0 for an index out of range. */
    double GetParamState(unsigned long index) const;
    double GetParamRealWorld(unsigned long index) const;
    ZTParamFlags GetParamFlags(unsigned long index) const { return fParams[index].GetFlags(); }
    const ZCFixedString<127>& GetParamName(unsigned long index) const { return fParams[index].m_sName; }
    double GetParamInitialState(unsigned long index) const { return fParams[index].dInitialState; }
    double GetParamResetState(unsigned long index) const { return fParams[index].dResetState; }
    double GetStateStep(unsigned long index) const { return fParams[index].m_dStateStep; }
    int32_t GetParamNumStates(unsigned long index) const { return fParams[index].m_nStatesNum; }
    int32_t GetParamType(unsigned long index) const { return fParams[index].ParamType; }
    bool IsParamUnused(unsigned long index) const { return GetParamFlags(index).test(eFlagUnused); }
    int32_t GetParamDisabledMode(unsigned long index) const { return fParams[index].bDisabled[fActiveSetup]; }
    void SetParamToUpdateFlag(unsigned long index, int32_t level) { fParams[index].ToUpdate = level; }
    /** Clamps the reset state to 0..1000, hands it back and applies it (host told). */
    Buffer* SetParamResetState(unsigned long index, double& state);
    /** Unless "DisplayOnlyParam" or "DontSaveToPreset". */
    static bool IsParamChangingPreset(ZTParamFlags flags);
    /** Clamped to 0..1000. */
    double RealWorldToState(unsigned long index, double realWorld) const;
    /** Of the state clamped to 0..1000; 0 without a scale function. */
    double StateToRealWorld(unsigned long index, double state) const;
    /** Writes the state into one setup and re-derives its real-world value unless the stored
        one already corresponds to the state; 0. */
    static int SetStateAndRealWorld(sCONTROL_PARAM& record, int setup, double state);
    bool IsUpdateParamAlwayesRequired(unsigned long index) const;
    bool DoesNewStateChangeRealWorld(unsigned long index, double state) const;
    /** Under the parameter lock: applies the state (ignored outside 0..1000 or when unchanged)
        and answers UpdateParamSelf's chain, which the caller sends and frees; a real-world move
        below kRealWorldEpsilon only marks the display. */
    Buffer* UpdateParamState(unsigned long index, double state, bool notify);
    Buffer* UpdateParamRequestState(unsigned long index, double state) { return UpdateParamState(index, state, true); }
    /** Under the parameter lock: stores the value (and its state when the scale has an
        inverse) and answers UpdateParamSelf's chain; the host is not told. */
    Buffer* UpdateParamRealWorld(unsigned long index, double realWorld);
    /** Limits the value, applies it and tells the host when it changed. */
    Buffer* UpdateParamRequestRealWorld(unsigned long index, double realWorld);
    /** GUI side, no lock: moves the active state, keeping where the drag began; 0. */
    int DragParam(unsigned long index, double state);
    int FinishDragParam(unsigned long index);
    /** Hands the active state to the automation manager. */
    void NotifyParamValue(unsigned long index);
    /** The offset to add to the active state for one step in delta's direction. */
    double OffsetToNextDifferentState(unsigned long index, double delta);
    /** State plus delta wrapped into 0..1000 for a "CyclicContinuous" record; else the state. */
    static double GetParamNextState(const sCONTROL_PARAM* record, double state, double delta);
    /** Clamps ("NotCyclic") or wraps a proposed toggle state onto the parameter's states; 0. */
    int GetPluginInfo_GetNextToggleState(unsigned long index, double& state) const;
    /** The real-world value of the state (unclamped; 0 without a scale) through the display
        function into `text`. */
    void TranslateParam(unsigned long index, double state, ZCFixedStringBase& text) const;
    double UpdateMouseDeltaStep(unsigned long index, double delta) const;
    /** Real-world values from the states (Scale) or states from the real-world values (Unscale)
        of one setup (-1: the active one). */
    void ScaleAllParams(int setup);
    void UnscaleAllParams(int setup);

    // Mute, delay and the DSP state.
    /** SetMuteSelf's chain, sent in real time and freed; the free's result, or 0 for none. */
    int SetMute(bool mute);
    int SetDelay(int delay);
    /** InitAlgSelf's chain, sent stand-by when `send`, freed in any case; 0. */
    int InitAlg(bool send);
    /** InitAlgSelf under the parameter lock, its chain sent stand-by and freed; 0. */
    virtual int ResetAudioBuffers();
    /** One state word at the states offset plus `offset`; the caller sends it. */
    Buffer* SetSingleStateInt(int offset, int32_t value) const;
    Buffer* SetSingleStateFloat(int offset, double value) const;
    /** Writes `values` into the external's memory in pieces of at most maxPerBuffer words, each
        sent stand-by and freed (sleeping `sleepMs` after each inside the network shell); 0, or
        -1 when a piece could not be made (the others are still sent). */
    int SendFreeAndSplitIntoSmallBuffers(int space, int count, const ProcessMemory::sEXT_BUFF* external,
                                         const int32_t* values, int sleepMs, int maxPerBuffer) const;

    ZCLinkGroups* GetLinkGroups() const { return fLinkGroups.get(); }
    void AdjustLinkGroupsToCurrentGuiControls();
    ZCMeterManager& MeterManager() { return fMeterManager; }
    ZCAutomationManager& AutomationManager() { return *fAutomationManager; }
    ZCAlgorithmBroadcaster& Broadcaster() { return fBroadcaster; }
    ZCShellAlgorithmListener& ShellListener() { return fShellListener; }
    /** The process lock (not created unless "NeedProcessThreadSafe"). */
    qrThread::ThreadMutexInited* GetProcessSemaphoreIDPtr() { return &fProcessLock; }
    qrThread::ThreadMutex& ParamLock() { return fParamLock; }

    // Audio set-up.
    void SetSampleRate(int rate) { fSampleRate = rate; fChanged = true; }
    int GetSampleRate() const { return fSampleRate; }
    /** Same rate: 0 and no hook; above the maximum: kSampleRateTooHigh; else the hook's result. */
    int ChangeSampleRate(int rate);
    /** -1 only stored; otherwise told to the host (74) and the listeners; 0. */
    int ChangeSideChainActive(signed char state);
    signed char GetSideChainActive() const { return fSideChainActive; }
    int SetProcessActive(bool active);
    bool GetProcessActive() const { return fProcessActive; }
    /** The same value does nothing; with the process active the change is marked and
        SetBypassSelf runs. 0. */
    int SetBypass(bool bypass);
    bool GetBypass() const { return fBypass; }
    int GetActiveSetup() const { return fActiveSetup; }
    int GetNumInputs() const { return int(fDSPReqRes.NumInputs); }
    int GetNumOutputs() const { return int(fDSPReqRes.NumOutputs); }
    void SetNumInputs(int n) { fDSPReqRes.NumInputs = uint32_t(n); }
    void SetNumOutputs(int n) { fDSPReqRes.NumOutputs = uint32_t(n); }
    /** Answers the previous count. */
    int SetNumSideChainInputs(int n);
    virtual int GetNumSideChainInputs() const { return int(fDSPReqRes.NumSideChainInputs); }
    virtual void SetInputStem(int stem) { fInputStem = stem; }
    virtual void SetOutputStem(int stem) { fOutputStem = stem; }
    int GetInputStem() const { return fInputStem; }
    int GetOutputStem() const { return fOutputStem; }
    void InitDefaultStemFormats();
    /** Port n, or null past the last port. */
    sIO_PORT* GetPointerToInputs(unsigned long port);
    sIO_PORT* GetPointerToOutputs(unsigned long port);
    void RefreshInputPORTInfo(const int* channels);
    void RefreshOutputPORTInfo(const int* channels);

    // Process code.
    int InitProcessCode();
    SProcessorSpec GetDefaultProcessorForComponent();
    int SetCurrentProcessor(const SProcessorSpec& spec);
    int InitData();
    /** InitInstanceDataSelf; then, unless "DontLoadDefaultPreset", the default preset (when the
        hook answered 0) and the start-up MIDI preset; then CopySetup and the factory rescan. */
    int InitInstanceData();
    /** Copies the active setup into the other one: parameters and both coefficient images. */
    virtual void CopySetup();
    /** Which processor the network shell runs on (operations 64 and 65); "Error" when unknown. */
    ZCFixedString<63> GetFarhostProcessorName() const;
    /** The process-code resource name for a processor and an operating-system type. */
    static ZCFixedString<31> ObtainProcessCodeResourceType(int processorType, int osType);
    static constexpr int kWrongFHRequest = -18001;
    static constexpr int kFHSystem = 4;
    /** Reads the network shell's process-code file for the processor from the bundle's Linux
        64-bit folder (processor 12 falls back to 11, 11 to 10): kWrongFHRequest without an
        output or for another system than kFHSystem, -1 when no file exists. */
    int GetFHProcess(int processorType, int osType, void* buffer, unsigned long* size) const;
    int RetrieveFHProcessCode(int processorType, int osType, void* buffer) const {
        return GetFHProcess(processorType, osType, buffer, nullptr);
    }
    /** 0 on any failure. */
    unsigned long GetFHProcessSize(int processorType, int osType) const;
    /** Fills a caller's record for the current processor; 0. */
    int GetDSPReqRes(ProcessMemory::SDSPReqRes& record) const;
    const ProcessMemory::SDSPReqRes& DSPReqRes() const { return fDSPReqRes; }
    ProcessMemory::SDSPReqRes& DSPReqRes() { return fDSPReqRes; }
    CProcessCodeManager& ProcessCodeManager() { return fProcessCodeManager; }
    ZCNativeProcessFunc* GetNativeProcessFunc() const { return fNativeProcessFunc.get(); }
    int16_t GetCodeResID() const;

    // Text commands.
    /** One or more YAML commands for the algorithm's handler; -1 for text that is no YAML or a
        command without a name. */
    virtual int TextCommand(const char* command, Utils::ZCStMemObj* output) { return fTextCommands.DoCommand(command, output); }
    virtual int HandleRedisTextCommandForChainer(const void* node, Utils::ZCStMemObj* output) {
        (void)node;
        (void)output;
        return 0;
    }
    const cALGORITHM_TextCommands& TextCommands() const { return fTextCommands; }

    // Location of the DSP code and the native process library.
    static constexpr int32_t kNativeHardwareTypes[] = {3504, 3509};
    /** Takes the hardware type and the code, states, coefficient and idle-code offsets; 0. */
    virtual int Locate(const ZPAPI_1::LocateInfo& info, void* a, void* b);
    int32_t GetHardwareType() const { return fHardwareType; }
    int32_t GetCodeOfs() const { return fCodeOffset; }
    int32_t GetIdleCodeOfs() const { return fIdleCodeOffset; }
    /** "????" and "x86 (Generic)"; always kNoNativeProcessDLL. */
    int GetNativeProcessResourceType(ZCFourCC& type, ZCFixedStringBase* text) const;
    /** The bundle's own executable on the native processors; else kNoNativeProcessDLL with the
        placeholder texts. */
    int GetNativeProcessDLLPath(ZCFixedStringBase& path, ZCFourCC& type) const;
    /** The main executable of the bundle holding the plug-in; that lookup's result. */
    int GetNativeProcessDetails(ZCFourCC& type, ZCFixedStringBase& path) const;

    // Process memory.
    int SetExecCallBack(ZTExecCallBack callback, int64_t refCon);
    ZCProcessMemoryLink& Memory() { return fMemory; }
    const ZCProcessMemoryLink& Memory() const { return fMemory; }
    int64_t GetExecRefcon() const { return fMemory.GetExecRefcon(); }
    std::vector<uint8_t>& CoefImage(int setup) { return fCoefImages[setup]; }
    std::vector<uint8_t>& BypassCoefImage(int setup) { return fBypassCoefImages[setup]; }
    uint8_t* GetPointerToCoef(int setup, int index);
    uint8_t* GetPointerToBypassCoef(int setup, int index);
    uint8_t* GetPointerToCoefWithBypass(int setup, int index);
    Buffer* PrepareCoefBuffer(int index, int count, const void* source, bool flag) const;
    Buffer* PrepareCoefBufferWithBypass(int index, int count, bool flag);
    Buffer* PrepareStatesWriteBuffer(int index, int count) const;
    Buffer* PrepareStatesReadBuffer(int index, int count) const;
    Buffer* PrepareStatesReadWriteBuffer(int index, int count) const;
    Buffer* PrepareExtBuffer(const ProcessMemory::sEXT_BUFF* external, int operation, int index, int count) const;
    int GetExternalBuffersNum() const { return int(fDSPReqRes.extBuffs.size()); }
    const ProcessMemory::sEXT_BUFF* GetExternalBuffer(int number) const;
    int GetExtAccessCount() const;
    Buffer* InitOneExternal(int number, double value) const;
    Buffer* InitOneExternalByPtr(const ProcessMemory::sEXT_BUFF* external, double value) const;
    Buffer* InitExternalFromArray(int number, std::span<const float> values) const;
    Buffer* InitExternalFromArray(int number, std::span<const double> values) const;
    Buffer* InitExternalFromArray(int number, std::span<const int32_t> values) const;
    /** The external no longer starts with the process memory's fresh-buffer text. */
    bool IsSharedExternalInitialized(int number) const;
    /** The plug-in's coefficient chain, under the parameter lock; null when it has none. */
    Buffer* UpdateAlg();
    /** UpdateAlg, or the whole coefficient image when the plug-in gives no chain; sent and freed
        (answering null) when `send`. */
    Buffer* UpdateDSPCoefs(bool send);
    uint64_t UpdateAlgCalls() const { return fUpdateAlgCalls; }
    uint64_t InitDataCalls() const { return fInitDataCalls; }
    bool GetChangeMark() const { return fChanged; }

protected:
    int PrepareDisplayFunctionsMap(DisplayFunctionsMap& map);
    int PrepareScaleFunctionsMap(ScaleFunctionsMap& map) { return PrepareScaleFunctionsMapSelf(map); }
    int PrepareDrawClassFactoryMap(DrawClassFactoryMap& map);
    int PrepareMouseDeltaFunctionsMap(MouseDeltaFunctionsMap& map) { return PrepareMouseDeltaFunctionsMapSelf(map); }
    int PrepareParamExtensionFactoryMap(ParamExtensionFactoryMap& map);
    /** Run after the framework's entries: a plug-in adds entries or replaces any of them. */
    virtual int PrepareDisplayFunctionsMapSelf(DisplayFunctionsMap& map) { (void)map; return 0; }
    virtual int PrepareScaleFunctionsMapSelf(ScaleFunctionsMap& map) { (void)map; return 0; }
    virtual int PrepareDrawClassFactoryMapSelf(DrawClassFactoryMap& map) { (void)map; return 0; }
    virtual int PrepareMouseDeltaFunctionsMapSelf(MouseDeltaFunctionsMap& map) { (void)map; return 0; }
    virtual int PrepareParamExtensionFactoryMapSelf(ParamExtensionFactoryMap& map) { (void)map; return 0; }

    // Hooks: the base answers as noted.
    virtual Buffer* UpdateParamSelf(unsigned long paramIndex) = 0;
    virtual void DragParamSelf(unsigned long paramIndex, double state) { (void)paramIndex; (void)state; }
    virtual void SetBypassSelf() {}
    virtual double OffsetToNextDifferentStateDiscrete(unsigned long index, double delta);
    virtual double OffsetToNextDifferentStateContinuous(unsigned long index, double delta);
    virtual Buffer* UpdateAlgSelf() = 0;
    virtual Buffer* InitAlgSelf() = 0;
    virtual Buffer* SetMuteSelf(bool mute) { (void)mute; return nullptr; }
    virtual Buffer* SetDelaySelf(int delay) { (void)delay; return nullptr; }
    virtual int UpdateDisplaySelf(unsigned long paramIndex) = 0;
    virtual int GetInitialStatesSelf(char* states) = 0;
    virtual int FinishCreateSelf() { return 0; }
    virtual int DisposeSelf() { return 0; }
    virtual int ChangeSampleRateSelf() { return 0; }
    virtual int InitDataSelf() { return 0; }
    virtual int InitInstanceDataSelf() { return 0; }
    virtual void InitProcessCodeSelf() {}
    virtual void AdjustProcessCodeDescriptionsSelf() {}
    virtual int GetDefaultProcessorForComponentSelf(SProcessorSpec& spec) { (void)spec; return 0; }
    virtual int SetExecCallBackSelf(ZTExecCallBack callback, int64_t refCon) { (void)callback; (void)refCon; return 0; }
    virtual int SetProcessActiveSelf(bool active) { (void)active; return 0; }
    virtual void SetBypassCoefsSelf() {}
    virtual int ReadAlgXMLSelf() { return 0; }
    virtual int CallProcessSideAllocSelf() { return kNotImplemented; }
    /** A ZCLinkGroups over the parameter table and the active setup. */
    virtual std::unique_ptr<ZCLinkGroups> InstantiateSpecificLinkGroupSelf();
    virtual void AddSpecificLinkFuncs() {}
    virtual void CopySetupSelf(int from, int to) { (void)from; (void)to; }
    virtual void UpdateLoadedInitPreset(bool loaded) { (void)loaded; }
    virtual void DBRescanFactoryPresets() {}
    /** Where the native process library is: GetNativeProcessDLLPath as a path. */
    virtual int GetPathToNativeProcessDLL(FM::ZCStPath& path);

private:
    void resetAllMembers();
    void lockGraphData();
    bool isDragFinished(unsigned long index) const;
    void markDragFinished(unsigned long index, bool finished);
    /** Setup A or B as given; any other value (the current setup's -1, or a number from a host
        or a file past the last setup) is the active one, so no per-setup array is read past
        its end. */
    int resolveSetup(int setup) const { return setup == eSetupA || setup == eSetupB ? setup : fActiveSetup; }
    void markAllForDisplay();
    void appendParameter(const XML::CXMLElement& list, const XML::CXMLElement& child, int arraySize, int element,
                         sCONTROL_PARAMXML& reader);
    void createLinkGroupsInstance();
    void initializeMeterManager();
    void adjustProcessCodeDescriptions();
    int loadNativeProcessFunc();
    template <typename Value> Buffer* initExternalFromValues(int number, std::span<const Value> values) const;
    Buffer* newExternalBuffer(const ProcessMemory::sEXT_BUFF& external, int space, int operation, int count) const;

    QuarviComponentInfo fComponent;
    std::vector<ZCFourCC> fPresetCompatibleSubComps;
    std::vector<ZCFourCC> fPresetCompatibleTypes;
    ZCFixedString<63> fAlgName;
    ZCFixedString<3> fShortAlgName;
    ZCFixedString<63> fUserManualName;
    ZCFourCC fAlgType{"????"};
    int64_t fUndoLevel = kDefaultUndoLevel;
    bool fUndoTypePreset = false;
    int16_t fPresetXMLResID = kPresetXMLResID;
    int fOptimalRefreshRate = kDefaultOptimalRefreshRate;
    uint64_t fFeatureBits = 0;
    int32_t fHardwareType = 0;
    cALGORITHM_TextCommands fTextCommands;
    int32_t fCodeOffset = 0;
    int32_t fIdleCodeOffset = 0;
    bool fIsNative = false;
    bool fIsFarhost = false;
    std::minstd_rand fRandom;

    int fSampleRate = kDefaultSampleRate;
    bool fChanged = true;
    bool fBypassChanged = false;
    bool fProcessActive = false;
    bool fBypass = false;
    int fActiveSetup = 0;
    int fInputStem = 0;
    int fOutputStem = 0;
    signed char fSideChainActive = kSideChainNotReported;
    std::vector<sIO_PORT> fInputs;
    std::vector<sIO_PORT> fOutputs;

    qrThread::ThreadMutexInited fProcessLock;
    qrThread::ThreadMutex fParamLock;
    CProcessCodeManager fProcessCodeManager;
    ProcessMemory::SDSPReqRes fDSPReqRes;
    ZCProcessMemoryLink fMemory;
    std::vector<uint8_t> fCoefImages[2];
    std::vector<uint8_t> fBypassCoefImages[2];
    std::unique_ptr<ZCNativeProcessFunc> fNativeProcessFunc;

    std::vector<sCONTROL_PARAM> fParams;
    DrawClassFactoryMap fDrawClassFactoryMap;
    ParamExtensionFactoryMap fParamExtensionFactoryMap;
    ParamArraysMap fParamArrays;
    std::vector<bool> fDragFinished; // per parameter: its last drag has ended
    std::unique_ptr<ZCLinkGroups> fLinkGroups;
    std::unique_ptr<Preset::CPresetsManager> fPresetsManager;
    std::unique_ptr<ZCAutomationManager> fAutomationManager;
    ZCAlgorithmBroadcaster fBroadcaster;
    ZCShellAlgorithmListener fShellListener;
    ZCMeterManager fMeterManager;
    std::unique_ptr<ZCPluginValueStore> fKeyValues;

    uint64_t fUpdateAlgCalls = 0;
    uint64_t fInitDataCalls = 0;

public:
    // Preset files: what the preset layer asks of the algorithm (bodies in cALGORITHM_Presets.cpp).
    ZCFourCC GetAlgSubType() const { return fComponent.componentSubType; }
    /** The component's external version, four components; 0. */
    int GetVersNumString(ZCFixedStringBase& text, bool flag) const;
    /** Kind 6 with "Separator" answers 4 without asking; else QueryPresetFilterSelf. */
    int QueryPresetFilter(int filter, ZCFixedStringBase& text, Preset::CPresetInfo* info, long index);
    virtual int QueryPresetFilterSelf(int filter, ZCFixedStringBase& text, Preset::CPresetInfo* info, long index);
    /** The plug-in's own keys of a YAML preset file (none by default). */
    virtual void GetPresetSpecificDataAsYaml(YAML::Emitter& emitter);
    virtual void SetPresetSpecificDataFromYaml(const YAML::Node& document);
    /** The view the preset dialogs open over: the one set, else the primary GUI's view's dialog
        host; null: they answer unconfirmed. Not owned. */
    const platform::View* GetNativePluginView() const;
    void SetNativePluginView(const platform::View* view) { fNativePluginView = view; }

private:
    const platform::View* fNativePluginView = nullptr;
    // Plug-in values and export items.
#define QUARVI_PLUGIN_VALUE_FAMILY(T)                                                                   \
    void SetPluginValue_##T(const char* key, T value);                                                  \
    void SetPluginValue_##T##_ptr(const char* key, T* variable);                                        \
    void SetPluginValue_##T##_func(const char* key, std::function<T()> callable);                       \
    T GetPluginValue_##T(const char* key, T fallback) const;
public:
    QUARVI_PLUGIN_VALUE_FAMILY(bool)
    QUARVI_PLUGIN_VALUE_FAMILY(double)
    QUARVI_PLUGIN_VALUE_FAMILY(float)
    QUARVI_PLUGIN_VALUE_FAMILY(int32_t)
    QUARVI_PLUGIN_VALUE_FAMILY(int64_t)
    QUARVI_PLUGIN_VALUE_FAMILY(uint32_t)
    QUARVI_PLUGIN_VALUE_FAMILY(uint64_t)
#undef QUARVI_PLUGIN_VALUE_FAMILY
    /** Stores a copy of the callable (kind by its result type); defined in
        cALGORITHM_PluginValues.h. */
    template <typename T> void SetPluginValue(const char* key, std::function<T()> callable);
    /** Cut at 127 characters; null stores an empty text. */
    void SetPluginValue_c_str(const char* key, const char* text);
    /** The item's text form (valid until the next text request on it), else `fallback`. */
    const char* GetPluginValue_c_str(const char* key, const char* fallback);
    bool HasPluginValue(const char* key) const;
    bool GetPluginValueStrFromKeyValue(const char* key, ZCFixedStringBase& text) const;
    bool GetPluginValueBinaryFromKeyValue(const char* key, void* destination, std::size_t size) const;
    /** The JSON dump of the store as the object's contents; 0. */
    int GetAllPluginValues(Utils::ZCStMemObj& output) const;
    /** The built-in values, then Init_Key_Values_Self. */
    void Init_Key_Values();
    void CreateKeyValueStore();
    void DisposeKeyValueStore();

    /** A store key replaces `text`; any other key goes to the export items (which append). */
    int GetPluginValueStr(const char* key, ZCFixedStringBase& text) const;
    int SetPluginValueStr(const char* key, const char* text) { return fExportItems.set_value_str(key, text); }
    int GetPluginValueInfo(const char* key, ZCFixedStringBase& typeName, std::size_t& size) const {
        return fExportItems.get_value_info(key, typeName, size);
    }
    /** eMemNullPointer for null; a store key whose bytes fit; else the export items. */
    int GetPluginValueBinary(const char* key, void* destination, std::size_t size) const;
    /** eMemNullPointer for null; a key the export items support goes to them; else the store's
        item (created without a value when missing) takes the bytes by its kind. */
    int SetPluginValueBinary(const char* key, const void* data, std::size_t size);
    /** The built-in export items, then InitExportItemMapSelf. */
    void InitExportItemMap();
    ZCExportItemsContainer& ExportItems() { return fExportItems; }

    const char* GetGenericValue(const char* key) { return GetGenericValueSelf(key); }
    int SetGenericValue(const char* key, const char* text) { return SetGenericValueSelf(key, text); }
    /** A changed text is cleaned (CR LF and lone CR or LF become spaces), kept and handed to
        SetTrackNameSelf; 0. */
    int SetTrackName(const char* key, const char* text);
    /** A changed decimal volume is kept and handed to SetTrackVolumeSelf; 0. */
    int SetTrackVolume(const char* key, const char* text);
    const ZCFixedString<63>& GetTrackName() const { return fTrackName; }
    double GetTrackVolume() const { return fTrackVolume; }
    virtual int GetMaxNumOfChannels() const { return 0; }
    int GetThroughDelay() const { return fThroughDelay; }
    void SetThroughDelay(int samples) { fThroughDelay = samples; }
    int GetTailLength() const { return fTailLength; }
    int GetSidechainStem() const { return fSideChainStem; }
    void SetTailLength(int samples) { fTailLength = samples; }
    /** The EQ curve's frequency and gain ranges, exported as floats. */
    void SetEqCurveRanges(float freqMin, float freqMax, float gainMin, float gainMax);
    uint64_t DoIdleCalls() const { return fDoIdleCalls; }
    void CountDoIdleCall() { ++fDoIdleCalls; }

    /** A GUI's values: "<name>:GUI_needs_redraw", and "<name>:GUI_scaling_factor" when
        "GUI_resize_supported"; the GUI is then found by name until it unbinds. */
    void BindGUIValues(ZCPluginValueGUI& gui);
    /** Called when the GUI is disposed: its values read as no value from then on. */
    void UnbindGUIValues(ZCPluginValueGUI& gui);
    /** Calls `use` with the bound GUI of that name, which cannot be unbound meanwhile; false
        when no GUI of that name is bound. */
    template <typename Use> bool UseValueGUI(const char* name, Use&& use) const {
        std::shared_lock lock(fValueGUIsLock);
        const auto bound = fValueGUIs.find(ZCFixedString<127>(name));
        if (bound == fValueGUIs.end()) return false;
        use(*bound->second);
        return true;
    }
    /** The automation controls the export items read (not owned; null: none). The algorithm's
        own automation controls until another set is given. */
    void SetValueControls(const ZCPluginValueControls* controls) { fValueControls = controls; }
    const ZCPluginValueControls* GetValueControls() const { return fValueControls; }
    int ShowAllHTMLs();
    int HideAllHTMLs();
    /** Prepared from the native process library under "UsesVecLibSetup". */
    ZCPluginVecLibSetup& VecLibSetup() { return fVecLibSetup; }
    virtual int ShowAllChildWindows() { return ShowAllHTMLs(); }
    virtual int HideAllChildWindows() { return HideAllHTMLs(); }

protected:
    virtual const char* GetGenericValueSelf(const char* key) { (void)key; return nullptr; }
    virtual int SetGenericValueSelf(const char* key, const char* text) { (void)key; (void)text; return 0; }
    virtual void Init_Key_Values_Self() {}
    virtual void InitExportItemMapSelf() {}
    virtual int SetTrackNameSelf(const char* key, const char* name) { (void)key; (void)name; return 0; }
    virtual int SetTrackVolumeSelf(const char* key, double volume) { (void)key; (void)volume; return 0; }

private:
    int getCoefsNum() const { return int(fDSPReqRes.internalY); }
    int getCoefsOffset() const { return fMemory.GetCoefsOfs(); }
    int getStatesNum() const { return int(fDSPReqRes.internalX); }
    int getStatesOffset() const { return fMemory.GetStatesOfs(); }
    void registerVariableItems();
    void registerTrackItems();
    int32_t runOnPrimaryGUI(void (ZCPluginValueGUI::*action)());

    ZCExportItemsContainer fExportItems;
    ZCPluginVecLibSetup fVecLibSetup;
    mutable std::shared_mutex fValueGUIsLock;
    std::map<ZCFixedString<127>, ZCPluginValueGUI*> fValueGUIs;
    ZCAlgorithmValueControls fOwnValueControls{*this};
    const ZCPluginValueControls* fValueControls = &fOwnValueControls;
    ZCFixedString<63> fTrackName;
    double fTrackVolume = 0.0;
    int fThroughDelay = 0;
    int fTailLength = 0;
    int fSideChainStem = 0;
    float fEqCurveFreqMin = 0.0f;
    float fEqCurveFreqMax = 0.0f;
    float fEqCurveGainMin = 0.0f;
    float fEqCurveGainMax = 0.0f;
    uint64_t fDoIdleCalls = 0;
    // Meters: reading them through the host, showing them in their parameters, idle refresh.
public:
    static constexpr int kParamIndexOutOfRange = -18001;

    /** The meter manager's SetMeterReadOffset for the parameter's meter; 0 for a parameter
        without extension, -1 past the last parameter or for a parameter that is no meter. */
    int SetMeterReadOffset(unsigned long paramIndex, unsigned int offset);
    /** Meter n's read-reset value for this algorithm's code (native or DSP); 0 for a bad n. */
    double GetMeterReadResetValue(unsigned int n) const;
    /** One exchange with the host for a run of consecutive offsets (nothing while processing
        is inactive); a supplied meter (-1) is asked of ReadMeterSelf. */
    void ReadMeters(ZCMeterManager::sMeter* run, unsigned int count, bool readReset) override;
    /** The kept read chain, built once (a buffer per run of consecutive offsets with equal reset
        behaviour) and reused until a refresh is requested; null while processing is inactive.
        The algorithm keeps owning it: the host only executes it. */
    Buffer* ReadMetersSend(std::vector<ZCMeterManager::sMeter>& meters) override;
    /** Takes the values the host read into the chain (after a pending refresh freed it: none). */
    void ReadMetersReceive(std::vector<ZCMeterManager::sMeter>& meters) override;
    /** Frees the read chain when a refresh was requested. */
    void RefreshMetersBuffers();
    /** Any thread. */
    virtual void RequestRefreshMetersBuffers() { fMeterChain.RequestRefresh(); }
    const Buffer* GetMeterChain() const { return fMeterChain.Head(); }
    /** The meter's GUI read in decibels (not below the floor) as the parameter's active state,
        its peak as the active real-world value, the clip state as its image; then marks it. */
    void UpdateMeterDisplay(unsigned long paramIndex, ZCParamExtensionMeter* meter) override;
    void GetParamLabelString(unsigned long paramIndex, ZCFixedStringBase& label) const override;
    /** One state word read (or swapped for `value` when `reset`); `value` while processing is
        inactive or when the host gives no word. */
    double ReadVU(int index, short reset, double value);
    int32_t ReadVU(int index, short reset, int32_t value);
    /** Moves from `previous` towards `value` by release (falling) or attack (rising) per whole
        tick since `lastTime`, which becomes now; a base of 0 follows at once, and a clock that
        went back moves nothing. */
    static double ReleaseVU(double value, double previous, double& lastTime, double releaseBase, double attackBase);
    /** The manager's answers. */
    int ResetPeak(unsigned int n) { return fMeterManager.ResetPeak(n); }
    void ResetAllPeak() { fMeterManager.ResetAllPeak(); }
    /** Also asks the host to clear its clip indicators (operation 30). */
    void ResetAllClip();
    /** The meter displays, then every parameter whose update level is at least `level`; the
        pre-draw hook's answer when non-zero, else the last failed refresh's. */
    int DoIdle(short level);
    /** Never waits: eFailedToLockAlg while another thread holds the parameter lock. Then the
        value text through the display function. kParamIndexOutOfRange past the last one. */
    int UpdateDisplay(unsigned long paramIndex);
    double GetMeterFloor() const { return fMeterFloor; }

protected:
    /** The plug-in may change a value read, or supply the value of a meter at offset -1. */
    virtual void ReadMeterSelf(unsigned long paramIndex, ZCParamExtensionMeter* meter, double& value) {
        (void)paramIndex;
        (void)meter;
        (void)value;
    }
    virtual int PerformPreDrawGraphicRelatedActions() { return 0; }

private:
    /** The read chain the host executes on its own schedule; freed through the host when a
        refresh was asked for and when the algorithm goes. */
    class MeterChain {
    public:
        explicit MeterChain(const ZCProcessMemoryLink& memory) : fMemory(memory) {}
        ~MeterChain() { Free(); }
        MeterChain(const MeterChain&) = delete;
        MeterChain& operator=(const MeterChain&) = delete;
        Buffer* Head() const { return fHead; }
        /** Detaches whatever the host joined behind the last buffer. */
        void BreakAtLastBuffer();
        void Keep(Buffer* head, Buffer* last);
        void Free();
        void RequestRefresh() { fRefreshRequested.store(true, std::memory_order_relaxed); }
        /** Frees the chain when a refresh was requested, clearing the request. */
        void RefreshIfRequested();

    private:
        const ZCProcessMemoryLink& fMemory;
        Buffer* fHead = nullptr;
        Buffer* fLast = nullptr;
        std::atomic<bool> fRefreshRequested{false};
    };

    Buffer* buildMeterChain(const std::vector<ZCMeterManager::sMeter>& meters) const;
    void takeMeterValue(const ZCMeterManager::sMeter& entry, double value);
    void writeReadResetValue(const ZCParamExtensionMeter& meter, uint8_t* word) const;
    uint8_t* meterWord(const Buffer& buffer, unsigned int i) const;
    template <typename Value> Value readStateWord(int index, short reset, Value value);

    double fMeterFloor = MeterGains::kFloorGain;
    MeterChain fMeterChain{fMemory};
    // Host context, gestures, messages between instances and text entry.
public:
    static constexpr int kFailedToLockAlg = -28;
    /** 0: the text was not translated; 1: it was. */
    using ETranslateTextRetType = int;
    static constexpr const char* kMessageToAll = "AllP";

    /** Fields not -1 replace the stored ones; then SetMusicInfoSelf. */
    void SetMusicInfo(const ZCMusicInfo& info);
    const ZCMusicInfo& GetMusicInfo() const { return fMusicInfo; }
    void SetTimeCodeData(const sQuarviTimeCodeType& code);
    void GetTimeCodeData(sQuarviTimeCodeType& code) const { code = fTimeCode; }
    void SetTrimModeRatio(double ratio) { SetTrimModeRatioSelf(ratio); }
    int TransportChange(bool playing, bool recording, bool cycling, int position, int length) {
        return TransportChangeSelf(playing, recording, cycling, position, length);
    }
    int UpdateHostTrackState(bool solo, bool mute, bool armed) { return UpdateHostTrackStateSelf(solo, mute, armed); }
    /** The plug-in's hook first; unless it answered or stopped the event, the automation
        manager's MIDI learn. */
    int MidiProcessInput(qrMIDI::QuarviMidiEvent& event);
    void PreScanData(const float* sound, int frames, int channels, const uint8_t* first, const uint8_t* second,
                     const void* externs, const void* shellInfo) {
        PreScanSelf(sound, frames, channels, first, second, externs, shellInfo);
    }
    /** The class-wide registry, under its own shared mutex. Null is ignored; a second
        registration is a second entry. Dispose removes every entry of the instance (destruction
        again, for one deleted undisposed on the registering thread). */
    static void RegisterMessageListener(cALGORITHM* algorithm);
    /** Removes the first entry of the algorithm. */
    static void UnregisterMessageListener(cALGORITHM* algorithm);
    static std::size_t CountMessageListeners();
    /** ReceiveMessage on every registered instance of the target type (any for "AllP"), the
        sender included, in registry order. Receivers must not register or unregister. */
    void SendMessageToInstances(ZCFourCC target, ZCFourCC message, const char* data) const;
    /** kFailedToLockAlg while another thread holds the parameter lock; else the hook's answer. */
    int ReceiveMessage(const char* data, ZCFourCC message);
    /** "-Inf"/"-inf": the value of state 0; else the number ("PositiveTextEntryToNegative":
        negated); 1 with the value limited to the range, 0 when it is not valid. */
    virtual int TranslateTextToRealWorld(unsigned long index, const char* text, double& value);
    virtual int TranslateTextToState_Self(unsigned long index, const char* text, double& state);
    Buffer* UpdateParamFromText(unsigned long index, const char* text, ETranslateTextRetType& result) {
        return UpdateParamFromTextSelf(index, text, result);
    }
    virtual Buffer* UpdateParamFromTextSelf(unsigned long index, const char* text, ETranslateTextRetType& result);
    /** The parameter's own validation: 1 valid, 0 not. */
    virtual int ValidateRealWorld(unsigned long index, double value) const;
    /** -1 is the active setup; any other value is returned as it is. */
    int GetAbsoluteSetup(int setup) const { return setup == -1 ? fActiveSetup : setup; }
    /** Begin and end of a gesture on the parameter, for the automation manager. */
    void Touch(unsigned long index);
    void Release(unsigned long index);
    virtual bool ShouldSendTouch_Self(unsigned long index, bool modifiersEqual) const {
        (void)index;
        (void)modifiersEqual;
        return true;
    }

protected:
    virtual void SetMusicInfoSelf() {}
    virtual void SetTimeCodeDataSelf(const sQuarviTimeCodeType& code) { (void)code; }
    virtual void SetTrimModeRatioSelf(double ratio) { (void)ratio; }
    virtual int TransportChangeSelf(bool, bool, bool, int, int) { return 0; }
    virtual int UpdateHostTrackStateSelf(bool, bool, bool) { return 0; }
    virtual int MidiProcessInputSelf(qrMIDI::QuarviMidiEvent& event, bool& passOn) {
        (void)event;
        (void)passOn;
        return 0;
    }
    virtual void PreScanSelf(const float*, int, int, const uint8_t*, const uint8_t*, const void*, const void*) {}
    virtual int ReceiveMessageSelf(const char* data, ZCFourCC message) {
        (void)data;
        (void)message;
        return 0;
    }

private:
    /** Removes every entry of the algorithm (at Dispose and destruction). */
    static void unregisterAllMessageListener(cALGORITHM* algorithm);

    ZCMusicInfo fMusicInfo;
    sQuarviTimeCodeType fTimeCode;

    // Automation controls, GUI map, link groups, listeners, host track data and the facade's
    // operations.
public:
    using ControlsByName = std::map<ZCFixedString<127>, ZCBaseControl*>;
    using ArrayCounters = std::map<ZCFixedString<127>, unsigned>;
    using SubViewPath = std::vector<unsigned long>;
    static constexpr int kOutOfRangeNumber = -19;
    static constexpr int kControlOutOfRange = -3515;
    static constexpr int kNoSuchControl = -5016;
    static constexpr int kNoPrimaryGUI = -3521;
    static constexpr int kMemNullPointer = -4003;
    static constexpr const char* kPrimaryGUIName = "Primary";
    static constexpr int16_t kMenuCustomizationID = 14;
    static constexpr int kGraphicStreamVersion = 1;

    // Automation controls, numbered as the host numbers them (forwarded to the manager).
    virtual unsigned long GetNumAutomationControllers() const;
    virtual ZCAutomationControl* GetAutomationControl(unsigned long index) const;
    virtual ZCAutomationControl* GetAutomationControlByName(const char* name) const;
    virtual ZCAutomationControl* GetAutomationControlByLeadParamID(unsigned long param) const;
    virtual int GetAutomationControlIndexByName(const char* name) const;
    virtual int SetControllerValue(unsigned long index, double value);
    virtual char* GetControlNameOfLength(unsigned long index, int length, char* text) const;
    virtual int GetControlAutomationInfo(ControllerAutomationInfoVer11* info) const;
    virtual int TranslateController(unsigned long index, double value, ZCFixedStringBase& text) const;
    virtual int SetAutomationRefCons(unsigned long index, int64_t refCon1, int64_t refCon2);
    virtual void GetAutomationRefCons(unsigned long index, int64_t& refCon1, int64_t& refCon2) const;
    virtual int64_t GetAutomationRefCon1(unsigned long index) const;
    virtual int64_t GetAutomationRefCon2(unsigned long index) const;
    virtual int ControlLedStateFromMap(unsigned long index, int value, int& state) const;
    virtual void SyncronizeMidiGroup(bool learn, int group, int number, int channel);
    virtual int GetMIDIEventControls(const void* event, std::vector<unsigned>& controls, double& value, bool& apply) const;
    virtual int WriteDefaultPageTablesToXML(XML::CXMLElement* element) const;
    virtual int WriteDefaultPageTablesDiscCtrlsToXML(XML::CXMLElement* element) const;
    virtual MidiParamController* GetMidiParamController() const { return nullptr; }
    /** kOutOfRangeNumber past the controls; else param = the lead parameter (-1: none), 0. */
    virtual int ControlLeadParamID(unsigned long index, long& param) const;
    /** The lead's state of the value clamped to 0..1000 (untouched without a lead); 0. */
    virtual int ControlStateFromRealWorldValue(unsigned long index, double value, double& state) const;
    virtual int ControlRealWorldValueFromState(unsigned long index, double state, double& value) const;
    /** The lead's active state (0 for a lead that is no parameter); 0. */
    virtual int GetControlState(unsigned long index, double& state) const;
    /** kControlOutOfRange without such a control. */
    virtual int GetNumRegisteredParamsForControl(unsigned long index) const;
    /** The lead's value text becomes `text` (display refresh marked); -1 without the control. */
    virtual int SetAutomatableControlStr(const char* text, unsigned long index);
    /** The named GUI's highlight of the control's name; kNoSuchControl without the control. */
    virtual int SetControlHighlightInfo(unsigned long index, const char* guiName, int a, int b);
    /** Text typed into a control as a state (-1.0 when it gives none); untouched, and 0, for a
        control of the primary GUI that takes no text entry. */
    virtual int TranslateTextToControlState(unsigned long index, const char* text, double& state, int extra);
    /** Every control's graph data in one stream record named after the component; 0. */
    virtual int GetGraphDataAsGraphicStream(qrGS::ZCGraphicStreamBinaryWriter& writer);
    virtual int GetGraphDataAsGraphicStreamForControl(unsigned long index, qrGS::ZCGraphicStreamBinaryWriter& writer);
    virtual int GetGraphDataAsGraphicStreamForControl(unsigned long index, qrGS::ZCGraphicStreamBinaryWriter& writer,
                                                      int32_t param);

    // Controls registered to parameters while GUIs are built.
    void AddParamController(unsigned long param, int64_t key, ZCBaseControl* control);
    int32_t RemoveParamController(unsigned long param, int64_t key, const ZCBaseControl* control);
    bool ControllerExists(unsigned long param, int64_t key, const ZCBaseControl* control) const;
    /** Binds a control of a control batch to the next parameter of each parameter array its
        placeholders name (joining an earlier control of the same instance); the last
        registration's result, -1 for an unknown or exhausted array. */
    int RegisterParamFromBatchControl(unsigned long a, unsigned long b, const SubViewPath& path,
                                      ControlsByName& controlsByName, ArrayCounters& counters, ZCBaseControl* control);
    /** param = the control's first parameter inside the array; 0, or -1 (param -1) for none. */
    int GetCorrespondingParamID(const ZCBaseControl* control, const ZSParamArrayInfo& array, long& param) const;
    /** Binds the control's placeholder of the array to param and keeps the first sub-view
        location (or the lead's); the binding's result. */
    int RegisterSubViewControl(unsigned long param, const char* arrayName, unsigned long a, unsigned long b,
                               const SubViewPath& path, ZCBaseControl* control);

    // GUI map: GUIs by name, "Primary" the main one. The algorithm's destructor disposes none.
    CStandardGUI_X* GetGUIPtr(const char* name) const;
    /** 0 for "Primary" (which also becomes the primary GUI), 1 for another name. */
    int SetGUIPointer(const char* name, CStandardGUI_X* gui);
    /** Makes, initialises, finishes and stores a GUI unless the name is taken; 0. */
    virtual int CreateGuiAndAddToMap(ZTResContainerType*& container, int16_t key, const char* name);
    /** Disposes and deletes the GUI of that name; 0. */
    virtual int DisposeGuiAndRemoveFromMap(const char* name);
    /** Disposes and deletes every GUI of the map; 0. */
    int DisposeAdditionalGUIs();
    /** A new standard GUI on the container (not yet in the map). */
    virtual CStandardGUI_X* CreateGUI(ZTResContainerType*& container, const char* name);
    virtual void SetMenuCustomization(const PluginViewManager::ZCMenuCreationOptions& options) { fMenuOptions = options; }
    const PluginViewManager::ZCMenuCreationOptions& GetMenuCustomization() const { return fMenuOptions; }
    /** kNoPrimaryGUI, kMemNullPointer without an HTML manager, else 0. */
    virtual void OpenSearchAndBrowseHtmlView(const ZCPoint2D<short>& point) { (void)point; }
    /** The first screen containing the point; -1 for none. */
    int GetScreenIndexForPoint(const ZCPoint2D<int>& point) const;
    virtual void SetDefaultSkin(const char* name) { fDefaultSkin = name; }
    const ZCFixedString<31>& GetDefaultSkin() const { return fDefaultSkin; }
    /** Gains of the EQ graph's curve at the frequencies; kNotImplemented without a graph, 0 and
        nothing written for a scale that is not logarithmic. */
    virtual int GetEqCurveData(const float* frequencies, unsigned n, float* gains);
    virtual long GetEqGraphParam() const { return -1; }
    float GetEqCurveGainMax() const { return fEqCurveGainMax; }
    void SetEqCurveGainMax(float gain) { fEqCurveGainMax = gain; }

    // Link groups: nothing, or false, without them.
    const std::vector<int32_t>& GetParamLinkGroups(unsigned long param) const { return fParams[param].m_LinkGroups; }
    const std::vector<int32_t>& GetParamLinkGroups(unsigned long param, bool& linked) const;
    bool IsLinkGroupEnabled(unsigned long param, int group) const;
    void LinkParams(unsigned long param, bool link);
    void UpdateLinkGroupsLastValues(unsigned long param, int setup);
    void EqualizeAllAbsoluteControls(unsigned long param);
    virtual void SetNotifyOnLinkedParams(bool notify);
    virtual bool GetNotifyOnLinkedParams() const;
    /** The link groups moved the parameter: the host hears its value. */
    void OnLinkedParamValueModified(unsigned long param) override { NotifyParamValue(param); }

    // The host's track data and generic values.

    // Host gestures and values of parameters.
    /** Touch, NotifyParamValue, Release. */
    void NotifyAutomation(unsigned long param);
    /** Every automatable control's lead: touch, value, release. */
    void NotifyAutomationAllParams();
    void TouchAllPararms();
    void ReleaseAllParams();
    double GetAutomationControlResetState(unsigned long control) const;
    int GetPluginInfo_GetNextToggleStateByControlID(unsigned long control, double& state) const;
    /** The active setup's graph data, or null. */
    ZCGraphDataBase* GetParamGraphData(unsigned long index) const;
    std::size_t GetParamGraphSize(unsigned long index) const;
    /** The through delay in all three fields, then GetDelayInfoSelf's answer. */
    int GetDelayInfo(ZCDelayInfo& info) const;

    // Diagnostics reporting, native code and information defaults.
    /** The reporter's instance report when it is valid and enabled; else 0. */
    virtual int StartRedisReporting();
    virtual void StopRedisReporting();
    /** Not owned; null: none. */
    void SetRedisReporter(ZCPluginRedisReporter* reporter) { fRedisReporter = reporter; }
    ZCPluginRedisReporter* GetRedisReporter() const { return fRedisReporter; }
    /** The code resource of that type and the code resource ID, bytes unchanged; kNoNativeProcessDLL
        for type 0, the resource manager's code for a missing one. */
    int ReadAndDecryptNativeCode(Utils::ZCStMemObj& memory, ZCFourCC type) const;
    int DisplayMessage(const char* text) { return DisplayMessageSelf(text); }
    const cALGORITHM* Dummy() const { return this; }
    int GetQuarviLibHandle(ZTNativeDLLRefType*& handle) const;
    /** The selectors a dispatcher does not answer itself, with the extra its caller gave (0 from
        the float getter and the setters other than the text one); "prvt" reaches the private
        hooks below with the caller's extra. */
    virtual int GetPluginInfo_bool(uint32_t selector, bool& value, long extra) const;
    virtual int GetPluginInfo_double(uint32_t selector, double& value, long extra) const;
    virtual int GetPluginInfo_float(uint32_t selector, float& value, long extra) const;
    virtual int GetPluginInfo_int32_t(uint32_t selector, int32_t& value, long extra) const;
    virtual int GetPluginInfo_size_t(uint32_t selector, std::size_t& value, long extra) const;
    virtual int GetPluginInfo_struct(uint32_t selector, void* value, long extra) const;
    virtual int GetPluginInfo_uint32_t(uint32_t selector, uint32_t& value, long extra) const;
    virtual int GetPluginInfo_ZCFixedString(uint32_t selector, ZCFixedStringBase& value, long extra) const;
    virtual int GetPluginInfo_ZCStMemObj(uint32_t selector, Utils::ZCStMemObj& value, long extra) const;
    virtual int SetPluginInfo_bool(uint32_t selector, bool value, long extra);
    virtual int SetPluginInfo_c_str(uint32_t selector, const char* value, long extra);
    virtual int SetPluginInfo_double(uint32_t selector, double value, long extra);
    virtual int SetPluginInfo_int32_t(uint32_t selector, int32_t value, long extra);
    virtual int SetPluginInfo_size_t(uint32_t selector, std::size_t value, long extra);
    virtual int SetPluginInfo_struct(uint32_t selector, const void* value, long extra);
    virtual int SetPluginInfo_uint32_t(uint32_t selector, uint32_t value, long extra);
    virtual int GetPluginInfo_double_Private(double& value, long extra) const;
    virtual int GetPluginInfo_float_Private(float& value, long extra) const;
    virtual int GetPluginInfo_int32_t_Private(int32_t& value, long extra) const;
    virtual int GetPluginInfo_size_t_Private(std::size_t& value, long extra) const;
    virtual int GetPluginInfo_struct_Private(void* value, long extra) const;
    virtual int GetPluginInfo_uint32_t_Private(uint32_t& value, long extra) const;
    virtual int GetPluginInfo_ZCFixedString_Private(ZCFixedStringBase& value, long extra) const;
    virtual int GetPluginInfo_ZCStMemObj_Private(Utils::ZCStMemObj& value, long extra) const;
    virtual int GetPluginInfo_bool_Private(bool& value, long extra) const;
    virtual int SetPluginInfo_bool_Private(bool value, long extra);
    virtual int SetPluginInfo_struct_Private(const void* value, long extra);
    virtual int SetPluginInfo_double_Private(double value, long extra);
    virtual int SetPluginInfo_int32_t_Private(int32_t value, long extra);
    virtual int SetPluginInfo_size_t_Private(std::size_t value, long extra);
    virtual int SetPluginInfo_uint32_t_Private(uint32_t value, long extra);

    // What the facade reads and calls.
    ZCFixedString<63> GetProcessorTypeString() const { return {}; }
    /** Stored cut to 127 characters; listeners hear the new title. */
    void SetSetupName(const char* name, int setup);
    const ZCFixedString<127>& GetSetupName(int setup) const { return fSetupNames[resolveSetup(setup)]; }
    bool HasPresetsManager() const { return fPresetsManager != nullptr; }
    virtual bool AllowLoadPresetToPlugin() const { return true; }
    /** Listeners hear the preset when `notify`; 0. */
    virtual int LoadFromPreset(const Preset::CPresetInfo& info, bool notify);
    /** The presets manager takes the loaded preset as its current one; 0. */
    int UpdatePresetManager(const Preset::CPresetInfo& info);
    virtual bool GetSaveAllSetups() const { return true; }
    virtual int SaveToPreset(Preset::CPresetInfo& info, bool keepSetupNames, bool bothSetups, bool pluginData,
                             bool midiMap, bool groupFromCurrent);
    virtual int GetPluginDynamicFactoryPresetsDirectories(std::vector<Preset::ZCDynamicFactoryPreset>& list);
    virtual int CreateNewFilePathIfNeeded(FM::ZCStPath& path, const Preset::CPresetInfo& info) {
        (void)path;
        (void)info;
        return 0;
    }
    virtual int GetDataFolder(FM::ZCStPath& path);
    virtual int GetDataSubFolder(const char* name, FM::ZCStPath& path);
    virtual int GetPathToFileInDataFolder(const char* name, FM::ZCStPath& path);

protected:
    virtual int GetDelayInfoSelf(ZCDelayInfo& info) const {
        (void)info;
        return 0;
    }
    virtual int DisplayMessageSelf(const char* text) {
        (void)text;
        return 0;
    }

public:
    // Request API: the hooks and wrappers its handlers call.
    virtual int SetCanControlDAWMixer() { return 0; }
    virtual int CreateAdditionalGUIs() { return 0; }
    int CallProcessSideAlloc() { return CallProcessSideAllocSelf(); }

    // Information selectors: the native library's path and the flags they set.
    int PathToNativeProcessDLL(FM::ZCStPath& path) { return GetPathToNativeProcessDLL(path); }
    bool fUseTouchFriendlyMenu = false;
    bool fStartingPresetChunkLoad = false;
    bool fResizeInProgress = false;

private:
    void keepSubViewLocation(sCONTROL_PARAM& param, bool lead, unsigned long a, unsigned long b, const SubViewPath& path);
    int bindBatchRegistration(const ZCParamRegistrationData& registration, unsigned long a, unsigned long b,
                              const SubViewPath& path, ControlsByName& controlsByName, ArrayCounters& counters,
                              ZCBaseControl* control);
    bool isRedisReporting() const;
    int onPrimaryHtml(void (ZCHtmlManager::*action)());
    /** Only while the reporter is valid and enabled. */
    void reportRuntimeDetail(const char* key, const char* value) const;
    void reportRuntimeDetail(const char* key, bool value) const;
    void reportRuntimeDetail(const char* key, long long value) const;
    /** InitAlgSelf's chain, sent stand-by when `send`, freed in any case. */
    void sendInitAlgChain(bool send);

    std::map<ZCFixedString<1023>, CStandardGUI_X*> fGUIMap;
    CStandardGUI_X* fPrimaryGUI = nullptr;
    PluginViewManager::ZCMenuCreationOptions fMenuOptions{kMenuCustomizationID};
    ZCFixedString<31> fDefaultSkin;
    ZCFixedString<127> fSetupNames[kNumSetups];
    ZCPluginRedisReporter* fRedisReporter = nullptr;

public:
    // Undo: what the undo commands restore through and take their preset snapshot from.
    /** For the active setup only: the host hears every automatable control's lead state,
        between the preset-load marks (78 with 1, then 0), touched and released around it all
        when "NotifyTouchReleaseOnPresetLoad". */
    void UpdateControlsFromParams(int setup);
    /** The preset an undo snapshot takes its kind and index from: the presets manager's
        preset of the active setup; null before the manager exists. */
    virtual const Preset::CPresetInfo* GetCurrentPresetForUndo() const;
    // Base members, one-line accessors, default hooks, the process-memory request and the
    // developer dumps (bodies in cALGORITHM_Base.cpp and cALGORITHM_Dumps.cpp).
public:
    /** Same shape as the execution callback; stored only. */
    using ZTAutoCallBack = ZTExecCallBack;
    static constexpr int kNumSetupsTotal = 2;
    static constexpr uint32_t kMenuItemParamFlags = 0x18;
    static constexpr const char* kStatesTitle = "======= States ========";
    static constexpr const char* kCoefsTitle = "======= Coefs ========";
    static constexpr const char* kProgramTitle = "======= Program ========";
    enum EDumpKind : int { eDumpStates = 0, eDumpCoefs = 1, eDumpProgram = 2 };

    /** The component's affiliation is "arti". */
    bool IsChildVariation() const;
    /** Stores the flag, then SetShowMode_Self, whose answer it gives. */
    int SetShowMode(bool show);
    bool IsShowMode() const { return fShowMode; }
    void SetUserManualName(const char* name) { fUserManualName = name; }
    void AddPresetCompatibleSubComp(ZCFourCC type) { fPresetCompatibleSubComps.push_back(type); }
    int GetSetupsNum() const { return kNumSetupsTotal; }
    int GetPassiveSetup() const { return 1 - GetActiveSetup(); }
    bool HasStemSupport() const { return fHasStemSupport; }
    bool GetHasPreScan() const { return fHasPreScan; }
    float GetMaxOutInRatio() const { return fMaxOutInRatio; }
    float GetMinOutInRatio() const { return fMinOutInRatio; }
    int GetSideChainChannel() const { return fSideChainChannel; }
    void SetCodeOfs(int32_t offset) { fCodeOffset = offset; }
    void SetIdleCodeOfs(int32_t offset) { fIdleCodeOffset = offset; }
    void SetCoefsOfs(int offset) { fMemory.SetCoefsOfs(offset); }
    int GetCoefsOfs() const { return fMemory.GetCoefsOfs(); }
    void SetStatesOfs(int offset) { fMemory.SetStatesOfs(offset); }
    int GetStatesOfs() const { return fMemory.GetStatesOfs(); }
    void SetEnableHostInterruptPtr(int address) { fEnableHostInterrupt = address; }
    int GetEnableHostInterruptPtr() const { return fEnableHostInterrupt; }
    void SetDisableHostInterruptPtr(int address) { fDisableHostInterrupt = address; }
    int GetDisableHostInterruptPtr() const { return fDisableHostInterrupt; }
    /** write = base, read = base + 1, read-write = base + 2, the fourth = base + 4. */
    void SetMemOperationEnums(int base) { fMemory.SetMemOperationEnums(base); }
    /** Stored only; 0. */
    int SetAutoCallBack(ZTAutoCallBack callback, int64_t refCon);
    ZTAutoCallBack GetAutoCallBack() const { return fAutoCallBack; }
    int64_t GetAutoRefcon() const { return fAutoRefCon; }
    void LoadPluginPreferences() {}
    /** The raw data of a resource of the plug-in's container; the resource manager's answer. */
    int GetPluginResource(const ZCResKey& key, Utils::ZCStMemObj& data) const;
    /** For a parameter: flags 0x08 and 0x10, and the state of its active value (truncated) as
        the user data; then FillMenuItemInfoSelf, whose answer it gives. */
    int FillMenuItemInfo(unsigned long index, PluginViewManager::ZCMenuItemInfo& item);
    int GetActualOutInSize(int size) const { return GetActualOutInSizeSelf(size); }
    int GetInitialStates(char* states) { return GetInitialStatesSelf(states); }
    void ActivatePluginSpecificToolBar(const ZCFixedStringBase& name) { ActivatePluginSpecificToolBarSelf(name); }
    /** Detaches whatever the host joined behind the meter chain's last buffer. */
    void BreakChainAtLastBuffer();

    virtual int DoParamsMatch(unsigned long first, unsigned long second, int how) const;
    virtual void UpdateSkin() {}
    virtual bool ShouldEnablePresetBrowser() const { return true; }
    virtual void CreateMenuWithAlg(ZSMenu& menu, unsigned long param);
    virtual void HandleWithSelectionMenuToAlg(unsigned long param, int selection, bool& handled);
    virtual void HandleWithSelectionMenuToAlgSelf(unsigned long param, int selection);
    virtual int SetChainerOutputsOffset(int first, int second);
    virtual int SetChainerInputsOffset(int first, int second);
    virtual int SetChainerSideChainOffset(int first, int second);
    virtual int SetSideChainNum(unsigned int count);
    virtual int UpdateAdditionalGuiPosition(const char* name, const ZCPoint2D<short>* position);
    virtual void LimitLoadedRealWorld(unsigned long param, EPluginSetup setup);
    virtual bool ShouldUseParamInitalValueInsteadOfResetValue(unsigned long param) const;
    virtual void DumpChainerDiagram() {}
    /** A new control of the plug-in's own automation kind, or null (the base's answer). */
    virtual std::unique_ptr<ZCAutomationControl> CreateSpecificAutomationControls(const char* automationType);
    /** A new control of a plug-in specific class for the GUI, or null (the base's answer). */
    virtual std::unique_ptr<ZCBaseControl> CreateSpecificControls(CStandardGUI_X* gui, const ZCFixedStringBase& name);
    virtual std::unique_ptr<ZCBaseControl> CreateCustomToolbarControls(CStandardGUI_X* gui, const ZCFixedStringBase& kind);
    /** After the real-time MIDI assignments changed. */
    virtual void UpdateMidiParamSelf() {}

    // Process code: the DSP requirements' fields and the descriptions as XML.
    static constexpr ZCFourCC X_SPACE_4CC{0x584D454Du}; // "XMEM"
    static constexpr ZCFourCC Y_SPACE_4CC{0x594D454Du}; // "YMEM"
    int GetIdleCodeResID() const { return DSPReqRes().idleCodeResID; }
    int GetCodeNum() const { return int(DSPReqRes().internalP); }
    int GetIdleCodeNum() const { return int(DSPReqRes().idleInternalP); }
    /** Code words x word size. */
    int GetCodeSize() const { return GetCodeNum() * GetDSPWordSize(); }
    int GetDSPWordSize() const { return fMemory.GetDSPWordSize(); }
    int GetCycleCount() const { return DSPReqRes().cycleCount; }
    int GetMaxSampleRate() const { return int(DSPReqRes().MaxSampleRate); }
    /** AdjustProcessCodeDescriptionsSelf, once per instance. */
    void AdjustProcessCodeDescriptions() { adjustProcessCodeDescriptions(); }
    /** The process-code manager's descriptions written into the element; 0. */
    int GetProcessCodeManagerXML(XML::CXMLElement& element) const;
    /** The same under a root "ProcessCodeManager", as XML text; the writer's answer. */
    int GetProcessCodeManagerMemObj(Utils::ZCStMemObj& memory) const;

    // Process memory: what the host is asked to provide, and the external descriptions.
    /** Coefficient and state word counts, the externals and the callback's reference value; 0. */
    int GetProcessMemoryRequest(ProcessMemory::ZSProcessMemoryRequest& request) const;
    int SetExtBuffInfo(const ProcessMemory::ExtBuffVector& externals);
    int GetExternalBuffersInfo(ProcessMemory::ExtBuffVector& externals) const;
    int VerifyFilterCoefs() const { return 1; }
    Buffer* PrepareExtReadBuffer(const ProcessMemory::sEXT_BUFF* external, int index, int count) const;
    Buffer* PrepareExtWriteBuffer(const ProcessMemory::sEXT_BUFF* external, int index, int count) const;
    Buffer* PrepareExtReadWriteBuffer(const ProcessMemory::sEXT_BUFF* external, int index, int count) const;

    // Developer dumps of process memory.
    /** Reads every word of the area (states; coefficients unless native outside the network
        shell; code unless native) and converts it; nothing is shown. 0, -1 for an area that
        cannot be read, or the host's refusal. */
    int DumpDSP(int kind);
    /** The words page x size up to (page + 1) x size of the area (cut at its end) in an alert;
        native coefficients come from the active coefficient image. An area that cannot be read
        shows why. The alert's answer, or the host's refusal (nothing shown). */
    int DumpDSPToScreen(int kind, int page, int pageSize);
    /** Every external's X and Y words in one alert; its answer, or the host's refusal. */
    int DumpAllDSPExternalsToScreen();
    /** One external; -1 (nothing shown) for a number out of range. */
    int DumpAnExternalToScreen(int number);
    void DumpAllExternals() const {}
    void DumpAnExternal(int number) const { (void)number; }

protected:
    virtual int SetShowMode_Self() { return 0; }
    virtual int FillMenuItemInfoSelf(unsigned long index, PluginViewManager::ZCMenuItemInfo& item);
    virtual int GetActualOutInSizeSelf(int size) const;
    virtual void ActivatePluginSpecificToolBarSelf(const ZCFixedStringBase& name) { (void)name; }
    virtual int DefaultGUIFinishCreateSelf(CStandardGUI_X* gui);
    virtual int InitDefaultGUISelf(CStandardGUI_X* gui);
    virtual int DestroyDefaultGUISelf(CStandardGUI_X* gui);

private:
    /** The area's memory space, offset and word count; false for an unknown kind. */
    bool dumpArea(int kind, int& space, int& offset, int& count) const;
    /** Reads `count` words of a space into `words` (word-size bytes each); the host's answer. */
    int readWords(int space, int address, int count, int64_t extRefCon, std::vector<uint8_t>& words) const;
    /** One line per word: "index: int = double = 0xhex", or "index: 0xhex" for code. */
    std::string formatWords(const std::vector<uint8_t>& words, int firstIndex, bool codeOnly) const;
    /** "index: int: double" lines of one external part. */
    std::string formatExternalWords(const std::vector<uint8_t>& words) const;
    /** The external's heading and its X and Y parts; false when the host refused a read. */
    bool appendExternal(int number, std::string& text, int& result) const;
    int showDump(const char* title, const std::string& text) const;

    bool fShowMode = false;
    bool fHasStemSupport = true;
    bool fHasPreScan = false;
    float fMaxOutInRatio = 1.0f;
    float fMinOutInRatio = 1.0f;
    int fSideChainChannel = 0;
    int fEnableHostInterrupt = 0;
    int fDisableHostInterrupt = 0;
    ZTAutoCallBack fAutoCallBack = nullptr;
    int64_t fAutoRefCon = 0;

public:
    // Presets, setups and chunks (bodies in cALGORITHM_Presets.cpp and cALGORITHM_Chunks.cpp).
    static constexpr int kNoPresetData = -5011;
    static constexpr int kEmptyPresetChunk = -5023;
    virtual int PreLoadFromPreset(const Preset::CPresetInfo& info, bool notify);
    virtual int PostLoadFromPreset(const Preset::CPresetInfo& info, bool notify);
    virtual int LoadFromPresetSelf(const XML::CXMLElement& element, bool obsolete, int setup);
    virtual int LoadFromPresetSelf(const Preset::CPresetInfo& info, int setup);
    virtual bool LoadParamsForPreset(const Preset::CPresetInfo& info);
    virtual bool SaveParamsForPreset(const Preset::CPresetInfo& info);
    virtual int LoadFromMidiPresetSelf(const Preset::CPresetInfo& info);
    virtual int SaveToMidiPresetSelf(Preset::CPresetInfo& info);
    virtual int SaveRTMidiToPresetSelf(Preset::sPresetData& data, int setup);
    virtual int SaveToPresetSelf(XML::CXMLElement& element, int setup);
    virtual int SaveToPresetSelf(Preset::CPresetInfo& info, int setup);
    virtual bool ShouldClearMidiControlsAttachment(const Preset::CPresetInfo& info);
    virtual bool ClearMidiControlsAttachmentSelf(const Preset::CPresetInfo& info);
    virtual int LoadControlsFromPreset(const Preset::CPresetInfo& info, const Preset::sPresetData& data, int setup);
    /** Type 3 data gets one "unused" mark per parameter at the front of its usage list. */
    virtual void UpdatePresetDataBeforeLoad(Preset::sPresetData& data);
    /** -1: undecided (the parameter's own range decides); 1 valid; 0 not. */
    virtual int ValidateRealWorldSelf(unsigned long index, double realWorld);
    virtual void LimitLoadedRealWorld(unsigned long index, int setup);
    virtual bool ShouldUseParamInitalValueInsteadOfResetValue(unsigned long index);
    /** User presets leave "LoadFromHostOnly" parameters alone; rebuilds the tail usage list. */
    void IgnoreHostOnlyParams(Preset::CPresetInfo& info);
    int LoadStatesFromPreset(const Preset::sPresetData& data, int setup);
    /** Out-of-range values are limited to the scale; values not finite leave the parameter as it is. */
    int LoadRealWorldFromPreset(const Preset::sPresetData& data, int setup, bool notify);
    /** The values of the last preset load that were no number (loaded as reset values) or lay
        outside their range (limited to it). */
    unsigned GetDamagedValuesOfLastLoad() const { return fDamagedValuesOfLastLoad.load(std::memory_order_relaxed); }
    /** -1 unless n is the parameter count. */
    int SetLoadParamsDynFilter(const bool* flags, unsigned long n);
    int ResetLoadParamsDynFilter();
    int SaveSetupName(Preset::sPresetData& data, int setup) const;
    int SaveRealWorldToPreset(Preset::sPresetData& data, int setup, bool undoSnapshot) const;
    int LoadFactoryPresetByIndex(long index);
    int LoadStatesFromBuffer(const int32_t* states, unsigned long n, int setup);
    int LoadSetupFromBuffer(const int32_t* states, ZCFourCC code, unsigned long n);
    /** The tail usage list of the last load. */
    const std::vector<int32_t>& TailUsage() const { return fTailUsage; }
    virtual unsigned long GetNumChunks() const { return 1; }
    virtual int GetIndexedChunkID(unsigned long index, ZCFourCC& code) const;
    virtual int GetChunkSize(ZCFourCC id, bool flag, std::size_t& size);
    virtual int GetChunk(ZCFourCC id, Utils::ZCStMemObj& memory, bool flag);
    /** Under the parameter lock. */
    virtual int SetChunk(ZCFourCC id, const Utils::ZCStConstMemObj& memory);
    virtual int PreparePresetChunk(Utils::ZCStMemObj& memory, bool flag, bool midiMap);
    virtual int SetPresetChunk(const Utils::ZCStConstMemObj& memory);
    /** -1: the other setup. Answers the active setup. */
    virtual int ToggleActiveSetup(int setup);
    /** 0 for -1 or the active setup; else toggles, tells every GUI and answers 1. */
    virtual int ChangeActiveSetup(int setup);
    void RefreshAllParams();
    void ClearSetupName(int setup);
    /** The data folder's "Presets" folder, then the algorithm name. */
    int GetPresetFolder(FM::ZCStPath& path);
    static ZCFixedString<15> SetupToSetupString(int setup);
    static int SetupStringToSetup(const char* text);
    /** Reads the plug-in's own preset file (the component's path); ePresetFileProblem when invalid. */
    virtual int InitializeInternalPresets();
    void ClearInternalPresets();
    virtual ZCFixedString<255> GetInternalPresetsName(int index);
    /** Loads the internal preset named by GetInternalPresetsName(0); 0 also when none matches. */
    virtual int LoadFromInternalPresets();
    std::size_t GetNumInternalPresets() const { return fInternalPresets.size(); }
    /** Preset name: (group, path) of each dynamic factory preset of that name, in order. */
    using PresetsGroupsMap = std::map<ZCFixedString<127>, std::vector<std::pair<ZCFixedString<127>, FM::ZCStPath>>>;
    void FillPresetsGroupsMap(PresetsGroupsMap& map);

private:
    void notifyControlValuesToShell();
    void loadPresetData(const Preset::CPresetInfo& info, Preset::sPresetData& data, bool obsolete, bool notify, int& result);
    std::vector<int32_t> fTailUsage;
    std::atomic<unsigned> fDamagedValuesOfLastLoad{0}; // read by the host beside a load
    std::vector<std::unique_ptr<Preset::CPresetInfo>> fInternalPresets;

public:
    // The request API's parameter text (body in cALGORITHM_Requests.cpp).
    /** The parameter's value string; empty for an index out of range. */
    void GetParamValueString(unsigned long index, ZCFixedStringBase& text) const;

    // Internal preset values read into a parameter vector.
    /** The internal preset `name`'s values (block 0, active setup) into `params`; `states` holds
        size / 4 parameter indexes (-2 first: all, -1 first: none). ePresetInfoNotFound without it. */
    int LoadInternalPresetParams(std::vector<sCONTROL_PARAM>& params, const char* name, const int* states,
                                 std::size_t size);
    /** Clears the controls' MIDI attachments when ClearMidiControlsAttachmentSelf agrees. */
    void ClearMidiControlsAttachment(const Preset::CPresetInfo& info);

private:
    /** A copy of the internal preset `name` with every load flag, named and numbered after the
        active setup's preset; false when there is none or it holds no data. */
    bool internalPresetCopy(const char* name, Preset::CPresetInfo& copy);

    // Standard GUI: its life calls the algorithm's GUI hooks.
    friend class CStandardGUI_X;

    // Preset browser: the HTML pages' request entries and the hooks a plug-in overrides
    // (bodies in cALGORITHM_Browser.cpp and quarvilib/runtime/browser/).
public:
    int browser_base_search_entry_impl(const char* request, std::string& response, std::string& action);
    int browser_save_local_entry_impl(const char* request, std::string& response, std::string& action);
    static int browser_local_search_entry(long, const std::string&, std::string&) { return 0; }
    static int browser_local_save_entry(long, const std::string&, std::string&) { return 0; }
    /** Made on first use; lives as long as the algorithm. */
    Browser::ZCPresetBrowser& PresetBrowser();
    virtual void UploadPresetListToCloud(nlohmann::json& request) { (void)request; }
    virtual int CreatePresetsMenuForSpecialPlugins(std::string& response) { (void)response; return 0; }
    virtual void HandlePresetsInputFromBrowserSelf(nlohmann::json& request) { (void)request; }
    virtual void HandleLoadPresetFromBrowserSelf(nlohmann::json& request, nlohmann::json& result) {
        (void)request, (void)result;
    }
    virtual void GetPresetsLocationPerCategorySelf(nlohmann::json& result) { (void)result; }
    virtual bool IsActionPresetItem(const char* name) { (void)name; return false; }

private:
    std::shared_ptr<Browser::ZCPresetBrowser> fPresetBrowser;

    // Native-shell process code: the bundle's Linux 64-bit file named for the processor and
    // system (bodies in cALGORITHM_NSProcess.cpp).
public:
    /** Byte size of that process code; 0 when there is none. */
    std::size_t GetNSProcessSize(int processorType, int osType) const;
    /** Copies that process code into `destination` (GetNSProcessSize bytes): 0; -1 when there is
        none, kWrongFHRequest without a destination, or the file system's code. */
    int RetrieveNSProcessCode(int processorType, int osType, char* destination) const;

private:
    /** The process-code file for the processor and system; false when it has no name or no file. */
    bool NSProcessCodeFile(int processorType, int osType, FM::ZCStPath& file) const;

    // Skin list: the names of the plug-in's skins, in the order its skin parameters count them.
public:
    std::vector<ZCFixedString<31>>& GetSkinList() { return fSkinList; }
    const std::vector<ZCFixedString<31>>& GetSkinList() const { return fSkinList; }

private:
    std::vector<ZCFixedString<31>> fSkinList;

    // Developer edit modes: the parameter dump prepares the name maps.
    friend class CQuarviEditModes_X;

    // The text-entry control's stored text (body in cALGORITHM_ValueString.cpp).
public:
    /** The parameter's value string becomes the text (cut at 127 characters); nothing for an
        index out of range. */
    void SetParamValueString(unsigned long index, const char* text);
};

} // namespace qrQuarviV12_6_0_140
