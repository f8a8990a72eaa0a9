/*
 * Turns calls on a plug-in instance into named requests with JSON parameters, some with a raw
 * binary block or a memory object besides, and passes them through one Send. Send maps exceptions
 * to status codes and runs a reader on the reply only when the result is ok, so values filled by
 * readers normally stay untouched on failure. The idle and meter calls can skip the request once a
 * reply has supplied a direct function. The method list must be fetched before support for a
 * method can be looked up.
 */
#include "hostrel/host/ZCQuarviAPI3InstanceProxy.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "plugins/common/ZP_PluginAPI3.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using Json = nlohmann::json;

/** A reply member of JSON type error ids (a missing member is an out-of-range error). */
constexpr int kFirstParseErrorID = 100;
// The JSON library numbers its parse errors in the 100s, type errors in the 300s and out-of-range
// errors in the 400s, so this range picks out replies that are not well-formed JSON.
constexpr int kLastParseErrorID = 199;

// Four-character codes travel as text in the JSON parameters, not as numbers.
ZCFixedString<4> CodeText(unsigned code) {
    return ZCFourCC(code).GetString();
}

std::string Text(const Json& result, const char* member) {
    // Throws when the member is missing or not a string; Send turns that into an error status, so
    // readers need no checks of their own.
    return result.at(member).get<std::string>();
}

/** A number member; a boolean one reads as 0 or 1. */
template <typename T> T Number(const Json& result, const char* member) {
    // Strings are not converted: a member holding "5" throws a type error. A fraction read as an
    // integer loses its decimals, so 3.7 becomes 3.
    const Json& value = result.at(member);
    return value.is_boolean() ? T(value.get<bool>() ? 1 : 0) : value.get<T>();
}

// The reader for requests whose JSON reply holds nothing to fetch.
void NoResult(const Json&) {}

} // namespace

// Sending.

template <typename Read> int32_t ZCQuarviAPI3InstanceProxy::Send(Request& request, Read&& read) {
    // Separates a failure before the plug-in answered, when m_status says nothing yet, from a
    // failure while reading its answer.
    bool returned = false;
    try {
        request.prepare_call_params(GetQuarviAPI3Context());
        CallPluginAPI3(request.m_call_params);
        returned = true;
        request.parse_results_json();
        if (request.is_result_ok())
            read(request.get_result_json());
        else
            request.get_error_json();
        // The plug-in's own status goes back on both branches; is_result_ok decides only whether
        // the reader runs.
        return request.m_call_params.m_status;
    } catch (const Json::exception& error) {
        // This handler must stand before the std::exception one, which would also match the
        // library's exceptions but without their id.
        std::cout << "json::exception " << error.what() << "; exception id: " << error.id << std::endl;
        if (!returned) return eGenericErr;
        // An error the plug-in reported outranks trouble with reading its reply. With status 0,
        // malformed text (id 101) gives kQuarviAPI3ParseError, and a missing member (id 403) gives
        // kQuarviAPI3InternalError.
        if (request.m_call_params.m_status != 0) return request.m_call_params.m_status;
        // A reply that reads as success but cannot be read is no success.
        const bool unparsable = error.id >= kFirstParseErrorID && error.id <= kLastParseErrorID;
        return unparsable ? kQuarviAPI3ParseError : kQuarviAPI3InternalError;
    } catch (const std::exception& error) {
        // Catches what is not a JSON error, such as a failed allocation in a reader. There is no
        // id to sort by, so a zero status becomes the internal error.
        std::cout << "std::exception: " << error.what() << std::endl;
        if (!returned) return eGenericErr;
        return request.m_call_params.m_status != 0 ? request.m_call_params.m_status : kQuarviAPI3InternalError;
    }
}

// For requests that report through their status, binary block or memory object alone.
int32_t ZCQuarviAPI3InstanceProxy::Send(Request& request) {
    return Send(request, NoResult);
}

// Takes a request the caller has built; the overload used inside Send takes the call parameters
// and makes the actual call.
int32_t ZCQuarviAPI3InstanceProxy::CallPluginAPI3(Request& request) {
    return Send(request);
}

int32_t ZCQuarviAPI3InstanceProxy::CallPluginAPI3_NoParams(const char* method) {
    Request request(method);
    return Send(request);
}

int32_t ZCQuarviAPI3InstanceProxy::SendCached(const char* method, ZTPluginFastFunc& cached) {
    // The direct path needs both the setting and a function from an earlier reply. It bypasses
    // Send, so it yields 0 without a plug-in status, and an exception from the function is not
    // turned into a code.
    if (fDirectCalls && cached != nullptr) {
        cached(*GetQuarviAPI3Context());
        return 0;
    }
    Request request(method);
    const int32_t result = Send(request);
    // Taken over whatever the result was; a null pointer keeps the next call on the request path.
    cached = request.m_call_params.m_fast_func;
    return result;
}

// The method list.

int32_t ZCQuarviAPI3InstanceProxy::GetAllQuarviAPI3FunctionNames() {
    Request request("GetAllQuarviAPI3FunctionNames");
    return Send(request, [this](const Json& reply) {
        // Looked up before the old list is cleared, so a reply without this member leaves the list
        // intact.
        const Json& names = reply.at("func-names");
        fMethods.clear();
        // Reserves what the loop will visit: iterating a null yields nothing, and a single value
        // yields itself once.
        fMethods.reserve(names.is_array() || names.is_object() ? names.size() : names.is_null() ? 0 : 1);
        for (const Json& name : names) fMethods.emplace_back(name.get<std::string>().c_str());
        // IsQuarviAPI3FuncSupported searches by bisection and gives wrong answers on an unsorted
        // list.
        std::sort(fMethods.begin(), fMethods.end());
    });
}

bool ZCQuarviAPI3InstanceProxy::IsQuarviAPI3FuncSupported(const char* name) const {
    // While the list is empty, no name counts as supported.
    return std::binary_search(fMethods.begin(), fMethods.end(), ZCFixedString<63>(name));
}

// Requests without parameters.

int32_t ZCQuarviAPI3InstanceProxy::CallProcessSideAlloc() { return CallPluginAPI3_NoParams("CallProcessSideAlloc"); }
// The string is the name sent to the plug-in, so it must stay the same if the C++ method is
// renamed.
int32_t ZCQuarviAPI3InstanceProxy::CopySetup() { return CallPluginAPI3_NoParams("CopySetup"); }
int32_t ZCQuarviAPI3InstanceProxy::CreateAdditionalGUIs() { return CallPluginAPI3_NoParams("CreateAdditionalGUIs"); }
int32_t ZCQuarviAPI3InstanceProxy::CreateGUI() { return CallPluginAPI3_NoParams("CreateGUI"); }
int32_t ZCQuarviAPI3InstanceProxy::DisposeAdditionalGUIs() { return CallPluginAPI3_NoParams("DisposeAdditionalGUIs"); }
int32_t ZCQuarviAPI3InstanceProxy::DisposeGUI() { return CallPluginAPI3_NoParams("DisposeGUI"); }
int32_t ZCQuarviAPI3InstanceProxy::InitAlg() { return CallPluginAPI3_NoParams("InitAlg"); }
int32_t ZCQuarviAPI3InstanceProxy::InitInstanceData() { return CallPluginAPI3_NoParams("InitInstanceData"); }
int32_t ZCQuarviAPI3InstanceProxy::ReadMetersReceive() { return CallPluginAPI3_NoParams("ReadMetersReceive"); }
int32_t ZCQuarviAPI3InstanceProxy::UpdateAlg() { return CallPluginAPI3_NoParams("UpdateAlg"); }
int32_t ZCQuarviAPI3InstanceProxy::SetCanControlDAWMixer() { return CallPluginAPI3_NoParams("SetCanControlDAWMixer"); }
int32_t ZCQuarviAPI3InstanceProxy::NotifyAutomationAllParams() {
    return CallPluginAPI3_NoParams("NotifyAutomationAllParams");
}

// The two calls keep separate pointers, because each reply supplies the function for its own
// method.
int32_t ZCQuarviAPI3InstanceProxy::DoIdleAlg() { return SendCached("DoIdleAlg", fIdleFunc); }
int32_t ZCQuarviAPI3InstanceProxy::MetersReadFromDSP() { return SendCached("MetersReadFromDSP", fMetersFunc); }

// Requests with parameters.

int32_t ZCQuarviAPI3InstanceProxy::DropFile(PluginViewManager::ZCEventData& event, const char* gui) {
    Request request("DropFile");
    // Without a GUI name the parameter is left out altogether instead of being sent empty.
    if (gui != nullptr) request.add_request_param("gui_name", gui);
    // The event crosses as raw bytes of a fixed count, so host and plug-in must agree on its
    // layout.
    request.set_binary_block(&event, kEventDataBytes);
    return Send(request);
}

// The operation's name serves as both the C++ method and the request name, so renaming one renames
// the other. ChangeSampleRate(48000) sends the request "ChangeSampleRate" with "sample_rate" set
// to 48000.
#define QUARVI_API3_ONE_PARAMETER(Operation, Type, Name)                                                           \
    int32_t ZCQuarviAPI3InstanceProxy::Operation(Type value) {                                                      \
        Request request(#Operation);                                                                                \
        request.add_request_param(Name, value);                                                                     \
        return Send(request);                                                                                       \
    }
QUARVI_API3_ONE_PARAMETER(InitGUI, bool, "no_images")
QUARVI_API3_ONE_PARAMETER(ChangeSampleRate, int, "sample_rate")
QUARVI_API3_ONE_PARAMETER(SetProcessActive, bool, "active")
QUARVI_API3_ONE_PARAMETER(SetBypass, bool, "bypass")
QUARVI_API3_ONE_PARAMETER(SetMute, bool, "mute")
QUARVI_API3_ONE_PARAMETER(ProcessFunctionLock, bool, "lock")
QUARVI_API3_ONE_PARAMETER(NotifyAutomation, int, "param_index")
#undef QUARVI_API3_ONE_PARAMETER

int32_t ZCQuarviAPI3InstanceProxy::MetersResetClip(unsigned meter) {
    Request request("MetersResetClip");
    // The id is sent as a signed number, so values above 2147483647 arrive negative: 4294967295
    // becomes -1.
    request.add_request_param("meter_id", int(meter));
    return Send(request);
}

int32_t ZCQuarviAPI3InstanceProxy::ProcessMidi(qrMIDI::QuarviMidiEvent& event) {
    Request request("ProcessMidi");
    request.set_binary_block(&event, kMidiEventBytes);
    return Send(request);
}

int32_t ZCQuarviAPI3InstanceProxy::TransportChange(bool playing, bool recording, bool cycleActive, int loopStart,
                                                   int loopEnd) {
    Request request("TransportChange");
    request.add_request_param("playing", playing);
    request.add_request_param("recording", recording);
    request.add_request_param("cycle_active", cycleActive);
    // The loop bounds are sent even when cycling is off.
    request.add_request_param("loop_start_samples", loopStart);
    request.add_request_param("loop_end_samples", loopEnd);
    return Send(request);
}

int32_t ZCQuarviAPI3InstanceProxy::UpdateHostTrackState(bool armed, bool monitoring, bool autoMonitoring) {
    Request request("UpdateHostTrackState");
    request.add_request_param("armed", armed);
    request.add_request_param("monitoring", monitoring);
    request.add_request_param("auto_monitoring", autoMonitoring);
    return Send(request);
}

int32_t ZCQuarviAPI3InstanceProxy::GetParamState(int parameter, double* state) {
    Request request("GetParamState");
    request.add_request_param("param_index", parameter);
    // No reader is given: the state can come back only through this block, so the double must stay
    // valid until Send returns.
    request.set_binary_block(state, sizeof(double));
    return Send(request);
}

int32_t ZCQuarviAPI3InstanceProxy::GetParamValueString(int parameter, ZCFixedStringBase& text) {
    Request request("GetParamValueString");
    request.add_request_param("param_index", parameter);
    // The text is assigned only after it has been read, so a reply without it leaves the caller's
    // string alone. An embedded zero ends the copy early.
    return Send(request, [&](const Json& result) { text = Text(result, "param_text").c_str(); });
}

int32_t ZCQuarviAPI3InstanceProxy::GetControlState(int control, double& state) {
    Request request("GetControlState");
    request.add_request_param("control_index", control);
    // As in GetParamState, the value comes back through the block and not through the JSON reply.
    request.set_binary_block(&state, sizeof(double));
    return Send(request);
}

int32_t ZCQuarviAPI3InstanceProxy::TranslateTextToControlState(int control, const char* text, double& state,
                                                               const char* gui) {
    Request request("TranslateTextToControlState");
    if (gui != nullptr) request.add_request_param("gui_name", gui);
    request.add_request_param("control_index", control);
    request.add_request_param("text", text);
    // The text goes out as a JSON parameter, while the resulting state returns in this block.
    request.set_binary_block(&state, sizeof(double));
    return Send(request);
}

int32_t ZCQuarviAPI3InstanceProxy::SetControllerValue(int control, double value) {
    Request request("SetControllerValue");
    request.add_request_param("control_index", control);
    request.add_request_param("new_value", value);
    return Send(request);
}

int32_t ZCQuarviAPI3InstanceProxy::SetControlHighlightInfo(int control, bool hasPort, bool showAutoColors) {
    Request request("SetControlHighlightInfo");
    request.add_request_param("control_index", control);
    request.add_request_param("has_port", hasPort);
    request.add_request_param("show_auto_colors", showAutoColors);
    return Send(request);
}

int32_t ZCQuarviAPI3InstanceProxy::TranslateController(int control, double state, ZCFixedStringBase& text) {
    Request request("TranslateController");
    request.add_request_param("control_index", control);
    // The state to translate comes from the caller, so it need not be the one the control holds
    // now.
    request.add_request_param("state", state);
    return Send(request, [&](const Json& result) { text = Text(result, "translated").c_str(); });
}

int32_t ZCQuarviAPI3InstanceProxy::GetControlNameOfLength(int control, int length, char** buffer) {
    Request request("GetControlNameOfLength");
    request.add_request_param("control_index", control);
    request.add_request_param("name_length", length);
    return Send(request, [&](const Json& result) {
        // Read ahead of the buffer check, so a reply without a name is an error even when the
        // caller passed no buffer.
        const std::string name = Text(result, "name");
        // A length of 0 or less has no room for the terminator, and length - 1 would turn into a
        // huge count in the copy.
        if (buffer == nullptr || *buffer == nullptr || length <= 0) return;
        // The length includes the terminating zero: for "Cutoff" and a length of 5, min(6, 4)
        // keeps "Cuto" and puts the zero at index 4.
        const std::size_t kept = std::min(name.size(), std::size_t(length - 1));
        std::memcpy(*buffer, name.data(), kept);
        (*buffer)[kept] = '\0';
    });
}

int32_t ZCQuarviAPI3InstanceProxy::SetAutomationRefCons(int control, long refCon1, long refCon2) {
    Request request("SetAutomationRefCons");
    request.add_request_param("control_index", control);
    // long has 32 bits on Windows and 64 on other common 64-bit platforms; widening gives the
    // parameter one type everywhere.
    request.add_request_param("refCon1", int64_t(refCon1));
    request.add_request_param("refCon2", int64_t(refCon2));
    return Send(request);
}

int32_t ZCQuarviAPI3InstanceProxy::GetAutomationRefCons(int control, long& refCon1, long& refCon2) {
    Request request("GetAutomationRefCons");
    request.add_request_param("control_index", control);
    return Send(request, [&](const Json& result) {
        // Both numbers are read before either output is assigned, so a bad member changes neither.
        const long first = Number<long>(result, "refCon1");
        refCon2 = Number<long>(result, "refCon2");
        refCon1 = first;
    });
}

int ZCQuarviAPI3InstanceProxy::GetAutomationControlIndexByName(const char* name) {
    Request request("GetAutomationControlIndexByName");
    request.add_request_param("control_name", name);
    // Stays -1 when the request fails or the reply lacks a usable index; the status itself is not
    // passed on.
    int index = -1;
    Send(request, [&](const Json& result) { index = Number<int>(result, "control_index"); });
    return index;
}

double ZCQuarviAPI3InstanceProxy::GetAutomationControlResetState(int control) {
    Request request("GetAutomationControlResetState");
    request.add_request_param("control_index", control);
    // The value returned when the request fails, as the status is not passed on here either.
    double state = 0;
    Send(request, [&](const Json& result) { state = Number<double>(result, "reset_state"); });
    return state;
}

int32_t ZCQuarviAPI3InstanceProxy::GetAutomationControlByNameHack(const char* name, ZCAutomationControl*& control) {
    Request request("GetAutomationControlByNameHack");
    request.add_request_param("control_name", name);
    return Send(request, [&](const Json&) {
        // The answer is an address left in the call parameters, not JSON. The cast from void* is
        // unchecked, so the plug-in must have stored exactly this type; on failure the caller's
        // pointer keeps its value.
        control = static_cast<ZCAutomationControl*>(request.m_call_params.m_binary_buffer);
    });
}

void* ZCQuarviAPI3InstanceProxy::GetGuiControlPtrByNameHack(const char* control, const char* gui) {
    Request request("GetGuiControlPtrByNameHack");
    request.add_request_param("control_name", control);
    if (gui != nullptr) request.add_request_param("gui_name", gui);
    // Stays null when the request fails, which is the caller's only sign of it.
    void* found = nullptr;
    Send(request, [&](const Json&) { found = request.m_call_params.m_binary_buffer; });
    return found;
}

int32_t ZCQuarviAPI3InstanceProxy::GetPressedToolbarButtonHack(X_CToolbarButton*& button, const char* gui) {
    Request request("GetPressedToolbarButtonHack");
    if (gui != nullptr) request.add_request_param("gui_name", gui);
    // Reads the address from the request after the call, so the lambda refers to the request
    // itself and must run while that still exists.
    return Send(request, [&](const Json&) {
        button = static_cast<X_CToolbarButton*>(request.m_call_params.m_binary_buffer);
    });
}

int32_t ZCQuarviAPI3InstanceProxy::GetMIDIControlID(int control, int& id) {
    Request request("GetMIDIControlID");
    request.add_request_param("control_index", control);
    return Send(request, [&](const Json& result) { id = Number<int>(result, "midi_control_id"); });
}

int32_t ZCQuarviAPI3InstanceProxy::SetMIDIControlID(int control, int id) {
    Request request("SetMIDIControlID");
    request.add_request_param("control_index", control);
    request.add_request_param("midi_control_id", id);
    return Send(request);
}

int32_t ZCQuarviAPI3InstanceProxy::GetMIDIEventControls(qrMIDI::QuarviMidiEvent& event, Utils::ZCStMemObj& controls,
                                                        double& value) {
    // Three channels are used at once: the event is the binary block, the controls use the memory
    // object and the new value comes in the JSON reply.
    Request request("GetMIDIEventControls", controls);
    request.set_binary_block(&event, kMidiEventBytes);
    return Send(request, [&](const Json& result) { value = Number<double>(result, "new_value"); });
}

int32_t ZCQuarviAPI3InstanceProxy::GetCurrentPresetInfoHack(Preset::CPresetInfo& info) {
    Request request("GetCurrentPresetInfoHack");
    // SetCurrentPresetInfoHack passes a block of the same size, so both directions must keep one
    // layout for this type.
    request.set_binary_block(&info, kPresetInfoBytes);
    return Send(request);
}

int32_t ZCQuarviAPI3InstanceProxy::SetCurrentPresetInfoHack(Preset::CPresetInfo& info) {
    Request request("SetCurrentPresetInfoHack");
    request.set_binary_block(&info, kPresetInfoBytes);
    return Send(request);
}

int32_t ZCQuarviAPI3InstanceProxy::LoadControlsFromPresetHack(Preset::sPresetData& data, int setup) {
    Request request("LoadControlsFromPresetHack");
    request.add_request_param("setup_num", setup);
    // The setup number goes as a parameter beside the preset data, which is passed as a block of
    // fixed size.
    request.set_binary_block(&data, kPresetDataBytes);
    return Send(request);
}

int32_t ZCQuarviAPI3InstanceProxy::PreparePresetChunkHack(Utils::ZCStMemObj& chunk, bool getSpecificChunk, bool isMidi) {
    // The chunk belongs to the caller and is tied to the request from its construction; the JSON
    // carries just the two flags.
    Request request("PreparePresetChunkHack", chunk);
    request.add_request_param("get_specific_chunk", getSpecificChunk);
    request.add_request_param("is_midi", isMidi);
    return Send(request);
}

int32_t ZCQuarviAPI3InstanceProxy::GetPresetCompatibleSubComps(std::vector<ZCFourCC>& subComps) {
    Request request("GetPresetCompatibleSubComps");
    return Send(request, [&](const Json& result) {
        // Codes are added behind those already in the vector, so a caller wanting a fresh list
        // must empty it first.
        for (const Json& code : result.at("sub_comps")) subComps.emplace_back(code.get<std::string>().c_str());
    });
}

int32_t ZCQuarviAPI3InstanceProxy::GetViewRect(ZURect<short>* rectangle, const char* gui) {
    Request request("GetViewRect");
    if (gui != nullptr) request.add_request_param("gui_name", gui);
    // The size is that of a rectangle with short coordinates; a plug-in with another coordinate
    // type would misread the block.
    request.set_binary_block(rectangle, sizeof(ZURect<short>));
    return Send(request);
}

int32_t ZCQuarviAPI3InstanceProxy::GetDrawInstructions(Utils::ZCStMemObj& stream, const char* gui) {
    Request request("GetDrawInstructions", stream);
    if (gui != nullptr) request.add_request_param("gui_name", gui);
    return Send(request);
}

int32_t ZCQuarviAPI3InstanceProxy::GetDrawInstructionsForControl(std::size_t control, Utils::ZCStMemObj& stream,
                                                                 const char* gui) {
    Request request("GetDrawInstructionsForControl", stream);
    if (gui != nullptr) request.add_request_param("gui_name", gui);
    // The index is narrowed to int, the type the other control requests use as well.
    request.add_request_param("control_index", int(control));
    return Send(request);
}

int32_t ZCQuarviAPI3InstanceProxy::GetGraphDataAsGraphicStream(Utils::ZCStMemObj& stream) {
    Request request("GetGraphDataAsGraphicStream", stream);
    return Send(request);
}

int32_t ZCQuarviAPI3InstanceProxy::GetGraphDataAsGraphicStreamForControl(std::size_t control, Utils::ZCStMemObj& stream) {
    // Unlike the draw instructions, graph data is requested without a GUI name.
    Request request("GetGraphDataAsGraphicStreamForControl", stream);
    request.add_request_param("control_index", int(control));
    return Send(request);
}

int32_t ZCQuarviAPI3InstanceProxy::SetActiveSetupType(unsigned setup) {
    Request request("SetActiveSetupType");
    request.add_request_param("active_setup", CodeText(setup).c_str());
    return Send(request);
}

int32_t ZCQuarviAPI3InstanceProxy::GetActiveSetupType(unsigned& setup) {
    Request request("GetActiveSetupType");
    // The reverse of SetActiveSetupType: the text is packed into a code again and stored as a
    // number.
    return Send(request, [&](const Json& result) { setup = ZCFourCC(Text(result, "active_setup").c_str()); });
}

int32_t ZCQuarviAPI3InstanceProxy::GetNumChunks(int& count) {
    Request request("GetNumChunks");
    // The count uses the binary block, whereas GetChunkSize reads its number from the JSON reply.
    request.set_binary_block(&count, sizeof(int));
    return Send(request);
}

int32_t ZCQuarviAPI3InstanceProxy::GetChunkSize(std::size_t& size, bool specific, unsigned type) {
    Request request("GetChunkSize");
    request.add_request_param("chunk_type", CodeText(type).c_str());
    request.add_request_param("is_specific_chunk", specific);
    // Read as 64 bits, so a size above 4 GB is not cut off before the assignment.
    return Send(request, [&](const Json& result) { size = Number<uint64_t>(result, "chunk_size"); });
}

int32_t ZCQuarviAPI3InstanceProxy::GetChunk(unsigned type, Utils::ZCStMemObj& data, bool specific) {
    // The chunk's bytes go through the memory object, while type and kind travel as parameters.
    Request request("GetChunk", data);
    request.add_request_param("chunk_type", CodeText(type).c_str());
    request.add_request_param("is_specific_chunk", specific);
    return Send(request);
}

int32_t ZCQuarviAPI3InstanceProxy::SetChunk(unsigned type, Utils::ZCStMemObj& data) {
    Request request("SetChunk", data);
    request.add_request_param("chunk_type", CodeText(type).c_str());
    return Send(request);
}

int32_t ZCQuarviAPI3InstanceProxy::SetPluginValue_bool(const char* key, bool value) {
    // The value's type is part of the request name, so the bool, double and string setters are
    // three distinct requests.
    Request request("SetPluginValue_bool");
    request.add_request_param("key", key);
    request.add_request_param("value", value);
    return Send(request);
}

int32_t ZCQuarviAPI3InstanceProxy::SetPluginValue_double(const char* key, double value) {
    Request request("SetPluginValue_double");
    request.add_request_param("key", key);
    request.add_request_param("value", value);
    return Send(request);
}

int32_t ZCQuarviAPI3InstanceProxy::SetPluginValue_c_str(const char* key, const char* value) {
    Request request("SetPluginValue_c_str");
    request.add_request_param("key", key);
    request.add_request_param("value", value);
    return Send(request);
}

int32_t ZCQuarviAPI3InstanceProxy::GetPluginValue_c_str(const char* key, ZCFixedStringBase& value, const char* fallback) {
    Request request("GetPluginValue_c_str");
    request.add_request_param("key", key);
    // Tells a value that was delivered from one that was not, even if the delivered text is empty.
    bool found = false;
    const int32_t result = Send(request, [&](const Json& reply) {
        value = Text(reply, "value").c_str();
        found = true;
    });
    // Covers a refused request as well as a reply without a readable value. The error status is
    // still returned, so the caller can tell the fallback from a real value; with a null fallback
    // the string keeps its old content.
    if (!found && fallback != nullptr) value = fallback;
    return result;
}

} // namespace qrQuarviV12_6_0_140
