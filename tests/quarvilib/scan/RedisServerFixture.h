#pragma once
// Debian's redis-server on a free loopback port, configured by the file the client reads
// (Library/Redis/quarvi-redis-server.conf under a temporary home); no daemon, no persistence.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/Paths.h"
#include "quarvilib/scan/ZCRedisConnection.h"
#include "tests/quarvilib/scan/LoopbackPeer.h"
#include "tests/support/TempHome.h"

namespace tonaro::testing {

inline constexpr const char* kRedisPassword = "test-secret-7";

class RedisServerFixture : public ::testing::Test {
protected:
    RedisServerFixture() {
        LoopbackPeer probe([](int) {});
        port_ = probe.port();
    }
    ~RedisServerFixture() override { stopServer(); }

    std::filesystem::path configPath() const { return platform::libraryFolder() / "Redis" / "quarvi-redis-server.conf"; }

    /** The configuration that both the server and the client read; `extra` adds lines. */
    void writeConfig(const std::string& extra = "# quarvi-remote-commands yes\n") {
        std::filesystem::create_directories(configPath().parent_path());
        std::ofstream(configPath()) << "port " << port_ << "\nbind 127.0.0.1\nrequirepass " << kRedisPassword
                                    << "\nsave \"\"\nappendonly no\ndaemonize no\ndir " << home_.path().string()
                                    << "\n" << extra;
    }

    void startServer() {
        if (!std::filesystem::exists(configPath())) writeConfig();
        pid_ = fork();
        if (pid_ == 0) {
            execlp("redis-server", "redis-server", configPath().c_str(), "--loglevel", "warning", "--logfile",
                   "/dev/null", static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int attempt = 0; attempt < 200; ++attempt) {
            qrQuarviV12_6_0_140::Redis::ZCRedisConnection probe;
            probe.set_connection_details("127.0.0.1", port_);
            probe.set_password(kRedisPassword);
            probe.connect();
            if (probe.is_connected()) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        FAIL() << "redis-server did not start";
    }

    void stopServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    /** A plain connection to the server for checking what others wrote. */
    void openProbe(qrQuarviV12_6_0_140::Redis::ZCRedisConnection& connection) const {
        connection.set_connection_details("127.0.0.1", port_);
        connection.set_password(kRedisPassword);
        connection.connect();
        ASSERT_TRUE(connection.is_connected());
    }

    TempHome home_;
    int port_ = 0;
    pid_t pid_ = -1;
};

} // namespace tonaro::testing
