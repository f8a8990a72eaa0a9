// The embedded HTTP server under load from raw loopback sockets: many idle connections,
// and accepting at the file-descriptor limit.

#include "platform/HttpServer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/HttpConnection.h"
#include "platform/HttpResponse.h"
#include "tests/support/LoadScale.h"
#include "tests/support/TempHome.h"

namespace platform {
namespace {

namespace stdfs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kIdleConnections = 1000;

/** A socket connected to the port on loopback; -1 on failure. */
int connectTo(uint16_t port, int fd = -1) {
    if (fd < 0) fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

/** The response to a GET on a new connection, or empty after `timeout`. */
std::string getWithin(uint16_t port, const std::string& path, std::chrono::milliseconds timeout) {
    const int fd = connectTo(port);
    if (fd < 0) return {};
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    std::string response;
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
        const auto until = Clock::now() + timeout;
        char buffer[4096];
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            pollfd poll{fd, POLLIN, 0};
            if (left <= 0 || ::poll(&poll, 1, int(left)) != 1) break;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            response.append(buffer, size_t(n));
        }
    }
    ::close(fd);
    return response;
}

long residentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    return 0;
}

double processCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

/** Descriptors open in this process. */
int openDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : stdfs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

class FileConnection final : public HttpConnection {};

class HttpServerLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(home_.path() / "page.txt") << "served";
        server_.setPort(0);
        server_.setDocumentRoot(home_.path());
        server_.setConnectionFactory([] { return std::make_unique<FileConnection>(); });
        std::string error;
        ASSERT_TRUE(server_.start(&error)) << error;
    }
    void TearDown() override {
        for (const int fd : clients_)
            ::close(fd);
        server_.stop();
        if (limitLowered_) ::setrlimit(RLIMIT_NOFILE, &savedLimit_);
    }
    /** Raises the soft descriptor limit to `needed`; false when the hard limit is lower. */
    bool allowDescriptors(rlim_t needed) {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        savedLimit_ = limit;
        if (limit.rlim_cur >= needed) return true;
        if (limit.rlim_max < needed) return false;
        limit.rlim_cur = needed;
        limitLowered_ = ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
        return limitLowered_;
    }
    void setDescriptorLimit(rlim_t soft) {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        if (!limitLowered_) savedLimit_ = limit;
        limit.rlim_cur = soft;
        limitLowered_ = ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
    }

    tonaro::testing::TempHome home_;
    HttpServer server_;
    std::vector<int> clients_;
    rlimit savedLimit_{};
    bool limitLowered_ = false;
};

TEST_F(HttpServerLoadTest, AGetIsAnsweredBesideAThousandIdleConnectionsInBoundedMemory) {
    if (!allowDescriptors(3 * kIdleConnections)) GTEST_SKIP() << "the descriptor limit is below 3000";
    const long residentBefore = residentKb();
    for (int i = 0; i < kIdleConnections; ++i) {
        const int fd = connectTo(server_.listeningPort());
        ASSERT_GE(fd, 0) << "connection " << i << ": " << std::strerror(errno);
        clients_.push_back(fd);
    }
    // A server that waited on its idle connections would answer only once they time out (75 s).
    const auto wait = std::min(std::chrono::duration_cast<std::chrono::milliseconds>(tonaro::testing::scaledSeconds(5)),
                               std::chrono::milliseconds(30'000));
    const std::string response = getWithin(server_.listeningPort(), "/page.txt", wait);
    EXPECT_NE(response.find("200 OK"), std::string::npos) << "no answer within " << wait.count() << " ms: " << response;
    EXPECT_NE(response.find("served"), std::string::npos) << response;
    // Idle connections hold no body buffers, and only a bounded number of them is kept.
    EXPECT_LT(residentKb() - residentBefore, 64 * 1024);
}

TEST_F(HttpServerLoadTest, AcceptingAtTheDescriptorLimitWaitsWithoutSpinning) {
    // One request first: at the limit the sanitizers' own checks could not open descriptors
    // for the code paths they have not seen yet.
    ASSERT_NE(getWithin(server_.listeningPort(), "/page.txt", std::chrono::seconds(3)).find("served"),
              std::string::npos);
    // Sockets made now and connected once no descriptor is left: the server's accept fails.
    std::vector<int> waiting;
    for (int i = 0; i < 4; ++i)
        waiting.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    setDescriptorLimit(rlim_t(openDescriptors()));
    for (const int fd : waiting)
        if (connectTo(server_.listeningPort(), fd) >= 0) clients_.push_back(fd);
    ASSERT_FALSE(clients_.empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double cpuBefore = processCpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_LT(processCpuSeconds() - cpuBefore, 0.2);

    // Once descriptors are free again the waiting connections are served.
    ::setrlimit(RLIMIT_NOFILE, &savedLimit_);
    limitLowered_ = false;
    EXPECT_NE(getWithin(server_.listeningPort(), "/page.txt", std::chrono::seconds(3)).find("served"),
              std::string::npos);
}

} // namespace
} // namespace platform
