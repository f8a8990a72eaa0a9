// A resource found in a loaded bundle container: the key of a resource that is loaded gets one
// more reference and gives it back, as every plug-in view asks for its images (goal: 2 us).
#include <benchmark/benchmark.h>

#include "bench/quarvilib/ResourceBenchBundle.h"
#include "quarvilib/foundation/resources/ZCResContainer_Bundle.h"

namespace {

using namespace qrQuarviV12_6_0_140;

constexpr int kResources = 1000;

void FindLoadedResource(benchmark::State& state) {
    const tonaro::bench::ResourceBenchBundle made(kResources);
    ZCResContainer_Bundle container(ZCResContainerInfo(FM::ZCStPath(made.bundle().c_str()), 0, 0));
    // Every resource loaded and held, so that the map is as full as a busy plug-in's.
    for (int i = 0; i < kResources; ++i) {
        ZCResInfo* held = nullptr;
        if (container.GetAResource(ZCResKey("DATA", int16_t(i)), held, 0) != 0)
            state.SkipWithError("load failed");
    }
    const ZCResKey key("DATA", int16_t(kResources / 2));
    for (auto _ : state) {
        container.Lock();
        ZCResInfo* record = nullptr;
        container.GetAResource(key, record, 0);
        benchmark::DoNotOptimize(record->fData.fDataPtr);
        container.ReleaseResource(record);
        container.Unlock();
    }
}
BENCHMARK(FindLoadedResource)->Unit(benchmark::kMicrosecond);

} // namespace
