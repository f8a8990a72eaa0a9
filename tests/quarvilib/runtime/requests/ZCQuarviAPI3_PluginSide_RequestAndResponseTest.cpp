// The request record: arguments by kind, error reporting and single values through the binary
// buffer or the reply.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "quarvilib/runtime/requests/ZCQuarviAPI3_PluginSide_RequestAndResponse.h"

namespace qr = qrQuarviV12_6_0_140;
using Record = qr::ZCQuarviAPI3_PluginSide_RequestAndResponse;

namespace {

struct RecordOn {
    explicit RecordOn(const std::string& params) : text(R"({"method":"M","id":3,"params":)" + params + "}") {
        call.m_request_c_str = text.c_str();
    }
    std::string text;
    qr::ZCPluginAPICallParams call;
};

} // namespace

TEST(RequestRecord, ArgumentsConvertOnlyFromTheKindsTheirTypeAccepts) {
    RecordOn on(R"({"f":2.9,"n":-2.9,"t":true,"i":7,"s":"text","big":4000000000})");
    const Record r(on.call);
    EXPECT_EQ(r.get_request_param<int>("f"), 2);
    EXPECT_EQ(r.get_request_param<int>("n"), -2);
    EXPECT_EQ(r.get_request_param<int>("t"), 1);
    EXPECT_EQ(r.get_request_param<unsigned int>("big"), 4000000000u);
    EXPECT_EQ(r.get_request_param<long>("i"), 7);
    EXPECT_DOUBLE_EQ(r.get_request_param<double>("i"), 7.0);
    EXPECT_TRUE(r.get_request_param<bool>("t"));
    EXPECT_EQ(r.get_request_param<std::string>("s"), "text");
    EXPECT_THROW(r.get_request_param<double>("t"), nlohmann::json::type_error);
    EXPECT_THROW(r.get_request_param<bool>("i"), nlohmann::json::type_error);
    EXPECT_THROW(r.get_request_param<std::string>("i"), nlohmann::json::type_error);
    EXPECT_THROW(r.get_request_param<int>("s"), nlohmann::json::type_error);
    EXPECT_THROW(r.get_request_param<int>("missing"), nlohmann::json::type_error);
    try {
        r.get_request_param<double>("missing");
    } catch (const nlohmann::json::type_error& error) {
        EXPECT_NE(std::string(error.what()).find("type must be number, but is null"), std::string::npos);
    }
}

TEST(RequestRecord, OptionalNamesKeepTheirDefaultWhenAbsentAndAreCutAtTheirCapacity) {
    RecordOn on(R"({"name":"abcdefgh","number":5})");
    const Record r(on.call);
    qr::ZCFixedString<4> name("dflt");
    r.get_request_param_str("absent", name);
    EXPECT_STREQ(name.c_str(), "dflt");
    r.get_request_param_str("name", name);
    EXPECT_STREQ(name.c_str(), "abcd");
    EXPECT_THROW(r.get_request_param_str("number", name), nlohmann::json::type_error);

    RecordOn noParams("7");
    const Record bare(noParams.call);
    bare.get_request_param_str("name", name);
    EXPECT_STREQ(name.c_str(), "abcd");
}

TEST(RequestRecord, TheMethodDefaultsToUnknownAndTheReplyStartsEmpty) {
    qr::ZCPluginAPICallParams call;
    call.m_request_c_str = R"({"id":9})";
    const Record r(call);
    EXPECT_STREQ(r.m_method.c_str(), "unknown");
    // The reply copies what the request holds: no "method" there gives null, not the default name.
    EXPECT_EQ(r.m_reply, nlohmann::json::parse(R"({"id":9,"method":null,"result":{}})"));
}

TEST(RequestRecord, AnErrorReplacesTheEarlierOneAndCodeZeroChangesNothing) {
    RecordOn on("{}");
    Record r(on.call);
    r.set_error_and_message(0, "ignored");
    EXPECT_EQ(on.call.m_status, 0);
    r.set_error_and_message(-5, "first");
    r.set_error_and_message(-6, std::string(300, 'x').c_str());
    EXPECT_EQ(on.call.m_status, -6);
    EXPECT_EQ(r.m_error_message.size(), 255u);
    r.set_error_and_message(0, "ignored");
    EXPECT_EQ(on.call.m_status, -6);
}

TEST(RequestRecord, ASingleValueGoesIntoABufferThatHoldsItElseIntoTheResult) {
    const struct {
        std::size_t bufferSize;
        bool inBuffer;
    } doubles[] = {{8, true}, {7, false}, {0, false}};
    for (const auto& c : doubles) {
        RecordOn on("{}");
        alignas(8) unsigned char buffer[8] = {};
        if (c.bufferSize > 0) {
            on.call.m_binary_buffer = buffer;
            on.call.m_binary_buffer_size = c.bufferSize;
        }
        Record r(on.call);
        { qr::BinaryReturnValue<double>(r, "state").Slot() = 250.5; }
        double stored = 0;
        std::memcpy(&stored, buffer, sizeof stored);
        EXPECT_EQ(stored, c.inBuffer ? 250.5 : 0.0) << c.bufferSize;
        EXPECT_EQ(r.m_reply["result"].contains("state"), !c.inBuffer) << c.bufferSize;
    }
    RecordOn on("{}");
    uint8_t small[3] = {};
    on.call.m_binary_buffer = small;
    on.call.m_binary_buffer_size = sizeof small;
    Record r(on.call);
    { qr::BinaryReturnValue<unsigned int>(r, "num_chunks").Slot() = 3; }
    EXPECT_TRUE(r.m_reply["result"]["num_chunks"].is_number_unsigned());
    EXPECT_EQ(r.m_reply["result"]["num_chunks"], 3);
}

TEST(RequestRecord, AFailedCallWritesNoSingleValue) {
    RecordOn on("{}");
    Record r(on.call);
    {
        qr::BinaryReturnValue<double> state(r, "state");
        state.Slot() = 1;
        r.set_error_and_message(-3, "failed");
    }
    EXPECT_FALSE(r.m_reply["result"].contains("state"));
}
