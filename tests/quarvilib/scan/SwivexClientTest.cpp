#include "quarvilib/scan/ZCSwivexClient.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/Paths.h"
#include "quarvilib/scan/ScanMessages.h"
#include "quarvilib/scan/WebSocket.h"
#include "quarvilib/scan/ZCRequestAndResponse.h"
#include "tests/quarvilib/scan/LoopbackPeer.h"
#include "tests/quarvilib/scan/SwivexService.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempHome.h"

namespace {

using tonaro::testing::freePort;
using tonaro::testing::ServiceProcess;

using qrQuarviV12_6_0_140::EasyWebsockets::WebSocket;
using qrQuarviV12_6_0_140::Swivex::ZCRequestAndResponse;
using qrQuarviV12_6_0_140::Swivex::ZCSwivexClient;

class SwivexClientTest : public ::testing::Test {
protected:
    SwivexClientTest() {
        previousSink_ = qrQuarviV12_6_0_140::ZSC::SetMessageSink([this](std::string_view text) { messages_ += text; });
    }
    ~SwivexClientTest() override { qrQuarviV12_6_0_140::ZSC::SetMessageSink(previousSink_); }

    void writeSettings(const std::string& text) {
        std::ofstream(platform::libraryFolder() / "settings.txt") << text;
    }
    void writeSettingsFor(const ServiceProcess& service) {
        writeSettings("swivex_url = 127.0.0.1\nswivex_port=" + std::to_string(service.port()) + "\n");
    }

    tonaro::testing::TempHome home_;
    std::string messages_;
    qrQuarviV12_6_0_140::ZSC::MessageSink previousSink_;
};

TEST_F(SwivexClientTest, ReadsItsAddressFromTheSettingsFile) {
    ZCSwivexClient client;
    EXPECT_EQ(client.GetErrorCode(), ZCSwivexClient::kNotConnected);
    EXPECT_FALSE(client.IsValidSelf());
    EXPECT_EQ(client.read_config_file(), -1002);
    EXPECT_STREQ(client.get_full_address().c_str(), "ws://:0");
    EXPECT_FALSE(client.verify_connection());

    writeSettings("# the service\nswivex_url=localhost\nswivex_port = 8123\nother=1\n");
    EXPECT_EQ(client.read_config_file(), 0);
    EXPECT_STREQ(client.get_full_address().c_str(), "ws://localhost:8123");
    writeSettings("swivex_url=localhost\nswivex_port=99999\n");
    EXPECT_EQ(client.read_config_file(), 0);
    EXPECT_STREQ(client.get_full_address().c_str(), "ws://localhost:0");
}

TEST_F(SwivexClientTest, RequestsGetTheirAnswersByRequestId) {
    ServiceProcess service;
    writeSettingsFor(service);
    ZCSwivexClient client;
    ASSERT_TRUE(client.verify_connection()) << messages_;
    EXPECT_TRUE(client.is_connected());

    ZCRequestAndResponse echo("test.echo");
    echo.request()["payload"] = {{"name", "Tonaro"}, {"count", 3}};
    EXPECT_EQ(echo.send_and_recv(client), 0);
    EXPECT_EQ(echo.results()["name"], "Tonaro");
    EXPECT_EQ(echo.results()["count"], 3);
    EXPECT_FALSE(echo.request()["request_id"].get<std::string>().empty()); // drawn from the counter

    ZCRequestAndResponse named("test.echo", "fixed-7");
    EXPECT_EQ(named.send_and_recv(client), 0);
    EXPECT_EQ(named.request()["request_id"], "fixed-7");
    EXPECT_TRUE(named.results().is_null());

    struct Case {
        const char* action;
        int32_t error;
    };
    for (const Case& c : {Case{"test.fail", -31}, Case{"test.wrong_id", ZCRequestAndResponse::kOtherRequest},
                          Case{"test.garbage", ZCRequestAndResponse::kUnparsableResponse}}) {
        ZCRequestAndResponse request(c.action);
        EXPECT_EQ(request.send_and_recv(client), c.error) << c.action;
        EXPECT_EQ(request.error_code(), c.error) << c.action;
    }
    EXPECT_TRUE(client.is_connected());
}

TEST_F(SwivexClientTest, AServiceThatStaysSilentOrGoesAwayEndsTheRequestInTime) {
    ServiceProcess service;
    writeSettingsFor(service);
    ZCSwivexClient client;
    ASSERT_EQ(client.connect(), 0) << messages_;

    std::string answer;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.send_and_recv(R"({"action":"test.silent","request_id":"1"})", answer, 200),
              ZCSwivexClient::kNotConnected);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_FALSE(client.IsValidSelf());

    ASSERT_TRUE(client.verify_connection()); // connects again
    ZCRequestAndResponse quit("test.quit");
    EXPECT_EQ(quit.send_and_recv(client), ZCSwivexClient::kNotConnected);
    EXPECT_TRUE(client.verify_connection()); // a new connection gets a new service process

    service.stop();
    EXPECT_FALSE(client.is_connected());
    EXPECT_FALSE(client.verify_connection());
    service.start();
    EXPECT_TRUE(client.verify_connection());
}

} // namespace
