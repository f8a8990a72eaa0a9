// Uncontended semaphore: the cost of a signal and a taken wait on one thread.
#include <benchmark/benchmark.h>

#include "platform/Sync.h"

static void SemaphoreSignalThenWait(benchmark::State& state) {
    platform::Semaphore semaphore(0);
    for (auto _ : state) {
        semaphore.signal();
        benchmark::DoNotOptimize(semaphore.wait(1'000));
    }
}
BENCHMARK(SemaphoreSignalThenWait);

static void SemaphoreGuardedSection(benchmark::State& state) {
    platform::Semaphore lock(1);
    int counter = 0;
    for (auto _ : state) {
        platform::SemaphoreGuard guard(lock);
        benchmark::DoNotOptimize(++counter);
    }
}
BENCHMARK(SemaphoreGuardedSection);
