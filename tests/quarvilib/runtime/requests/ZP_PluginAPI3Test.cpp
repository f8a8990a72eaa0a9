// The plug-in's request entry: dispatch by method name, the error replies, the reply writer, the
// method listing and the refusal of pointer-passing methods from the diagnostics channel.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/quarvilib/runtime/requests/RequestAlgorithm.h"

namespace qr = qrQuarviV12_6_0_140;
using tonaro::testing::RequestAPITest;

TEST_F(RequestAPITest, AMethodAnswersWithItsMethodIdAndResult) {
    const auto answer = send(R"({"jsonrpc":"2.0","method":"Ping","id":42,"params":{}})");
    EXPECT_EQ(answer.status, 0);
    EXPECT_EQ(answer.reply, nlohmann::json::parse(R"({"id":42,"method":"Ping","result":{"ping":"pong"}})"));
    EXPECT_STREQ(replyText, R"({"id":42,"method":"Ping","result":{"ping":"pong"}})"); // compact, keys in order
}

TEST_F(RequestAPITest, FailuresAnswerTheirCodeAndMessageWithoutAResult) {
    algorithm->dawMixerThrows = true;
    const struct {
        const char* request;
        int code;
        const char* message;
    } cases[] = {
        {R"({"method":"SetBypass","id":1,"params":{"bypass":true}})", -32601, "method SetBypass is not implemented"},
        {R"({"id":1})", -32601, "method unknown is not implemented"},
        {R"({"method":"Ping",)", -32700, "failed to parse request json"},
        {R"({"method":"GetAutomationControlResetState","id":1,"params":{}})", -32700, "failed to parse request json"},
        {R"({"method":"SetPluginValue_double","id":1,"params":{"key":"k","value":true}})", -32700,
         "failed to parse request json"},
        {R"({"method":"SetCanControlDAWMixer","id":1,"params":{}})", -32603,
         "std::exception while handling methos SetCanControlDAWMixer; mixer gone"},
        {R"({"method":"GetPluginValue_c_str","id":1,"params":{"key":"no such key"}})", -25001,
         "GetPluginValue_c_str returned error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        memory.DisposePtr();
        const auto answer = send(c.request);
        EXPECT_EQ(answer.status, c.code);
        EXPECT_EQ(answer.reply["error"]["code"], c.code);
        EXPECT_EQ(answer.reply["error"]["message"], c.message);
        EXPECT_FALSE(answer.reply.contains("result"));
    }
}

TEST_F(RequestAPITest, AReplyTooLongForTheTextGoesIntoAnEmptyMemoryObjectOrFails) {
    const std::string request = R"({"method":"Ping","id":1,"params":{}})";
    auto call = callFor(request);
    call.m_reply_capacity = 10;
    EXPECT_EQ(qr::ZP_PluginAPI3(call), 0);
    EXPECT_STREQ(replyText, "");
    EXPECT_EQ(replyOf(call)["method"], "Ping");

    call = callFor(request); // the memory object now holds the first reply
    call.m_reply_capacity = 10;
    EXPECT_EQ(qr::ZP_PluginAPI3(call), -4005);

    call = callFor(request);
    call.m_reply_capacity = 10;
    call.m_mem_obj = nullptr;
    EXPECT_EQ(qr::ZP_PluginAPI3(call), -4005);
}

TEST_F(RequestAPITest, TheListingNamesEveryMethodThatHasAHandler) {
    const auto answer = send(R"({"method":"GetAllQuarviAPI3FunctionNames","id":1,"params":{}})");
    const auto names = answer.reply["result"]["func-names"].get<std::set<std::string>>();
    const std::set<std::string> expected{
        "DropFile", "GetAllQuarviAPI3FunctionNames", "GetAutomationControlByNameHack", "GetAutomationControlIndexByName",
        "GetAutomationControlResetState", "GetAutomationRefCons", "GetCurrentPresetInfoHack",
        "GetGuiControlPtrByNameHack", "GetMIDIControlID", "GetMIDIEventControls", "GetPluginValue_c_str",
        "GetPresetCompatibleSubComps", "GetPressedToolbarButtonHack", "LoadControlsFromPresetHack", "NotifyAutomation", "NotifyAutomationAllParams",
        "Ping", "PreparePresetChunkHack", "SetCanControlDAWMixer", "SetCurrentPresetInfoHack", "SetMIDIControlID",
        "SetPluginValue_bool", "SetPluginValue_c_str", "SetPluginValue_double", "TransportChange",
        "TranslateTextToControlState", "UpdateHostTrackState"};
    EXPECT_EQ(names, expected);
    for (const std::string& name : names) EXPECT_EQ(qr::PluginAPI3Handlers().count(name), 1u) << name;
}

TEST_F(RequestAPITest, PointerPassingMethodsAreRefusedFromTheDiagnosticsChannel) {
    qr::ZCAutomationControl& gain = addControl("Gain", 0);
    const std::string request = R"({"method":"GetAutomationControlByNameHack","id":1,"params":{"control_name":"Gain"}})";
    auto call = callFor(request);
    call.m_from_diagnostics_channel = true;
    EXPECT_EQ(qr::ZP_PluginAPI3(call), qr::kQuarviAPI3MethodRefused);
    EXPECT_EQ(call.m_binary_buffer, nullptr);
    EXPECT_EQ(replyOf(call)["error"]["message"],
              "method GetAutomationControlByNameHack is not allowed from the diagnostics channel");

    call = callFor(request);
    EXPECT_EQ(qr::ZP_PluginAPI3(call), 0);
    EXPECT_EQ(call.m_binary_buffer, &gain);

    call = callFor(R"({"method":"GetAutomationControlIndexByName","id":1,"params":{"control_name":"Gain"}})");
    call.m_from_diagnostics_channel = true; // methods without pointers still answer
    EXPECT_EQ(qr::ZP_PluginAPI3(call), 0);
    EXPECT_EQ(replyOf(call)["result"]["control_index"], 0);
}
