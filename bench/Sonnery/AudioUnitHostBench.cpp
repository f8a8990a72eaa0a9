// One render pass of the Audio Unit host over 8 connected test instruments (each holding
// a note) at 256 frames, handing each output to the root's input stage; beside it the
// same 8 units rendered directly, the units' own work. "allocs" counts heap allocations
// per cycle on the rendering thread.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestAudioUnits.h"

namespace tonaro {
namespace {

// Both benchmarks build their own Rig, which makes eight nodes from one blueprint and waits for
// each to come up before pressing its key. The first then times the host's render call; the second
// takes the render blocks out of the same kind of nodes and calls them without the host, so the
// difference between the two results is what the host adds. Both move the time stamp on by one
// block after each pass.
constexpr uint32_t kFrames = 256;
constexpr int kNodes = 8;

class SilentEngine final : public SNEngine {
public:
    void start() override {}
    void stop() override {}
};

struct Rig {
    std::shared_ptr<SNAudioUnitExt> host;
    std::unique_ptr<Sonnery> root;
    std::vector<std::shared_ptr<SNAudioUnitExtNode>> nodes;

    Rig() {
        testing::registerTestAudioUnits();
        host = std::make_shared<SNAudioUnitExt>();
        Sonnery::Components c;
        c.engine = std::make_shared<SilentEngine>();
        c.audioUnitExt = host;
        // Work handed over for later is dropped: the callback is never run.
        c.scheduleLater = [](double, std::function<void()>) {};
        root = std::make_unique<Sonnery>(std::move(c));
        std::shared_ptr<SNAudioUnitExtNode> blueprint;
        for (auto& node : host->getBlueprintNodesOfType(SNAudioUnitExtNode::kInstrument, true, false))
            if (node->compDesc().componentSubType == testing::kEchoInstrument.componentSubType) blueprint = node;
        for (int i = 0; i < kNodes; ++i) {
            auto node = host->connectNode(blueprint);
            node->createAudioUnitAsync();
            // Creation is asynchronous, so the key press below has to wait for it. The wait ends
            // after 1000 polls of 2 ms, about 2 s for each node.
            for (int wait = 0; wait < 1000 && !node->initialized(); ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            node->setKey(60, true, 1.0f, 1);
            nodes.push_back(std::move(node));
        }
    }
};

void BM_HostRendersEightInstrumentNodes(benchmark::State& state) {
    Rig rig;
    platform::AudioTimeStamp ts;
    ts.mFlags = platform::kAudioTimeStampSampleTimeValid;
    std::size_t allocations = 0, cycles = 0;
    for (auto _ : state) {
        testing::ThreadAllocationCount count;
        rig.host->render(kFrames, &ts);
        allocations += count.total();
        ts.mSampleTime += kFrames;
        ++cycles;
    }
    // With no cycles the divisor becomes 1, which gives 0 instead of a division by zero.
    state.counters["allocs"] = benchmark::Counter(double(allocations) / double(cycles ? cycles : 1));
}
BENCHMARK(BM_HostRendersEightInstrumentNodes);

void BM_EightTestUnitsRenderedDirectly(benchmark::State& state) {
    Rig rig;
    std::vector<platform::AURenderBlock> blocks;
    // Fetched once before the loop, so that the lookup through node and unit is not timed.
    for (auto& node : rig.nodes) blocks.push_back(node->auAudioUnit()->renderBlock());
    std::vector<float> left(kFrames), right(kFrames);
    // A buffer list has a variable length, so it is laid over raw bytes sized for two buffers and
    // aligned for the type.
    alignas(platform::AudioBufferList) uint8_t bytes[platform::AudioBufferList::byteSizeFor(2)];
    auto* list = reinterpret_cast<platform::AudioBufferList*>(bytes);
    list->mNumberBuffers = 2;
    // One channel per buffer, 256 * 4 = 1024 bytes each. All eight blocks get these same two
    // buffers in turn; nothing is summed.
    list->mBuffers[0] = {1, kFrames * 4, left.data()};
    list->mBuffers[1] = {1, kFrames * 4, right.data()};
    platform::AudioTimeStamp ts;
    for (auto _ : state) {
        for (auto& block : blocks) {
            uint32_t flags = 0;
            block(&flags, &ts, kFrames, 0, list, nullptr);
        }
        ts.mSampleTime += kFrames;
        benchmark::DoNotOptimize(left.data());
    }
}
BENCHMARK(BM_EightTestUnitsRenderedDirectly);

} // namespace
} // namespace tonaro
