// The request API's calling side: each operation's request text, replies in the caller's buffer
// or the memory object, the plug-in's errors, replies that cannot be read, the sorted method list
// and the cached direct functions; against plug-in doubles and the test plug-in's own request API.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostrel/host/ZCPluginAPIFunctionTypes.h"
#include "hostrel/host/ZCPluginLoader.h"
#include "hostrel/host/ZCQuarviAPI3InstanceProxy.h"
#include "plugins/common/WriteAPI3Reply.h"
#include "plugins/common/ZP_PluginAPI3.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/runtime/PluginInstance.h"

namespace qr = qrQuarviV12_6_0_140;
using Json = nlohmann::json;

namespace {

/** A plug-in whose request API is the test's function; keeps every request text. */
class DoubleProxy : public qr::ZCQuarviAPI3InstanceProxy {
public:
    using Reply = std::function<int32_t(qr::ZCPluginAPICallParams&)>;

    qr::PluginInstance* GetQuarviAPI3Context() override { return &instance; }
    // Records the call before answering it, so a test sees the request even when the reply is an
    // error. Without a reply function the answer is an empty result with status 0. This override
    // hides the base class's overloads of the same name, which the using-declaration below brings
    // back.
    int32_t CallPluginAPI3(qr::ZCPluginAPICallParams& call) override {
        requests.push_back(call.m_request_c_str);
        // The request's id is the address of its call parameters, which can differ from run to
        // run; it is kept so that the expected text can be built from it.
        ids.push_back(reinterpret_cast<int64_t>(&call));
        contexts.push_back(call.m_plugin_instance);
        call.m_status = reply ? reply(call) : 0;
        if (!reply) qr::WriteAPI3Reply(call, R"({"id":1,"method":"x","result":{}})");
        return call.m_status;
    }
    using qr::ZCQuarviAPI3InstanceProxy::CallPluginAPI3;

    /** Answers with `result` as the reply's result. */
    void Answer(const Json& result, int32_t status = 0) {
        // Captured by value, as the lambda outlives this call. Status and result are independent:
        // a readable result can go with an error status.
        reply = [result, status](qr::ZCPluginAPICallParams& call) {
            qr::WriteAPI3Reply(call, Json{{"id", 1}, {"method", "m"}, {"result", result}}.dump());
            return status;
        };
    }
    // The text is passed on as it is, so a test can send malformed JSON or an empty reply.
    void AnswerText(std::string text, int32_t status = 0) {
        reply = [text, status](qr::ZCPluginAPICallParams& call) {
            qr::WriteAPI3Reply(call, text);
            return status;
        };
    }

    qr::PluginInstance instance;
    Reply reply;
    std::vector<std::string> requests;
    // Runs parallel to `requests` and `contexts`: entry i of each belongs to the same call.
    std::vector<int64_t> ids;
    std::vector<qr::PluginInstance*> contexts;
};

// The members stand in alphabetical order because nlohmann::json keeps object keys sorted.
// `params` has to follow the same order: TransportChange takes the playing state first, yet its
// text starts with cycle_active.
std::string Expected(int64_t id, const char* method, const char* params) {
    return std::string(R"({"id":)") + std::to_string(id) + R"(,"jsonrpc":"2.0","method":")" + method +
           R"(","params":)" + params + "}";
}

TEST(RequestText, EachOperationNamesItselfAndItsParameters) {
    using Call = std::function<void(DoubleProxy&)>;
    struct Case {
        const char* method;
        Call call;
        const char* params;
    };
    qr::ZCFixedString<63> text;
    double state = 0;
    unsigned setup = 0;
    std::size_t size = 0;
    long refCon1 = 0, refCon2 = 0;
    int id = 0;
    qr::Utils::ZCStMemObj bulk;
    qr::ZURect<short> rectangle;
    // Aligned raw bytes used as an sPresetData object. They do not show up in the request text,
    // which carries only the setup number.
    alignas(8) unsigned char presetData[qr::ZCQuarviAPI3InstanceProxy::kPresetDataBytes] = {};
    // Output arguments do not appear in the parameters, nor does the null default of
    // GetPluginValue_c_str. The value 1LL << 40 is 1099511627776, so a refCon cut to 32 bits would
    // show. Four-character codes travel as text.
    const Case cases[] = {
        {"SetBypass", [](DoubleProxy& p) { p.SetBypass(true); }, R"({"bypass":true})"},
        {"SetMute", [](DoubleProxy& p) { p.SetMute(false); }, R"({"mute":false})"},
        {"SetProcessActive", [](DoubleProxy& p) { p.SetProcessActive(true); }, R"({"active":true})"},
        {"ProcessFunctionLock", [](DoubleProxy& p) { p.ProcessFunctionLock(true); }, R"({"lock":true})"},
        {"InitGUI", [](DoubleProxy& p) { p.InitGUI(true); }, R"({"no_images":true})"},
        {"ChangeSampleRate", [](DoubleProxy& p) { p.ChangeSampleRate(48000); }, R"({"sample_rate":48000})"},
        {"NotifyAutomation", [](DoubleProxy& p) { p.NotifyAutomation(4); }, R"({"param_index":4})"},
        {"MetersResetClip", [](DoubleProxy& p) { p.MetersResetClip(2); }, R"({"meter_id":2})"},
        {"UpdateAlg", [](DoubleProxy& p) { p.UpdateAlg(); }, "{}"},
        {"CopySetup", [](DoubleProxy& p) { p.CopySetup(); }, "{}"},
        {"TransportChange", [](DoubleProxy& p) { p.TransportChange(true, false, true, 10, 20); },
         R"({"cycle_active":true,"loop_end_samples":20,"loop_start_samples":10,"playing":true,"recording":false})"},
        {"UpdateHostTrackState", [](DoubleProxy& p) { p.UpdateHostTrackState(true, false, true); },
         R"({"armed":true,"auto_monitoring":true,"monitoring":false})"},
        {"GetParamValueString", [&](DoubleProxy& p) { p.GetParamValueString(3, text); }, R"({"param_index":3})"},
        {"GetControlState", [&](DoubleProxy& p) { p.GetControlState(5, state); }, R"({"control_index":5})"},
        {"TranslateTextToControlState", [&](DoubleProxy& p) { p.TranslateTextToControlState(1, "-3 dB", state, "Primary"); },
         R"({"control_index":1,"gui_name":"Primary","text":"-3 dB"})"},
        {"SetControllerValue", [](DoubleProxy& p) { p.SetControllerValue(2, 0.5); }, R"({"control_index":2,"new_value":0.5})"},
        {"SetControlHighlightInfo", [](DoubleProxy& p) { p.SetControlHighlightInfo(2, true, false); },
         R"({"control_index":2,"has_port":true,"show_auto_colors":false})"},
        {"TranslateController", [&](DoubleProxy& p) { p.TranslateController(6, 0.25, text); },
         R"({"control_index":6,"state":0.25})"},
        {"SetAutomationRefCons", [](DoubleProxy& p) { p.SetAutomationRefCons(1, 1LL << 40, -2); },
         R"({"control_index":1,"refCon1":1099511627776,"refCon2":-2})"},
        {"GetAutomationRefCons", [&](DoubleProxy& p) { p.GetAutomationRefCons(1, refCon1, refCon2); }, R"({"control_index":1})"},
        {"GetAutomationControlIndexByName", [](DoubleProxy& p) { p.GetAutomationControlIndexByName("Gain"); },
         R"({"control_name":"Gain"})"},
        {"GetGuiControlPtrByNameHack", [](DoubleProxy& p) { p.GetGuiControlPtrByNameHack("Knob", nullptr); },
         R"({"control_name":"Knob"})"},
        {"SetMIDIControlID", [](DoubleProxy& p) { p.SetMIDIControlID(3, 74); }, R"({"control_index":3,"midi_control_id":74})"},
        {"GetMIDIControlID", [&](DoubleProxy& p) { p.GetMIDIControlID(3, id); }, R"({"control_index":3})"},
        {"LoadControlsFromPresetHack",
         [&](DoubleProxy& p) { p.LoadControlsFromPresetHack(*reinterpret_cast<qr::Preset::sPresetData*>(presetData), 1); },
         R"({"setup_num":1})"},
        {"PreparePresetChunkHack", [&](DoubleProxy& p) { p.PreparePresetChunkHack(bulk, true, false); },
         R"({"get_specific_chunk":true,"is_midi":false})"},
        {"GetViewRect", [&](DoubleProxy& p) { p.GetViewRect(&rectangle, "Primary"); }, R"({"gui_name":"Primary"})"},
        {"GetDrawInstructionsForControl", [&](DoubleProxy& p) { p.GetDrawInstructionsForControl(7, bulk, nullptr); },
         R"({"control_index":7})"},
        {"SetActiveSetupType", [](DoubleProxy& p) { p.SetActiveSetupType(qr::MakeFourCC("setB")); }, R"({"active_setup":"setB"})"},
        {"GetActiveSetupType", [&](DoubleProxy& p) { p.GetActiveSetupType(setup); }, "{}"},
        {"GetChunkSize", [&](DoubleProxy& p) { p.GetChunkSize(size, true, qr::MakeFourCC("XPst")); },
         R"({"chunk_type":"XPst","is_specific_chunk":true})"},
        {"SetChunk", [&](DoubleProxy& p) { p.SetChunk(qr::MakeFourCC("XPst"), bulk); }, R"({"chunk_type":"XPst"})"},
        {"SetPluginValue_bool", [](DoubleProxy& p) { p.SetPluginValue_bool("Flag", true); }, R"({"key":"Flag","value":true})"},
        {"SetPluginValue_double", [](DoubleProxy& p) { p.SetPluginValue_double("Gain", 1.5); }, R"({"key":"Gain","value":1.5})"},
        {"SetPluginValue_c_str", [](DoubleProxy& p) { p.SetPluginValue_c_str("Skin", "Dark \"Blue\""); },
         R"({"key":"Skin","value":"Dark \"Blue\""})"},
        {"GetPluginValue_c_str", [&](DoubleProxy& p) { p.GetPluginValue_c_str("Skin", text, nullptr); }, R"({"key":"Skin"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // A new proxy for each case makes index 0 the case's own call. The default reply has no
        // members, so an operation such as GetParamValueString ends in an error here, but only
        // after its request has gone out.
        DoubleProxy proxy;
        c.call(proxy);
        ASSERT_EQ(proxy.requests.size(), 1u);
        EXPECT_EQ(proxy.requests[0], Expected(proxy.ids[0], c.method, c.params));
        EXPECT_EQ(proxy.contexts[0], &proxy.instance);
    }
}

TEST(RequestReply, InTheBufferOrTheMemoryObjectAtTheSizeBoundary) {
    // A reply of 1023 characters still goes into the caller's buffer; one more character sends it
    // to the memory object. GetParamValueString has to find the text in either place.
    for (const std::size_t length : {std::size_t(1023), std::size_t(1024), std::size_t(5000)}) {
        SCOPED_TRACE(length);
        const std::string base = R"({"id":1,"method":"GetParamValueString","result":{"param_text":")";
        const std::string tail = R"("}})";
        // Fills the reply up to exactly `length`: base and tail take 63 and 3 characters, so 1023
        // leaves 957 for the padding and 5000 leaves 4934.
        const std::string padding(length - base.size() - tail.size(), 'x');
        DoubleProxy proxy;
        std::string where;
        proxy.reply = [&](qr::ZCPluginAPICallParams& call) {
            // Once the reply is written, `where` records the place it went to: a buffer that was
            // not used still starts with a terminator.
            EXPECT_TRUE(qr::WriteAPI3Reply(call, base + padding + tail));
            where = call.m_reply_c_str[0] != '\0' ? "buffer" : "memory";
            return 0;
        };
        // Only the longest reply exceeds this capacity: its 4934 characters of text are cut to
        // 4095.
        qr::ZCFixedString<4095> text;
        EXPECT_EQ(proxy.GetParamValueString(1, text), 0);
        EXPECT_EQ(where, length <= 1023 ? "buffer" : "memory");
        EXPECT_EQ(std::string(text.c_str()), padding.substr(0, text.kCapacity)); // cut at its capacity
    }
}

// Three things are needed together: status 0, a result member and no error member. A result beside
// an error, or with status -32601, does not count, and an array is valid JSON but has no result
// member.
TEST(RequestReply, OkOnlyWithAResultAndNoError) {
    struct Case {
        const char* reply;
        int32_t status;
        bool ok;
    } const cases[] = {
        {R"({"id":1,"method":"SetBypass","result":{}})", 0, true},
        {R"({"id":1,"method":"SetBypass","result":{},"error":{"code":1,"message":"m"}})", 0, false},
        {R"({"id":1,"method":"SetBypass","result":{}})", -32601, false},
        {R"({"id":1,"method":"SetBypass"})", 0, false},
        {R"([1,2])", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        qr::ZCQuarviAPI3_CallingSide_RequestAndResponse request("SetBypass");
        std::strcpy(request.m_call_params.m_reply_c_str, c.reply);
        request.m_call_params.m_status = c.status;
        request.parse_results_json();
        EXPECT_EQ(request.is_result_ok(), c.ok);
    }
}

TEST(RequestReply, ThePluginsErrorsWithTheirMessages) {
    struct Case {
        const char* reply;
        int32_t status;
        const char* message;
    } const cases[] = {
        {R"({"error":{"code":-32601,"message":"method Nope is not implemented"}})", -32601, "method Nope is not implemented"},
        {R"({"error":{"code":-32700,"message":"failed to parse request json"}})", -32700, "failed to parse request json"},
        {R"({"error":{"code":-32603,"message":"std::exception while handling methos X; boom"}})", -32603,
         "std::exception while handling methos X; boom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        DoubleProxy proxy;
        proxy.AnswerText(c.reply, c.status);
        qr::ZCQuarviAPI3_CallingSide_RequestAndResponse request("Nope");
        // The plug-in's status comes back as the return value, while the request object keeps the
        // parsed error, so message and code can be read from it after the call.
        EXPECT_EQ(proxy.CallPluginAPI3(request), c.status);
        EXPECT_FALSE(request.is_result_ok());
        EXPECT_EQ(std::string(request.GetErrorMessage().c_str()), c.message);
        EXPECT_EQ(request.get_error_json().at("code").get<int>(), c.status);
    }
}

TEST(RequestReply, UnreadableRepliesBecomeErrorCodesNotExceptions) {
    qr::ZCFixedString<63> text("kept");
    struct Case {
        const char* what;
        const char* reply;
        int32_t status;
        int32_t expected;
    } const cases[] = {
        {"malformed", "{not json", 0, qr::kQuarviAPI3ParseError},
        {"empty", "", 0, qr::kQuarviAPI3ParseError},
        {"member of another kind", R"({"result":{"param_text":5}})", 0, qr::kQuarviAPI3InternalError},
        {"member missing", R"({"result":{}})", 0, qr::kQuarviAPI3InternalError},
        {"malformed with an error code", "{", -5016, -5016},
    };
    // Text that is not JSON gives the parse error, and JSON without a usable member gives the
    // internal error. A nonzero status from the plug-in comes before the parse error: the reply
    // "{" with -5016 yields -5016. The output text must stay untouched in every case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DoubleProxy proxy;
        proxy.AnswerText(c.reply, c.status);
        // Each of these failures prints to standard output. Searching with rfind from position 0
        // matches only at the very start, so the check below asks whether the output begins with
        // that prefix.
        testing::internal::CaptureStdout();
        EXPECT_EQ(proxy.GetParamValueString(0, text), c.expected);
        EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("json::exception ", 0), 0u);
        EXPECT_EQ(std::string(text.c_str()), "kept");
    }
    DoubleProxy proxy;
    proxy.AnswerText("{");
    testing::internal::CaptureStdout();
    // These three return the value itself and have no room for an error code, so a failure shows
    // as -1, 0.0 or null.
    EXPECT_EQ(proxy.GetAutomationControlIndexByName("Gain"), -1);
    EXPECT_EQ(proxy.GetAutomationControlResetState(1), 0.0);
    EXPECT_EQ(proxy.GetGuiControlPtrByNameHack("Knob", nullptr), nullptr);
    testing::internal::GetCapturedStdout();
}

TEST(RequestReply, ATextThatIsNotUtf8IsNeverSent) {
    DoubleProxy proxy;
    testing::internal::CaptureStdout();
    // The bytes ff fe are not valid UTF-8, and nlohmann::json throws when it has to write such a
    // string. The failure becomes -1 before the plug-in is called.
    EXPECT_EQ(proxy.SetPluginValue_c_str("Skin", "\xff\xfe"), -1);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(proxy.requests.empty());
}

TEST(RequestOutputs, ReadFromTheReplyOnlyWhenOk) {
    DoubleProxy proxy;
    // The number of chunks does not travel in the JSON: the plug-in writes it through
    // m_binary_buffer, here as a 4-byte int, and the result member is empty.
    proxy.reply = [](qr::ZCPluginAPICallParams& call) {
        *static_cast<int*>(call.m_binary_buffer) = 2;
        EXPECT_EQ(call.m_binary_buffer_size, 4u);
        qr::WriteAPI3Reply(call, R"({"result":{}})");
        return 0;
    };
    int chunks = 0;
    EXPECT_EQ(proxy.GetNumChunks(chunks), 0);
    EXPECT_EQ(chunks, 2);

    proxy.Answer({{"name", "Frequency"}});
    char name[16] = "unchanged";
    char* holder = name;
    // The length 8 includes the terminator, so 7 characters of "Frequency" are kept: "Frequen".
    EXPECT_EQ(proxy.GetControlNameOfLength(1, 8, &holder), 0);
    EXPECT_STREQ(name, "Frequen");

    proxy.Answer({{"refCon1", 7}, {"refCon2", true}});
    long refCon1 = 0, refCon2 = 0;
    EXPECT_EQ(proxy.GetAutomationRefCons(1, refCon1, refCon2), 0);
    EXPECT_EQ(refCon1, 7);
    EXPECT_EQ(refCon2, 1); // a boolean member reads as 0 or 1

    proxy.Answer({{"chunk_size", 123456789012LL}});
    std::size_t size = 0;
    EXPECT_EQ(proxy.GetChunkSize(size, false, qr::MakeFourCC("XPst")), 0);
    EXPECT_EQ(size, 123456789012u);

    proxy.Answer({{"active_setup", "setB"}});
    unsigned setup = 0;
    EXPECT_EQ(proxy.GetActiveSetupType(setup), 0);
    EXPECT_EQ(setup, qr::MakeFourCC("setB"));

    proxy.Answer({{"sub_comps", {"EQ1M", "EQAS"}}});
    // The codes are appended and the vector is not cleared first: "keep" stays at index 0, EQ1M
    // goes to 1 and EQAS to 2.
    std::vector<qr::ZCFourCC> subComps{qr::ZCFourCC(qr::MakeFourCC("keep"))};
    EXPECT_EQ(proxy.GetPresetCompatibleSubComps(subComps), 0);
    EXPECT_EQ(subComps.size(), 3u);
    EXPECT_EQ(uint32_t(subComps[2]), qr::MakeFourCC("EQAS"));

    // The reply holds a readable index 9, but the status -32601 makes it not ok, so the caller
    // gets -1.
    proxy.Answer({{"control_index", 9}}, -32601);
    EXPECT_EQ(proxy.GetAutomationControlIndexByName("Gain"), -1);
    qr::ZCFixedString<31> value("old");
    proxy.AnswerText(R"({"error":{"code":-32601,"message":"method GetPluginValue_c_str is not implemented"}})", -32601);
    // On failure the given default is written to the output. With null as the default the output
    // stays as it was, which is why "Default" is still there after the second call.
    EXPECT_EQ(proxy.GetPluginValue_c_str("Skin", value, "Default"), -32601);
    EXPECT_EQ(std::string(value.c_str()), "Default");
    EXPECT_EQ(proxy.GetPluginValue_c_str("Skin", value, nullptr), -32601);
    EXPECT_EQ(std::string(value.c_str()), "Default");
}

TEST(RequestOutputs, BulkBytesTravelInTheCallsMemoryObject) {
    DoubleProxy proxy;
    std::size_t sizeDuringCall = 99;
    qr::Utils::ZCStMemObj caller;
    caller.Assign("abc", 3);
    proxy.reply = [&](qr::ZCPluginAPICallParams& call) {
        // The caller's object is empty while the call runs, since its content has gone over to the
        // call's own object; afterwards the caller finds the six new bytes in it.
        sizeDuringCall = caller.GetPtrSize();
        EXPECT_EQ(call.m_mem_obj->GetPtrSize(), 3u); // the caller's bytes arrived
        call.m_mem_obj->Assign("chunk!", 6);
        // The reply text is short and stays in the buffer, which leaves the memory object to the
        // chunk. A reply too long for the buffer would need that object for itself.
        qr::WriteAPI3Reply(call, R"({"result":{}})");
        return 0;
    };
    EXPECT_EQ(proxy.GetChunk(qr::MakeFourCC("XPst"), caller, true), 0);
    EXPECT_EQ(sizeDuringCall, 0u);
    ASSERT_EQ(caller.GetPtrSize(), 6u);
    EXPECT_EQ(std::memcmp(caller.GetPtr(), "chunk!", 6), 0);
}

TEST(MethodList, SortedAndSearchedByTheFirst63Characters) {
    DoubleProxy proxy;
    const std::string longName = std::string(63, 'L') + "1234567";
    // The names are given out of order. Once sorted, the long one stands at index 1, between
    // DropFile and Ping.
    proxy.Answer({{"func-names", {"SetBypass", "DropFile", "Ping", longName}}});
    EXPECT_EQ(proxy.GetAllQuarviAPI3FunctionNames(), 0);
    ASSERT_EQ(proxy.GetMethodList().size(), 4u);
    EXPECT_EQ(std::string(proxy.GetMethodList()[0].c_str()), "DropFile");
    EXPECT_EQ(std::string(proxy.GetMethodList()[2].c_str()), "Ping");
    EXPECT_EQ(std::string(proxy.GetMethodList()[3].c_str()), "SetBypass");
    EXPECT_TRUE(proxy.IsQuarviAPI3FuncSupported("Ping"));
    EXPECT_FALSE(proxy.IsQuarviAPI3FuncSupported("SetMute"));
    // The name asked for is cut to 63 characters as well, so the endings "other" and "1234567"
    // both drop out and the two match. Methods alike in their first 63 characters cannot be told
    // apart.
    EXPECT_TRUE(proxy.IsQuarviAPI3FuncSupported((std::string(63, 'L') + "other").c_str()));

    proxy.Answer({}, -32601); // not ok: the list stays
    EXPECT_EQ(proxy.GetAllQuarviAPI3FunctionNames(), -32601);
    EXPECT_EQ(proxy.GetMethodList().size(), 4u);
    // The number 5 among the names raises a JSON type error, which must end as an error code and a
    // printed line, not as an exception in the caller.
    proxy.Answer({{"func-names", {"B", 5}}});
    testing::internal::CaptureStdout();
    EXPECT_EQ(proxy.GetAllQuarviAPI3FunctionNames(), qr::kQuarviAPI3InternalError);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("json::exception "), std::string::npos);
}

// Globals, because the cached function is a plain function pointer and cannot carry captured
// state.
int gFastCalls = 0;
qr::PluginInstance* gFastInstance = nullptr;
int FastFunction(qr::PluginInstance& instance) {
    ++gFastCalls;
    gFastInstance = &instance;
    return 0;
}

TEST(CachedFunctions, TheHandedBackFunctionReplacesLaterRequests) {
    for (const bool idle : {true, false}) {
        SCOPED_TRACE(idle ? "DoIdleAlg" : "MetersReadFromDSP");
        gFastCalls = 0;
        DoubleProxy proxy;
        proxy.reply = [](qr::ZCPluginAPICallParams& call) {
            // The plug-in hands the function back in the call's parameters, beside an ordinary
            // reply. The proxy keeps it and calls it directly from then on.
            call.m_fast_func = &FastFunction;
            qr::WriteAPI3Reply(call, R"({"result":{}})");
            return 0;
        };
        const auto call = [&] { return idle ? proxy.DoIdleAlg() : proxy.MetersReadFromDSP(); };
        EXPECT_EQ(call(), 0);
        EXPECT_EQ(call(), 0);
        EXPECT_EQ(call(), 0);
        // Of three calls the first goes out as a request and brings the function; the other two
        // call it directly, hence 1 request and 2 fast calls.
        EXPECT_EQ(proxy.requests.size(), 1u);
        EXPECT_EQ(gFastCalls, 2);
        EXPECT_EQ(gFastInstance, &proxy.instance);
    }
    DoubleProxy without;
    without.DoIdleAlg();
    without.DoIdleAlg();
    EXPECT_EQ(without.requests.size(), 2u); // nothing handed back: requests each time
}

/** A plug-in library's request API, bound by the loader. */
class LibraryProxy : public qr::ZCQuarviAPI3InstanceProxy {
public:
    // The loader's code is kept rather than acted on, so the test can decide whether a failed load
    // is an error or a reason to skip.
    explicit LibraryProxy(const std::string& bundle) { loaded = loader.LoadPlugin(qr::FM::ZCStPath(bundle.c_str())); }
    qr::PluginInstance* GetQuarviAPI3Context() override { return &instance; }
    int32_t CallPluginAPI3(qr::ZCPluginAPICallParams& call) override {
        // The function is looked up in the loader's table on every call, so a request needs a load
        // that returned 0; the test asserts this before its first one.
        return loader.GetFunctionTable().Get<qr::ZPAPI::PluginAPI3>(qr::ZPAPI::kPluginAPI3)(&call);
    }
    using qr::ZCQuarviAPI3InstanceProxy::CallPluginAPI3;

    qr::ZCPluginLoader loader;
    int32_t loaded;
    qr::PluginInstance instance;
};

TEST(LibraryRequests, PingUnknownMethodAndMethodListThroughThePlugin) {
    for (const std::string& bundle : {std::string(TONARO_TEST_FRAMEWORKS) + "/TestPass.framework",
                                     std::string(TONARO_EQWELL_FRAMEWORK)}) {
        SCOPED_TRACE(bundle);
        LibraryProxy proxy(bundle);
        // Only a missing function in this one bundle leads to a skip. Its other load failures, and
        // any failure of the other bundle, stop at the assertion below.
        if (proxy.loaded == qr::eFuncPointerNotFound && bundle == TONARO_EQWELL_FRAMEWORK) {
            std::printf("not checked: the equaliser lacks %s\n", proxy.loader.GetMissingFunction().c_str());
            continue;
        }
        ASSERT_EQ(proxy.loaded, 0);
        EXPECT_EQ(proxy.CallPluginAPI3_NoParams("Ping"), 0);

        qr::ZCQuarviAPI3_CallingSide_RequestAndResponse unknown("NoSuchMethod");
        EXPECT_EQ(proxy.CallPluginAPI3(unknown), qr::kQuarviAPI3MethodNotFound);
        EXPECT_EQ(std::string(unknown.GetErrorMessage().c_str()), "method NoSuchMethod is not implemented");

        qr::ZCQuarviAPI3_CallingSide_RequestAndResponse tooLong("SetPluginValue_c_str");
        tooLong.add_request_param("value", std::string(1100, 'v').c_str()); // cut at 1023: not JSON
        testing::internal::CaptureStdout();
        // The plug-in receives a request without its closing quote and braces and reports the
        // parse error itself; the calling side passes on its code and message.
        EXPECT_EQ(proxy.CallPluginAPI3(tooLong), qr::kQuarviAPI3ParseError);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::string(tooLong.GetErrorMessage().c_str()), "failed to parse request json");

        ASSERT_EQ(proxy.GetAllQuarviAPI3FunctionNames(), 0);
        const auto& methods = proxy.GetMethodList();
        EXPECT_TRUE(std::is_sorted(methods.begin(), methods.end()));
        EXPECT_TRUE(proxy.IsQuarviAPI3FuncSupported("Ping"));
        EXPECT_TRUE(proxy.IsQuarviAPI3FuncSupported("GetAllQuarviAPI3FunctionNames"));
        EXPECT_FALSE(proxy.IsQuarviAPI3FuncSupported("NoSuchMethod"));
    }
}

} // namespace
