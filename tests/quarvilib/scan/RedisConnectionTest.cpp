#include "quarvilib/scan/ZCRedisConnection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "quarvilib/scan/RedisHiredisBinding.h"
#include "quarvilib/scan/RedisReplyLimits.h"
#include "tests/quarvilib/scan/RedisServerFixture.h"

namespace {

using qrQuarviV12_6_0_140::ZCFixedString;
using qrQuarviV12_6_0_140::Redis::ZCRedisConnection;
namespace Redis = qrQuarviV12_6_0_140::Redis;

class RedisConnectionTest : public tonaro::testing::RedisServerFixture {
protected:
    void SetUp() override {
        startServer();
        openProbe(connection_);
    }
    ZCRedisConnection connection_;
};

TEST(RedisConnectionUnconnected, EveryOperationGivesItsEmptyResult) {
    ZCRedisConnection connection;
    EXPECT_EQ(connection.GetErrorCode(), ZCRedisConnection::kNotConnected);
    EXPECT_FALSE(connection.is_connected());
    EXPECT_EQ(connection.get_value("a"), "");
    EXPECT_EQ(connection.increment_value("a", 1), -1);
    EXPECT_EQ(connection.increment_hash_value("h", "f", 1), -1);
    std::vector<ZCFixedString<1023>> members{ZCFixedString<1023>("kept")};
    connection.get_set("s", members);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(connection.get_type("a"), "no reply");
    EXPECT_FALSE(connection.is_hash_key("h", "f"));
    EXPECT_FALSE(connection.set_value_if_not_exist("a", "v", 0));
    connection.set_value_now("a", "v");
    EXPECT_TRUE(connection.keys_to_delete().empty());
    connection.disconnect();
    connection.disconnect(); // harmless twice
    EXPECT_EQ(connection.GetErrorCode(), ZCRedisConnection::kNotConnected);
}

TEST(RedisConnectionUnconnected, ARefusedConnectionFails) {
    int closedPort = 0;
    {
        tonaro::testing::LoopbackPeer probe([](int) {});
        closedPort = probe.port();
    }
    ZCRedisConnection connection;
    connection.set_connection_details("127.0.0.1", closedPort);
    connection.connect();
    EXPECT_EQ(connection.GetErrorCode(), ZCRedisConnection::kConnectFailed);
    EXPECT_FALSE(connection.is_connected());
}

TEST(RedisConnectionUnconnected, StacksFormatEveryValueKind) {
    ZCRedisConnection connection;
    connection.append_key_value_to_stack("d", 0.5);
    connection.append_key_hex_value_to_stack("x", 255LL);
    connection.append_key_value_to_stack("b", true);
    connection.append_key_value_to_stack("n", 42LL);
    connection.append_key_value_to_stack("z", static_cast<const char*>(nullptr));
    const std::vector<std::pair<std::string, std::string>> expected{
        {"d", "0.5000000000"}, {"x", "0x00000000000000FF"}, {"b", "true"}, {"n", "42"}, {"z", ""}};
    ASSERT_EQ(connection.stack().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(connection.stack()[i].first, expected[i].first.c_str());
        EXPECT_EQ(connection.stack()[i].second, expected[i].second.c_str());
    }
}

TEST(RedisConnectionUnconnected, ScriptsAreKeptByteForByte) {
    EXPECT_STREQ(ZCRedisConnection::kPatternDeletionScript,
                 "local key_list = redis.call('KEYS', KEYS[1])                                 if #key_list == 0 "
                 "then                                     return 0                                 else          "
                 "                           return redis.call('DEL', unpack(key_list))                           "
                 "      end");
    EXPECT_STREQ(ZCRedisConnection::kLockReleaseScript,
                 "if redis.call('get', KEYS[1]) == KEYS[2]         then             return redis.call('del', "
                 "KEYS[1])         else             return 0         end");
}

TEST_F(RedisConnectionTest, SetsOnlyAbsentKeysWithTheirExpiry) {
    EXPECT_TRUE(connection_.set_value_if_not_exist("lock", "v", 0));
    EXPECT_FALSE(connection_.set_value_if_not_exist("lock", "w", 0));
    EXPECT_EQ(connection_.get_value("lock"), "v");
    EXPECT_TRUE(connection_.set_value_if_not_exist("short", "v", 250));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(connection_.get_value("short"), "");
    EXPECT_EQ(connection_.get_type("short"), "none");
}

TEST_F(RedisConnectionTest, PendingCommandsAreReadTogether) {
    connection_.set_hash_item_pending("h", "a", "1");
    connection_.set_hash_item_pending("h", "b", "2");
    EXPECT_EQ(connection_.pending_count(), 2u);
    connection_.commit_pending_commands();
    EXPECT_EQ(connection_.pending_count(), 0u);
    std::map<ZCFixedString<511>, ZCFixedString<1023>> hash{{ZCFixedString<511>("other"), ZCFixedString<1023>("x")}};
    connection_.get_hash("h", hash);
    EXPECT_EQ(hash.size(), 3u);
    EXPECT_EQ(hash[ZCFixedString<511>("b")], "2");
}

TEST_F(RedisConnectionTest, DisconnectDeletesOnlyRememberedKeys) {
    ZCRedisConnection writer;
    openProbe(writer);
    writer.set_value_now("a", "1");
    writer.set_hash_item_now("h", "f", "v");
    writer.right_push_to_list_now("list", "kept");
    writer.del_key_now("a");
    writer.set_value_now("a2", "1");
    writer.remove_from_keys_to_delete("a2");
    writer.disconnect();
    EXPECT_EQ(connection_.get_type("h"), "none");
    EXPECT_EQ(connection_.get_value("a2"), "1");
    std::vector<ZCFixedString<1023>> list;
    connection_.get_list("list", list);
    ASSERT_EQ(list.size(), 1u);
    connection_.del_keys_pattern_now("nothing*");
    connection_.del_keys_pattern_now("a*");
    EXPECT_EQ(connection_.get_value("a2"), "");
}

TEST_F(RedisConnectionTest, StackWritesGoOutAsOneCommand) {
    connection_.append_key_value_to_stack("k1", "v1");
    connection_.append_key_value_to_stack("k2", 7LL);
    connection_.set_values_from_stack_now();
    EXPECT_TRUE(connection_.stack().empty());
    EXPECT_EQ(connection_.get_value("k2"), "7");
    connection_.append_key_value_to_stack("f", "v");
    connection_.set_hash_from_stack_now("hash");
    EXPECT_EQ(connection_.get_hash_value("hash", "f"), "v");
    EXPECT_TRUE(connection_.is_type("hash", "hash"));
    EXPECT_EQ(connection_.keys_to_delete().count(ZCFixedString<511>("k1")), 1u);
}

// A disconnect with nothing remembered sends no bare DEL (the server answers it with an error).
std::vector<std::string> gCommands;
void* (*gRealCommandArgv)(redisContext*, int, const char**, const size_t*) = nullptr;
void* recordingCommandArgv(redisContext* c, int argc, const char** argv, const size_t* lengths) {
    gCommands.emplace_back(argv[0], lengths[0]);
    return gRealCommandArgv(c, argc, argv, lengths);
}

TEST_F(RedisConnectionTest, AnEmptyKeySetSendsNoDelete) {
    gRealCommandArgv = Redis::redisCommandArgv_ptr;
    Redis::redisCommandArgv_ptr = recordingCommandArgv;
    {
        ZCRedisConnection quiet;
        openProbe(quiet);
        quiet.get_value("x");
        quiet.disconnect();
    }
    Redis::redisCommandArgv_ptr = gRealCommandArgv;
    EXPECT_EQ(std::count(gCommands.begin(), gCommands.end(), "DEL"), 0);
    EXPECT_EQ(std::count(gCommands.begin(), gCommands.end(), "AUTH"), 1);
}

// A server that stops answering: a call waits for the reply the read timeout's time, and not the
// connection's ten seconds (nor for good, which no timeout at all would).
TEST(RedisConnectionSilentPeer, RepliesAreAwaitedWithinTheReadTimeout) {
    tonaro::testing::LoopbackPeer silent([](int fd) {
        char byte;
        while (::recv(fd, &byte, 1, 0) > 0) {
        }
    });
    ZCRedisConnection connection;
    connection.set_connection_details("127.0.0.1", silent.port());
    connection.connect();
    ASSERT_TRUE(connection.is_connected());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(connection.get_value("x"), "");
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(ZCRedisConnection::kReadTimeoutMs));
    EXPECT_LT(waited, std::chrono::seconds(10));
    EXPECT_FALSE(connection.is_connected());
}

/** A server that reads one command and answers `reply`; then, when given a `filler`, sends it
    again and again while the client still reads, up to kMostFiller bytes, counting what the
    client took; it waits for the client to leave. */
class HostileServer final {
public:
    static constexpr std::size_t kMostFiller = Redis::kMaxReplyBytes + (std::size_t(64) << 20);

    explicit HostileServer(std::string reply, std::string filler = std::string())
        : peer_([this, reply = std::move(reply), filler = std::move(filler)](int fd) {
              char request[4096];
              if (::recv(fd, request, sizeof request, 0) <= 0) return;
              if (::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) != ssize_t(reply.size())) return;
              sendFiller(fd, filler);
              char byte;
              while (::recv(fd, &byte, 1, 0) > 0) {
              }
          }) {}
    int port() const { return peer_.port(); }
    /** The filler's bytes the client's socket took before it left (or the server stopped). */
    std::size_t fillerSent() const { return fillerSent_.load(); }

private:
    void sendFiller(int fd, const std::string& filler) {
        if (filler.empty()) return;
        std::string chunk;
        while (chunk.size() < (std::size_t(1) << 20)) chunk += filler;
        while (fillerSent_.load() < kMostFiller) {
            const ssize_t sent = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
            if (sent <= 0) return;
            fillerSent_.fetch_add(std::size_t(sent));
        }
    }

    std::atomic<std::size_t> fillerSent_{0};
    tonaro::testing::LoopbackPeer peer_;
};

// A reply beyond the limits is refused as it arrives: the client leaves having read no more than
// its limits allow (an array's count at its header; a string's or a line's bytes as they
// grow), where a client that believed the header would read on while the server sends.
TEST(RedisConnectionHostilePeer, OversizedRepliesAreRefusedAsTheyArrive) {
    // What loopback sockets hold unread on both sides, beyond what the client read.
    constexpr std::size_t kSocketBuffers = std::size_t(16) << 20;
    constexpr std::size_t kAtTheHeader = kSocketBuffers, kAtTheLimit = Redis::kMaxReplyBytes + kSocketBuffers;
    struct Case {
        const char* name;
        std::string reply, filler;
        std::size_t mostRead;
    } const cases[] = {
        {"a 1 GB string", "$1073741824\r\n", "x", kAtTheLimit},
        {"an array of 2^31 elements", "*2147483648\r\n", ":1\r\n", kAtTheHeader},
        {"an array of 2^31 - 1 elements", "*2147483647\r\n", ":1\r\n", kAtTheHeader},
        {"an array whose count wraps to 0 with an element", "*4294967296\r\n:1\r\n", ":1\r\n", kAtTheHeader},
        {"nested arrays that claim more together", "*2\r\n*1000000\r\n:1\r\n*1000000\r\n", ":1\r\n",
         kAtTheHeader},
        {"an error text without end", "-ERR ", "x", kAtTheLimit},
        {"a length without end", "$1", "1", kAtTheLimit},
    };
    for (const Case& c : cases) {
        HostileServer server(c.reply, c.filler);
        auto connection = std::make_unique<ZCRedisConnection>();
        connection->set_connection_details("127.0.0.1", server.port());
        connection->connect();
        ASSERT_TRUE(connection->is_connected()) << c.name;
        EXPECT_EQ(connection->get_value("k"), "") << c.name;
        EXPECT_FALSE(connection->is_connected()) << c.name << ": a server beyond the limits is left";
        connection.reset();
        EXPECT_LE(server.fillerSent(), c.mostRead) << c.name << ": read on after the reply went beyond the limits";
    }
}

TEST(RedisConnectionHostilePeer, RepliesWithinTheLimitsStillArrive) {
    struct Case {
        const char* name;
        std::string reply;
        std::size_t elements;
    } const cases[] = {
        {"three strings", "*3\r\n$1\r\na\r\n$1\r\nb\r\n$1\r\nc\r\n", 3},
        {"an empty array", "*0\r\n", 0},
        {"no array", "*-1\r\n", 0},
    };
    for (const Case& c : cases) {
        HostileServer server(c.reply);
        ZCRedisConnection connection;
        connection.set_connection_details("127.0.0.1", server.port());
        connection.connect();
        std::vector<ZCFixedString<1023>> list;
        connection.get_list("k", list);
        EXPECT_EQ(list.size(), c.elements) << c.name;
        EXPECT_TRUE(connection.is_connected()) << c.name;
    }
    const std::string big(Redis::kMaxReplyBytes - 64, 'b');
    HostileServer server("$" + std::to_string(big.size()) + "\r\n" + big + "\r\n");
    ZCRedisConnection connection;
    connection.set_connection_details("127.0.0.1", server.port());
    connection.connect();
    EXPECT_EQ(connection.get_value("k").size(), big.size()) << "a string just under the limit";
}

} // namespace
