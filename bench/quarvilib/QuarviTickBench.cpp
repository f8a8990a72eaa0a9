// The exact tick count that meters and timers read many times a second. Goal: 50 ns a reading.
#include <benchmark/benchmark.h>

#include "quarvilib/foundation/utils/ClockServices.h"

namespace {

void GetTickExactReading(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(qrQuarviV12_6_0_140::Utils::GetTickExact());
}
BENCHMARK(GetTickExactReading);

} // namespace
