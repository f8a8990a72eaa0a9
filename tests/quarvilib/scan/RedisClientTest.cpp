/*
 * Tests the Redis client in two groups. The configuration tests need no server: they write a file,
 * let a client read it and check the host, port and remote command setting. The others start a
 * server and look at its data through probe_, a connection of their own, so they check what the
 * server holds and not what the client believes. Two lock tests fork, because tokens and lock
 * ownership must hold between processes.
 */
#include "quarvilib/scan/ZCRedisClient.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <yaml-cpp/yaml.h>

#include "tests/quarvilib/scan/RedisServerFixture.h"
#include "tests/support/LoadScale.h"

namespace {

using qrQuarviV12_6_0_140::ZCFixedString;
using qrQuarviV12_6_0_140::Redis::ZCRedisClient;
using qrQuarviV12_6_0_140::Redis::ZCRedisConnection;
using Locker = ZCRedisClient::ZCStRedisLocker;

class RedisClientConfigTest : public ::testing::Test {
protected:
    // Replaces the whole file at each call. The temporary stream closes at the end of its
    // statement, so the text is on disk before a client reads it.
    void write(const std::string& text) {
        const auto path = platform::libraryFolder() / "Redis" / "quarvi-redis-server.conf";
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    tonaro::testing::TempHome home_;
};

TEST_F(RedisClientConfigTest, PortAndBindComeFromTheFile) {
    struct Case {
        std::string text;
        const char* host;
        int port;
        bool remote;
    };
    // A setting that is missing or refused falls back on its own: a refused bind gives "localhost"
    // but keeps port 7000. An unreadable "port x1" is skipped and the search goes on to the next
    // line. The quarvi- settings are read from comment lines, and remote commands need both a
    // password and exactly "yes". A lone carriage return also ends a line.
    const Case cases[] = {
        {"# only comments\n", "localhost", 63179, false},
        {"port 7000\nbind 127.0.0.1\n", "127.0.0.1", 7000, false},
        {"port 7000\nbind 10.0.0.2\n", "localhost", 7000, false}, // not loopback: refused
        {"port 7000\nbind 10.0.0.2\n# quarvi-allow-remote-bind yes\n", "10.0.0.2", 7000, false},
        {"port x1\n  port 7001\n", "localhost", 7001, false},
        {"# quarvi-remote-commands yes\n", "localhost", 63179, false}, // no password: still off
        {"requirepass pw\n# quarvi-remote-commands yes\n", "localhost", 63179, true},
        {"requirepass pw\n#quarvi-remote-commands yesno\n", "localhost", 63179, false},
        {"requirepass pw\r#quarvi-remote-commands yes\r", "localhost", 63179, true},
        {"xport 7000\nport\t7002 # note\n", "localhost", 7002, false},
        {"port 7000\nbind 127.0.0.5\nport 7003\n", "127.0.0.5", 7000, false}, // the first wins
        // Long texts are read in one pass (no recursion that grows with them).
        {(std::string(30000, ' ') + "port 7004\n"), "localhost", 7004, false},
        {(std::string(100000, ' ') + "bind " + std::string(100000, '1') + "\n"), "localhost", 63179, false},
        {(std::string("requirepass ") + std::string(100000, 'p') + "\n# quarvi-remote-commands yes"),
         "localhost", 63179, true},
    };
    for (const Case& c : cases) {
        write(c.text);
        // A new client for each text, so no value is left over from the row before.
        ZCRedisClient client("n", "c");
        client.read_config_file();
        ZCFixedString<127> host;
        int port = 0;
        client.get_connection_details(host, port);
        // Even a file with nothing but comments counts as configured. The messages show 40
        // characters because some of the texts are 100000 long.
        EXPECT_TRUE(client.is_configured()) << c.text.substr(0, 40);
        EXPECT_EQ(host, c.host) << c.text.substr(0, 40);
        EXPECT_EQ(port, c.port) << c.text.substr(0, 40);
        EXPECT_EQ(client.remote_commands_enabled(), c.remote) << c.text.substr(0, 40);
    }
}

// Connecting without a file is harmless: the client stays unconfigured and its instance name is
// empty.
TEST_F(RedisClientConfigTest, WithoutTheFileNothingIsConfigured) {
    EXPECT_FALSE(ZCRedisClient::is_redis_enabled());
    ZCRedisClient client("n", "c");
    client.connect();
    EXPECT_FALSE(client.is_configured());
    EXPECT_FALSE(client.is_connected());
    EXPECT_STREQ(client.instance_name(), "");
    const auto link = platform::libraryFolder() / "Redis" / "quarvi-redis-server.conf";
    std::filesystem::create_directories(link.parent_path());
    std::ofstream(home_.path() / "elsewhere.conf") << "port 1\n";
    std::filesystem::create_symlink(home_.path() / "elsewhere.conf", link);
    EXPECT_FALSE(ZCRedisClient::is_redis_enabled()); // a link does not count
}

TEST_F(RedisClientConfigTest, AWrittenConfigurationKeepsHostAndPort) {
    ZCRedisClient client("n", "c");
    client.set_connection_details("127.0.0.1", 7010);
    // The path is set before writing, and the later read uses the same path. The written file
    // parses as YAML with a redis_port key, unlike the "port 7000" lines of the other tests.
    client.set_config_file_path((home_.path() / "written.conf").c_str());
    client.write_config_file();
    std::stringstream text;
    text << std::ifstream(home_.path() / "written.conf").rdbuf();
    EXPECT_EQ(YAML::Load(text.str())["redis_port"].as<int>(), 7010);
    client.read_config_file();
    EXPECT_TRUE(client.is_configured());
}

class RedisClientTest : public tonaro::testing::RedisServerFixture {
protected:
    // The server must be up before the probe connects to it.
    void SetUp() override {
        startServer();
        openProbe(probe_);
    }
    // A missing file gives an empty string, so comparing with the expected bytes also shows that
    // the file exists.
    std::string fileUnderDiagnostics(const char* name) {
        std::stringstream text;
        text << std::ifstream(platform::libraryFolder() / "Diagnostics" / name).rdbuf();
        return text.str();
    }
    ZCRedisConnection probe_;
};

TEST_F(RedisClientTest, InstancesRegisterAndLeave) {
    // A copy of the name, since it is looked up again after the client that owned it is gone.
    std::string firstName;
    {
        // Two clients with the same name and category are told apart by a running number, and
        // spaces in the name become underscores. Leaving the block destroys both, which moves
        // their names from the active set to the deactive set and removes their hashes.
        ZCRedisClient first("Mirel Tape Wide", "active_plugins");
        ZCRedisClient second("Mirel Tape Wide", "active_plugins");
        first.connect();
        second.connect();
        ASSERT_TRUE(first.is_connected());
        firstName = first.instance_name();
        EXPECT_EQ(firstName, "qr:active_plugins:Mirel_Tape_Wide:1");
        EXPECT_STREQ(second.instance_name(), "qr:active_plugins:Mirel_Tape_Wide:2");
        std::vector<ZCFixedString<1023>> active;
        probe_.get_set("qr:active_instances", active);
        EXPECT_EQ(active.size(), 2u);
        EXPECT_EQ(probe_.get_hash_value(firstName.c_str(), "qrNS"), "qrQuarviV12_6_0_140");
        EXPECT_EQ(probe_.get_hash_value(firstName.c_str(), "process id"), std::to_string(getpid()));
        std::map<ZCFixedString<511>, ZCFixedString<1023>> hash;
        probe_.get_hash(firstName.c_str(), hash);
        EXPECT_EQ(hash.size(), 12u);
        // The hash is readable by other clients of the server, so the password must not appear in
        // any of its fields.
        for (const auto& [field, value] : hash) EXPECT_EQ(std::string(value.c_str()).find(tonaro::testing::kRedisPassword), std::string::npos);
    }
    std::vector<ZCFixedString<1023>> deactive;
    probe_.get_set("qr:deactive_instances", deactive);
    EXPECT_EQ(deactive.size(), 2u);
    EXPECT_EQ(probe_.get_type(firstName.c_str()), "none");
    EXPECT_EQ(probe_.get_type("qr:active_instances"), "none"); // emptied, so gone
}

TEST_F(RedisClientTest, WrongPasswordDoesNotConnect) {
    ZCRedisConnection stranger;
    stranger.set_connection_details("127.0.0.1", port_);
    stranger.set_password("wrong");
    stranger.connect();
    // A refused password is reported with the connection error code.
    EXPECT_EQ(stranger.GetErrorCode(), ZCRedisConnection::kConnectFailed);
}

TEST_F(RedisClientTest, WritesDataToItsDestinations) {
    ZCRedisClient client("writer", "tests");
    client.connect();
    ASSERT_TRUE(client.is_connected());
    testing::internal::CaptureStdout();
    // One call writes to both destinations that the node names. Standard output gets the bare
    // value with no line end, hence "7" exactly.
    EXPECT_EQ(client.write_data(std::string("7"), YAML::Load("{list-right: results, stdout: 1}")), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "7");
    EXPECT_EQ(client.write_data(std::string("v"), YAML::Load("{key: k, hash-name: h, hash-key: f, set: s}")), 0);
    EXPECT_EQ(client.write_data(std::string("v"), YAML::Load("{}")), ZCRedisConnection::kNoDestination);
    std::vector<ZCFixedString<1023>> list;
    probe_.get_list("results", list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], "7");
    EXPECT_EQ(probe_.get_value("k"), "v");
    EXPECT_EQ(probe_.get_hash_value("h", "f"), "v");
    // A key that is not a plain value throws, whereas a node without a destination returns a code.
    // Callers have to be ready for both.
    EXPECT_THROW(client.write_data(std::string("v"), YAML::Load("{key: [a, b]}")), YAML::Exception);
}

TEST_F(RedisClientTest, PathDestinationsStayInTheDiagnosticsFolder) {
    // This client never connects, as path destinations work without the server.
    ZCRedisClient client("writer", "tests");
    // The length is passed because the text contains a zero byte; without it the string would end
    // after "a".
    const std::string bytes("a\0b", 3);
    EXPECT_EQ(client.write_data(bytes, YAML::Load("{path: out/result.bin}")), 0);
    EXPECT_EQ(fileUnderDiagnostics("out/result.bin"), bytes);
    const std::string outside = (home_.path() / "victim.txt").string();
    // An absolute path, one that climbs out at once, and one that enters a folder first and then
    // climbs out past its start.
    for (const std::string& path : {outside, std::string("../victim.txt"), std::string("out/../../victim.txt")}) {
        EXPECT_EQ(client.write_data(std::string("x"), YAML::Load("{path: '" + path + "'}")), ZCRedisClient::kPathRefused)
            << path;
        std::string out = "kept";
        // A refused read differs from a refused write: it answers 0 and leaves the output as it
        // was, so the return value alone does not tell the caller that nothing was read.
        EXPECT_EQ(client.read_data(YAML::Load("{path: '" + path + "'}"), out), 0);
        EXPECT_EQ(out, "kept");
    }
    EXPECT_FALSE(std::filesystem::exists(outside));
    // The path "escape/victim.txt" looks harmless as text. It can be refused only by finding out
    // where the link leads.
    std::filesystem::create_directory_symlink(home_.path(), platform::libraryFolder() / "Diagnostics" / "escape");
    EXPECT_EQ(client.write_data(std::string("x"), YAML::Load("{path: escape/victim.txt}")), ZCRedisClient::kPathRefused);
    std::string out;
    EXPECT_EQ(client.read_data(YAML::Load("{path: out/result.bin}"), out), 0);
    EXPECT_EQ(out, bytes);
}

TEST_F(RedisClientTest, ReadDataLetsTheLaterSourceWin) {
    ZCRedisClient client("reader", "tests");
    client.connect();
    probe_.set_value_now("k", "from key");
    for (const char* item : {"head", "middle", "tail"}) probe_.right_push_to_list_now("l", item);
    std::string out;
    // Both sources have a value, and the list's "head" replaces "from key".
    EXPECT_EQ(client.read_data(YAML::Load("{key: k, list-left: l}"), out), 0);
    EXPECT_EQ(out, "head");
    // List reads remove what they return. With "head" already gone, the first read from the right
    // gives "tail" and the next gives "middle".
    EXPECT_EQ(client.read_data(YAML::Load("{list-right: l}"), out), 0);
    EXPECT_EQ(out, "tail");
    EXPECT_EQ(client.read_data(YAML::Load("{list-right: l}"), out), 0);
    EXPECT_EQ(out, "middle");
    EXPECT_EQ(client.read_data(YAML::Load("{other: 1}"), out), ZCRedisConnection::kNoDestination);
}

TEST_F(RedisClientTest, LockTokensDifferAcrossProcesses) {
    ZCRedisClient client("locker", "tests");
    Locker here(client, "lock", 1000);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    // The child starts with a copy of the parent's memory, client included, and makes a locker for
    // the same name. Its token must differ even so, because the token is what marks a lock's
    // holder.
    if (child == 0) {
        Locker there(client, "lock", 1000);
        (void)!write(pipeEnds[1], there.token().c_str(), 63);
        // Leaves at once, without running destructors or the rest of the test program in the
        // child.
        _exit(0);
    }
    // One byte more than the token and zeroed, so the 63 characters read are a terminated string.
    char token[64] = {};
    ASSERT_EQ(read(pipeEnds[0], token, 63), 63);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(here.token().size(), 63u);
    EXPECT_NE(here.token(), token);
    for (char c : std::string(here.token().c_str())) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)));
}

TEST_F(RedisClientTest, TheLockFailsWhileHeldAndNeverFreesAnotherHolder) {
    ZCRedisClient client("locker", "tests");
    client.connect();
    ASSERT_TRUE(client.is_connected());
    const pid_t holder = fork();
    if (holder == 0) {
        ZCRedisClient other("holder", "tests");
        other.connect();
        // Long enough to be held still when a loaded machine gets to the check below.
        Locker lock(other, "shared-lock", 3000);
        // The exit status tells the parent whether the lock was taken, 0 meaning yes.
        _exit(lock.try_lock(1, 0) ? 0 : 1);
        // exits without releasing: the lock stays until it expires
    }
    int status = 0;
    waitpid(holder, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // Expires after 200 ms, short enough for the test to outlive it further down.
    auto mine = std::make_unique<Locker>(client, "shared-lock", 200);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(mine->try_lock(3, 10));
    // Three tries 10 ms apart take at least 30 ms, so a wait follows the last failed try as well.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
    const auto expired = tonaro::testing::deadlineIn(10);
    while (!probe_.get_value("shared-lock").empty() && std::chrono::steady_clock::now() < expired)
        std::this_thread::sleep_for(std::chrono::milliseconds(10)); // until the holder's lock expires
    EXPECT_TRUE(mine->try_lock(1, 0));
    EXPECT_TRUE(mine->try_lock(0, 0)); // already held
    // Waits past the 200 ms expiry, so the key is free although mine still believes it holds the
    // lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // mine expires too
    {
        Locker later(client, "shared-lock", 5000);
        EXPECT_TRUE(later.try_lock(1, 0));
        // Releasing must compare the token stored in the key with its own. Deleting the key
        // unchecked would end the lock that later has just taken.
        mine.reset(); // must leave later's key alone
        EXPECT_EQ(probe_.get_value("shared-lock"), later.token().c_str());
    }
    // Later's lock would last 5000 ms, so an empty key here comes from its release and not from
    // expiry.
    EXPECT_EQ(probe_.get_value("shared-lock"), "");
    Locker fresh(client, "shared-lock", 5000);
    // With zero tries nothing is attempted, so even a free lock is not taken. The same call
    // succeeded above only because mine already held the lock.
    EXPECT_FALSE(fresh.try_lock(0, 0));
}

} // namespace
