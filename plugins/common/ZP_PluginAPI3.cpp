/*
 * Answers JSON requests by looking the method name up in one table of handlers and running the
 * handler found. The call parameters become a record, handle() picks the handler, and the handler
 * leaves its result or error in that record. The record then writes the reply, also after an
 * exception was caught during handling. Only a request that cannot be parsed is answered without a
 * record, through fail(). The table is shared by dispatch and by the method that lists the names.
 */
#include "plugins/common/ZP_PluginAPI3.h"

#include <memory>
#include "plugins/common/WriteAPI3Reply.h"

#include <array>
#include <cstdio>
#include <exception>
#include <string_view>

#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/runtime/requests/QuarviAPI3Internal.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using Record = ZCQuarviAPI3_PluginSide_RequestAndResponse;

int Ping(Record& r) {
    r.Result()["ping"] = "pong";
    return 0;
}

int GetAllQuarviAPI3FunctionNames(Record& r) {
    nlohmann::json names = nlohmann::json::array();
    // The table is a std::map, so the names come out in sorted order and include this method
    // itself.
    for (const auto& [name, handler] : PluginAPI3Handlers()) names.push_back(name);
    r.Result()["func-names"] = std::move(names);
    return 0;
}

/** "control_index" (default -1) and "text" (default empty) of "params"; the state (-1 when none
    is given) goes into the call's binary buffer when it holds a double, else into "result". */
int TranslateTextToControlState(Record& r) {
    // The conditional yields a copy of the parameters, which the const reference keeps alive until
    // the function ends.
    const nlohmann::json& params = r.m_request.contains("params") ? r.m_request["params"] : nlohmann::json::object();
    const bool hasIndex = params.is_object() && params.contains("control_index");
    const bool hasText = params.is_object() && params.contains("text");
    const int index = hasIndex ? r.get_request_param<int>("control_index") : -1;
    const std::string text = hasText ? r.get_request_param<std::string>("text") : std::string();
    BinaryReturnValue<double> state(r, "state");
    // The slot holds -1 before the algorithm is asked, so that value stands if the call does not
    // write a state.
    state.Slot() = -1.0;
    // A missing index arrives as the largest unsigned long, because the cast wraps -1.
    return QuarviAPI3Internal::report(
        r, r.Algorithm()->TranslateTextToControlState(static_cast<unsigned long>(index), text.c_str(), state.Slot(), 0),
        "TranslateTextToControlState returned error");
}

// The library's methods every plug-in registers.
constexpr std::array kRegisteredLibraryMethods{
    "DropFile", "GetAutomationControlByNameHack", "GetAutomationControlIndexByName", "GetAutomationControlResetState",
    "GetAutomationRefCons", "GetCurrentPresetInfoHack", "GetGuiControlPtrByNameHack", "GetMIDIControlID",
    "GetMIDIEventControls", "GetPluginValue_c_str", "GetPresetCompatibleSubComps", "GetPressedToolbarButtonHack", "LoadControlsFromPresetHack",
    "NotifyAutomation", "NotifyAutomationAllParams", "PreparePresetChunkHack", "SetCanControlDAWMixer",
    "SetCurrentPresetInfoHack", "SetMIDIControlID", "SetPluginValue_bool", "SetPluginValue_c_str",
    "SetPluginValue_double", "TransportChange", "UpdateHostTrackState"};

// The suffix alone decides: GetMIDIControlID passes this test as false, GetGuiControlPtrByNameHack
// as true. A new method that hands out pointers needs the suffix to be covered by the check in
// handle().
bool passesRawPointers(std::string_view method) { return method.ends_with("Hack"); }

void handle(Record& record) {
    const std::string method = record.m_method.c_str();
    // This check precedes the lookup, so from the diagnostics channel even an unknown name ending
    // in "Hack" is answered as refused and not as unimplemented.
    if (record.m_call_params.m_from_diagnostics_channel && passesRawPointers(method)) {
        record.set_error_and_message(kQuarviAPI3MethodRefused,
                                     ("method " + method + " is not allowed from the diagnostics channel").c_str());
        return;
    }
    const auto& handlers = PluginAPI3Handlers();
    const auto found = handlers.find(method);
    if (found == handlers.end()) {
        record.set_error_and_message(kQuarviAPI3MethodNotFound, ("method " + method + " is not implemented").c_str());
        return;
    }
    // The handler's return value is dropped; what counts for the reply is what it left in the
    // record.
    found->second(record);
}

void fail(ZCPluginAPICallParams& params, int code, const std::string& message) {
    params.m_status = code;
    // Without a record (the request did not parse) the reply is written here.
    const nlohmann::json reply{{"error", {{"code", code}, {"message", message}}}};
    WriteAPI3Reply(params, reply.dump());
}

} // namespace

const std::map<std::string, ZTQuarviAPI3Handler>& PluginAPI3Handlers() {
    // Built once, on the first call; C++ guarantees that concurrent first callers wait for the
    // finished table.
    static const std::map<std::string, ZTQuarviAPI3Handler> handlers = [] {
        std::map<std::string, ZTQuarviAPI3Handler> map{{"Ping", &Ping},
                                                       {"GetAllQuarviAPI3FunctionNames", &GetAllQuarviAPI3FunctionNames},
                                                       {"TranslateTextToControlState", &TranslateTextToControlState}};
        const auto& library = QuarviAPI3Internal::LibraryHandlers();
        // emplace does not replace an entry, so a handler of the plug-in itself would win over a
        // library method of the same name.
        for (const char* name : kRegisteredLibraryMethods) map.emplace(name, library.at(name));
        return map;
    }();
    return handlers;
}

int ZP_PluginAPI3(ZCPluginAPICallParams& params) {
    // Cleared before anything else, since finalize_reply() turns a nonzero status into an error
    // reply and a value left by an earlier call would do that too.
    params.m_status = 0;
    // Declared outside the try block so that the handlers of the second try can still report
    // through it.
    std::unique_ptr<Record> record;
    try {
        record = std::make_unique<Record>(params);
    } catch (const nlohmann::json::exception& error) {
        std::printf("json exception in %s %s\n", params.m_request_c_str != nullptr ? params.m_request_c_str : "",
                    error.what());
        fail(params, kQuarviAPI3ParseError, "failed to parse request json");
        return params.m_status;
    }
    try {
        handle(*record);
    } catch (const nlohmann::json::exception& error) {
        std::printf("json exception in %s %s\n", params.m_request_c_str, error.what());
        record->set_error_and_message(kQuarviAPI3ParseError, "failed to parse request json");
    } catch (const std::exception& error) {
        record->set_error_and_message(kQuarviAPI3InternalError, ("std::exception while handling methos " +
                                                                 std::string(record->m_method.c_str()) + "; " +
                                                                 error.what()).c_str());
    }
    // Reached after success and after a caught exception alike. It may still change the status
    // when the reply finds no room, so the status is read afterwards.
    record->finalize_reply();
    return params.m_status;
}

} // namespace qrQuarviV12_6_0_140
