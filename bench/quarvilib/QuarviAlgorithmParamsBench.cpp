// Parameter updates: 100,000 UpdateParamState calls that each change the state, through a plug-in
// hook that does nothing (goal 2 us per call).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "tests/quarvilib/support/TestAlgorithm.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

void BM_UpdateParamStateWithAnEmptyHook(benchmark::State& state) {
    constexpr int kCalls = 100000;
    qr::ZTResContainerType* container = nullptr;
    tonaro::testing::TestAlgorithm algorithm(container);
    qr::sCONTROL_PARAM& param = algorithm.Params().emplace_back();
    param.SetScaleLin(-24, 24, 0.001);
    for (auto _ : state) {
        for (int call = 0; call < kCalls; ++call)
            benchmark::DoNotOptimize(algorithm.UpdateParamState(0, double(call % 1000) + 0.5, true));
    }
    if (algorithm.updateParamCalls < kCalls) std::abort();
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_UpdateParamStateWithAnEmptyHook)->Unit(benchmark::kMillisecond);

} // namespace
