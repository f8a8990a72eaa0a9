/*
 * Drives one plug-in instance through its loaded library: load, create the algorithm, initialise,
 * run, dispose and unload, with fFlags recording how far that has gone. Many operations have two
 * routes: a request through the ZCQuarviAPI3InstanceProxy base when the plug-in lists the method's
 * name, and otherwise a direct call through a table slot. Life-cycle steps store their result with
 * Record, and a step that does not apply returns the code from GetErrorCode without calling the
 * plug-in. Text commands and typed values are built on a few slots that carry raw bytes.
 */
#include "hostrel/host/ZCPluginInstanceProxy.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "hostrel/host/ZCPluginAPIFunctionTypes.h"
#include "hostrel/host/ZCPluginInstanceProxyCalls.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/runtime/ZCPluginAPICallParams.h"
#include "quarvilib/runtime/selectors/PluginInfoSelectors.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using namespace ZPAPI;

// These functions have no enumerator in ESlot, so their slots are found by name, once, when the
// constants are initialised. A misspelt name is not caught by the compiler.
const std::size_t kCreateAdditionalGUIsSlot = SlotNamed("ZP_CreateAdditionalGUIs");
const std::size_t kDisposeAdditionalGUIsSlot = SlotNamed("ZP_DisposeAdditionalGUIs");
const std::size_t kReadMetersReceiveSlot = SlotNamed("ZP_ReadMetersReceive");
const std::size_t kTextCommandWithReplySlot = SlotNamed("ZP_TextCommandWithReply");
const std::size_t kSetPluginValueBinarySlot = SlotNamed("ZP_SetPluginValueBinary");
const std::size_t kGetPluginValueBinarySlot = SlotNamed("ZP_GetPluginValueBinary");
// The plug-in information functions exist once per value type, with the type spelled in the name;
// the GetPluginInfo and SetPluginInfo overloads below choose among them.
const std::size_t kGetPluginInfoBoolSlot = SlotNamed("ZP_GetPluginInfo_bool");
const std::size_t kGetPluginInfoIntSlot = SlotNamed("ZP_GetPluginInfo_int32_t");
const std::size_t kGetPluginInfoUIntSlot = SlotNamed("ZP_GetPluginInfo_uint32_t");
const std::size_t kGetPluginInfoDoubleSlot = SlotNamed("ZP_GetPluginInfo_double");
const std::size_t kGetPluginInfoTextSlot = SlotNamed("ZP_GetPluginInfo_ZCFixedString");
const std::size_t kSetPluginInfoIntSlot = SlotNamed("ZP_SetPluginInfo_int32_t");
const std::size_t kSetPluginInfoDoubleSlot = SlotNamed("ZP_SetPluginInfo_double");

using NoArguments = int32_t (*)(PluginInstance*);
using ValueBinary = int32_t (*)(PluginInstance*, const char*, void*, std::size_t);
using SetValueBinary = int32_t (*)(PluginInstance*, const char*, const void*, std::size_t);
using TextCommandWithReply = int32_t (*)(PluginInstance*, const char*, Utils::ZCStMemObj*);
// The value is a reference here, so the plug-in writes straight into the caller's variable;
// SetInfo passes it by value.
template <typename T> using GetInfo = int32_t (*)(PluginInstance*, unsigned, T&, long);
template <typename T> using SetInfo = int32_t (*)(PluginInstance*, unsigned, T, long);

/** Host callback operations that ask the host's automation and event-data versions. */
constexpr int kAskHostAutomationVersion = 100;
constexpr int kAskHostEventDataVersion = 103;

} // namespace

// Construction.

ZCPluginInstanceProxy::ZCPluginInstanceProxy() : fLoader(&fOwnLoader), fRecord(&fOwnRecord) {}

ZCPluginInstanceProxy::ZCPluginInstanceProxy(const QuarviComponentInfo& info) : ZCPluginInstanceProxy() {
    // Only stored here; the record receives it when LoadPluginDLL or CreateAlg calls
    // CopyInfoToRecord.
    fInfo = info;
}

// Borrows a loader whose library is already loaded, so the flags start at kLibraryLoaded and
// CreateAlg can follow without LoadPluginDLL. The loader must outlive the proxy, and
// UnloadPluginDLL leaves its library alone.
ZCPluginInstanceProxy::ZCPluginInstanceProxy(ZCPluginLoader& loader) : fLoader(&loader), fRecord(&fOwnRecord) {
    fOwnRecord.m_plugin_file = loader.GetNativeDLLRef();
    fFlags = kLibraryLoaded;
}

// Adds no teardown steps of its own, so the owner calls DisposeGUI and DisposeAlg before letting
// the proxy go.
ZCPluginInstanceProxy::~ZCPluginInstanceProxy() = default;

int32_t ZCPluginInstanceProxy::CallPluginAPI3(ZCPluginAPICallParams& call) {
    const auto function = Slot<PluginAPI3>(kPluginAPI3);
    // With no function in the slot, call is left untouched, so the error is visible only in the
    // return value.
    if (function == nullptr) return eGenericErr;
    // Named so that it lives until the function returns; an unnamed temporary would be destroyed
    // before the plug-in is even called.
    const PluginCallScope counted(*fCalls);
    function(&call);
    // The outcome is read from the call record; the function's own return value is dropped.
    return call.m_status;
}

int32_t ZCPluginInstanceProxy::SetComponentInfo(const QuarviComponentInfo& info) {
    fInfo = info;
    CopyInfoToRecord();
    return 0;
}

// Life cycle.

int32_t ZCPluginInstanceProxy::LoadPluginDLL() {
    // Loading runs the library's own initialisers.
    const PluginCallScope call(*fCalls);
    // A failed load returns before the record or the flags change, so CreateAlg still refuses to
    // run and the load can be tried again.
    if (Record(fLoader->LoadPlugin(fInfo.pluginFilePath)) != 0) return GetErrorCode();
    CopyInfoToRecord();
    fRecord->m_plugin_file = fLoader->GetNativeDLLRef();
    fFlags |= kLibraryLoaded;
    return 0;
}

int32_t ZCPluginInstanceProxy::UnloadPluginDLL() {
    // Does nothing for a borrowed loader. kAlgCreated is not tested here, so DisposeAlg has to
    // come first, while DeleteInstance can still be reached in the library.
    if (!Has(kLibraryLoaded) || fLoader != &fOwnLoader) return GetErrorCode();
    const PluginCallScope call(*fCalls);
    // The flag is cleared only on success, so after a failed unload the proxy still counts the
    // library as loaded and the call can be repeated.
    if (Record(fLoader->UnloadPlugin(false)) == 0) fFlags &= ~kLibraryLoaded;
    return GetErrorCode();
}

int32_t ZCPluginInstanceProxy::CreateAlg() {
    // A second call while the algorithm exists creates nothing and returns the code recorded
    // earlier, not a new error.
    if (!Has(kLibraryLoaded) || Has(kAlgCreated)) return GetErrorCode();
    // Has to precede CreateInstance, which receives the record and may read the component
    // information from it.
    CopyInfoToRecord();
    if (Record(Call<CreateInstance>(kCreateInstance)) != 0) return GetErrorCode();
    fFlags |= kAlgCreated;
    // Comes after creation because the plug-in is asked for its method names through an instance
    // that must already exist.
    GetAllQuarviAPI3FunctionNames();
    return GetErrorCode();
}

int32_t ZCPluginInstanceProxy::DisposeAlg() {
    if (!Has(kAlgCreated)) return GetErrorCode();
    Record(Call<DeleteInstance>(kDeleteInstance));
    // Cleared whatever DeleteInstance returned, so a failing delete is not repeated on the same
    // instance. kGUICreated stays as it is, so DisposeGUI belongs before this call.
    fFlags &= ~(kAlgCreated | kInitComplete);
    return GetErrorCode();
}

// DisposeAlg clears this flag, so an algorithm that is created again needs a new InitComplete as
// well.
int32_t ZCPluginInstanceProxy::InitComplete() {
    fFlags |= kInitComplete;
    return 0;
}

int32_t ZCPluginInstanceProxy::CreateGUI() {
    if (!Has(kAlgCreated) || Has(kGUICreated)) return GetErrorCode();
    // The qualified name calls the base version directly; a plain CreateGUI() would call this
    // method again without end. On the other route, ZPAPI:: is needed because the member function
    // hides the signature of the same name.
    const int32_t result = IsQuarviAPI3FuncSupported("CreateGUI") ? ZCQuarviAPI3InstanceProxy::CreateGUI()
                                                                   : Call<ZPAPI::CreateGUI>(kCreateGUI);
    // The flag follows the result, so DisposeGUI acts only on a GUI whose creation returned 0, and
    // a failed creation can be tried again.
    if (Record(result) == 0)
        fFlags |= kGUICreated;
    else
        fFlags &= ~kGUICreated;
    return result;
}

int32_t ZCPluginInstanceProxy::InitGUI(bool noImages) {
    return Record(IsQuarviAPI3FuncSupported("InitGUI") ? ZCQuarviAPI3InstanceProxy::InitGUI(noImages)
                                                       : Call<ZPAPI::InitGUI>(kInitGUI, noImages));
}

int32_t ZCPluginInstanceProxy::DisposeGUI() {
    if (!Has(kGUICreated)) return GetErrorCode();
    Record(IsQuarviAPI3FuncSupported("DisposeGUI") ? ZCQuarviAPI3InstanceProxy::DisposeGUI()
                                                   : Call<ZPAPI::DisposeGUI>(kDisposeGUI));
    // Cleared even if the plug-in reported an error, so a later CreateGUI is not blocked; the
    // error itself remains available from GetErrorCode.
    fFlags &= ~kGUICreated;
    return GetErrorCode();
}

int32_t ZCPluginInstanceProxy::InitAlgToHardware(ZTExecCallBack callback, long refCon, int sampleRate) {
    const int32_t result = Call<ZPAPI::InitAlgToHardware>(kInitAlgToHardware, callback, refCon, sampleRate);
    // The host is asked for its versions whether or not the plug-in call succeeded. Without a
    // callback both version fields keep their earlier values, and result is returned unchanged
    // either way.
    if (callback != nullptr) {
        callback(kAskHostAutomationVersion, refCon, nullptr, nullptr, &fHostAutomationVersion);
        callback(kAskHostEventDataVersion, refCon, nullptr, nullptr, &fHostEventDataVersion);
    }
    return result;
}

// Forwarded operations.

#define QUARVI_PROXY_ROUTED(Operation, Slot, Function)                                                              \
    int32_t ZCPluginInstanceProxy::Operation() {                                                                    \
        if (IsQuarviAPI3FuncSupported(#Operation)) return ZCQuarviAPI3InstanceProxy::Operation();                   \
        return Call<Function>(Slot);                                                                                \
    }
// The macro turns the method name into the text it looks up, so the two cannot drift apart.
// CopySetup, for example, tests "CopySetup", then calls either the base method or slot kCopySetup,
// which is 7. No flag is tested and the result is not recorded, so calling these in the right
// order is up to the caller.
QUARVI_PROXY_ROUTED(CreateAdditionalGUIs, kCreateAdditionalGUIsSlot, NoArguments)
QUARVI_PROXY_ROUTED(DisposeAdditionalGUIs, kDisposeAdditionalGUIsSlot, NoArguments)
QUARVI_PROXY_ROUTED(InitInstanceData, kInitInstanceData, ZPAPI::InitInstanceData)
QUARVI_PROXY_ROUTED(InitAlg, kInitAlg, ZPAPI::InitAlg)
QUARVI_PROXY_ROUTED(UpdateAlg, kUpdateAlg, ZPAPI::UpdateAlg)
QUARVI_PROXY_ROUTED(CopySetup, kCopySetup, ZPAPI::CopySetup)
QUARVI_PROXY_ROUTED(CallProcessSideAlloc, kCallProcessSideAlloc, ZPAPI::CallProcessSideAlloc)
#undef QUARVI_PROXY_ROUTED

#define QUARVI_PROXY_ROUTED_FLAG(Operation, Slot)                                                                   \
    int32_t ZCPluginInstanceProxy::Operation(bool value) {                                                          \
        if (IsQuarviAPI3FuncSupported(#Operation)) return ZCQuarviAPI3InstanceProxy::Operation(value);              \
        return Call<SetFlag>(Slot, value);                                                                          \
    }
QUARVI_PROXY_ROUTED_FLAG(SetProcessActive, kSetProcessActive)
QUARVI_PROXY_ROUTED_FLAG(SetBypass, kSetBypass)
QUARVI_PROXY_ROUTED_FLAG(SetMute, kSetMute)
#undef QUARVI_PROXY_ROUTED_FLAG

int32_t ZCPluginInstanceProxy::ChangeSampleRate(int sampleRate) {
    // The same choice as in the macros above, written out because of the argument; the qualified
    // base call again prevents recursion.
    if (IsQuarviAPI3FuncSupported("ChangeSampleRate")) return ZCQuarviAPI3InstanceProxy::ChangeSampleRate(sampleRate);
    return Call<ZPAPI::ChangeSampleRate>(kChangeSampleRate, sampleRate);
}

int32_t ZCPluginInstanceProxy::DoIdleAlg() {
    // Idle ticks may arrive before CreateAlg or after DisposeAlg; they return 0 without reaching
    // the plug-in.
    if (!Has(kAlgCreated)) return 0;
    if (IsQuarviAPI3FuncSupported("DoIdleAlg")) return ZCQuarviAPI3InstanceProxy::DoIdleAlg();
    return Call<ZPAPI::DoIdleAlg>(kDoIdleAlg);
}

int32_t ZCPluginInstanceProxy::GetActiveSetupType(unsigned& setup) {
    if (IsQuarviAPI3FuncSupported("GetActiveSetupType")) return ZCQuarviAPI3InstanceProxy::GetActiveSetupType(setup);
    return Call<ZPAPI::GetActiveSetupType>(kGetActiveSetupType, &setup);
}

int32_t ZCPluginInstanceProxy::SetActiveSetupType(unsigned setup) {
    if (IsQuarviAPI3FuncSupported("SetActiveSetupType")) return ZCQuarviAPI3InstanceProxy::SetActiveSetupType(setup);
    return Call<ZPAPI::SetActiveSetupType>(kSetActiveSetupType, setup);
}

int32_t ZCPluginInstanceProxy::GetNumChunks(int& count) {
    if (IsQuarviAPI3FuncSupported("GetNumChunks")) return ZCQuarviAPI3InstanceProxy::GetNumChunks(count);
    return Call<ZPAPI::GetNumChunks>(kGetNumChunks, &count);
}

int32_t ZCPluginInstanceProxy::GetChunkSize(std::size_t& size, bool specific, unsigned type) {
    if (IsQuarviAPI3FuncSupported("GetChunkSize")) return ZCQuarviAPI3InstanceProxy::GetChunkSize(size, specific, type);
    // Mind the order: specific comes before type here but last in GetChunk. bool and unsigned
    // convert to each other silently, so swapped arguments would compile.
    return Call<ZPAPI::GetChunkSize>(kGetChunkSize, &size, specific, type);
}

int32_t ZCPluginInstanceProxy::GetChunk(unsigned type, Utils::ZCStMemObj& data, bool specific) {
    if (IsQuarviAPI3FuncSupported("GetChunk")) return ZCQuarviAPI3InstanceProxy::GetChunk(type, data, specific);
    return Call<ZPAPI::GetChunk>(kGetChunk, type, &data, specific);
}

int32_t ZCPluginInstanceProxy::SetChunk(unsigned type, Utils::ZCStMemObj& data) {
    if (IsQuarviAPI3FuncSupported("SetChunk")) return ZCQuarviAPI3InstanceProxy::SetChunk(type, data);
    // The table function is declared with a ZCStConstMemObj pointer, so the conversion is spelled
    // out on this route; the request route takes the ZCStMemObj reference as it is.
    return Call<ZPAPI::SetChunk>(kSetChunk, type, static_cast<Utils::ZCStConstMemObj*>(&data));
}

int32_t ZCPluginInstanceProxy::GetParamState(int parameter, double* state) {
    if (IsQuarviAPI3FuncSupported("GetParamState")) return ZCQuarviAPI3InstanceProxy::GetParamState(parameter, state);
    return Call<ZPAPI::GetParamState>(kGetParamState, parameter, state);
}

int32_t ZCPluginInstanceProxy::GetControlState(int control, double& state) {
    if (IsQuarviAPI3FuncSupported("GetControlState")) return ZCQuarviAPI3InstanceProxy::GetControlState(control, state);
    return Call<ZPAPI::GetControlState>(kGetControlState, control, &state);
}

int32_t ZCPluginInstanceProxy::SetControllerValue(int control, double value) {
    if (IsQuarviAPI3FuncSupported("SetControllerValue"))
        return ZCQuarviAPI3InstanceProxy::SetControllerValue(control, value);
    // The table function takes an unsigned index, so a negative control would wrap: -1 becomes
    // 4294967295 with a 32-bit unsigned. The overload by name filters out -1 before it gets here.
    return Call<ZPAPI::SetControllerValue>(kSetControllerValue, unsigned(control), value);
}

int32_t ZCPluginInstanceProxy::SetControllerValue(const ZCFixedStringBase& name, double value) {
    int index = -1;
    // The address of the name travels in the long argument, which works only where long is as wide
    // as a pointer, as on 64-bit Apple systems. The status is ignored: index starts at -1, so a
    // failed call that leaves it alone ends in the same error as an unknown name.
    GetPluginInfo(kGetPluginInfoType_GetControlIndexByName, index, long(reinterpret_cast<intptr_t>(name.c_str())));
    if (index == -1) return kErrUnknownControlName;
    return SetControllerValue(index, value);
}

int32_t ZCPluginInstanceProxy::UpdateAlgBuf(ZPAPI_PROCESS_MEMORY::BUFFER_HEADER*& chain) {
    Buffer* local = nullptr;
    const int32_t result = Call<ZPAPI::UpdateAlgBuf>(kUpdateAlgBuf, &local);
    // chain is overwritten even when the call fails, and becomes null if the plug-in delivered
    // nothing. A chain the caller still holds in that variable must be disposed of beforehand, or
    // its address is lost.
    chain = local;
    return result;
}

int32_t ZCPluginInstanceProxy::UpdatePar(unsigned parameter, int state, ZPAPI_PROCESS_MEMORY::BUFFER_HEADER** chain) {
    // chain goes to the plug-in as it stands, with no local in between as in UpdateAlgBuf, so the
    // caller sets *chain before the call.
    return Call<ZPAPI::UpdatePar>(kUpdatePar, parameter, state, chain);
}

// Render-thread operations. A request would build JSON (allocating, able to throw) on the render
// thread, so these never take the request path even when the plug-in lists the method.

int32_t ZCPluginInstanceProxy::ProcessFunctionLock(bool lock) {
    // Until initialisation is complete there is nothing to lock and 0 is returned without a call,
    // for unlocking too; a 0 here therefore does not prove that the plug-in took a lock.
    if (!IsInitComplete()) return 0;
    return Call<ZPAPI::ProcessFunctionLock>(kProcessFunctionLock, int(lock));
}

int32_t ZCPluginInstanceProxy::TryProcessFunctionLock() {
    if (!IsInitComplete()) return 0;
    // Uses the same slot as ProcessFunctionLock, which passes 1 or 0; the kProcessLockTry value
    // asks for an attempt instead.
    return Call<ZPAPI::ProcessFunctionLock>(kProcessFunctionLock, int(ZPAPI_PROCESS_MEMORY::kProcessLockTry));
}

int32_t ZCPluginInstanceProxy::TransportChange(bool playing, bool /*recording*/, bool cycleActive, int loopStart,
                                               int loopEnd) {
    // The recording state is accepted but not forwarded, because the table function has no
    // argument for it.
    return Call<ZPAPI::TransportChange>(kTransportChange, playing, cycleActive, loopStart, loopEnd);
}

int32_t ZCPluginInstanceProxy::MetersReadFromDSP() {
    // The render thread can ask for meters before initialisation is complete; returning 0 here
    // keeps such a call away from the plug-in.
    if (!IsInitComplete()) return 0;
    return Call<ZPAPI::MetersReadFromDSP>(kMetersReadFromDSP);
}

int32_t ZCPluginInstanceProxy::ReadMetersReceive() {
    if (!IsInitComplete()) return 0;
    return Call<NoArguments>(kReadMetersReceiveSlot);
}

// Plug-in information.

int32_t ZCPluginInstanceProxy::GetPluginInfo_struct(uint32_t selector, void* value) {
    // The struct form has no extra parameter of its own and passes 0, written as 0L to match the
    // long in the signature.
    return Call<ZPAPI::GetPluginInfo_struct>(kGetPluginInfo_struct, unsigned(selector), value, 0L);
}

int32_t ZCPluginInstanceProxy::SetPluginInfo_struct(uint32_t selector, const void* value) {
    return Call<ZPAPI::SetPluginInfo_struct>(kSetPluginInfo_struct, unsigned(selector), value, 0L);
}

// The type of the caller's variable picks the slot: the unsigned count in
// GetAutomatableControlsList goes to the uint32_t function, while the int index in
// SetControllerValue goes to the int32_t one. Changing such a variable's type therefore changes
// which plug-in function is called.
int32_t ZCPluginInstanceProxy::GetPluginInfo(uint32_t selector, bool& value, long extra) {
    return Call<GetInfo<bool>>(kGetPluginInfoBoolSlot, unsigned(selector), value, extra);
}

int32_t ZCPluginInstanceProxy::GetPluginInfo(uint32_t selector, int& value, long extra) {
    return Call<GetInfo<int>>(kGetPluginInfoIntSlot, unsigned(selector), value, extra);
}

int32_t ZCPluginInstanceProxy::GetPluginInfo(uint32_t selector, unsigned int& value, long extra) {
    return Call<GetInfo<unsigned int>>(kGetPluginInfoUIntSlot, unsigned(selector), value, extra);
}

int32_t ZCPluginInstanceProxy::GetPluginInfo(uint32_t selector, double& value, long extra) {
    return Call<GetInfo<double>>(kGetPluginInfoDoubleSlot, unsigned(selector), value, extra);
}

int32_t ZCPluginInstanceProxy::GetPluginInfo(uint32_t selector, ZCFixedStringBase& value, long extra) {
    return Call<GetInfo<ZCFixedStringBase>>(kGetPluginInfoTextSlot, unsigned(selector), value, extra);
}

int32_t ZCPluginInstanceProxy::SetPluginInfo(uint32_t selector, int value, long extra) {
    return Call<SetInfo<int>>(kSetPluginInfoIntSlot, unsigned(selector), value, extra);
}

int32_t ZCPluginInstanceProxy::SetPluginInfo(uint32_t selector, double value, long extra) {
    return Call<SetInfo<double>>(kSetPluginInfoDoubleSlot, unsigned(selector), value, extra);
}

// Appends to list without clearing it first. If a query fails halfway, its status is returned and
// the entries already added stay in the list, so the caller should use the list only on 0.
int32_t ZCPluginInstanceProxy::GetAutomatableControlsList(std::vector<ControllerAutomationInfoVer11>& list) {
    if (!Has(kLibraryLoaded)) return -1;
    unsigned count = 0;
    if (const int32_t result = GetPluginInfo(kGetPluginInfoType_GetNumAutomationControls, count); result != 0)
        return result;
    for (unsigned i = 0; i < count; ++i) {
        ControllerAutomationInfoVer11 info;
        // The structure carries input as well as output: controlIndex tells the plug-in which
        // control is meant, and the -1 values mark states and parameter index as not filled in
        // yet.
        info.controlIndex = i;
        info.reserved = 1;
        info.initialState = -1.0;
        info.currentState = -1.0;
        info.paramIndex = -1;
        info.hostByte = 1;
        if (const int32_t result = GetPluginInfo_struct(kGetPluginInfoType_ControlAutomationInfo, &info); result != 0)
            return result;
        // Skipped controls leave gaps, so a position in list is not a control index. With three
        // controls of which the middle one is not automatable, list gains two entries, asked for
        // under indices 0 and 2.
        if (info.automatable != 0) list.push_back(info);
    }
    return 0;
}

// Typed plug-in values.

int32_t ZCPluginInstanceProxy::SetPluginValueBinary(const char* key, const void* data, std::size_t size) {
    // Only raw bytes and their count cross over, so the caller and the plug-in must agree on the
    // type stored under key.
    return Call<SetValueBinary>(kSetPluginValueBinarySlot, key, data, size);
}

int32_t ZCPluginInstanceProxy::GetPluginValueBinary(const char* key, void* data, std::size_t size) {
    return Call<ValueBinary>(kGetPluginValueBinarySlot, key, data, size);
}

namespace {

// value is this function's own copy, so its address stays valid for the whole call. The size
// follows from T: an int64_t sends 8 bytes, an int32_t sends 4.
template <typename T> int32_t SetTyped(ZCPluginInstanceProxy& proxy, const char* key, T value) {
    return proxy.SetPluginValueBinary(key, &value, sizeof(T));
}

// Reads into a separate variable, so bytes written by a call that then fails never reach the
// caller. With a fallback of 5, a nonzero status gives 5; a stored 5 looks just the same, so the
// result cannot show whether the key was found.
template <typename T> T GetTyped(ZCPluginInstanceProxy& proxy, const char* key, T fallback) {
    T local{};
    return proxy.GetPluginValueBinary(key, &local, sizeof(T)) == 0 ? local : fallback;
}

} // namespace

int32_t ZCPluginInstanceProxy::SetPluginValue_bool(const char* key, bool value) {
    if (IsQuarviAPI3FuncSupported("SetPluginValue_bool")) return ZCQuarviAPI3InstanceProxy::SetPluginValue_bool(key, value);
    return SetTyped(*this, key, value);
}

int32_t ZCPluginInstanceProxy::SetPluginValue_double(const char* key, double value) {
    if (IsQuarviAPI3FuncSupported("SetPluginValue_double"))
        return ZCQuarviAPI3InstanceProxy::SetPluginValue_double(key, value);
    return SetTyped(*this, key, value);
}

// Among these typed setters only the bool and double ones have a request route; the integer and
// float setters go straight to the binary slot.
int32_t ZCPluginInstanceProxy::SetPluginValue_int32_t(const char* key, int32_t value) { return SetTyped(*this, key, value); }
int32_t ZCPluginInstanceProxy::SetPluginValue_uint32_t(const char* key, uint32_t value) { return SetTyped(*this, key, value); }
int32_t ZCPluginInstanceProxy::SetPluginValue_int64_t(const char* key, int64_t value) { return SetTyped(*this, key, value); }
int32_t ZCPluginInstanceProxy::SetPluginValue_uint64_t(const char* key, uint64_t value) { return SetTyped(*this, key, value); }
int32_t ZCPluginInstanceProxy::SetPluginValue_float(const char* key, float value) { return SetTyped(*this, key, value); }

bool ZCPluginInstanceProxy::GetPluginValue_bool(const char* key, bool fallback) {
    // Read as a byte because a bool holding anything but 0 or 1 is undefined behaviour. A stored 2
    // thus comes back as true, and size 1 matches what SetTyped sends for a bool on common
    // platforms.
    uint8_t local = 0;
    return GetPluginValueBinary(key, &local, 1) == 0 ? local != 0 : fallback;
}

int32_t ZCPluginInstanceProxy::GetPluginValue_int32_t(const char* key, int32_t fallback) { return GetTyped(*this, key, fallback); }
uint32_t ZCPluginInstanceProxy::GetPluginValue_uint32_t(const char* key, uint32_t fallback) { return GetTyped(*this, key, fallback); }
int64_t ZCPluginInstanceProxy::GetPluginValue_int64_t(const char* key, int64_t fallback) { return GetTyped(*this, key, fallback); }
uint64_t ZCPluginInstanceProxy::GetPluginValue_uint64_t(const char* key, uint64_t fallback) { return GetTyped(*this, key, fallback); }
float ZCPluginInstanceProxy::GetPluginValue_float(const char* key, float fallback) { return GetTyped(*this, key, fallback); }
double ZCPluginInstanceProxy::GetPluginValue_double(const char* key, double fallback) { return GetTyped(*this, key, fallback); }

// Text commands and the reporter's face.

int32_t ZCPluginInstanceProxy::TextCommand(const char* command, ZCFixedStringBase& reply) {
    Utils::ZCStMemObj local;
    const int32_t result = Call<TextCommandWithReply>(kTextCommandWithReplySlot, command, &local);
    // On failure reply is left untouched, so the caller must check the status before using it.
    if (result != 0) return result;
    const char* bytes = static_cast<const char*>(local.GetPtr());
    // An empty reply may have no memory behind it; size 0 then gives the search below an empty
    // range and a length of 0.
    const std::size_t size = bytes != nullptr ? local.GetPtrSize() : 0;
    // The text ends at the first zero byte or, if there is none, at the end of the block. Four
    // bytes holding "ok" and two zeros give length 2.
    const std::size_t length = std::find(bytes, bytes + size, '\0') - bytes;
    // Copying into a std::string adds the terminator that the block itself may lack.
    reply << std::string(bytes, length);
    return 0;
}

int ZCPluginInstanceProxy::ReporterFaceOfProxy::TextCommand(const char* command, ZCFixedStringBase* output) {
    // The proxy's TextCommand needs a reference, so this local takes the reply when the caller
    // passes a null output; the command still runs and its status is still returned.
    ZCFixedString<1023> discarded;
    return fProxy.TextCommand(command, output != nullptr ? *output : discarded);
}

// Returns nothing, so a caller on this side cannot learn whether the plug-in accepted the text.
void ZCPluginInstanceProxy::ReporterFaceOfProxy::SetPluginValue_c_str(const char* key, const char* text) {
    fProxy.SetPluginValue_c_str(key, text);
}

} // namespace qrQuarviV12_6_0_140
