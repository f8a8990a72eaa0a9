// A "Ping" request's round trip through the plug-in side of the request API (goal: 30 µs), and the
// idle and meter paths once the plug-in handed back its direct functions (no allocation).
#include <benchmark/benchmark.h>

#include <cstring>

#include "hostrel/host/ZCQuarviAPI3InstanceProxy.h"
#include "plugins/common/WriteAPI3Reply.h"
#include "plugins/common/ZP_PluginAPI3.h"
#include "quarvilib/runtime/PluginInstance.h"
#include "tests/support/AllocationCounter.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

int FastFunction(qr::PluginInstance&) {
    return 0;
}

/** The plug-in side's request entry in process; direct functions for idle and meters. */
class BenchProxy : public qr::ZCQuarviAPI3InstanceProxy {
public:
    qr::PluginInstance* GetQuarviAPI3Context() override { return &instance; }
    int32_t CallPluginAPI3(qr::ZCPluginAPICallParams& call) override {
        if (std::strstr(call.m_request_c_str, "\"method\":\"DoIdleAlg\"") != nullptr ||
            std::strstr(call.m_request_c_str, "\"method\":\"MetersReadFromDSP\"") != nullptr) {
            call.m_fast_func = &FastFunction;
            qr::WriteAPI3Reply(call, R"({"result":{}})");
            return 0;
        }
        return qr::ZP_PluginAPI3(call);
    }
    using qr::ZCQuarviAPI3InstanceProxy::CallPluginAPI3;
    qr::PluginInstance instance;
};

void PingRoundTrip(benchmark::State& state) {
    BenchProxy proxy;
    for (auto _ : state) benchmark::DoNotOptimize(proxy.CallPluginAPI3_NoParams("Ping"));
}
BENCHMARK(PingRoundTrip);

void CachedPath(benchmark::State& state, bool idle) {
    BenchProxy proxy;
    idle ? proxy.DoIdleAlg() : proxy.MetersReadFromDSP();
    std::size_t allocations = 0;
    for (auto _ : state) {
        const tonaro::testing::ThreadAllocationCount counted;
        benchmark::DoNotOptimize(idle ? proxy.DoIdleAlg() : proxy.MetersReadFromDSP());
        allocations += counted.allocations();
    }
    state.counters["allocations"] = double(allocations);
}
BENCHMARK_CAPTURE(CachedPath, Idle, true);
BENCHMARK_CAPTURE(CachedPath, Meters, false);

} // namespace
