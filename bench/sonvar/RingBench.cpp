// Push and pop of one event through the lock-free ring. Goal: 10 M pairs per second.

#include <benchmark/benchmark.h>

#include "brimvale/sdk/kmx/KmxTypes.h"
#include "sonvar/core/Ring.h"

namespace {

void BM_RingPushPopPair(benchmark::State& state) {
    LockFree::Ring<Brimvale::Kmx::Event> ring(4096, Brimvale::Kmx::Event{});
    Brimvale::Kmx::Event event;
    event.sampleOffset = 17;
    Brimvale::Kmx::Event out;
    for (auto _ : state) {
        ring.push(event);
        ring.pop(out);
        benchmark::DoNotOptimize(out.sampleOffset);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RingPushPopPair);

} // namespace
