#include "quarvilib/scan/ZCQuarviRedisReporter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "quarvilib/scan/QuarviComponentInfo.h"
#include "quarvilib/scan/ZCPluginRedisReporter.h"
#include "quarvilib/scan/ZCPluginTextCommandHandler.h"
#include "tests/quarvilib/scan/RedisServerFixture.h"
#include "tests/support/LoadScale.h"

namespace {

using qrQuarviV12_6_0_140::ZCFixedString;
using qrQuarviV12_6_0_140::ZCFixedStringBase;
using qrQuarviV12_6_0_140::ZCPluginInstanceProxyForReporter;
using qrQuarviV12_6_0_140::Redis::ZCQuarviRedisReporter;
using qrQuarviV12_6_0_140::Redis::ZCRedisConnection;
using Clock = std::chrono::steady_clock;

template <typename Predicate> bool waitFor(Predicate predicate) {
    const auto end = Clock::now() + std::chrono::seconds(3);
    while (!predicate()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

/** A hosted instance that answers with its name and records the commands it got. */
class ChildProxy final : public ZCPluginInstanceProxyForReporter {
public:
    explicit ChildProxy(const char* name) : name_(name) {}
    int TextCommand(const char* command, ZCFixedStringBase* output) override {
        commands.emplace_back(command);
        if (output && std::string(command) == "{command: get-redis-instance-name}") *output = name_.c_str();
        return 0;
    }
    std::vector<std::string> commands;

private:
    std::string name_;
};

/** Counts the messages that reach the hook. */
class HookReporter final : public ZCQuarviRedisReporter {
public:
    HookReporter() : ZCQuarviRedisReporter("Host Shell", "active_shells") {}
    bool handle_message_from_redis_subscription_self(const char*, const char* message) override {
        hooked.emplace_back(message);
        return true;
    }
    std::vector<std::string> hooked;
};

TEST(RedisReporterUnconfigured, EveryReportIsANoOp) {
    tonaro::testing::TempHome home;
    EXPECT_FALSE(ZCQuarviRedisReporter::is_redis_reporting_enabled());
    ZCQuarviRedisReporter reporter("p", "active_plugins");
    EXPECT_FALSE(reporter.IsValidSelf());
    EXPECT_FALSE(reporter.report_runtime_detail("k", "v"));
    EXPECT_FALSE(reporter.enqueue_runtime_detail("k", 1LL));
    EXPECT_EQ(reporter.increment_runtime_detail("k", 1), -1);
    EXPECT_FALSE(reporter.get_feature_bool("fast"));
    EXPECT_EQ(reporter.get_feature_value("fast"), "");
    EXPECT_FALSE(ZCQuarviRedisReporter::is_feature_enabled(&reporter, "fast"));
    EXPECT_FALSE(ZCQuarviRedisReporter::is_feature_enabled(nullptr, "fast"));
    EXPECT_STREQ(reporter.instance_name(), "");
    reporter.report_ComponentInfo("k", qrQuarviV12_6_0_140::QuarviComponentInfo(), true);
    EXPECT_TRUE(reporter.client().stack().empty());
}

TEST(RedisReporterUnconfigured, LongChannelMessagesAreHandledWithoutDeepRecursion) {
    tonaro::testing::TempHome home;
    HookReporter reporter;
    struct Case {
        std::string message;
        bool hooked;
    } const cases[] = {
        {std::string(30000, 'a'), true},
        {std::string(100000, ' '), true},
        {"subscribe " + std::string(100000, 'c'), false},
        {"{subscribe:" + std::string(100000, ' ') + "child}", false},
        {"subscribe " + std::string(100000, '}'), true},
    };
    for (const Case& c : cases) {
        reporter.hooked.clear();
        EXPECT_TRUE(reporter.handle_message_from_redis_subscription(reporter.instance_name(), c.message.c_str()));
        EXPECT_EQ(reporter.hooked.size(), c.hooked ? 1u : 0u) << c.message.substr(0, 20);
    }
}

TEST(RedisReporterHostileServer, AnOversizedReplyLeavesTheServerWithinASecond) {
    tonaro::testing::TempHome home;
    tonaro::testing::LoopbackPeer server([](int fd) {
        char request[4096];
        if (::recv(fd, request, sizeof request, 0) <= 0) return;
        const std::string header = "$1073741824\r\n";
        const std::string filler(1 << 20, 'x');
        if (::send(fd, header.data(), header.size(), MSG_NOSIGNAL) != ssize_t(header.size())) return;
        for (int megabytes = 0; megabytes < 1024; ++megabytes)
            if (::send(fd, filler.data(), filler.size(), MSG_NOSIGNAL) != ssize_t(filler.size())) return;
    });
    const auto config = platform::libraryFolder() / "Redis" / "quarvi-redis-server.conf";
    std::filesystem::create_directories(config.parent_path());
    std::ofstream(config) << "port " << server.port() << "\nbind 127.0.0.1\n";
    const auto start = Clock::now();
    {
        ZCQuarviRedisReporter reporter("p", "active_plugins");
        EXPECT_FALSE(reporter.is_connected());
    }
    // A second on an idle machine; reading the whole gigabyte takes far longer even then.
    EXPECT_LT(Clock::now() - start, tonaro::testing::scaledSeconds(1)) << "construction and teardown";
}

class RedisReporterTest : public tonaro::testing::RedisServerFixture {
protected:
    void SetUp() override {
        startServer();
        openProbe(probe_);
    }
    std::string field(const ZCQuarviRedisReporter& reporter, const char* name) {
        return probe_.get_hash_value(reporter.instance_name(), name);
    }
    ZCRedisConnection probe_;
};

TEST_F(RedisReporterTest, RunTimeDetailsKeepTheirNumberFormats) {
    HookReporter reporter;
    ASSERT_TRUE(reporter.IsValidSelf());
    EXPECT_TRUE(reporter.report_runtime_detail("double", 12345.678));
    EXPECT_TRUE(reporter.report_runtime_detail("bool", true));
    EXPECT_TRUE(reporter.report_runtime_detail("long", 42LL));
    EXPECT_TRUE(reporter.report_runtime_detail("text", "t"));
    EXPECT_EQ(field(reporter, "double"), "12345.678000000");
    EXPECT_EQ(field(reporter, "bool"), "true");
    EXPECT_EQ(field(reporter, "long"), "42");
    EXPECT_EQ(reporter.increment_runtime_detail("count", 3), 3);
    EXPECT_EQ(reporter.increment_runtime_detail("count", 2), 5);
}

TEST_F(RedisReporterTest, RealTimeDetailsArriveThroughTheWorker) {
    HookReporter reporter;
    for (long long i = 0; i < 100; ++i) EXPECT_TRUE(reporter.enqueue_runtime_detail("cycles", i));
    EXPECT_TRUE(waitFor([&] { return field(reporter, "cycles") == "99"; }));
}

TEST_F(RedisReporterTest, TheParentIsWrittenOnce) {
    HookReporter reporter;
    reporter.set_parent_reporter("qr:active_shells:Host:1");
    EXPECT_EQ(field(reporter, "parent redis key"), "qr:active_shells:Host:1");
    probe_.del_hash_item_now(reporter.instance_name(), "parent redis key");
    reporter.set_parent_reporter("qr:active_shells:Host:1");
    EXPECT_EQ(field(reporter, "parent redis key"), "");
}

qrQuarviV12_6_0_140::QuarviComponentInfo stereoDelay() {
    using namespace qrQuarviV12_6_0_140;
    QuarviComponentInfo info;
    info.shortName = "Delay";
    info.componentType = MakeFourCC("aufx");
    info.componentSubType = MakeFourCC("DLY1");
    info.componentAffiliation = MakeFourCC("abcd");
    info.pluginFilePath = FM::ZCStPath("/plugins/Delay.bundle");
    info.pluginExternalVersion = ZCVersion(2, 1);
    info.pluginInternalVersion = ZCVersion(12, 6, 0, 140);
    info.compProcCodeDesc.ProcessFunctionName = "DelayProcess";
    info.compProcCodeDesc.NumInputs = 3;
    info.compProcCodeDesc.NumSideChainInputs = 1;
    info.compProcCodeDesc.NumOutputs = 2;
    return info;
}

std::vector<std::string> stackedKeys(ZCRedisConnection& client) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : client.stack()) keys.emplace_back(key.c_str());
    return keys;
}

TEST_F(RedisReporterTest, ComponentInfoIsStackedForTheCallerToSend) {
    HookReporter reporter;
    const std::vector<std::string> always{"path", "affiliation", "external_version", "internal_version", "api_version"};
    reporter.report_ComponentInfo("unused", stereoDelay(), false);
    EXPECT_EQ(stackedKeys(reporter.client()), always);
    EXPECT_EQ(field(reporter, "path"), ""); // nothing sent yet
    reporter.client().clear_stack_and_argv();

    reporter.report_ComponentInfo("unused", stereoDelay(), true);
    std::vector<std::string> full{"shortName", "component_type", "component_subtype", "process_function_name",
                                  "outputs", "total_inputs", "sidechain_inputs"};
    full.insert(full.end(), always.begin(), always.end());
    EXPECT_EQ(stackedKeys(reporter.client()), full);
    reporter.client().set_hash_from_stack_now(reporter.instance_name());
    const std::pair<const char*, const char*> expected[] = {
        {"shortName", "Delay"}, {"component_type", "aufx"}, {"component_subtype", "DLY1"},
        {"process_function_name", "DelayProcess"}, {"outputs", "2"}, {"total_inputs", "3"},
        {"sidechain_inputs", "1"}, {"path", "/plugins/Delay.bundle"}, {"affiliation", "abcd"},
        {"external_version", "2.1.0.0"}, {"internal_version", "12.6.0.140"}, {"api_version", "0.0.0.0"},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(field(reporter, name), value) << name;
}

TEST_F(RedisReporterTest, ChildrenAndSlotsAreRecorded) {
    HookReporter reporter;
    ChildProxy child("child1");
    ChildProxy nameless("");
    ZCFixedString<255> name;
    reporter.add_child(&nameless, name);
    EXPECT_TRUE(name.empty());
    reporter.add_child(&child, name);
    EXPECT_EQ(name, "child1");
    EXPECT_EQ(reporter.get_child("child1"), &child);
    ASSERT_EQ(child.commands.size(), 2u);
    EXPECT_EQ(child.commands[1], std::string("{command: set-parent-redis-reporter, parent: ") + reporter.instance_name() + "}");
    const std::string children = std::string(reporter.instance_name()) + ":children";
    std::vector<ZCFixedString<1023>> list;
    probe_.get_list(children.c_str(), list);
    ASSERT_EQ(list.size(), 1u);
    reporter.remove_child("child1");
    EXPECT_EQ(reporter.get_child("child1"), nullptr);
    probe_.get_list(children.c_str(), list);
    EXPECT_TRUE(list.empty());

    ZCFixedString<15> slot;
    reporter.add_slot("child1", slot, 4);
    EXPECT_EQ(slot, "4");
    const std::string slots = std::string(reporter.instance_name()) + ":slots";
    EXPECT_EQ(probe_.get_hash_value(slots.c_str(), "4"), "child1");
    reporter.remove_slot("4");
    EXPECT_EQ(probe_.get_hash_value(slots.c_str(), "4"), "");
}

TEST_F(RedisReporterTest, FeatureSwitchesReadYesOrTrue) {
    HookReporter reporter;
    struct Case {
        const char* value;
        bool on;
    };
    for (const Case& c : {Case{"YES", true}, Case{"True", true}, Case{"1", false}, Case{"", false}}) {
        probe_.set_value_now("qr:feature:fast", c.value);
        EXPECT_EQ(reporter.get_feature_bool("fast"), c.on) << c.value;
        EXPECT_EQ(ZCQuarviRedisReporter::is_feature_enabled(&reporter, "fast"), c.on) << c.value;
    }
}

TEST_F(RedisReporterTest, SubscribeMessagesWakeRecordedChildren) {
    HookReporter reporter;
    ChildProxy child("child1");
    ZCFixedString<255> name;
    reporter.add_child(&child, name);
    struct Case {
        const char* message;
        bool toChild;
    };
    const Case cases[] = {{"subscribe child1", true},      {"subscribe: child1", true},
                          {"{subscribe: child1}", true},   {"{subscribe:child1}", false},
                          {"please subscribe child1", false}, {"subscribe nobody", true}};
    for (const Case& c : cases) {
        child.commands.clear();
        reporter.hooked.clear();
        EXPECT_TRUE(reporter.handle_message_from_redis_subscription(reporter.instance_name(), c.message));
        const bool woke = child.commands.size() == 1 && child.commands[0] == "{command: start-listening-to-redis-commands}";
        EXPECT_EQ(woke, c.toChild && std::string(c.message).find("nobody") == std::string::npos) << c.message;
        EXPECT_EQ(reporter.hooked.empty(), c.toChild) << c.message;
    }
    reporter.hooked.clear();
    EXPECT_TRUE(reporter.handle_message_from_redis_subscription("another", "anything"));
    EXPECT_TRUE(reporter.hooked.empty());
}

/** A hook that reports under the store lock while the owner stops the listener. */
class SlowHookReporter final : public ZCQuarviRedisReporter {
public:
    SlowHookReporter() : ZCQuarviRedisReporter("Slow", "active_plugins") {}
    bool handle_message_from_redis_subscription_self(const char*, const char*) override {
        entered = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::lock_guard lock(store_lock());
        report_runtime_detail("handled", true);
        return true;
    }
    std::atomic<bool> entered{false};
};

TEST_F(RedisReporterTest, StoppingWhileAHookWaitsForTheLockEnds) {
    for (bool destroy : {false, true}) {
        auto reporter = std::make_unique<SlowHookReporter>();
        reporter->start_listening_to_messages();
        ASSERT_TRUE(waitFor([&] { return reporter->client().is_listening(); }));
        probe_.publish_now(reporter->instance_name(), "work");
        ASSERT_TRUE(waitFor([&] { return reporter->entered.load(); }));
        const auto start = Clock::now();
        if (destroy) {
            reporter.reset();
        } else {
            reporter->stop_listening_to_messages();
            EXPECT_FALSE(reporter->client().is_listener_active());
        }
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    }
}

} // namespace
