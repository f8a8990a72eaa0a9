#include "quarvilib/scan/ZCPluginTextCommandHandler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/scan/ZCPluginRedisReporter.h"
#include "tests/quarvilib/scan/RedisServerFixture.h"

namespace {

using qrQuarviV12_6_0_140::ZCFixedString;
using qrQuarviV12_6_0_140::ZCPluginRedisReporter;
using qrQuarviV12_6_0_140::ZCPluginTextCommandHandler;
using qrQuarviV12_6_0_140::Redis::ZCRedisConnection;
using qrQuarviV12_6_0_140::Utils::ZCStMemObj;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kSubType = 0x4d54575a; // 'MTWZ'

std::string text(const ZCStMemObj& output) {
    return std::string(static_cast<const char*>(output.GetPtr()), output.GetPtrSize());
}

template <typename Predicate> bool waitFor(Predicate predicate) {
    const auto end = Clock::now() + std::chrono::seconds(3);
    while (!predicate()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(TextCommandHandlerAlone, TheSixCommandsAreRegisteredWithTheirHelp) {
    ZCPluginTextCommandHandler handler(nullptr);
    EXPECT_EQ(handler.handler_name(), "ZCPluginTextCommandHandler");
    const char* names[] = {"commands-help", "get-redis-instance-name", "ping", "set-parent-redis-reporter",
                           "start-listening-to-redis-commands", "stop-listening-to-redis-commands"};
    ASSERT_EQ(handler.commands().size(), 6u);
    size_t i = 0;
    for (const auto& [name, entry] : handler.commands()) {
        EXPECT_EQ(name, names[i++]);
        EXPECT_NE(std::string(entry.help.c_str()).find("{command: " + std::string(name.c_str())), std::string::npos);
    }
    EXPECT_EQ(handler.commands().find(ZCFixedString<127>("ping"))->second.help,
              "Tell the instance to increase a counter called \"ping\" in the runtime_state hash for that instance. "
              "\nExample: \"{command: ping}\"");
}

TEST(TextCommandHandlerAlone, WithoutAReporterCommandsRunAndWriteNothing) {
    tonaro::testing::TempHome home;
    ZCPluginTextCommandHandler handler(nullptr);
    ZCStMemObj output;
    EXPECT_EQ(handler.DoCommand("{command: get-redis-instance-name, return-value: {path: r.txt}}", &output), 0);
    EXPECT_TRUE(output.Empty());
    EXPECT_EQ(handler.DoCommand("ping", nullptr), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(handler.DoCommand("{command: [a, b]}", nullptr), -1);
    EXPECT_EQ(handler.DoCommand("{command: ping", nullptr), -1);
    EXPECT_EQ(handler.DoCommand(",", nullptr), -1) << "a parser that does not advance is an error";
    EXPECT_EQ(handler.DoCommand("ping\n---\n,", nullptr), -1);
    EXPECT_FALSE(testing::internal::GetCapturedStdout().empty()); // the parser's message
}

TEST(TextCommandHandlerAlone, AnUnconnectedReporterStillServesFilesAndStandardOutput) {
    tonaro::testing::TempHome home;
    ZCPluginRedisReporter reporter("Mirel Tape Wide", kSubType, nullptr);
    ZCPluginTextCommandHandler handler(&reporter);
    EXPECT_FALSE(reporter.IsValidSelf());
    testing::internal::CaptureStdout();
    EXPECT_EQ(handler.DoCommand("{command: get-redis-instance-name, return-value: {command-id: 3, path: r.txt, stdout: "
                                "1, key: k}}",
                                nullptr),
              0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "3;0");
    std::ifstream file(platform::libraryFolder() / "Diagnostics" / "r.txt");
    std::string written;
    std::getline(file, written);
    EXPECT_EQ(written, "3;0");
    EXPECT_FALSE(reporter.handle_message_from_redis_subscription_self("c", "{command: ping}")); // ends listening
}

class TextCommandHandlerTest : public tonaro::testing::RedisServerFixture {
protected:
    void SetUp() override {
        startServer();
        openProbe(probe_);
        reporter_ = std::make_unique<ZCPluginRedisReporter>("Mirel Tape Wide", kSubType, nullptr);
        handler_ = std::make_unique<ZCPluginTextCommandHandler>(reporter_.get());
        reporter_->set_text_commands(handler_.get());
        ASSERT_TRUE(reporter_->IsValidSelf());
    }
    void TearDown() override {
        reporter_.reset();
        handler_.reset();
    }
    std::string field(const char* name) { return probe_.get_hash_value(reporter_->instance_name(), name); }

    ZCRedisConnection probe_;
    std::unique_ptr<ZCPluginRedisReporter> reporter_;
    std::unique_ptr<ZCPluginTextCommandHandler> handler_;
};

TEST_F(TextCommandHandlerTest, DocumentsMapsSequencesAndScalarsRun) {
    EXPECT_STREQ(reporter_->instance_name(), "qr:active_plugins:Mirel_Tape_Wide:MTWZ:1");
    struct Case {
        const char* text;
        int result;
        const char* pings;
    };
    const Case cases[] = {
        {"{command: ping}", 0, "1"},
        {"ping", 0, "2"},
        {"[{command: ping}, {x: 1}, {command: ping}]", -1, "3"},
        {"{command: ping}\n---\n{command: ping}\n", 0, "5"},
        {"", 0, "5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(handler_->DoCommand(c.text, nullptr), c.result) << c.text;
        EXPECT_EQ(field("ping"), c.pings) << c.text;
    }
}

TEST_F(TextCommandHandlerTest, ResultsAndOutputsGoToTheirDestinations) {
    ZCStMemObj output;
    EXPECT_EQ(handler_->DoCommand("{command: get-redis-instance-name, return-value: {command-id: 7, list-right: results}, "
                                  "output: {key: names}}",
                                  &output),
              0);
    EXPECT_EQ(text(output), reporter_->instance_name());
    EXPECT_EQ(probe_.right_pop_list_value("results"), "7;0");
    EXPECT_EQ(probe_.get_value("names"), reporter_->instance_name());

    testing::internal::CaptureStdout();
    EXPECT_EQ(handler_->DoCommand("{command: nosuch, return-value: {key: r}}", nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unknown text command: nosuch\n");
    EXPECT_EQ(probe_.get_value("r"), "0");

    EXPECT_EQ(handler_->DoCommand("{command: set-parent-redis-reporter, parent: qr:active_shells:Host:12}", nullptr), 0);
    EXPECT_EQ(field("parent redis key"), "qr:active_shells:Host:12");

    EXPECT_EQ(handler_->DoCommand("{command: commands-help}", nullptr), 0);
    std::map<ZCFixedString<511>, ZCFixedString<1023>> help;
    probe_.get_hash("qr:help_for_text_commands:ZCPluginTextCommandHandler", help);
    EXPECT_EQ(help.size(), 6u);
}

TEST_F(TextCommandHandlerTest, ChannelMessagesRunAsCommands) {
    EXPECT_EQ(handler_->DoCommand("{command: start-listening-to-redis-commands}", nullptr), 0);
    ASSERT_TRUE(waitFor([&] { return reporter_->client().is_listening(); }));
    probe_.publish_now(reporter_->instance_name(), "{command: ping}");
    ASSERT_TRUE(waitFor([&] { return field("num_text_commands") == "1"; }));
    EXPECT_EQ(field("ping"), "1");
    EXPECT_EQ(field("last_text_command"), "{command: ping}");
    EXPECT_EQ(field("last_text_command_retVal"), "0");
    EXPECT_EQ(handler_->DoCommand("{command: stop-listening-to-redis-commands}", nullptr), 0);
    EXPECT_FALSE(reporter_->client().is_listener_active());
}

TEST_F(TextCommandHandlerTest, ChannelCommandsNeedTheConfigurationSwitch) {
    TearDown();
    writeConfig(""); // password, but no remote-command line
    reporter_ = std::make_unique<ZCPluginRedisReporter>("Mirel Tape Wide", kSubType, nullptr);
    ASSERT_TRUE(reporter_->IsValidSelf());
    reporter_->start_listening_to_messages();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(reporter_->client().is_listener_active());
}

} // namespace
