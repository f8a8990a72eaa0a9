// The synth module's start: audioFxInit with every start-up table and procedure, then the first
// audioFxCreateEffect (goal: 50 ms, cold, once per process); a later creation; and one pop and
// push of a parameter-change node store (goal: 20 ns, no allocation).

// The synth library's build of the plug-in SDK comes first (see the entry header).
#include "sonvar/registry/SynthelleEntry.h"

#include <benchmark/benchmark.h>

#include "sonvar/core/EnginePools.h"
#include "sonvar/registry/ParameterNodeStores.h"
#include "tests/support/AllocationCounter.h"

namespace {

namespace Entry = Brimvale::Synthelle;

/** Runs once: the start-up state is the process's. */
void BM_SynthInitAndFirstEffect(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(Entry::audioFxInit());
        Entry::IAudioFx* fx = Entry::audioFxCreateEffect(Entry::kSynthClassName);
        benchmark::DoNotOptimize(fx);
        state.PauseTiming();
        Entry::audioFxDeleteEffect(fx);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SynthInitAndFirstEffect)->Iterations(1)->Unit(benchmark::kMillisecond);

/** A synth made and deleted once the module runs. */
void BM_SynthCreateEffect(benchmark::State& state) {
    Entry::audioFxInit();
    for (auto _ : state) {
        Entry::IAudioFx* fx = Entry::audioFxCreateEffect(Entry::kSynthClassName);
        benchmark::DoNotOptimize(fx);
        Entry::audioFxDeleteEffect(fx);
    }
}
BENCHMARK(BM_SynthCreateEffect)->Unit(benchmark::kMicrosecond);

void BM_NodeStorePopPush(benchmark::State& state) {
    Sonvar::createParameterNodeStores();
    LockFree::NodePool& pool = Sonvar::pointPool();
    tonaro::testing::ThreadAllocationCount allocations;
    for (auto _ : state) {
        void* node = pool.pop();
        benchmark::DoNotOptimize(node);
        pool.push(node);
    }
    state.counters["allocations"] = double(allocations.total());
}
BENCHMARK(BM_NodeStorePopPush);

} // namespace

