// The request API: a small JSON request parsed, dispatched to its handler and answered in JSON
// (goal 20 µs a request).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "plugins/common/ZP_PluginAPI3.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/runtime/PluginInstance.h"
#include "tests/quarvilib/support/TestAlgorithm.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

struct Instance {
    qr::ZTResContainerType* container = nullptr;
    tonaro::testing::TestAlgorithm algorithm{container};
    int finished = algorithm.FinishCreate();
    qr::PluginInstance instance;
    Instance() {
        instance.m_algorithm = &algorithm;
        algorithm.SetPluginValue_c_str("Skin", "dark");
    }
};

void answer(benchmark::State& state, const char* request) {
    Instance plugin;
    char reply[512];
    qr::Utils::ZCStMemObj memory;
    for (auto _ : state) {
        qr::ZCPluginAPICallParams call;
        call.m_plugin_instance = &plugin.instance;
        call.m_request_c_str = request;
        call.m_reply_c_str = reply;
        call.m_reply_capacity = sizeof reply;
        call.m_mem_obj = &memory;
        if (qr::ZP_PluginAPI3(call) != 0) std::abort();
        benchmark::DoNotOptimize(reply);
    }
}

void BM_PingRequest(benchmark::State& state) { answer(state, R"({"jsonrpc":"2.0","method":"Ping","id":1,"params":{}})"); }
BENCHMARK(BM_PingRequest)->Unit(benchmark::kMicrosecond);

void BM_PluginValueRequest(benchmark::State& state) {
    answer(state, R"({"jsonrpc":"2.0","method":"GetPluginValue_c_str","id":7,"params":{"key":"Skin"}})");
}
BENCHMARK(BM_PluginValueRequest)->Unit(benchmark::kMicrosecond);

} // namespace
