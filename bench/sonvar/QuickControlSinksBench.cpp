// Quick controls on the audio side: eleven controls moved by the host drive 32 sinks of one
// module; each iteration is one 512-sample block's commit and apply (goal: 2 us, no allocation,
// no lock). Storing and restoring a matrix of 32 rows (goal: 2 ms).

#include <benchmark/benchmark.h>

#include <vector>

#include "brimvale/base/FAttributes.h"
#include "sonvar/assignments/ModulationMatrixDoc.h"
#include "sonvar/assignments/ModulationMatrixRowDoc.h"
#include "sonvar/documents/ObjectContext.h"
#include "sonvar/voice/ModuleQuickControls.h"
#include "sonvar/voice/QuickControl.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace Sonvar;

constexpr int32_t kControls = 11;
constexpr int32_t kSinks = 32;

void BM_ElevenQuickControlsThirtyTwoSinksPerBlock(benchmark::State& state) {
    std::vector<QuickControl*> controls;
    std::vector<QuickControlAssignmentProc*> entries;
    for (int32_t q = 0; q < kControls; ++q) {
        controls.push_back(new QuickControl);
        auto* entry = new QuickControlAssignmentProc(0, q % 4, 0.1, 0.9);
        entry->curve = q % 3 == 0 ? 0.5 : 0.0;
        controls.back()->setAssignments(new QuickControlAssignmentSet({entry}));
        entries.push_back(entry);
    }
    ModuleQuickControls sinks;
    auto* list = new ModuleQuickControls::Sinks;
    for (int32_t k = 0; k < kSinks; ++k) {
        QuickControlSink sink;
        sink.assignment = entries[size_t(k % kControls)];
        sink.parameterId = 0x10000 + k;
        list->push_back(sink);
        list->keep(sink.assignment);
    }
    sinks.setSinks(list);
    double value = 0.0;
    double sum = 0.0;
    tonaro::testing::ThreadAllocationCount allocations;
    for (auto _ : state) {
        value = value >= 1.0 ? 0.0 : value + 1.0 / 64;
        for (QuickControl* control : controls) control->setValue(value);
        sinks.commit();
        sinks.forEachChangedValue([&](int32_t, double v) { sum += v; });
        benchmark::DoNotOptimize(sum);
    }
    state.counters["allocations"] = double(allocations.total());
    sinks.setSinks(nullptr);
    sinks.commit();
    sinks.collect();
    for (QuickControl* control : controls) {
        control->detachAssignments();
        control->release();
    }
    for (QuickControlAssignmentProc* entry : entries) entry->release();
}
BENCHMARK(BM_ElevenQuickControlsThirtyTwoSinksPerBlock);

/** A matrix of 32 changed rows; `context` (may be null) is the matrix's, as in an instance. */
void storeAndRestoreThirtyTwoRows(benchmark::State& state, ObjectContext* context) {
    auto* matrix = new ModulationMatrixDoc;
    matrix->setObjectContext(context);
    matrix->ensureRowCount(32);
    for (int32_t r = 0; r < 32; ++r) {
        ModuleController* controller = matrix->getOrCreateRow(r)->getModuleController();
        controller->setNormalizedValue(0x10001, (1 + r % 16) / 40.0);
        controller->setNormalizedValue(0xA0001, (1 + r % 40) / 130.0);
        controller->setNormalizedValue(0xA0002, 0.75);
    }
    for (auto _ : state) {
        auto* tree = new Brimvale::FAttributes;
        matrix->storeAttributes(*tree);
        auto* restored = new ModulationMatrixDoc;
        restored->setObjectContext(context);
        benchmark::DoNotOptimize(restored->restoreAttributes(*tree));
        restored->release();
        tree->release();
    }
    matrix->release();
}

/** Rows in a tree with a context, as in an instance: values are stored against the class's
    reference values. */
void BM_StoreAndRestoreMatrixOfThirtyTwoRows(benchmark::State& state) {
    auto* context = new ObjectContext;
    storeAndRestoreThirtyTwoRows(state, context);
    context->release();
}
BENCHMARK(BM_StoreAndRestoreMatrixOfThirtyTwoRows)->Unit(benchmark::kMicrosecond);

/** A matrix outside any context (a copy on its own, a test). */
void BM_StoreAndRestoreMatrixOfThirtyTwoRowsWithoutContext(benchmark::State& state) {
    storeAndRestoreThirtyTwoRows(state, nullptr);
}
BENCHMARK(BM_StoreAndRestoreMatrixOfThirtyTwoRowsWithoutContext)->Unit(benchmark::kMicrosecond);

} // namespace
