// One voice's control block: 32 active matrix rows (goal: 2 us, no allocation), and the tick of
// two LFO phases, the X-LFO and the step modulator (goal: 1 us).

#include <benchmark/benchmark.h>

#include "sonvar/voice/LFO.h"
#include "sonvar/voice/ModulationMatrix.h"
#include "sonvar/voice/StepModulator.h"
#include "sonvar/voice/VoiceSampleRate.h"
#include "sonvar/voice/XLFO.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace Sonvar;

// Times the two halves of a voice's modulation work separately: a filled matrix evaluated against
// changing sources, and four triggered voices ticked side by side. Both set everything up before
// the loop and feed their results to DoNotOptimize, so the work in the loop can't be dropped. The
// matrix part also counts allocations, from after its first update.
void BM_MatrixThirtyTwoRowsOneVoice(benchmark::State& state) {
    setVoiceSampleRate(48000.0);
    ModulationMatrix matrix;
    ModulationVoiceState voice;
    float controllers[ModulationVoiceState::kControllers] = {};
    voice.setControllers(controllers);
    for (int32_t r = 0; r < ModulationMatrix::kMaxRows; ++r) {
        matrix.setRowParameter(r, 0x10001, (1 + r % 16) / 40.0);
        matrix.setRowParameter(r, 0x10006, (r % 4) / 10.0);
        matrix.setRowParameter(r, 0x20001, (r % 3 == 0 ? 10 : 0) / 41.0);
        // With 32 rows r % 40 never wraps, so each row gets its own value here, from 1/130 to
        // 32/130, while the values above repeat every 16, 4 and 3 rows.
        matrix.setRowParameter(r, 0xA0001, (1 + r % 40) / 130.0);
        matrix.setRowParameter(r, 0xA0002, 0.75);
    }
    // This first update takes in the parameters just set, so its one-time cost falls before the
    // allocation count.
    matrix.update();
    tonaro::testing::ThreadAllocationCount allocations;
    float input = 0.0f;
    for (auto _ : state) {
        // The input climbs in steps of 0.01 and drops back to -1 once it has passed 1, so each
        // evaluation sees sources that differ from the last.
        input = input > 1.0f ? -1.0f : input + 0.01f;
        for (int32_t s = 1; s <= 12; ++s) voice.sources[s] = input;
        controllers[1] = 0.5f + 0.5f * input;
        matrix.update();
        matrix.evaluate(voice);
        benchmark::DoNotOptimize(voice.destinationSums);
    }
    state.counters["allocations"] = double(allocations.total());
    state.counters["rows"] = matrix.activeCount();
}
BENCHMARK(BM_MatrixThirtyTwoRowsOneVoice);

/** A free-running phase as the zone's LFO voices keep it. */
struct LfoPhase final : TriggeredVoice<1> {
    using TriggeredVoice<1>::TriggeredVoice;
};

void BM_ModulatorTickOneVoice(benchmark::State& state) {
    // The held notes and the modulators are declared before the voices built on them, so they are
    // destroyed after them.
    HeldNotes held;
    held.press(60);
    LFO lfo1, lfo2;
    lfo1.setParameter(LFO::kFrequencyId, 0.6);
    lfo2.setParameter(LFO::kFrequencyId, 0.4);
    LfoPhase phase1(lfo1.trigger, held), phase2(lfo2.trigger, held);
    phase1.accumulators[0].rate = lfo1.increment;
    phase2.accumulators[0].rate = lfo2.increment;
    XLFO xlfo;
    VoiceXLFO voiceXlfo(xlfo, held);
    StepModulator steps;
    steps.setParameter(StepModulator::kSlope, 1.0);
    steps.setParameter(StepModulator::kSlopeAmount, 0.5);
    StepModulatorVoiceProcessor stepVoice(steps, held);
    // Every voice gets the one key that is held, and gets it before its trigger. The casts give
    // the braced list a single element type, which the loop needs to deduce it.
    for (TriggeredVoiceBase* v : {static_cast<TriggeredVoiceBase*>(&phase1), static_cast<TriggeredVoiceBase*>(&phase2),
                                  static_cast<TriggeredVoiceBase*>(&voiceXlfo),
                                  static_cast<TriggeredVoiceBase*>(&stepVoice)})
        v->key = 60;
    phase1.trigger();
    phase2.trigger();
    voiceXlfo.trigger();
    stepVoice.trigger();
    float sum = 0.0f;
    for (auto _ : state) {
        phase1.tick();
        phase2.tick();
        voiceXlfo.tick();
        stepVoice.tick();
        // Reading each voice's output into the sum keeps all four ticks in the measurement.
        sum += phase1.accumulators[0].phase + phase2.accumulators[0].phase + voiceXlfo.value(XLFO::kX) +
               voiceXlfo.value(XLFO::kY) + stepVoice.value();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ModulatorTickOneVoice);

} // namespace
