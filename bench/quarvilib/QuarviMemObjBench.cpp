// A display-list writer's run of small appends: 1,000,000 records of 8 bytes into one buffer,
// by copy (AppendAndReserve) and built in place (InPlaceAppendAndReserve). Goal: 20 ms a run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "quarvilib/foundation/utils/ZCStMemObj.h"

namespace {

using qrQuarviV12_6_0_140::Utils::ZCStMemObj;

constexpr int kRecords = 1000000;

void AppendAndReserveEightByteRecords(benchmark::State& state) {
    for (auto _ : state) {
        ZCStMemObj memory;
        for (std::uint64_t i = 0; i < kRecords; ++i)
            memory.AppendAndReserve(&i, sizeof i);
        benchmark::DoNotOptimize(memory.GetPtr());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(AppendAndReserveEightByteRecords)->Unit(benchmark::kMillisecond);

void InPlaceAppendAndReserveEightByteRecords(benchmark::State& state) {
    for (auto _ : state) {
        ZCStMemObj memory;
        for (std::uint64_t i = 0; i < kRecords; ++i) {
            void* record = memory.InPlaceAppendAndReserve(sizeof i);
            if (!record) break;
            std::memcpy(record, &i, sizeof i);
        }
        benchmark::DoNotOptimize(memory.GetPtr());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(InPlaceAppendAndReserveEightByteRecords)->Unit(benchmark::kMillisecond);

} // namespace
