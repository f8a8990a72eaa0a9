// The instance proxy's render-thread path against the real equaliser (process lock on and off and
// a transport change; goal: 1 µs, no allocation), and building and reading a state container of a
// 100 KB chunk (goal: 50 µs).
#include <benchmark/benchmark.h>

#include <vector>

#include "hostrel/host/ZCPluginInstanceProxy.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "tests/support/AllocationCounter.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

/** A plug-in of one 100 KB chunk that takes its chunk and setup back without work. */
class ChunkProxy : public qr::ZCPluginInstanceProxy {
public:
    ChunkProxy() : chunk(100 * 1024, 'c') {}
    int32_t GetNumChunks(int& n) override { n = 1; return 0; }
    int32_t GetChunk(unsigned, qr::Utils::ZCStMemObj& data, bool) override {
        data = qr::Utils::ZCStMemObj(chunk.data(), chunk.size());
        return 0;
    }
    int32_t SetChunk(unsigned, qr::Utils::ZCStMemObj&) override { return 0; }
    int32_t GetActiveSetupType(unsigned& s) override { s = qr::MakeFourCC("setA"); return 0; }
    int32_t SetActiveSetupType(unsigned) override { return 0; }
    std::vector<char> chunk;
};

void BM_StateContainerOf100KB(benchmark::State& state) {
    ChunkProxy proxy;
    for (auto _ : state) {
        void* block = nullptr;
        const int32_t size = proxy.GetQuarviChunk(&block, false, qr::MakeFourCC("XPst"));
        benchmark::DoNotOptimize(proxy.SetQuarviChunk(block, qr::MakeFourCC("XPst"), std::size_t(size)));
        qr::ZCPluginInstanceProxy::ReleaseQuarviChunk(block);
    }
}
BENCHMARK(BM_StateContainerOf100KB);

void BM_RenderThreadPath(benchmark::State& state) {
    qr::RM::Init(0, "Bench");
    {
        qr::QuarviComponentInfo info;
        info.componentType = qr::ZCFourCC("aufx");
        info.componentSubType = qr::ZCFourCC("EQ2S");
        info.pluginFilePath = qr::FM::ZCStPath(TONARO_EQWELL_FRAMEWORK);
        qr::ZCPluginInstanceProxy proxy(info);
        if (proxy.LoadPluginDLL() != 0 || proxy.CreateAlg() != 0) {
            state.SkipWithError("the equaliser did not start");
        } else {
            proxy.InitComplete();
            const tonaro::testing::ThreadAllocationCount count;
            for (auto _ : state) {
                benchmark::DoNotOptimize(proxy.ProcessFunctionLock(true));
                benchmark::DoNotOptimize(proxy.TransportChange(true, false, false, 0, 0));
                benchmark::DoNotOptimize(proxy.ProcessFunctionLock(false));
            }
            state.counters["allocations"] = double(count.total());
            proxy.DisposeAlg();
        }
    }
    qr::RM::Dispose();
}
BENCHMARK(BM_RenderThreadPath);

} // namespace
