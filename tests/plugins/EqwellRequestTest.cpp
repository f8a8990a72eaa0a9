// The C API's request map and control exports as the module answers them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "plugins/eqwell/EqwnAlg.h"
#include "quarvilib/controls/ZCAutomationControl.h"
#include "quarvilib/controls/ZCAutomationManager.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/runtime/ZCPluginAPICallParams.h"
#include "tests/plugins/EqwellInstance.h"

namespace qr = qrQuarviV12_6_0_140;
namespace P = qr::EqwnParams;
using tonaro::testing::EqwellInstance;
using tonaro::testing::EqwellModule;
using tonaro::testing::EqwellVariants;
using tonaro::testing::ResourceManagerScope;

namespace {

// Sends JSON requests to the module's entry point and calls its control exports by name, all on
// one equaliser instance created afresh for each test. send fills in the call record, invokes the
// entry and parses the reply from whichever of the two reply places was used, so a test sees the
// status beside the JSON. Tests that need a control of their own add it to the instance's
// automation manager first and then reach it by index.
class EqwellRequestTest : public ::testing::Test {
protected:
    struct Answer {
        int status;
        nlohmann::json reply;
    };
    Answer send(const char* request, void* data = nullptr, std::size_t dataSize = 0) {
        using Entry = int (*)(qr::ZCPluginAPICallParams*);
        // Being static, the symbol is looked up once and shared by all tests in the process.
        static const auto entry = reinterpret_cast<Entry>(EqwellModule::Get().Symbol("ZP_PluginAPI3"));
        // Zeroed, so that an empty first byte after the call means the reply went to the memory
        // object instead.
        char reply[1024] = {};
        qr::Utils::ZCStMemObj memory;
        qr::ZCPluginAPICallParams call;
        call.m_plugin_instance = &eq_.Record();
        call.m_request_c_str = request;
        call.m_reply_c_str = reply;
        call.m_reply_capacity = sizeof reply;
        // Null and size 0 unless a test passes a buffer, in which case the method may put its
        // binary result there.
        call.m_binary_buffer = data;
        call.m_binary_buffer_size = dataSize;
        call.m_mem_obj = &memory;
        const int status = entry(&call);
        const std::string text = reply[0] != '\0' ? std::string(reply)
                                                  : std::string(static_cast<const char*>(memory.GetPtr()), memory.GetPtrSize());
        // Text that is not valid JSON makes parse throw, which fails the test.
        return {status, nlohmann::json::parse(text)};
    }
    void addControl(unsigned long param) {
        // The registration and the flag are set while the pointer is still held here; the manager
        // takes ownership below and leaves control null.
        auto control = std::make_unique<qr::ZCAutomationControl>(&eq_.Algorithm(), "Control");
        control->AddRegistration(qr::ZCParamRegistrationData(param));
        control->ControlFlags().set(qr::ZCBaseControl::Automatable);
        eq_.Algorithm().AutomationManager().AddNewAutomationControl(std::move(control));
    }
    // Declared before the instance, so the scope opens before it is created and closes only after
    // it is destroyed.
    ResourceManagerScope resources_;
    EqwellInstance eq_{EqwellVariants()[3], 48000};
};

TEST_F(EqwellRequestTest, TheMapAnswersItsMethodsAndItsErrors) {
    struct Case {
        const char* request;
        int code;
        const char* message;
    };
    // The codes are those of JSON-RPC: -32601 for a method not found, -32700 for a parse error. A
    // request without a method is treated as if it named "unknown", and a known method whose
    // "value" is absent gets the same answer as broken JSON.
    const Case cases[] = {
        {R"({"id":3,"params":{}})", -32601, "method unknown is not implemented"},
        {R"({"method":"Nothing","id":3})", -32601, "method Nothing is not implemented"},
        {R"({"method":"unknown","id":3})", -32601, "method unknown is not implemented"},
        {R"({"method":"Ping",)", -32700, "failed to parse request json"},
        {R"({"method":"SetPluginValue_double","id":3,"params":{"key":"k"}})", -32700, "failed to parse request json"}};
    for (const Case& c : cases) {
        const Answer answer = send(c.request);
        EXPECT_EQ(answer.status, c.code) << c.request;
        EXPECT_EQ(answer.reply["error"]["code"], c.code) << c.request;
        EXPECT_EQ(answer.reply["error"]["message"], c.message) << c.request;
        // An error reply carries no "result" at all, not even a null one.
        EXPECT_FALSE(answer.reply.contains("result")) << c.request;
    }
    EXPECT_TRUE(send(R"({"params":{}})").reply["id"].is_null());

    const Answer ping = send(R"({"method":"Ping","id":"p"})");
    EXPECT_EQ(ping.status, 0);
    EXPECT_EQ(ping.reply["result"], nlohmann::json({{"ping", "pong"}}));
    EXPECT_EQ(ping.reply["id"], "p");
}

TEST_F(EqwellRequestTest, TheReplyCopiesMethodAndIdAndHoldsNullForThoseTheRequestLacks) {
    struct Case {
        const char* request;
        const char* method; // the reply's "method" as JSON
        const char* id;     // the reply's "id" as JSON
    };
    // The expected values are JSON text, so a string needs its inner quotes: "null" parses to
    // null, while R"("p")" parses to the string p.
    const Case cases[] = {{R"({"id":7,"params":{}})", "null", "7"},
                          {R"({"params":{}})", "null", "null"},
                          {R"({})", "null", "null"},
                          {R"({"method":"unknown"})", R"("unknown")", "null"},
                          {R"({"method":"Ping","id":"p"})", R"("Ping")", R"("p")"}};
    for (const Case& c : cases) {
        const Answer answer = send(c.request);
        // Checked before the lookups because reading an absent key of a const JSON object has
        // undefined behaviour, and because an absent key must be told apart from one that holds
        // null.
        ASSERT_TRUE(answer.reply.contains("method")) << c.request;
        ASSERT_TRUE(answer.reply.contains("id")) << c.request;
        EXPECT_EQ(answer.reply["method"], nlohmann::json::parse(c.method)) << c.request;
        EXPECT_EQ(answer.reply["id"], nlohmann::json::parse(c.id)) << c.request;
    }
    const Answer unnamed = send(R"({"id":7})");
    EXPECT_EQ(unnamed.status, -32601);
    EXPECT_EQ(unnamed.reply["error"]["message"], "method unknown is not implemented");
}

TEST_F(EqwellRequestTest, TheNameListHoldsEveryHandledMethodAndNeverUnknown) {
    const Answer answer = send(R"({"method":"GetAllQuarviAPI3FunctionNames","id":1})");
    ASSERT_EQ(answer.status, 0);
    // A set would hide duplicates; the checks below ask only about presence.
    const auto names = answer.reply["result"]["func-names"].get<std::set<std::string>>();
    EXPECT_EQ(names.count("unknown"), 0u);
    for (const char* name : {"Ping", "GetAllQuarviAPI3FunctionNames", "TranslateTextToControlState", "NotifyAutomation"})
        EXPECT_EQ(names.count(name), 1u) << name;
    for (const std::string& name : names) {
        const Answer named = send(("{\"method\":\"" + name + "\",\"id\":1,\"params\":{}}").c_str());
        // Each listed method is called with empty parameters, so other errors are acceptable. Only
        // "not implemented" would contradict the list.
        EXPECT_NE(named.status, -32601) << name;
    }
}

TEST_F(EqwellRequestTest, TextToControlStateGoesToTheCallsBufferOrTheReply) {
    // Without a GUI control taking text the algorithm leaves the state at its start, -1.
    addControl(P::kOutGain);
    // No buffer is passed, so the state has to come back inside the reply.
    const Answer inReply = send(R"({"method":"TranslateTextToControlState","id":1,"params":{"control_index":0,"text":"6"}})");
    EXPECT_EQ(inReply.status, 0);
    EXPECT_EQ(inReply.reply["result"]["state"], -1.0);

    // Starts at a value other than -1, so the check at the end proves that the buffer was written
    // although the call reports an error.
    double state = 5;
    const Answer inBuffer = send(R"({"method":"TranslateTextToControlState","id":1,"params":{}})", &state, sizeof state);
    // No "control_index": the default -1 names no control.
    EXPECT_EQ(inBuffer.status, qr::cALGORITHM::kNoSuchControl);
    EXPECT_EQ(inBuffer.reply["error"]["message"], "TranslateTextToControlState returned error");
    EXPECT_EQ(state, -1.0);
}

TEST_F(EqwellRequestTest, AControlsTextIsCutToTheDestinationAndStaysTerminated) {
    addControl(P::Band(0, 0, P::kFrequency));
    // The controls of the GUI description come first; the added one is the last.
    const unsigned index = unsigned(eq_.Algorithm().AutomationManager().GetNumControls() - 1);
    using Translate = int(qr::PluginInstance*, unsigned, char*, int, double);
    auto* translate = EqwellModule::Get().Function_<Translate>("ZP_TranslateController");
    ASSERT_NE(translate, nullptr);
    char full[64];
    std::memset(full, 'x', sizeof full);
    const int result = translate(&eq_.Record(), index, full, int(sizeof full), 1000.0);
    // The text must be longer than three characters, or the short buffer below would cut nothing.
    ASSERT_GT(std::strlen(full), 3u) << "[" << full << "] " << result;
    // Room for three characters and the terminator. The fill with 'x' makes a terminator that was
    // not written visible.
    char cut[4];
    std::memset(cut, 'x', sizeof cut);
    // The result must be the same as with the large buffer, so cutting the text does not change
    // the return value.
    EXPECT_EQ(translate(&eq_.Record(), index, cut, int(sizeof cut), 1000.0), result);
    EXPECT_EQ(cut[3], '\0');
    EXPECT_EQ(std::string(cut), std::string(full).substr(0, 3));
}

TEST_F(EqwellRequestTest, TheGraphDataStreamLandsInTheCallersBuffer) {
    addControl(P::Band(0, 0, P::kGain));
    using Stream = int(qr::PluginInstance*, qr::Utils::ZCStMemObj*);
    using ControlStream = int(qr::PluginInstance*, unsigned long, qr::Utils::ZCStMemObj*);
    qr::Utils::ZCStMemObj all;
    EXPECT_EQ(EqwellModule::Get().Function_<Stream>("ZP_GetGraphDataAsGraphicStream")(&eq_.Record(), &all), 0);
    EXPECT_GT(all.GetPtrSize(), 0u);
    qr::Utils::ZCStMemObj one;
    // Index 0 is the first control of the manager, which need not be the one added above. Here
    // only the status is checked.
    EXPECT_EQ(EqwellModule::Get().Function_<ControlStream>("ZP_GetGraphDataAsGraphicStreamForControl")(&eq_.Record(), 0, &one), 0);
}

} // namespace
