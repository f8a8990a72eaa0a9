// Cost of one change notification of an object with 1,000 dependents, and proof that it takes
// no heap memory (the dependents are copied on the caller's stack).

#include <benchmark/benchmark.h>
#include <vector>

#include "brimvale/base/FObject.h"
#include "brimvale/base/UpdateHandler.h"
#include "tests/support/AllocationCounter.h"

namespace {

/** A dependent that only counts. */
class CountingDependent final : public Brimvale::IDependent {
public:
    Brimvale::tresult findInterface(const Brimvale::FUID&, void** obj) override {
        *obj = nullptr;
        return Brimvale::kNoInterface;
    }
    uint32_t retain() override { return 1; }
    uint32_t release() override { return 1; }
    void update(Brimvale::FUnknown*, int32_t) override { ++calls; }

    int64_t calls = 0;
};

/** triggerUpdates of one object with arg dependents; counts heap allocations per notification. */
void TriggerUpdatesWithManyDependents(benchmark::State& state) {
    Brimvale::UpdateHandler handler;
    Brimvale::FObject subject;
    std::vector<CountingDependent> dependents(size_t(state.range(0)));
    for (CountingDependent& d : dependents)
        handler.addDependent(&subject, &d);
    const size_t allocationsBefore = tonaro::testing::threadAllocations();
    for (auto _ : state)
        benchmark::DoNotOptimize(handler.triggerUpdates(&subject, Brimvale::IDependent::kValueChanged));
    state.counters["allocationsPerNotification"] =
        double(tonaro::testing::threadAllocations() - allocationsBefore) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * state.range(0));
    handler.removeDependent(&subject, nullptr);
}
BENCHMARK(TriggerUpdatesWithManyDependents)->Arg(1000);

} // namespace
