// Adopting a published version on the audio thread: an array of children and a single reference.
// Goals: 100 ns per array commit, 50 ns per reference commit; the control side is not timed.

#include <benchmark/benchmark.h>

#include <chrono>

#include "brimvale/base/FObject.h"
#include "sonvar/core/SyncArray.h"
#include "sonvar/core/SyncPointer.h"

namespace {

constexpr int32_t kBenchChildren = 16;

// Returns seconds, the unit SetIterationTime expects.
double timedSeconds(const std::chrono::steady_clock::time_point& start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SyncArrayCommit(benchmark::State& state) {
    LockFree::SyncArray<Brimvale::FObject*> array;
    auto* child = new Brimvale::FObject;
    // The same child fills all 16 places, so the benchmark needs a single object.
    for (int32_t i = 0; i < kBenchChildren; ++i)
        array.append(child);
    for (auto _ : state) {
        // Collecting, removing and appending are control-side work and stay before the clock
        // starts. One out and one in keeps the count at 16 and gives each commit a new version to
        // adopt.
        array.collect();
        array.removeAt(0);
        array.append(child);
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(array.commit());
        state.SetIterationTime(timedSeconds(start));
    }
    child->release();
}
BENCHMARK(BM_SyncArrayCommit)->UseManualTime()->Unit(benchmark::kNanosecond);

void BM_LockFreeRefCommit(benchmark::State& state) {
    Sonvar::LockFreeRef<Brimvale::FObject> ref;
    Brimvale::FObject* objects[2] = {new Brimvale::FObject, new Brimvale::FObject};
    int which = 0;
    for (auto _ : state) {
        ref.collect();
        // The index flips before use, so objects[1] goes in first, then objects[0], and so on.
        // Each hand-in differs from the one before, so the commit has a real change to take over.
        ref.handIn(objects[which ^= 1]);
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ref.commit());
        state.SetIterationTime(timedSeconds(start));
    }
    // Replacing the last object with null, then committing and collecting, empties the holder
    // before the benchmark gives up its own references.
    ref.handIn(nullptr);
    ref.commit();
    ref.collect();
    objects[0]->release();
    objects[1]->release();
}
BENCHMARK(BM_LockFreeRefCommit)->UseManualTime()->Unit(benchmark::kNanosecond);

/** The steady block: nothing pending. */
void BM_LockFreeRefIdleCommit(benchmark::State& state) {
    Sonvar::LockFreeRef<Brimvale::FObject> ref;
    auto* object = new Brimvale::FObject;
    // The only hand-in is adopted here, so each timed commit finds nothing new. With no
    // control-side work in the loop, the ordinary timer is enough.
    ref.handIn(object);
    ref.commit();
    ref.collect();
    for (auto _ : state)
        benchmark::DoNotOptimize(ref.commit());
    object->release();
}
BENCHMARK(BM_LockFreeRefIdleCommit)->Unit(benchmark::kNanosecond);

} // namespace
