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
#include "tests/support/Fixtures.h"
#include "tests/support/TempHome.h"

namespace {

using qrQuarviV12_6_0_140::EasyWebsockets::WebSocket;
using qrQuarviV12_6_0_140::Swivex::ZCRequestAndResponse;
using qrQuarviV12_6_0_140::Swivex::ZCSwivexClient;

/** A free loopback port: bound once by a peer that is then dropped. */
int freePort() {
    tonaro::testing::LoopbackPeer probe([](int) {});
    return probe.port();
}

/** Debian's websocketd on a loopback port, running the stand-in service. */
class ServiceProcess final {
public:
    ServiceProcess() : port_(freePort()) { start(); }
    ~ServiceProcess() { stop(); }

    int port() const { return port_; }

    void start() {
        const std::string script = (tonaro::testing::fixturesDir() / "swivex" / "service.py").string();
        const std::string portArgument = "--port=" + std::to_string(port_);
        pid_ = fork();
        if (pid_ == 0) {
            execlp("websocketd", "websocketd", portArgument.c_str(), "--address=127.0.0.1", "--loglevel=error",
                   "python3", script.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Ready once it takes a connection.
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (WebSocket::from_url(address(), "", 1000)) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    std::string address() const { return "ws://127.0.0.1:" + std::to_string(port_); }

private:
    int port_;
    pid_t pid_ = -1;
};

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
