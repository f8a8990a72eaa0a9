#pragma once
// The plug-in C API as every plug-in library exports it (C linkage): each function takes the
// instance record first, forwards to the instance's algorithm and answers a result code.
#include <cstddef>
#include <cstdint>

#include "quarvilib/runtime/PluginInstance.h"
#include "quarvilib/runtime/ZPAPI_PROCESS_MEMORY.h"
#include "quarvilib/runtime/src/QuarviSoundBuf.h"

namespace qrQuarviV12_6_0_140 {
class ZCFixedStringBase;
struct QuarviMeterInfo;
namespace Utils {
class ZCStMemObj;
class ZCStConstMemObj;
} // namespace Utils
namespace ZPAPI_1 {
struct LocateInfo;
}
namespace qrMIDI {
class QuarviMidiEvent;
}
/** The plug-in's own algorithm for the instance's component; null for a sub-type it does not know. */
cALGORITHM* CreateAlg(const QuarviComponentInfo& component, ZTResContainerType*& container);
} // namespace qrQuarviV12_6_0_140

#define ZP_EXPORT extern "C" __attribute__((visibility("default")))

namespace zp {
using Instance = qrQuarviV12_6_0_140::PluginInstance;
using Buffer = qrQuarviV12_6_0_140::ZPAPI_PROCESS_MEMORY::BUFFER_HEADER;
using SoundBuf = qrQuarviV12_6_0_140::ZPAPI_PROCESS_MEMORY::QuarviSoundBuf;
using Externs = qrQuarviV12_6_0_140::ZPAPI_PROCESS_MEMORY::ExternStruct;
using ShellInfo = qrQuarviV12_6_0_140::ZPAPI_PROCESS_MEMORY::sNativeShellInfo;
using Text = qrQuarviV12_6_0_140::ZCFixedStringBase;
using MemObj = qrQuarviV12_6_0_140::Utils::ZCStMemObj;
using ConstMemObj = qrQuarviV12_6_0_140::Utils::ZCStConstMemObj;
using HostCallback = qrQuarviV12_6_0_140::ZTExecCallBack;
// The shell calls the GUI exports through untyped pointers to these: the event
// (PluginViewManager::ZCEventData), the host view (PluginViewManager::ZSPluginView) and the view
// rectangle (ZURect<short>).
using Event = void;
using View = void;
using ViewRect = void;
} // namespace zp

// Life cycle and initialisation.
ZP_EXPORT int ZP_CreateInstance(zp::Instance* instance);
ZP_EXPORT int ZP_DeleteInstance(zp::Instance* instance);
ZP_EXPORT int ZP_InitAlgToHardware(zp::Instance* instance, zp::HostCallback callback, long refCon, int sampleRate);
ZP_EXPORT int ZP_InitInstanceData(zp::Instance* instance);
ZP_EXPORT int ZP_InitAlg(zp::Instance* instance);
ZP_EXPORT int ZP_ChangeSampleRate(zp::Instance* instance, int sampleRate);
ZP_EXPORT int ZP_CallProcessSideAlloc(zp::Instance* instance);
/** Copies the process code for the processor and system into `destination`. */
ZP_EXPORT int ZP_RetrieveNSProcessCode(zp::Instance* instance, int processorType, int osType, char* destination);
/** Stores the code's byte size (0 when there is none) and answers -1 for size 0, else 0. */
ZP_EXPORT int ZP_GetNSProcessSize(zp::Instance* instance, int processorType, int osType, std::size_t* size);
ZP_EXPORT int ZP_SetChainerOutputsOffset(zp::Instance* instance, int first, int second);
ZP_EXPORT int ZP_SetChainerInputsOffset(zp::Instance* instance, int first, int second);
ZP_EXPORT int ZP_SetChainerSideChainOffset(zp::Instance* instance, int first, int second);

// Processing control.
ZP_EXPORT int ZP_ProcessFunctionLock(zp::Instance* instance, int lock);
ZP_EXPORT int ZP_SetProcessActive(zp::Instance* instance, bool active);
ZP_EXPORT int ZP_SetBypass(zp::Instance* instance, bool bypass);
ZP_EXPORT int ZP_SetMute(zp::Instance* instance, bool mute);
ZP_EXPORT int ZP_LocateDSP(zp::Instance* instance, qrQuarviV12_6_0_140::ZPAPI_1::LocateInfo* info, int* a, int* b);
ZP_EXPORT int ZP_TransportChange(zp::Instance* instance, bool playing, bool cycling, int loopStart, int loopEnd);
ZP_EXPORT int ZP_ProcessMidi(zp::Instance* instance, qrQuarviV12_6_0_140::qrMIDI::QuarviMidiEvent* event);
ZP_EXPORT int ZP_ResetAudioBuffers(zp::Instance* instance);
ZP_EXPORT int ZP_DoIdleAlg(zp::Instance* instance);
ZP_EXPORT int ZP_PreScan(zp::Instance* instance, zp::SoundBuf* sound, int frames, int channels, char* first,
                         char* second, zp::Externs* externs, zp::ShellInfo* shell);

// Parameters and controls.
ZP_EXPORT int ZP_GetParamState(zp::Instance* instance, int index, double* state);
ZP_EXPORT int ZP_UpdatePar(zp::Instance* instance, unsigned index, int state, zp::Buffer** chain);
ZP_EXPORT int ZP_UpdateAlg(zp::Instance* instance);
ZP_EXPORT int ZP_UpdateAlgBuf(zp::Instance* instance, zp::Buffer** chain);
ZP_EXPORT int ZP_GetParamValueString(zp::Instance* instance, int index, zp::Text* text);
ZP_EXPORT int ZP_GetControlNameOfLength(zp::Instance* instance, int index, int length, char** holder);
ZP_EXPORT int ZP_SetAutomationRefCons(zp::Instance* instance, int index, long refCon1, long refCon2);
ZP_EXPORT int ZP_SetControllerValue(zp::Instance* instance, unsigned index, double value);
ZP_EXPORT int ZP_TranslateController(zp::Instance* instance, unsigned index, char* destination, int length, double value);
ZP_EXPORT int ZP_GetControlState(zp::Instance* instance, int index, double* state);
ZP_EXPORT int ZP_SetControlHighlightInfo(zp::Instance* instance, unsigned index, bool a, bool b);

// Meters.
ZP_EXPORT int ZP_MetersGetValue(zp::Instance* instance, unsigned meter, double* value, int* clip);
ZP_EXPORT int ZP_MetersGetInfo(zp::Instance* instance, unsigned meter, qrQuarviV12_6_0_140::QuarviMeterInfo* info);
ZP_EXPORT int ZP_MetersResetClip(zp::Instance* instance, unsigned meter);
ZP_EXPORT int ZP_MetersReadFromDSP(zp::Instance* instance);
ZP_EXPORT int ZP_ReadMetersSend(zp::Instance* instance, zp::Buffer** chain);
ZP_EXPORT int ZP_ReadMetersReceive(zp::Instance* instance);

// Setups and chunks.
ZP_EXPORT int ZP_LoadFromBuffer(zp::Instance* instance, int* buffer, uint32_t setupType, int size);
ZP_EXPORT int ZP_SetActiveSetupType(zp::Instance* instance, unsigned setupType);
ZP_EXPORT int ZP_GetActiveSetupType(zp::Instance* instance, unsigned* setupType);
ZP_EXPORT int ZP_GetNumChunks(zp::Instance* instance, int* count);
ZP_EXPORT int ZP_GetChunkSize(zp::Instance* instance, std::size_t* size, bool specific, unsigned chunkType);
ZP_EXPORT int ZP_GetChunk(zp::Instance* instance, unsigned chunkType, zp::MemObj* data, bool specific);
ZP_EXPORT int ZP_SetChunk(zp::Instance* instance, unsigned chunkType, zp::ConstMemObj* data);
ZP_EXPORT int ZP_CopySetup(zp::Instance* instance);

// Plug-in values, text commands and graph data.
ZP_EXPORT int ZP_SetPluginValueBinary(zp::Instance* instance, const char* key, const void* data, std::size_t size);
ZP_EXPORT int ZP_GetPluginValueBinary(zp::Instance* instance, const char* key, void* data, std::size_t size);
ZP_EXPORT int ZP_SetPluginValueStr(zp::Instance* instance, const char* key, const char* text);
ZP_EXPORT int ZP_GetPluginValueStr(zp::Instance* instance, const char* key, zp::Text* text);
ZP_EXPORT int ZP_TextCommand(zp::Instance* instance, const char* command);
ZP_EXPORT int ZP_TextCommandWithReply(zp::Instance* instance, const char* command, zp::MemObj* reply);
ZP_EXPORT int ZP_GetEqCurveData(zp::Instance* instance, const float* frequencies, unsigned count, float* values);
/** The graph data of every automation controller (or of one) as a graphics stream in the caller's buffer. */
ZP_EXPORT int ZP_GetGraphDataAsGraphicStream(zp::Instance* instance, zp::MemObj* stream);
ZP_EXPORT int ZP_GetGraphDataAsGraphicStreamForControl(zp::Instance* instance, unsigned long control, zp::MemObj* stream);

// GUI and events: the primary GUI ("Primary") for the exports without a name, the named GUI for
// the ForGui variants. An export that needs a GUI answers kNoPrimaryGUI while there is none.
ZP_EXPORT int ZP_CreateGUI(zp::Instance* instance);
ZP_EXPORT int ZP_InitGUI(zp::Instance* instance, bool withoutImages);
ZP_EXPORT int ZP_DisposeGUI(zp::Instance* instance);
ZP_EXPORT int ZP_CreateAdditionalGUIs(zp::Instance* instance);
ZP_EXPORT int ZP_DisposeAdditionalGUIs(zp::Instance* instance);
ZP_EXPORT int ZP_ActivateWindow(zp::Instance* instance, zp::View* view);
ZP_EXPORT int ZP_ActivateWindowForGui(zp::Instance* instance, const char* gui, zp::View* view);
ZP_EXPORT int ZP_DeactivateWindow(zp::Instance* instance);
ZP_EXPORT int ZP_DeactivateWindowForGui(zp::Instance* instance, const char* gui);
ZP_EXPORT int ZP_GetViewRect(zp::Instance* instance, zp::ViewRect* rect);
ZP_EXPORT int ZP_GetViewRectForGui(zp::Instance* instance, const char* gui, zp::ViewRect* rect);
ZP_EXPORT int ZP_GetDrawInstructions(zp::Instance* instance, zp::MemObj* stream);
ZP_EXPORT int ZP_GetDrawInstructionsForGui(zp::Instance* instance, const char* gui, zp::MemObj* stream);
ZP_EXPORT int ZP_GetDrawInstructionsForControl(zp::Instance* instance, unsigned long control, zp::MemObj* stream);
ZP_EXPORT int ZP_ClearTouchEventsMap(zp::Instance* instance);
ZP_EXPORT int ZP_ClearTouchEventsMapForGui(zp::Instance* instance, const char* gui);
ZP_EXPORT int ZP_DoMouseDown(zp::Instance* instance, zp::Event* event);
ZP_EXPORT int ZP_DoMouseDownForGui(zp::Instance* instance, const char* gui, zp::Event* event);
ZP_EXPORT int ZP_DoMouseMove(zp::Instance* instance, zp::Event* event);
ZP_EXPORT int ZP_DoMouseMoveForGui(zp::Instance* instance, const char* gui, zp::Event* event);
ZP_EXPORT int ZP_DoMouseUp(zp::Instance* instance, zp::Event* event);
ZP_EXPORT int ZP_DoMouseUpForGui(zp::Instance* instance, const char* gui, zp::Event* event);
ZP_EXPORT int ZP_DoMouseWheel(zp::Instance* instance, zp::Event* event);
ZP_EXPORT int ZP_DoMouseWheelForGui(zp::Instance* instance, const char* gui, zp::Event* event);
ZP_EXPORT int ZP_DragDropStart(zp::Instance* instance, zp::Event* event);
/** The chain the GUI answers is executed in real time through the host and returned. */
ZP_EXPORT int ZP_DragDropMove(zp::Instance* instance, zp::Event* event);
ZP_EXPORT int ZP_DragDropStop(zp::Instance* instance, zp::Event* event);
ZP_EXPORT int ZP_DoKeyDown(zp::Instance* instance, zp::Event* event, bool* handled);
ZP_EXPORT int ZP_DoKeyDownForGui(zp::Instance* instance, const char* gui, zp::Event* event, bool* handled);
ZP_EXPORT int ZP_DoKeyUp(zp::Instance* instance, zp::Event* event);
ZP_EXPORT int ZP_DoTouch(zp::Instance* instance, zp::MemObj* touches, bool* handled);
ZP_EXPORT int ZP_DoTouchForGui(zp::Instance* instance, const char* gui, zp::MemObj* touches, bool* handled);
/** `accepted` tells whether the control translated and applied the text (cut to 127 characters). */
ZP_EXPORT int ZP_SetControllerValueFromText(zp::Instance* instance, int control, const char* text, bool* accepted);

// Request API (no instance record: the call names it).
namespace qrQuarviV12_6_0_140 {
struct ZCPluginAPICallParams;
}
ZP_EXPORT int ZP_PluginAPI3_C(qrQuarviV12_6_0_140::ZCPluginAPICallParams* call) __asm__("ZP_PluginAPI3");
