// Building every engine parameter table with the shared types at start-up (goal: 10 ms, cold, once
// per process, part of the synth's start-up figure), and the first build of the layer, slot, zone,
// matrix-row and phrase-player layouts from them.

#include <benchmark/benchmark.h>

#include "sonvar/core/ComponentLayout.h"
#include "sonvar/registry/LayerSlotLayouts.h"
#include "sonvar/registry/StartupTables.h"
#include "sonvar/voice/ModulationMatrix.h"
#include "sonvar/voice/PhrasorLayout.h"
#include "sonvar/voice/SynthZoneProcessor.h"

namespace {

/** Runs once: the tables are the process's. */
void BM_BuildStartupTables(benchmark::State& state) {
    for (auto _ : state) Sonvar::buildStartupTables();
}
BENCHMARK(BM_BuildStartupTables)->Iterations(1)->Unit(benchmark::kMillisecond);

/** Runs once, after the tables. */
void BM_BuildLayouts(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(&Sonvar::layerComponentLayout());
        benchmark::DoNotOptimize(&Sonvar::slotComponentLayout());
        benchmark::DoNotOptimize(&Sonvar::OrbinZoneProcessor::layout());
        benchmark::DoNotOptimize(&Sonvar::ModulationMatrixRow::layout());
        benchmark::DoNotOptimize(&Sonvar::phrasorComponentLayout());
    }
}
BENCHMARK(BM_BuildLayouts)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
