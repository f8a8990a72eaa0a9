// Listing the identifiers of a type of 1,000 resources in a bundle container, as a plug-in lists
// its presets or images of one type (goal: 5 ms).
#include <benchmark/benchmark.h>

#include "bench/quarvilib/ResourceBenchBundle.h"
#include "quarvilib/foundation/resources/ZCResContainer_Bundle.h"

namespace {

using namespace qrQuarviV12_6_0_140;

constexpr int kResources = 1000;

void ListIdentifiersOfAType(benchmark::State& state) {
    const tonaro::bench::ResourceBenchBundle made(kResources);
    ZCResContainer_Bundle container(ZCResContainerInfo(FM::ZCStPath(made.bundle().c_str()), 0, 0));
    const ZCFixedString<31> type("DATA");
    for (auto _ : state) {
        ZCResContainer_Base::TypeList ids;
        container.GetResIDList(type, ids);
        if (ids.size() != kResources) state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(ids.data());
    }
    state.SetItemsProcessed(state.iterations() * kResources);
}
BENCHMARK(ListIdentifiersOfAType)->Unit(benchmark::kMillisecond);

} // namespace
