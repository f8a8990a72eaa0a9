#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "quarvilib/scan/RedisHiredisBinding.h"
#include "quarvilib/scan/ZCRedisConnection.h"
#include "tests/quarvilib/scan/RedisServerFixture.h"

namespace {

using qrQuarviV12_6_0_140::Redis::ZCRedisConnection;
namespace Redis = qrQuarviV12_6_0_140::Redis;
using Clock = std::chrono::steady_clock;

template <typename Predicate> bool waitFor(Predicate predicate, std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
    const auto end = Clock::now() + limit;
    while (!predicate()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

struct Received {
    std::mutex lock;
    std::vector<std::string> messages;
    bool answer = true;
    size_t count() {
        std::lock_guard guard(lock);
        return messages.size();
    }
};

bool record(const char* channel, const char* message, void* data) {
    auto* received = static_cast<Received*>(data);
    std::lock_guard guard(received->lock);
    received->messages.push_back(std::string(channel) + "|" + message);
    return received->answer;
}

class RedisSubscriptionTest : public tonaro::testing::RedisServerFixture {
protected:
    void SetUp() override {
        startServer();
        openProbe(listener_);
        openProbe(publisher_);
    }
    void subscribe() {
        listener_.subscribe("chan", record, &received_);
        ASSERT_TRUE(waitFor([this] { return listener_.is_listening(); }));
    }
    ZCRedisConnection listener_;
    ZCRedisConnection publisher_;
    Received received_;
};

TEST_F(RedisSubscriptionTest, QuitEndsTheListeningANearMissDoesNot) {
    subscribe();
    publisher_.publish_now("chan", "quit ");
    publisher_.publish_now("other", "quit"); // not subscribed there
    ASSERT_TRUE(waitFor([this] { return received_.count() == 1; }));
    EXPECT_EQ(received_.messages[0], "chan|quit ");
    EXPECT_TRUE(listener_.is_listening());
    publisher_.publish_now("chan", "quit");
    EXPECT_TRUE(waitFor([this] { return !listener_.is_listener_active(); }));
    EXPECT_EQ(received_.count(), 1u);
}

TEST_F(RedisSubscriptionTest, ACallbackAnsweringFalseEndsIt) {
    received_.answer = false;
    subscribe();
    publisher_.publish_now("chan", "one");
    EXPECT_TRUE(waitFor([this] { return !listener_.is_listener_active(); }));
    publisher_.publish_now("chan", "two");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(received_.count(), 1u);
}

TEST_F(RedisSubscriptionTest, ASecondSubscribeStartsNoSecondThread) {
    subscribe();
    listener_.subscribe("chan", record, &received_);
    publisher_.publish_now("chan", "once");
    ASSERT_TRUE(waitFor([this] { return received_.count() >= 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(received_.count(), 1u);
    listener_.unsubscribe();
    EXPECT_FALSE(listener_.is_listener_active());
    subscribe(); // after the end a new listener starts
    listener_.unsubscribe();
}

TEST_F(RedisSubscriptionTest, StopsEndWithinTwoSeconds) {
    // Stopped while still starting: the quit word waits for the subscription.
    auto start = Clock::now();
    listener_.subscribe("chan", record, &received_);
    listener_.unsubscribe();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(listener_.is_listener_active());

    // A main connection that can no longer deliver the quit word.
    subscribe();
    static void* (*real)(redisContext*, int, const char**, const size_t*) = Redis::redisCommandArgv_ptr;
    Redis::redisCommandArgv_ptr = [](redisContext* c, int argc, const char** argv, const size_t* lengths) -> void* {
        return std::strcmp(argv[0], "PUBLISH") == 0 ? nullptr : real(c, argc, argv, lengths);
    };
    start = Clock::now();
    listener_.unsubscribe();
    Redis::redisCommandArgv_ptr = real;
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(listener_.is_listener_active());
}

TEST(RedisSubscriptionNoServer, TheListenerEndsWithinAboutASecond) {
    int closedPort = 0;
    {
        tonaro::testing::LoopbackPeer probe([](int) {});
        closedPort = probe.port();
    }
    ZCRedisConnection connection;
    connection.set_connection_details("127.0.0.1", closedPort);
    Received received;
    connection.subscribe("chan", record, &received);
    EXPECT_TRUE(waitFor([&] { return !connection.is_listener_active(); }, std::chrono::milliseconds(1500)));
    connection.unsubscribe(); // returns at once
}

} // namespace
