// 512 stereo frames at 48 kHz through the loop-mashing component with one effect group active
// (a fresh entry every grid step), with "Slur 4" on the stretchers' frequency-domain path, and
// the rebuild of its processing objects, and the read of a stored "dict" record of many
// distinct keys (linear in the keys). Built once per side; both sides stretch with
// 1024-sample frames. Real time for one block is 512 / 48000 s = 10.7 ms.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "brimvale/effects/beatloom/BLFXSingleComponent.h"
#include "brimvale/effects/beatloom/BeatloomModule.h"
#include "brimvale/effects/beatloom/StateDictionary.h"
#include "brimvale/sdk/host/MemStream.h"
#include "brimvale/sdk/host/ParameterChanges.h"

namespace {

using Brimvale::Beatloom::BLFXSingleComponent;
namespace Kmx = Brimvale::Kmx;

constexpr int32_t kFrames = 512;
constexpr double kRate = 48000.0;

Kmx::ProcessSetup setup() {
    Kmx::ProcessSetup s;
    s.sampleRate = kRate;
    s.maxSamplesPerBlock = kFrames;
    return s;
}

/** range(0): the parameter id (0: none), range(1): the entry value x 1000. */
void BeatloomProcessBlock(benchmark::State& state) {
    Brimvale::Beatloom::BeatloomModule::initModule(nullptr);
    auto* component = new BLFXSingleComponent();
    component->initialize(nullptr);
    Kmx::ProcessSetup s = setup();
    component->setupProcessing(s);
    auto* changes = new Kmx::ParameterChanges(8);
    if (state.range(0) != 0) {
        int32_t index = 0;
        changes->findOrAddQueue(Kmx::ParamId(state.range(0)), index)->addPoint(0, double(state.range(1)) / 1000.0, index);
    }
    std::vector<float> in[2] = {std::vector<float>(kFrames, 0.25f), std::vector<float>(kFrames, -0.25f)};
    std::vector<float> out[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
    float* ins[] = {in[0].data(), in[1].data()};
    float* outs[] = {out[0].data(), out[1].data()};
    Kmx::BusBuffers inBus{2, 0, ins}, outBus{2, 0, outs};
    Kmx::ProcessData data;
    data.numSamples = kFrames;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = changes;
    component->process(data);
    changes->clearQueue();
    for (auto _ : state) {
        component->process(data);
        benchmark::DoNotOptimize(out[0].data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    // Per-block time as a percentage of the block's duration.
    state.counters["realtime_percent"] = benchmark::Counter(double(kFrames) / kRate / 100.0,
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
    changes->release();
    component->terminate();
    component->release();
}
BENCHMARK(BeatloomProcessBlock)
    ->ArgNames({"id", "value"})
    ->Args({0, 0})
    ->Args({3001, 143})   // BackSpin
    ->Args({3002, 429})   // Stutter 4
    ->Args({3003, 1000})  // Cycle 1
    ->Args({3004, 500})   // Staccato
    ->Args({3002, 1000}); // Slur 4

void BeatloomRebuildProcessing(benchmark::State& state) {
    auto* component = new BLFXSingleComponent();
    component->initialize(nullptr);
    for (auto _ : state) {
        Kmx::ProcessSetup s = setup();
        benchmark::DoNotOptimize(component->setupProcessing(s));
    }
    component->terminate();
    component->release();
}
BENCHMARK(BeatloomRebuildProcessing)->Unit(benchmark::kMillisecond);

/** range(0): distinct keys of the record. */
void BeatloomReadStateRecord(benchmark::State& state) {
    Brimvale::Beatloom::StateDictionary written;
    for (int64_t i = 0; i < state.range(0); ++i) written["key" + std::to_string(i)] = int32_t(i);
    std::vector<uint8_t> record(size_t(state.range(0)) * 16 + 4);
    auto* out = new Kmx::MemStream(record.data(), int32_t(record.size()));
    written.write(*out);
    out->release();
    for (auto _ : state) {
        auto* in = new Kmx::MemStream(record.data(), int32_t(record.size()));
        Brimvale::Beatloom::StateDictionary read;
        read.read(*in);
        benchmark::DoNotOptimize(read.entries().size());
        in->release();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BeatloomReadStateRecord)->Arg(12500)->Arg(37500)->Complexity()->Unit(benchmark::kMillisecond);

} // namespace
