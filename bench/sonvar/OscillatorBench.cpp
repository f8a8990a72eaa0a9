// The band-limited saw (goal: 30 M samples per second on one core) and the oscillator tables
// built at 48 kHz (goal: 50 ms).

#include <benchmark/benchmark.h>

#include <vector>

#include "sonvar/voice/OscAlgorithmFactory.h"
#include "sonvar/voice/OscTables.h"
#include "sonvar/voice/VoiceSampleRate.h"

namespace {

using namespace Sonvar;

void BM_BandLimitedSaw(benchmark::State& state) {
    setVoiceSampleRate(48000.0);
    const float increment = float(state.range(0)) / 48000.0f;
    OscParams params;
    params.topLevel = true;
    OscAlgorithmSaw saw;
    saw.start(60, params, increment);
    float out[64];
    for (auto _ : state) {
        saw.setFrequency(params, increment);
        saw.render(out, 64, params);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_BandLimitedSaw)->Arg(55)->Arg(440)->Arg(3520);

void BM_BuildOscTablesAt48k(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        buildOscTables(44100.0, 0.4f * 44100.0f, 9.0f); // so that the next build is not skipped
        state.ResumeTiming();
        buildOscTables(48000.0, 0.4f * 48000.0f, 9.0f);
        benchmark::DoNotOptimize(OscTables::stepResidual(32)[100]);
    }
}
BENCHMARK(BM_BuildOscTablesAt48k)->Unit(benchmark::kMillisecond);

} // namespace
