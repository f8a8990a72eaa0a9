// Filling a block's parameter changes as the effect host does: up to 1,024 queues of five points,
// then clearing for the next block. Reports heap allocations per block, which must stay 0.

#include <benchmark/benchmark.h>

#include "brimvale/sdk/host/IParamValueQueue.h"
#include "brimvale/sdk/host/ParameterChanges.h"
#include "brimvale/sdk/host/ParameterValueQueue.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace Brimvale::Kmx;

/** One block with arg queues of five points each (added in descending offset order, so every
    point is inserted at the front). */
void FillParameterChanges(benchmark::State& state) {
    auto* changes = new ParameterChanges(ParameterChanges::kHostQueues);
    const auto queues = ParamId(state.range(0));
    const size_t allocationsBefore = tonaro::testing::threadAllocations();
    for (auto _ : state) {
        for (ParamId id = 0; id < queues; ++id) {
            int32_t index = 0;
            IParamValueQueue* queue = changes->findOrAddQueue(id, index);
            for (int32_t p = ParameterValueQueue::kReservedPoints - 1; p >= 0; --p)
                queue->addPoint(p * 32, 0.25 * p, index);
        }
        benchmark::DoNotOptimize(changes->queueCount());
        changes->clearQueue();
    }
    state.counters["allocationsPerBlock"] =
        double(tonaro::testing::threadAllocations() - allocationsBefore) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * int64_t(queues) * ParameterValueQueue::kReservedPoints);
    changes->release();
}
BENCHMARK(FillParameterChanges)->Arg(16)->Arg(1024);

} // namespace
