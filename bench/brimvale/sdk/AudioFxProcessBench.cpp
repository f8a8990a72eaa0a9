// The effect host's share of one block: a copy-through effect, stereo, 512 frames, with 16 input
// changes queued before and 16 output changes reported by every block. Reports heap allocations
// per block, which must stay 0. Each block is followed by the idle pass that hands the output
// changes to the controller.

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "brimvale/sdk/host/AudioFx.h"
#include "tests/brimvale/sdk/host/TestPlugin.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace Brimvale::Kmx;

constexpr int32_t kFrames = 512;
constexpr ParamId kChanges = 16;

void ProcessCopyThroughBlock(benchmark::State& state) {
    sdktest::PluginLog& log = sdktest::pluginLog();
    log.recordChanges = false;
    for (ParamId id = 0; id < kChanges; ++id)
        log.outputChanges.push_back({id, int32_t(id) * 8, 0.5});
    CPluginFactory* factory = sdktest::makeTestFactory();
    {
        AudioFx fx(sdktest::kTestName, factory);
        fx.setMaxSamplesPerBlock(kFrames);
        fx.activate();
        std::vector<float> left(kFrames, 0.25f);
        std::vector<float> right(kFrames, -0.25f);
        std::array<float*, 2> channels{left.data(), right.data()};
        const size_t allocationsBefore = tonaro::testing::threadAllocations();
        for (auto _ : state) {
            for (ParamId id = 0; id < kChanges; ++id)
                fx.queueParameterChange(id, int32_t(id) * 16, 0.75);
            benchmark::DoNotOptimize(fx.process(channels.data(), 2, channels.data(), 2, kFrames));
            fx.onIdle(); // the output changes reach the controller, so the transfer ring never fills
        }
        state.counters["allocationsPerBlock"] =
            double(tonaro::testing::threadAllocations() - allocationsBefore) / double(state.iterations());
        fx.shutdown();
    }
    factory->release();
}
BENCHMARK(ProcessCopyThroughBlock)->Iterations(10000);

} // namespace
