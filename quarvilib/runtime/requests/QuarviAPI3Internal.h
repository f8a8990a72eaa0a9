#pragma once
// The library's request handlers, one per method, by family; and the table of them by name.
// Each handler runs on the thread that calls the request API: the main thread, the shell's
// parameter queue or, for the process requests, the render thread.
#include <map>
#include <string>

#include "quarvilib/runtime/requests/ZCQuarviAPI3_PluginSide_RequestAndResponse.h"

namespace qrQuarviV12_6_0_140 {

struct PluginInstance;

namespace QuarviAPI3Internal {

using Record = ZCQuarviAPI3_PluginSide_RequestAndResponse;

/** The call's status and message when the result is not 0; the result. */
inline int report(Record& r, int result, const char* message) {
    r.set_error_and_message(result, message);
    return result;
}

// Miscellaneous.
int GetAutomationControlResetState(Record& r);
int SetCanControlDAWMixer(Record& r);

// Algorithm.
int DoIdleAlg(Record& r);
int GetParamState(Record& r);
int MetersResetClip(Record& r);
int MetersReadFromDSP(Record& r);
int ReadMetersReceive(Record& r);
int InitAlg(Record& r);
int ResetAudioBuffers(Record& r);
int InitInstanceData(Record& r);
int UpdateAlg(Record& r);
int GetControlNameOfLength(Record& r);
int GetParamValueString(Record& r);
int GetAutomationControlIndexByName(Record& r);
int GetAutomationRefCons(Record& r);
int SetAutomationRefCons(Record& r);
int SetControllerValue(Record& r);
int TranslateController(Record& r);
int CallProcessSideAlloc(Record& r);
int GetGraphDataAsGraphicStream(Record& r);
int GetGraphDataAsGraphicStreamForControl(Record& r);
int GetControlState(Record& r);
int NotifyAutomation(Record& r);
int NotifyAutomationAllParams(Record& r);
int DoIdleAlgFastFunc(PluginInstance& instance);
int MetersReadFromDSPFastFunc(PluginInstance& instance);

// Plug-in values.
int SetPluginValue_bool(Record& r);
int SetPluginValue_double(Record& r);
int SetPluginValue_c_str(Record& r);
int GetPluginValue_c_str(Record& r);

// MIDI.
int ProcessMidi(Record& r);
int GetMIDIEventControls(Record& r);
int GetMIDIControlID(Record& r);
int SetMIDIControlID(Record& r);

// GUI.
int InitGUI(Record& r);
int GetGuiControlPtrByNameHack(Record& r);
int GetAutomationControlByNameHack(Record& r);
int GetPressedToolbarButtonHack(Record& r);
int DropFile(Record& r);

// Process.
int ProcessFunctionLock(Record& r);
int SetProcessActive(Record& r);
int ChangeSampleRate(Record& r);
int SetBypass(Record& r);
int SetMute(Record& r);
int TransportChange(Record& r);
int UpdateHostTrackState(Record& r);

// Static.
int DisposeGUI(Record& r);
int CreateGUI(Record& r);
int CreateAdditionalGUIs(Record& r);
int DisposeAdditionalGUIs(Record& r);

// Setup, chunk and preset.
int SetActiveSetupType(Record& r);
int GetActiveSetupType(Record& r);
int GetPresetCompatibleSubComps(Record& r);
int CopySetup(Record& r);
int GetNumChunks(Record& r);
int GetChunkSize(Record& r);
int GetChunk(Record& r);
int SetChunk(Record& r);
int GetCurrentPresetInfoHack(Record& r);
int SetCurrentPresetInfoHack(Record& r);
int PreparePresetChunkHack(Record& r);
int LoadControlsFromPresetHack(Record& r);

/** Every handler of the library under its method name. */
const std::map<std::string, ZTQuarviAPI3Handler>& LibraryHandlers();

} // namespace QuarviAPI3Internal
} // namespace qrQuarviV12_6_0_140
