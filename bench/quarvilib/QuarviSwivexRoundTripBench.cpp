// A request to the local service and its answer over loopback (goal: 1 ms), against an
// in-process peer that answers each request with its own text at once.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/Paths.h"
#include "quarvilib/scan/ZCRequestAndResponse.h"
#include "quarvilib/scan/ZCSwivexClient.h"
#include "tests/quarvilib/scan/LoopbackPeer.h"

namespace {

using tonaro::testing::LoopbackPeer;

/** Answers every masked client text frame with the same text, until the client leaves. */
void echoRequests(int fd) {
    LoopbackPeer::upgrade(fd);
    for (;;) {
        const std::vector<uint8_t> head = LoopbackPeer::readBytes(fd, 2);
        if (head.size() < 2 || (head[0] & 0x0f) == 8) return;
        size_t length = head[1] & 0x7f;
        if (length == 126) {
            const std::vector<uint8_t> extended = LoopbackPeer::readBytes(fd, 2);
            length = size_t(extended[0]) << 8 | extended[1];
        }
        const std::vector<uint8_t> key = LoopbackPeer::readBytes(fd, 4);
        std::vector<uint8_t> payload = LoopbackPeer::readBytes(fd, length);
        if (key.size() < 4 || payload.size() < length) return;
        for (size_t i = 0; i < payload.size(); ++i) payload[i] ^= key[i & 3];
        LoopbackPeer::sendBytes(fd, LoopbackPeer::frame(1, std::string(payload.begin(), payload.end())));
    }
}

/** A home of the process's own, set before anything reads it and removed at the end. */
struct BenchHome {
    BenchHome() {
        char pattern[] = "/tmp/tonaro-swivex-bench-XXXXXX";
        path = mkdtemp(pattern);
        setenv("TONARO_HOME", path.c_str(), 1);
    }
    ~BenchHome() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

void BM_RequestAndAnswer(benchmark::State& state) {
    static BenchHome home;
    LoopbackPeer peer(echoRequests);
    std::ofstream(platform::libraryFolder() / "settings.txt")
        << "swivex_url=127.0.0.1\nswivex_port=" << peer.port() << "\n";
    qrQuarviV12_6_0_140::Swivex::ZCSwivexClient client;
    if (client.connect() != 0) {
        state.SkipWithError(("no connection to " + std::string(client.get_full_address().c_str())).c_str());
        return;
    }
    for (auto _ : state) {
        qrQuarviV12_6_0_140::Swivex::ZCRequestAndResponse request("scanner.plugin.list");
        if (request.send_and_recv(client) != 0) {
            state.SkipWithError("no answer");
            break;
        }
    }
    client.disconnect();
}
BENCHMARK(BM_RequestAndAnswer)->Unit(benchmark::kMicrosecond);

} // namespace
