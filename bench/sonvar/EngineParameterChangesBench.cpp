// One block of engine parameter changes: 256 parameters with 4 points each, added and cleared.
// Goal: 30 us per block, no allocation once the pools are warm.

#include <benchmark/benchmark.h>

#include "sonvar/core/ParameterChanges.h"
#include "sonvar/registry/ParameterNodeStores.h"
#include "tests/support/AllocationCounter.h"

namespace {

constexpr int32_t kBenchParameters = 256;
constexpr int32_t kBenchPointsPerParameter = 4;

/** Fills a block as a host does, parameter by parameter, points in block order. */
void fillParameterBlock(Sonvar::ParameterChanges& changes) {
    for (int32_t id = 0; id < kBenchParameters; ++id) {
        int32_t index = 0;
        Brimvale::Kmx::IParamValueQueue* queue = changes.findOrAddQueue(Brimvale::Kmx::ParamId(0x10000 + id), index);
        for (int32_t point = 0; point < kBenchPointsPerParameter; ++point)
            queue->addPoint(point * 128, double(point) / kBenchPointsPerParameter, index);
    }
}

void BM_ParameterChangesBlock(benchmark::State& state) {
    Sonvar::createParameterNodeStores();
    Sonvar::ParameterChanges changes;
    fillParameterBlock(changes);
    changes.clear();
    tonaro::testing::ThreadAllocationCount allocations;
    for (auto _ : state) {
        fillParameterBlock(changes);
        benchmark::DoNotOptimize(changes.queueCount());
        changes.clear();
    }
    state.counters["allocations"] = double(allocations.total());
}
BENCHMARK(BM_ParameterChangesBlock)->Unit(benchmark::kMicrosecond);

/** The reading side of the same block: every queue's points in order. */
void BM_ParameterChangesRead(benchmark::State& state) {
    Sonvar::createParameterNodeStores();
    Sonvar::ParameterChanges changes;
    fillParameterBlock(changes);
    for (auto _ : state) {
        double sum = 0;
        for (int32_t i = 0; i < changes.queueCount(); ++i) {
            Brimvale::Kmx::IParamValueQueue* queue = changes.queueAt(i);
            for (int32_t p = 0; p < queue->pointCount(); ++p) {
                int32_t offset = 0;
                double value = 0;
                queue->point(p, offset, value);
                sum += value;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    changes.clear();
}
BENCHMARK(BM_ParameterChangesRead)->Unit(benchmark::kMicrosecond);

} // namespace
