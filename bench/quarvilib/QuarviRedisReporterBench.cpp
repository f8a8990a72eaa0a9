// Run-time details of the diagnostics reporter against Debian's redis-server on loopback: one
// detail from a normal thread (goal: 200 µs) and the real-time queueing alone (goal: 1 µs).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "quarvilib/scan/ZCQuarviRedisReporter.h"

namespace {

/** A loopback port that was free a moment ago. */
int freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

/** A home and a server of the process's own, removed at the end. */
struct BenchServer {
    BenchServer() {
        char pattern[] = "/tmp/tonaro-redis-bench-XXXXXX";
        home = mkdtemp(pattern);
        setenv("TONARO_HOME", home.c_str(), 1);
        const int port = freePort();
        const auto config = home / "Library" / "Redis" / "quarvi-redis-server.conf";
        std::filesystem::create_directories(config.parent_path());
        std::ofstream(config) << "port " << port << "\nbind 127.0.0.1\nsave \"\"\nappendonly no\ndir " << home.string()
                              << "\n";
        pid = fork();
        if (pid == 0) {
            execlp("redis-server", "redis-server", config.c_str(), "--logfile", "/dev/null", static_cast<char*>(nullptr));
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ~BenchServer() {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        std::filesystem::remove_all(home);
    }
    std::filesystem::path home;
    pid_t pid = -1;
};

qrQuarviV12_6_0_140::Redis::ZCQuarviRedisReporter& reporter() {
    static BenchServer server;
    static qrQuarviV12_6_0_140::Redis::ZCQuarviRedisReporter instance("Bench", "active_plugins");
    return instance;
}

void BM_ReportRuntimeDetail(benchmark::State& state) {
    auto& target = reporter();
    if (!target.IsValidSelf()) {
        state.SkipWithError("no redis-server");
        return;
    }
    long long value = 0;
    for (auto _ : state) benchmark::DoNotOptimize(target.report_runtime_detail("cycles", ++value));
}
BENCHMARK(BM_ReportRuntimeDetail)->Unit(benchmark::kMicrosecond);

void BM_EnqueueRuntimeDetail(benchmark::State& state) {
    auto& target = reporter();
    if (!target.IsValidSelf()) {
        state.SkipWithError("no redis-server");
        return;
    }
    long long value = 0;
    for (auto _ : state) benchmark::DoNotOptimize(target.enqueue_runtime_detail("cycles", ++value));
}
BENCHMARK(BM_EnqueueRuntimeDetail)->Unit(benchmark::kNanosecond);

/** The queueing alone with room in the ring (the worker's take-out is timed with it). */
void BM_EnqueueWithRoom(benchmark::State& state) {
    static qrQuarviV12_6_0_140::Redis::RedisReporterRing ring;
    qrQuarviV12_6_0_140::Redis::RedisRuntimeDetail out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ring.push([](qrQuarviV12_6_0_140::Redis::RedisRuntimeDetail& detail) {
            detail.key = "cycles";
            detail.value = "12345";
        }));
        benchmark::DoNotOptimize(ring.pop(out));
    }
}
BENCHMARK(BM_EnqueueWithRoom)->Unit(benchmark::kNanosecond);

} // namespace
