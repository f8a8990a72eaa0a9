#pragma once
// The host's side of the request API: each plug-in method by name as an operation of its own, the
// sorted list of the methods the plug-in serves, and the two functions it hands back for direct
// calls. An operation never lets a JSON or other exception out: it answers an error code.
// Main thread and the unit's parameter queue; never the render thread (a request allocates and
// parses JSON).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hostrel/host/HostrelExport.h"
#include "hostrel/host/ZCQuarviAPI3_CallingSide_RequestAndResponse.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/strings/ZCFourCC.h"
#include "quarvilib/foundation/utils/ZURect.h"
#include "quarvilib/foundation/utils/ZUValidatable.h"

namespace qrQuarviV12_6_0_140 {

class ZCAutomationControl;
class X_CToolbarButton;
namespace PluginViewManager {
class ZCEventData;
}
namespace qrMIDI {
class QuarviMidiEvent;
}
namespace Preset {
class CPresetInfo;
struct sPresetData;
} // namespace Preset

class HOSTREL_API ZCQuarviAPI3InstanceProxy : public ZUValidatable {
public:
    using Request = ZCQuarviAPI3_CallingSide_RequestAndResponse;

    // Sizes of the records handed over as binary blocks.
    static constexpr std::size_t kEventDataBytes = 184;
    static constexpr std::size_t kMidiEventBytes = 40;
    static constexpr std::size_t kPresetInfoBytes = 3952;
    static constexpr std::size_t kPresetDataBytes = 488;

    ZCQuarviAPI3InstanceProxy() = default;
    ~ZCQuarviAPI3InstanceProxy() override = default;

    virtual int32_t CallProcessSideAlloc();
    virtual int32_t CopySetup();
    virtual int32_t CreateAdditionalGUIs();
    virtual int32_t CreateGUI();
    virtual int32_t DisposeAdditionalGUIs();
    virtual int32_t DisposeGUI();
    virtual int32_t DoIdleAlg();
    virtual int32_t DropFile(PluginViewManager::ZCEventData& event, const char* gui);
    virtual int32_t GetActiveSetupType(unsigned& setup);
    virtual int32_t GetAutomationControlByNameHack(const char* name, ZCAutomationControl*& control);
    virtual int GetAutomationControlIndexByName(const char* name);
    virtual double GetAutomationControlResetState(int control);
    virtual int32_t GetAutomationRefCons(int control, long& refCon1, long& refCon2);
    virtual int32_t GetChunk(unsigned type, Utils::ZCStMemObj& data, bool specific);
    virtual int32_t GetChunkSize(std::size_t& size, bool specific, unsigned type);
    virtual int32_t GetControlNameOfLength(int control, int length, char** buffer);
    virtual void* GetGuiControlPtrByNameHack(const char* control, const char* gui);
    virtual int32_t GetControlState(int control, double& state);
    virtual int32_t GetCurrentPresetInfoHack(Preset::CPresetInfo& info);
    virtual int32_t GetDrawInstructions(Utils::ZCStMemObj& stream, const char* gui);
    virtual int32_t GetDrawInstructionsForControl(std::size_t control, Utils::ZCStMemObj& stream, const char* gui);
    virtual int32_t GetGraphDataAsGraphicStream(Utils::ZCStMemObj& stream);
    virtual int32_t GetGraphDataAsGraphicStreamForControl(std::size_t control, Utils::ZCStMemObj& stream);
    virtual int32_t GetMIDIControlID(int control, int& id);
    virtual int32_t GetMIDIEventControls(qrMIDI::QuarviMidiEvent& event, Utils::ZCStMemObj& controls, double& value);
    virtual int32_t GetNumChunks(int& count);
    virtual int32_t GetParamState(int parameter, double* state);
    virtual int32_t GetParamValueString(int parameter, ZCFixedStringBase& text);
    virtual int32_t GetPluginValue_c_str(const char* key, ZCFixedStringBase& value, const char* fallback);
    virtual int32_t GetPresetCompatibleSubComps(std::vector<ZCFourCC>& subComps);
    virtual int32_t GetPressedToolbarButtonHack(X_CToolbarButton*& button, const char* gui);
    virtual int32_t GetViewRect(ZURect<short>* rectangle, const char* gui);
    virtual int32_t ChangeSampleRate(int sampleRate);
    virtual int32_t InitAlg();
    virtual int32_t InitGUI(bool noImages);
    virtual int32_t InitInstanceData();
    virtual int32_t LoadControlsFromPresetHack(Preset::sPresetData& data, int setup);
    virtual int32_t MetersReadFromDSP();
    virtual int32_t MetersResetClip(unsigned meter);
    virtual int32_t NotifyAutomation(int parameter);
    virtual int32_t NotifyAutomationAllParams();
    virtual int32_t PreparePresetChunkHack(Utils::ZCStMemObj& chunk, bool getSpecificChunk, bool isMidi);
    virtual int32_t ProcessFunctionLock(bool lock);
    virtual int32_t ProcessMidi(qrMIDI::QuarviMidiEvent& event);
    virtual int32_t ReadMetersReceive();
    virtual int32_t SetActiveSetupType(unsigned setup);
    virtual int32_t SetAutomationRefCons(int control, long refCon1, long refCon2);
    virtual int32_t SetBypass(bool bypass);
    virtual int32_t SetChunk(unsigned type, Utils::ZCStMemObj& data);
    virtual int32_t SetMute(bool mute);
    virtual int32_t SetCanControlDAWMixer();
    virtual int32_t SetControlHighlightInfo(int control, bool hasPort, bool showAutoColors);
    virtual int32_t SetControllerValue(int control, double value);
    virtual int32_t SetCurrentPresetInfoHack(Preset::CPresetInfo& info);
    virtual int32_t SetMIDIControlID(int control, int id);
    virtual int32_t SetPluginValue_bool(const char* key, bool value);
    virtual int32_t SetPluginValue_c_str(const char* key, const char* value);
    virtual int32_t SetPluginValue_double(const char* key, double value);
    virtual int32_t SetProcessActive(bool active);
    virtual int32_t TranslateController(int control, double state, ZCFixedStringBase& text);
    virtual int32_t TransportChange(bool playing, bool recording, bool cycleActive, int loopStart, int loopEnd);
    virtual int32_t UpdateAlg();
    virtual int32_t UpdateHostTrackState(bool armed, bool monitoring, bool autoMonitoring);

    /** The request context: the instance record. */
    virtual PluginInstance* GetQuarviAPI3Context() = 0;
    /** Hands the record to the plug-in's ZP_PluginAPI3; its result. */
    virtual int32_t CallPluginAPI3(ZCPluginAPICallParams& call) = 0;

    /** Sends a request built by the caller; its result code, or an error code when the request
        cannot be sent or its reply cannot be read. */
    int32_t CallPluginAPI3(Request& request);
    int32_t CallPluginAPI3_NoParams(const char* method);
    int32_t GetAllQuarviAPI3FunctionNames();
    bool IsQuarviAPI3FuncSupported(const char* name) const;
    int32_t TranslateTextToControlState(int control, const char* text, double& state, const char* gui);

    const std::vector<ZCFixedString<63>>& GetMethodList() const { return fMethods; }

private:
    template <typename Read> int32_t Send(Request& request, Read&& read);
    int32_t Send(Request& request);
    int32_t SendCached(const char* method, ZTPluginFastFunc& cached);

    std::vector<ZCFixedString<63>> fMethods;
    bool fDirectCalls = true;
    ZTPluginFastFunc fIdleFunc = nullptr;
    ZTPluginFastFunc fMetersFunc = nullptr;
};

} // namespace qrQuarviV12_6_0_140
