/*
 * Pairs C function signatures with fixed table indices, so that the proxy can turn an untyped
 * table entry into a callable pointer. A caller names both halves, as in
 * Call<ZPAPI::CopySetup>(kCopySetup), and the compiler does not check that they belong together: a
 * wrong pair builds and then calls a function with the wrong arguments. A signature and its slot
 * therefore have to be changed together.
 */
#pragma once
// The types of the plug-in C API functions the host calls through its function table, and their
// slots. Every function but ZP_PluginAPI3 takes the instance record first.
// Types only; each function runs on the thread of the proxy operation that calls it.
#include <cstddef>
#include <cstdint>

#include "quarvilib/runtime/ZPAPI_PROCESS_MEMORY.h"

namespace qrQuarviV12_6_0_140 {

// Forward declarations are enough because the signatures below use these types only through
// pointers. This keeps the full definitions out of files that need just the table.
struct PluginInstance;
struct ZCPluginAPICallParams;
class ZCFixedStringBase;
template <typename T> struct ZURect;
namespace Utils {
class ZCStMemObj;
class ZCStConstMemObj;
} // namespace Utils

namespace ZPAPI {

using Buffer = ZPAPI_PROCESS_MEMORY::BUFFER_HEADER;

// Instance record and life cycle.
using PluginAPI3 = int32_t (*)(ZCPluginAPICallParams* call);
using CreateInstance = int32_t (*)(PluginInstance* instance);
using DeleteInstance = int32_t (*)(PluginInstance* instance);
using InitAlgToHardware = int32_t (*)(PluginInstance* instance, ZTExecCallBack callback, long refCon, int sampleRate);
using InitInstanceData = int32_t (*)(PluginInstance* instance);
using InitAlg = int32_t (*)(PluginInstance* instance);
using ChangeSampleRate = int32_t (*)(PluginInstance* instance, int sampleRate);
using CallProcessSideAlloc = int32_t (*)(PluginInstance* instance);

// Processing, parameters, meters, setups and chunks.
using ProcessFunctionLock = int32_t (*)(PluginInstance* instance, int lock);
using SetFlag = int32_t (*)(PluginInstance* instance, bool value); // ZP_SetProcessActive, ZP_SetBypass, ZP_SetMute
using TransportChange = int32_t (*)(PluginInstance* instance, bool playing, bool cycleActive, int loopStart, int loopEnd);
using DoIdleAlg = int32_t (*)(PluginInstance* instance);
using GetParamState = int32_t (*)(PluginInstance* instance, int parameter, double* state);
using UpdatePar = int32_t (*)(PluginInstance* instance, unsigned parameter, int state, Buffer** chain);
using UpdateAlg = int32_t (*)(PluginInstance* instance);
using UpdateAlgBuf = int32_t (*)(PluginInstance* instance, Buffer** chain);
using GetParamValueString = int32_t (*)(PluginInstance* instance, int parameter, ZCFixedStringBase* text);
using SetControllerValue = int32_t (*)(PluginInstance* instance, unsigned control, double value);
using GetControlState = int32_t (*)(PluginInstance* instance, int control, double* state);
using MetersReadFromDSP = int32_t (*)(PluginInstance* instance);
using SetActiveSetupType = int32_t (*)(PluginInstance* instance, unsigned setup);
using GetActiveSetupType = int32_t (*)(PluginInstance* instance, unsigned* setup);
using GetNumChunks = int32_t (*)(PluginInstance* instance, int* count);
using GetChunkSize = int32_t (*)(PluginInstance* instance, std::size_t* size, bool specific, unsigned type);
using GetChunk = int32_t (*)(PluginInstance* instance, unsigned type, Utils::ZCStMemObj* data, bool specific);
using SetChunk = int32_t (*)(PluginInstance* instance, unsigned type, Utils::ZCStConstMemObj* data);
using CopySetup = int32_t (*)(PluginInstance* instance);
using GetPluginInfo_struct = int32_t (*)(PluginInstance* instance, unsigned selector, void* value, long extra);
using SetPluginInfo_struct = int32_t (*)(PluginInstance* instance, unsigned selector, const void* value, long extra);

// GUI and events.
using CreateGUI = int32_t (*)(PluginInstance* instance);
using InitGUI = int32_t (*)(PluginInstance* instance, bool noImages);
using DisposeGUI = int32_t (*)(PluginInstance* instance);
using GetViewRectForGui = int32_t (*)(PluginInstance* instance, const char* gui, ZURect<short>* rectangle);
using GetDrawInstructionsForGui = int32_t (*)(PluginInstance* instance, const char* gui, Utils::ZCStMemObj* stream);
using DoTouchForGui = int32_t (*)(PluginInstance* instance, const char* gui, Utils::ZCStMemObj* touches, bool* handled);

/** Slots of the functions above in the function table. */
enum ESlot : std::size_t {
    // The values are positions in the table, so they are written out and must not be renumbered to
    // close the gaps, which belong to entries without an enumerator here. After slot 0 the listed
    // names run alphabetically: kCreateGUI is 9, kCreateInstance 10.
    kPluginAPI3 = 0,
    kCallProcessSideAlloc = 3,
    kChangeSampleRate = 4,
    kCopySetup = 7,
    kCreateGUI = 9,
    kCreateInstance = 10,
    kDeleteInstance = 13,
    kDisposeGUI = 15,
    kDoIdleAlg = 16,
    kDoTouchForGui = 29,
    kGetActiveSetupType = 33,
    kGetChunk = 34,
    kGetChunkSize = 35,
    kGetControlState = 37,
    kGetDrawInstructionsForGui = 40,
    kGetNumChunks = 45,
    kGetParamState = 46,
    kGetParamValueString = 47,
    // The value travels as an untyped pointer, so the selector alone decides which structure the
    // caller must supply.
    kGetPluginInfo_struct = 53,
    kGetViewRectForGui = 60,
    kInitAlg = 61,
    kInitAlgToHardware = 62,
    kInitGUI = 63,
    kInitInstanceData = 64,
    kMetersReadFromDSP = 69,
    // Locking, unlocking and trying to lock share this one slot; the int argument tells them
    // apart, which is why its type is not bool.
    kProcessFunctionLock = 72,
    kSetActiveSetupType = 78,
    // kSetMute and kSetProcessActive use the same SetFlag signature, so mixing up these three
    // slots compiles and calls the wrong function.
    kSetBypass = 80,
    kSetChunk = 84,
    kSetControllerValue = 86,
    kSetMute = 88,
    kSetPluginInfo_struct = 94,
    kSetProcessActive = 98,
    kTransportChange = 102,
    kUpdateAlg = 103,
    // Unlike kUpdateAlg just before it, this function takes a Buffer** through which it can hand
    // back a chain.
    kUpdateAlgBuf = 104,
    kUpdatePar = 105,
};

} // namespace ZPAPI
} // namespace qrQuarviV12_6_0_140
