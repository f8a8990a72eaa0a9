// 1,000,000 numbers appended to fixed strings, as traces and XML values are formatted: integers,
// doubles and floats into a string cleared when full. Goal: 100 ms a run of each kind.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "tests/support/AllocationCounter.h"

namespace {

using qrQuarviV12_6_0_140::ZCFixedString;

constexpr int kAppends = 1000000;

template <typename Number> void appendNumbers(benchmark::State& state, Number first, Number step) {
    std::size_t allocations = 0;
    for (auto _ : state) {
        const tonaro::testing::ThreadAllocationCount counted;
        ZCFixedString<255> text;
        Number value = first;
        for (int i = 0; i < kAppends; ++i, value += step) {
            if (text.size() > 200) text.clear();
            text << value << ' ';
        }
        benchmark::DoNotOptimize(text.c_str());
        allocations += counted.total();
    }
    state.SetItemsProcessed(state.iterations() * kAppends);
    state.counters["allocations"] = double(allocations);
}

void AppendIntegersToFixedString(benchmark::State& state) {
    appendNumbers<long long>(state, -500000, 1);
}
BENCHMARK(AppendIntegersToFixedString)->Unit(benchmark::kMillisecond);

void AppendDoublesToFixedString(benchmark::State& state) {
    appendNumbers<double>(state, -1.0e3, 0.00731);
}
BENCHMARK(AppendDoublesToFixedString)->Unit(benchmark::kMillisecond);

void AppendFloatsToFixedString(benchmark::State& state) {
    appendNumbers<float>(state, -1.0e3f, 0.0073f);
}
BENCHMARK(AppendFloatsToFixedString)->Unit(benchmark::kMillisecond);

} // namespace
