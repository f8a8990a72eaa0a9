// The framework's recursive mutex taken and released by one thread, as every manager's lock is
// most of the time. Goal: 50 ns a lock and unlock.
#include <benchmark/benchmark.h>

#include "quarvilib/foundation/threads/ThreadMutex.h"

namespace {

using qrQuarviV12_6_0_140::qrThread::ThreadMutex;
using qrQuarviV12_6_0_140::qrThread::ThreadMutexInited;

void UncontendedThreadMutexLockAndUnlock(benchmark::State& state) {
    ThreadMutex mutex;
    for (auto _ : state) {
        mutex.obtain();
        mutex.release();
    }
}
BENCHMARK(UncontendedThreadMutexLockAndUnlock);

// The mutex an owner chose not to create: nothing but the test of its pointer.
void UninitialisedThreadMutexLockAndUnlock(benchmark::State& state) {
    ThreadMutexInited mutex;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mutex.obtain());
        benchmark::DoNotOptimize(mutex.release());
    }
}
BENCHMARK(UninitialisedThreadMutexLockAndUnlock);

} // namespace
